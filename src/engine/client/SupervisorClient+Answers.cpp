// Answering a worker's question through the instance folder's file handshake.
#include "engine/client/SupervisorClient.h"

#include "engine/client/AnswerHandshake.h"
#include "engine/process/ContinuousClock.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace orvane {

void SupervisorClient::answerQuestion(const QString& slug, const QString& answer, QObject* context,
                                      std::function<void(bool)> done) const
{
    // The slug names a folder the engine made: used only as one plain name inside "instances".
    const std::optional<QString> folder = m_paths.inside(QStringLiteral("instances/") + slug);
    // The watcher lives on the context's thread as its child: when the context goes first,
    // the answer goes with it.
    auto* watcher = new QFutureWatcher<AnswerPickup>(context);
    QObject::connect(watcher, &QFutureWatcher<AnswerPickup>::finished, watcher, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result() == AnswerPickup::NotTaken);
    });
    // Polling for seconds must not hold up the executor's readings: a thread of the shared pool.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [folder, answer] {
        if (!folder)
            return AnswerPickup::NotTaken;
        return AnswerHandshake::offer(*folder, answer, ContinuousClock::system(), kAnswerPickup);
    }));
}

void SupervisorClient::askUserSetting(bool enabled, qint64 waitSeconds) const
{
    AnswerHandshake::writeAskUserSetting(m_paths.stateDir, enabled, waitSeconds);
}

bool SupervisorClient::answerTaken(const QString& answerID, const QString& takenFile)
{
    return AnswerHandshake::answerTaken(answerID, takenFile);
}

} // namespace orvane
