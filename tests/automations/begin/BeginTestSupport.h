#pragma once

#include "automations/begin/RunBeginning.h"
#include "automations/clock/AutomationClock.h"
#include "persistence/TimeWords.h"
#include "platform/DesktopNotifications.h"

#include "../WatchTestSupport.h"

#include <QDir>
#include <QTimeZone>

namespace orvane::test {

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
