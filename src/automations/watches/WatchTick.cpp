/*
 * Drives each tick: first a bookkeeping pass over all automations, then a look or a run start for
 * the enabled ones that keep watch state, then the folder watchers. A look answers through a
 * callback, so control leaves at checkWatch and resumes in lookFinished, with m_checking holding
 * the id in between. Folder changes come in through markFolderChanged, which notes a time for a
 * later tick to weigh.
 */
#include "automations/watches/WatchTick.h"

#include "automations/sources/WatchSources.h"
#include "automations/watches/WatchRules.h"
#include "persistence/AutomationStore.h"
#include "platform/FolderEvents.h"

#include <QPointer>

namespace orvane {

WatchTick::WatchTick(AutomationStore& store, const WatchSources& sources, WatchRunStarts& starts,
                     platform::FolderEvents* folders, Clock clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_sources(sources)
    , m_starts(starts)
    , m_folders(folders)
    , m_clock(std::move(clock))
{
}

// Defined here because the header only declares FolderWatch, and destroying the unique_ptrs in
// m_watchers needs its full type.
WatchTick::~WatchTick() = default;

void WatchTick::tick(const QDateTime& now)
{
    // The list changes under the steps; they go by id over a copy.
    const std::vector<Automation> automations = m_store.automations();
    for (const Automation& automation : automations) {
        watches::settleWatchItems(m_store, automation.id, now);
        watches::prunePendingWatchItems(m_store, m_starts, automation.id);
    }
    // Each automation is read again by id, as earlier steps may have changed, disabled or removed
    // it.
    for (const Automation& listed : automations) {
        const std::optional<Automation> automation = m_store.automation(listed.id);
        if (automation && automation->enabled && automation->trigger.keepsWatchState())
            checkWatch(*automation, now);
    }
    armFolderWatchers();
}

void WatchTick::checkWatch(const Automation& automation, const QDateTime& now)
{
    const QUuid id = automation.id;
    // While a look is in flight nothing starts from its pending items either.
    if (m_checking.contains(id))
        return;
    const WatchState state = automation.watch.value_or(WatchState{});
    const auto changed = m_folderChangedAt.constFind(id);
    const std::optional<QDateTime> changedAt =
        changed == m_folderChangedAt.constEnd() ? std::nullopt : std::optional(*changed);
    if (!watches::lookDue(automation.trigger, state, now, changedAt)) {
        watches::startWatchRun(m_store, m_starts, id, now);
        return;
    }
    // The mark goes before the look begins, so a change arriving during the look is noted afresh
    // and can bring another one.
    if (m_folderChangedAt.remove(id) > 0)
        emit folderChangedAtChanged();
    // Set ahead of the call, so lookFinished finds the id to remove however soon the answer comes.
    m_checking.insert(id);
    emit checkingChanged();
    const AutomationTrigger started = automation.trigger;
    m_sources.check(started, state, now, this,
                    [this, id, started, now](WatchCheck check) { lookFinished(id, started, now, std::move(check)); });
}

void WatchTick::lookFinished(const QUuid& id, const AutomationTrigger& started, const QDateTime& lookedAt,
                             WatchCheck check)
{
    m_checking.remove(id);
    emit checkingChanged();
    m_store.updateAutomation(id, [&](Automation& automation) {
        watches::applyWatchCheck(automation, started, lookedAt, check);
    });
    // The run start uses the present time, as `lookedAt` is when the look began and a wait may
    // have run out since.
    watches::startWatchRun(m_store, m_starts, id, timeNow(m_clock));
}

bool WatchTick::hasFolderWatcher(const QUuid& automationID) const { return m_watchers.contains(automationID); }

void WatchTick::armFolderWatchers()
{
    std::map<QUuid, QString> wanted;
    for (const Automation& automation : m_store.automations()) {
        if (!automation.enabled)
            continue;
        if (const AutomationEvent* event = automation.trigger.event()) {
            if (const auto* folder = std::get_if<AutomationEvent::Folder>(&event->kind))
                wanted.emplace(automation.id, folder->path);
        }
    }
    // An automation whose path changed loses its watcher here and, being absent, is given one for
    // the new path below.
    std::erase_if(m_watchers, [&](const auto& entry) {
        const auto want = wanted.find(entry.first);
        return want == wanted.end() || !entry.second || entry.second->path() != want->second;
    });
    if (!m_folders)
        return;
    for (const auto& [id, path] : wanted) {
        if (m_watchers.contains(id))
            continue;
        // A folder that cannot be watched now is tried again on the next tick.
        QPointer<WatchTick> self(this);
        auto watch = m_folders->watch(path, [self, id] {
            if (self)
                self->markFolderChanged(id);
        });
        if (watch)
            m_watchers.emplace(id, std::move(watch));
    }
}

void WatchTick::markFolderChanged(const QUuid& automationID)
{
    // A further change overwrites the time, so the 20 s of settling begin again: after changes at
    // 10:00:00 and 10:00:15 the folder has settled once 10:00:35 is past.
    m_folderChangedAt.insert(automationID, timeNow(m_clock));
    emit folderChangedAtChanged();
}

} // namespace orvane
