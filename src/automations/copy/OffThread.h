#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <functional>

namespace orvane::automations {

// `work` on a worker thread, then `then` with its answer on `context`'s thread; nothing when
// `context` is gone by then.
template <class T>
void offThread(QObject* context, std::function<T()> work, std::function<void(T)> then)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)] {
        then(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace orvane::automations
