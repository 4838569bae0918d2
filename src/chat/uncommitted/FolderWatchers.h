#pragma once

#include "model/work/DirtyTree.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class ChatHolds;
class EngineCommands;

// What the watchers ask of the engine and the clock. Main thread.
class FolderWatcherNeighbours {
public:
    virtual ~FolderWatcherNeighbours() = default;

    // The folder's dirty state as the engine reports it; none when unreadable.
    virtual void dirtyState(const QString& folder, QObject* context,
                            std::function<void(const std::optional<DirtyTree>&)> done) = 0;
    // `done` on the context's thread once `wait` has passed.
    virtual void sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done) = 0;
    [[nodiscard]] virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
};

// The engine's dirty-state command, an event-loop timer and the steady clock.
class EngineFolderWatcherNeighbours final : public FolderWatcherNeighbours {
public:
    explicit EngineFolderWatcherNeighbours(EngineCommands& commands)
        : m_commands(commands)
    {
    }
    void dirtyState(const QString& folder, QObject* context,
                    std::function<void(const std::optional<DirtyTree>&)> done) override;
    void sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done) override;
    [[nodiscard]] std::chrono::steady_clock::time_point monotonicNow() const override;

private:
    EngineCommands& m_commands;
};

// Watches a folder held for uncommitted changes until it is clean: every 3 s the engine's
// dirty-state report is read, for at most 4 hours. A new state of a still-dirty folder runs
// the change step once per new digest; a clean folder runs the clean step once and ends the
// watcher. The engine's report is the one judge of "clean" (it counts what git and the
// engine count), so the folder is polled rather than followed by file events.
//
// Each watcher lives in the chat holds' `dirtyTreeWatchers` under its key ("chat:" or "task:"
// and the id in upper case); one key has at most one running watcher. A cancelled watcher,
// or one whose holds are gone, ends at its next look without running a step.
// Main thread only.
class FolderWatchers final : public QObject {
    Q_OBJECT

public:
    using ChangeStep = std::function<void(const DirtyTree&)>;
    using CleanStep = std::function<void()>;

    static constexpr std::chrono::milliseconds kLookInterval{3'000};
    static constexpr std::chrono::seconds kLifetime{14'400};

    FolderWatchers(ChatHolds& holds, std::unique_ptr<FolderWatcherNeighbours> neighbours, QObject* parent = nullptr);

    [[nodiscard]] static QString chatKey(const QUuid& chatID);
    [[nodiscard]] static QString taskKey(const QUuid& taskID);

    // Replaces any watcher under the key. `change` may be empty.
    void watchFolderUntilClean(const QString& key, const QString& folder, ChangeStep change, CleanStep clean);
    void cancelDirtyTreeWatcher(const QString& key);

private:
    struct Watch;
    void look(const std::shared_ptr<Watch>& watch);
    void read(const std::shared_ptr<Watch>& watch);

    QPointer<ChatHolds> m_holds;
    std::unique_ptr<FolderWatcherNeighbours> m_neighbours;
};

} // namespace orvane
