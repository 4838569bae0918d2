#pragma once

#include "automations/watches/WatchRuns.h"
#include "base/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <map>
#include <memory>

namespace orvane {

class AutomationStore;
class WatchSources;
struct Automation;

namespace platform {
class FolderEvents;
class FolderWatch;
} // namespace platform

// The watches' part of every automation tick: pending items settled and pruned for every
// automation, a look at each switched-on watch or event automation that is due (at most one
// in flight per automation; its answer dropped when the trigger changed meanwhile), runs
// begun from what waited long enough, and last a folder watcher for every switched-on folder
// automation, whose changes make a look due once they settled. Its state lives here and is
// never stored. Main thread only.
class WatchTick final : public QObject {
    Q_OBJECT

public:
    // All of them outlive this object; `folders` may be null (no early looks).
    WatchTick(AutomationStore& store, const WatchSources& sources, WatchRunStarts& starts,
              platform::FolderEvents* folders, Clock clock, QObject* parent = nullptr);
    ~WatchTick() override;

    void tick(const QDateTime& now);
    // The steps of a tick, for callers that need one of them alone.
    void checkWatch(const Automation& automation, const QDateTime& now);
    void armFolderWatchers();
    void markFolderChanged(const QUuid& automationID);

    [[nodiscard]] const QSet<QUuid>& checking() const { return m_checking; }
    [[nodiscard]] const QHash<QUuid, QDateTime>& folderChangedAt() const { return m_folderChangedAt; }
    [[nodiscard]] bool hasFolderWatcher(const QUuid& automationID) const;

signals:
    void checkingChanged();
    void folderChangedAtChanged();

private:
    void lookFinished(const QUuid& id, const AutomationTrigger& started, const QDateTime& lookedAt, WatchCheck check);

    AutomationStore& m_store;
    const WatchSources& m_sources;
    WatchRunStarts& m_starts;
    platform::FolderEvents* m_folders;
    Clock m_clock;
    QSet<QUuid> m_checking;
    QHash<QUuid, QDateTime> m_folderChangedAt;
    std::map<QUuid, std::unique_ptr<platform::FolderWatch>> m_watchers;
};

} // namespace orvane
