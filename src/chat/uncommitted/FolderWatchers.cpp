/*
 * Polls a folder through the engine until it reads clean, alternating between a timed pause in
 * look() and a reading in read(). Each callback holds the shared watch record, so a watch lives
 * exactly as long as some step of its loop is pending. The holds keep the cancel token under the
 * watch's key; comparing tokens tells a running watch whether that entry is still its own.
 */
#include "chat/uncommitted/FolderWatchers.h"

#include "chat/gates/ChatHolds.h"
#include "engine/client/EngineCommands.h"

#include <QTimer>

namespace orvane {

struct FolderWatchers::Watch {
    QString key;
    QString folder;
    ChangeStep change;
    CleanStep clean;
    TaskHandle token;
    std::chrono::steady_clock::time_point deadline;
    // Digest of the last dirty state reported, empty at first. Readings with digests a, a, b run
    // the change step at the first and the third.
    std::optional<QString> digest;
};

void EngineFolderWatcherNeighbours::dirtyState(const QString& folder, QObject* context,
                                               std::function<void(const std::optional<DirtyTree>&)> done)
{
    m_commands.dirtyState(folder, context, std::move(done));
}

void EngineFolderWatcherNeighbours::sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done)
{
    // With a context object, Qt drops the timer if that object is destroyed first. A coarse timer
    // may be about 5 % off, some 150 ms on a 3 s pause.
    QTimer::singleShot(wait, Qt::CoarseTimer, context, std::move(done));
}

std::chrono::steady_clock::time_point EngineFolderWatcherNeighbours::monotonicNow() const
{
    return std::chrono::steady_clock::now();
}

FolderWatchers::FolderWatchers(ChatHolds& holds, std::unique_ptr<FolderWatcherNeighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_holds(&holds)
    , m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_neighbours);
}

QString FolderWatchers::chatKey(const QUuid& chatID)
{
    return QStringLiteral("chat:") + chatID.toString(QUuid::WithoutBraces).toUpper();
}

QString FolderWatchers::taskKey(const QUuid& taskID)
{
    return QStringLiteral("task:") + taskID.toString(QUuid::WithoutBraces).toUpper();
}

void FolderWatchers::watchFolderUntilClean(const QString& key, const QString& folder, ChangeStep change,
                                           CleanStep clean)
{
    if (!m_holds)
        return;
    // Cancelling comes before the new token is stored; overwriting the entry would leave the old
    // loop running with nothing able to reach its token.
    cancelDirtyTreeWatcher(key);
    auto watch = std::make_shared<Watch>();
    watch->key = key;
    watch->folder = folder;
    watch->change = std::move(change);
    watch->clean = std::move(clean);
    watch->token = makeTaskHandle();
    watch->deadline = m_neighbours->monotonicNow() + kLifetime;
    m_holds->setDirtyTreeWatcher(key, watch->token);
    look(watch);
}

void FolderWatchers::cancelDirtyTreeWatcher(const QString& key)
{
    if (!m_holds)
        return;
    const auto it = m_holds->dirtyTreeWatchers().constFind(key);
    if (it == m_holds->dirtyTreeWatchers().constEnd())
        return;
    if (*it)
        (*it)->cancel();
    m_holds->clearDirtyTreeWatcher(key);
}

void FolderWatchers::look(const std::shared_ptr<Watch>& watch)
{
    // The lifetime is tested before the pause, not after it. A look at 14,399 s still sleeps and
    // reads at about 14,402 s, and a clean result then counts.
    if (watch->token->cancelled() || m_neighbours->monotonicNow() >= watch->deadline) {
        // Four hours without a clean folder: the hold stays as it is until the user acts.
        if (m_holds && m_holds->dirtyTreeWatchers().value(watch->key) == watch->token)
            m_holds->clearDirtyTreeWatcher(watch->key);
        return;
    }
    m_neighbours->sleep(kLookInterval, this, [self = QPointer(this), watch] {
        if (!self || watch->token->cancelled() || !self->m_holds)
            return;
        self->read(watch);
    });
}

void FolderWatchers::read(const std::shared_ptr<Watch>& watch)
{
    m_neighbours->dirtyState(watch->folder, this, [self = QPointer(this), watch](const std::optional<DirtyTree>& tree) {
        if (!self || watch->token->cancelled() || !self->m_holds)
            return;
        // An unreadable folder counts as neither dirty nor clean: the digest stays and polling
        // goes on.
        if (!tree) {
            self->look(watch);
            return;
        }
        if (tree->dirty || tree->unborn) {
            if (!watch->digest || *watch->digest != tree->digest) {
                watch->digest = tree->digest;
                if (watch->change)
                    watch->change(*tree);
            }
            // look() tests the token again, so a change step that cancels its own watch ends the
            // loop here.
            self->look(watch);
            return;
        }
        ChatHolds& holds = *self->m_holds;
        // The entry goes before the clean step runs, so a watch that step starts under the same
        // key is not removed afterwards.
        if (holds.dirtyTreeWatchers().value(watch->key) == watch->token)
            holds.clearDirtyTreeWatcher(watch->key);
        if (watch->clean)
            watch->clean();
    });
}

} // namespace orvane
