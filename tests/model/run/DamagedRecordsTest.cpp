#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>

#include <map>

namespace orvane {
namespace {

const QDateTime kLoadedAt = QDateTime::fromString(QStringLiteral("2025-06-01T12:00:00Z"), Qt::ISODate).toUTC();

QJsonArray fixture(const char* name)
{
    const QString path = QDir(test::fixturesBin()).absoluteFilePath(QStringLiteral("../automations/") + QString::fromUtf8(name));
    const auto parsed = json::parse(test::readFile(path));
    EXPECT_TRUE(parsed && parsed->isArray()) << path.toStdString();
    return parsed ? parsed->toArray() : QJsonArray();
}

// Damaged elements of the automations file, one by one as the store reads them: those
// without an object or an identity are dropped, every other loads with the damaged field
// at its fallback and is written back exactly as it was stored.
TEST(DamagedAutomationRecords, LoadAsTheirFallbacksAndAreWrittenBackAsStored)
{
    const QJsonArray elements = fixture("damaged-automations.json");
    ASSERT_EQ(elements.size(), 8);
    std::map<QString, Automation> loaded;
    for (const QJsonValue element : elements) {
        const auto automation = Automation::fromJson(element, kLoadedAt);
        if (!automation)
            continue;
        QJsonObject stored = element.toObject();
        QJsonObject back = automation->toJson();
        // Keys stored as null mean no value and are left out when written.
        for (const QString& key : stored.keys()) {
            if (stored.value(key).isNull())
                stored.remove(key);
        }
        // A missing "updatedAt" is the creation date, which is then written.
        if (!stored.contains(QStringLiteral("updatedAt")))
            back.remove(QStringLiteral("updatedAt"));
        for (const char* typed : {"briefRevision", "brief", "confirmFirst"})
            back.remove(QLatin1String(typed));
        EXPECT_EQ(back, stored) << automation->name.toStdString();
        loaded.emplace(automation->name, *automation);
    }
    ASSERT_EQ(loaded.size(), 4u) << "a number, a string, null and an element without an id are dropped";

    EXPECT_EQ(loaded.at(QStringLiteral("Two case keys")).trigger, AutomationTrigger{});
    EXPECT_EQ(loaded.at(QStringLiteral("Daily as true")).trigger, AutomationTrigger{});
    const Automation& fractional = loaded.at(QStringLiteral("Fractional dates"));
    EXPECT_EQ(fractional.createdAt, kLoadedAt);
    EXPECT_EQ(fractional.updatedAt, kLoadedAt);
    EXPECT_FALSE(fractional.evaluatedThrough);
    ASSERT_TRUE(fractional.trigger.schedule());
    EXPECT_TRUE(fractional.trigger.schedule()->waitUntilAway);
    const Automation& watched = loaded.at(QStringLiteral("Watch state with a bad fix"));
    EXPECT_FALSE(watched.watch) << "one bad value fails the whole watch state";
    EXPECT_TRUE(watched.trigger.watch());
    EXPECT_FALSE(watched.pausedReason || watched.workMode);

    // A program that moves a damaged date on writes whole seconds in UTC.
    Automation moved = fractional;
    moved.updatedAt = QDateTime::fromString(QStringLiteral("2025-06-02T14:00:00.750+02:00"), Qt::ISODate);
    EXPECT_EQ(moved.toJson().value("updatedAt").toString(), QStringLiteral("2025-06-02T12:00:00Z"));
    EXPECT_EQ(moved.toJson().value("createdAt"), elements.at(5).toObject().value("createdAt"));
}

TEST(DamagedAutomationRunRecords, LoadAsTheirFallbacksAndAreWrittenBackAsStored)
{
    const QJsonArray elements = fixture("damaged-automation-runs.json");
    ASSERT_EQ(elements.size(), 6);
    std::vector<AutomationRun> loaded;
    for (const QJsonValue element : elements) {
        const auto run = AutomationRun::fromJson(element, kLoadedAt);
        if (!run)
            continue;
        QJsonObject stored = element.toObject();
        QJsonObject back = run->toJson();
        for (const QString& key : stored.keys()) {
            if (stored.value(key).isNull())
                stored.remove(key);
        }
        // What was missing is written with the value it took.
        for (const QString& key : back.keys()) {
            if (!stored.contains(key))
                back.remove(key);
        }
        EXPECT_EQ(back, stored) << run->occurrence.toStdString();
        loaded.push_back(*run);
    }
    ASSERT_EQ(loaded.size(), 3u) << "an array, a string and a run without its automation are dropped";

    EXPECT_EQ(loaded[0].state, AutomationRun::State::Failed) << "no state";
    EXPECT_EQ(loaded[0].reason.value.index(), 0u);
    EXPECT_EQ(loaded[1].state, AutomationRun::State::Failed) << "an unknown state";
    EXPECT_FALSE(loaded[1].result);
    EXPECT_TRUE(loaded[1].items.empty()) << "one item without retried empties the list";
    EXPECT_EQ(loaded[1].reason, AutomationRun::Reason{}) << "a fractional occurrence date";
    EXPECT_EQ(loaded[2].reason, AutomationRun::Reason{}) << "two case keys";
    EXPECT_EQ(loaded[2].occurrence, QStringLiteral("9A000000-0000-4000-8000-000000000013"));
    const QUuid entry = loaded[2].entryID;
    EXPECT_FALSE(entry.isNull());
    EXPECT_NE(AutomationRun::fromJson(elements.at(4), kLoadedAt)->entryID, entry) << "a fresh entry id on every load";
}

// Every field but the identity, stored as a value it cannot read: the value goes back as it
// was read, so a save never writes a fallback over what the file held.
TEST(DamagedRecords, EveryFieldOfBothRecordsKeepsAValueItCannotRead)
{
    const QJsonValue damaged = QJsonObject{{QStringLiteral("damaged"), true}};
    const QJsonObject automationIdentity{{"id", "6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D21"},
                                         {"productID", "0B0C2F7E-1111-4C1B-9D3E-0E5A1B2C3D4E"},
                                         {"projectID", "7A7A7A7A-2222-4C1B-9D3E-0E5A1B2C3D4E"}};
    for (const char* key : {"name", "brief", "briefRevision", "trigger", "baseBranch", "confirmFirst", "enabled",
                            "pausedReason", "templateID", "createdAt", "updatedAt", "evaluatedThrough", "watch",
                            "workMode", "carryFiles", "pipelineID", "readFolders", "allowedTools", "writesReport",
                            "agentBriefRevision"}) {
        QJsonObject stored = automationIdentity;
        stored.insert(QLatin1String(key), damaged);
        const auto automation = Automation::fromJson(stored, kLoadedAt);
        ASSERT_TRUE(automation) << key;
        EXPECT_EQ(automation->toJson().value(QLatin1String(key)), damaged) << key;
    }
    const QJsonObject runIdentity{{"id", "9A000000-0000-4000-8000-000000000021"},
                                  {"automationID", "6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D21"}};
    for (const char* key : {"occurrence", "reason", "createdAt", "startedAt", "finishedAt", "state", "result", "summary",
                            "note", "chatID", "entryID", "briefRevision", "items", "workspaceID", "handoff",
                            "mergedInto", "seen", "stoppedByHand", "retryOwed", "brief", "projectID", "baseBranch",
                            "reportAsked", "checkOnly", "job", "writesReport", "settledTip"}) {
        QJsonObject stored = runIdentity;
        stored.insert(QLatin1String(key), damaged);
        const auto run = AutomationRun::fromJson(stored, kLoadedAt);
        ASSERT_TRUE(run) << key;
        EXPECT_EQ(run->toJson().value(QLatin1String(key)), damaged) << key;
    }
}

// Written back: optional keys without a value are left out (never null) and dates are whole
// seconds in UTC.
TEST(DamagedRecords, OptionalKeysAreLeftOutAndDatesAreWholeUtcSeconds)
{
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = QUuid::createUuid();
    run.entryID = QUuid::createUuid();
    run.createdAt = QDateTime::fromString(QStringLiteral("2025-03-30T04:15:07.999+03:00"), Qt::ISODate);
    const QJsonObject written = run.toJson();
    for (const char* key : {"startedAt", "finishedAt", "result", "summary", "note", "chatID", "workspaceID", "handoff",
                            "mergedInto", "retryOwed", "brief", "projectID", "baseBranch", "reportAsked", "checkOnly",
                            "job", "writesReport", "settledTip"})
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
    for (const QString& key : written.keys())
        EXPECT_FALSE(written.value(key).isNull()) << key.toStdString();
    EXPECT_EQ(written.value("createdAt").toString(), QStringLiteral("2025-03-30T01:15:07Z"));
    EXPECT_EQ(written.size(), 11) << "id, automationID, occurrence, reason, createdAt, state, entryID, briefRevision, "
                                     "items, seen, stoppedByHand";
}

} // namespace
} // namespace orvane
