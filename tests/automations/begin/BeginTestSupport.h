#pragma once

#include "automations/begin/RunBeginning.h"
#include "automations/clock/AutomationClock.h"
#include "persistence/TimeWords.h"
#include "persistence/CoalescedWrites.h"
#include "platform/DesktopNotifications.h"

#include "../WatchTestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace orvane::test {

// Until every write asked of the shared writer's queue so far is over: a write of a file of
// its own in `folder` queued behind them has landed.
inline bool writerQueueDone(const QString& folder)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    CoalescedWrites::shared().writeQueued(QDir(folder).filePath(QStringLiteral("queue-mark")),
                                          [] { return std::optional<QByteArray>(QByteArrayLiteral("x")); },
                                          [done](bool) { done->store(true); });
    return waitFor("the writer's queue", [done] { return done->load(); });
}

// The writes of a store file held up on a thread of their own, as a disk slow to sync holds
// them, until released. Whoever released it did not wait for them when it was in time.
class HeldWrites final {
public:
    explicit HeldWrites(const QString& path)
    {
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        m_thread = std::thread([this, path, holding = std::move(holding)]() mutable {
            const std::unique_lock<std::mutex> lock = CoalescedWrites::shared().lockFile(path);
            holding.set_value();
            m_inTime = m_release.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        });
        held.wait();
    }
    ~HeldWrites() { (void)release(); }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // Lets the writes go; false when they went of themselves, the releaser having waited.
    bool release()
    {
        if (m_thread.joinable()) {
            m_release.set_value();
            m_thread.join();
        }
        return m_inTime;
    }

private:
    std::promise<void> m_release;
    bool m_inTime = false;
    std::thread m_thread;
};

// A begin over a real store and a real project folder, with the rest of the application
// recorded: toasts, chat entries, notices and the preparations asked for.
struct BeginFixture {
    explicit BeginFixture(const char* name)
        : store(name)
        , home(makeTempDir(QString::fromUtf8(name) + QStringLiteral("-home")))
        , words(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc(), [this] { return store.now; })
    {
        project.id = QUuid::createUuid();
        project.name = u("app");
        project.path = home + u("/code/app");
        QDir().mkpath(project.path);
        product.id = QUuid::createUuid();
        product.name = u("Shop");
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.projectID = project.id;
        product.resources.push_back(resource);
        begin = std::make_unique<RunBeginning>(*store.store, neighbours());
    }

    RunBeginning::Neighbours neighbours()
    {
        return RunBeginning::Neighbours{
            .project = [this](const QUuid& id) { return id == project.id && projectThere ? std::optional(project) : std::nullopt; },
            .product = [this](const QUuid& id) { return id == product.id ? std::optional(product) : std::nullopt; },
            .claudeUsage = [this] { return usage; },
            .chatIsWorking = [this](const QUuid& id) { return workingChats.contains(id); },
            .entriesInChat = [this](const QUuid& id) {
                QList<ConversationEntry> in;
                for (const ConversationEntry& e : entries)
                    if (e.chatID == id)
                        in.append(e);
                return in;
            },
            .appendEntry = [this](ConversationEntry e) { entries.append(std::move(e)); },
            .postToast = [this](ToastMessage t) { toasts.append(std::move(t)); },
            .notices = &notices,
            .prepare = [this](const QUuid& id) { prepared.append(id); },
            .now = [this] { return store.now; },
            .home = home,
            .words = &words,
        };
    }

    Automation automation(AutomationTrigger trigger = AutomationTrigger{})
    {
        Automation a = automationWith(trigger);
        a.name = u("Nightly");
        a.productID = product.id;
        a.projectID = project.id;
        return store.add(a);
    }

    AutomationRun addRun(const Automation& a, AutomationRun::State state, std::optional<QUuid> chat = std::nullopt)
    {
        AutomationRun run;
        run.id = QUuid::createUuid();
        run.automationID = a.id;
        run.occurrence = u("manual:") + run.id.toString(QUuid::WithoutBraces);
        run.createdAt = store.now.addSecs(-60);
        run.entryID = QUuid::createUuid();
        run.state = state;
        run.chatID = chat;
        run.briefRevision = a.briefRevision;
        store.store->addRunOnce(run);
        return run;
    }

    StoreFixture store;
    QString home;
    TimeWords words;
    Project project;
    Product product;
    bool projectThere = true;
    UsageSnapshot usage = UsageSnapshot::absent();
    QSet<QUuid> workingChats;
    QList<ConversationEntry> entries;
    QList<ToastMessage> toasts;
    RecordingNotifications notices;
    QList<QUuid> prepared;
    std::unique_ptr<RunBeginning> begin;
};

inline AutomationTrigger dailyAt(int hour, int minute, bool waitUntilAway = false)
{
    AutomationSchedule schedule;
    schedule.cadence = AutomationSchedule::Daily{};
    schedule.hour = hour;
    schedule.minute = minute;
    schedule.timeZoneID = u("UTC");
    schedule.waitUntilAway = waitUntilAway;
    return schedule;
}

} // namespace orvane::test
