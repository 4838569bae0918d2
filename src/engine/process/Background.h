#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace orvane {

// Runs `work` on `pool` (the global pool when null) and hands its result to `done` on
// `context`'s thread. The watcher is the context's child, so when the context goes first
// nothing is delivered. It leaves the context before `done` runs: `done` may delete the
// context, and a context's children are only the runs still to deliver. Call on `context`'s
// thread.
template <class Work, class Done>
void runInBackground(QThreadPool* pool, QObject* context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->setParent(nullptr);
        watcher->deleteLater();
        if constexpr (std::is_void_v<Result>)
            done();
        else
            done(watcher->result());
    });
    watcher->setFuture(pool ? QtConcurrent::run(pool, std::move(work)) : QtConcurrent::run(std::move(work)));
}

} // namespace orvane
