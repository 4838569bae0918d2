/*
 * Pins down the stored JSON form of triggers, automations and runs, and what happens when a part
 * of it is damaged. Triggers are tested alone first: they read completely or not at all, with one
 * shared error when the number of known cases is not one. The record tests then build on that,
 * since an automation or run survives a damaged part by using a fallback and keeping the stored
 * value for toJson. The last test checks that such a fallback leaves a single log line. Readings
 * get a fixed time so that filled-in dates are predictable.
 */
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/run/OneKeyCase.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QDateTime kStoredNow = QDateTime::fromString(QStringLiteral("2025-06-01T12:00:00Z"), Qt::ISODate).toUTC();

QJsonValue jsonOf(const char* text)
{
    // Stays a QJsonValue and not an object, because one of the damaged forms is a bare string. The
    // text itself must be valid JSON.
    return json::parse(QByteArray(text)).value();
}

QByteArray compactText(const QJsonValue& value)
{
    return json::write(value).value();
}

// A stored trigger of another version, read and written by this one.
TEST(AutomationTrigger, EveryCaseReadsAndIsWrittenInItsStoredForm)
{
    // The result is compared with these texts byte for byte. QJsonObject keeps its keys sorted, so
    // a new form must be compact and have its keys in sorted order, such as anchor before day, or
    // it fails although it reads correctly.
    const char* forms[] = {
        R"({"manual":{}})",
        R"({"schedule":{"_0":{"cadence":{"hourly":{"every":3}},"hour":0,"minute":0,"timeZoneID":"Europe/Kyiv","waitUntilAway":false}}})",
        R"({"schedule":{"_0":{"cadence":{"daily":{}},"hour":9,"minute":5,"timeZoneID":"UTC","waitUntilAway":true}}})",
        R"({"schedule":{"_0":{"cadence":{"weekdays":{}},"hour":18,"minute":0,"timeZoneID":"UTC","waitUntilAway":false}}})",
        R"({"schedule":{"_0":{"cadence":{"weekly":{"days":[2,5]}},"hour":8,"minute":30,"timeZoneID":"UTC","waitUntilAway":false}}})",
        R"({"schedule":{"_0":{"cadence":{"weekly":{"days":[]}},"hour":8,"minute":30,"timeZoneID":"UTC","waitUntilAway":false}}})",
        R"({"schedule":{"_0":{"cadence":{"biweekly":{"anchor":"2025-01-06T00:00:00Z","day":2}},"hour":7,"minute":0,"timeZoneID":"UTC","waitUntilAway":false}}})",
        R"({"schedule":{"_0":{"cadence":{"monthly":{"day":31}},"hour":7,"minute":0,"timeZoneID":"UTC","waitUntilAway":false}}})",
        R"({"watch":{"_0":{"everyMinutes":60,"source":{"commits":{"repoPath":"/src/app"}}}}})",
        R"({"watch":{"_0":{"everyMinutes":60,"source":{"commits":{"branch":"main","repoPath":"/src/app"}}}}})",
        R"({"watch":{"_0":{"everyMinutes":30,"source":{"feed":{"url":"https://example.org/feed"}}}}})",
        R"({"watch":{"_0":{"everyMinutes":30,"source":{"huggingFace":{"author":"acme","search":"tiny"}}}}})",
        R"({"watch":{"_0":{"everyMinutes":30,"source":{"webPage":{"url":"https://example.org/"}}}}})",
        R"({"event":{"_0":{"kind":{"mail":{"from":"bank","subject":"Statement"}}}}})",
        R"({"event":{"_0":{"kind":{"folder":{"path":"/home/u/Downloads"}}}}})",
        R"({"event":{"_0":{"kind":{"meetingEnded":{"titleContains":"Standup"}}}}})",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const auto trigger = AutomationTrigger::fromJson(jsonOf(form));
        // The error is only asked for when the assertion fails, as the streamed part is not
        // evaluated otherwise. A trigger that was read has no error to give.
        ASSERT_TRUE(trigger) << trigger.error().text().toStdString();
        EXPECT_EQ(compactText(trigger->toJson()), QByteArray(form));
        EXPECT_EQ(AutomationTrigger::fromJson(trigger->toJson()).value(), *trigger);
    }
    // Index 8 is the commits form without a branch, counted from zero. A form inserted before it
    // shifts the index and makes this check look at another trigger.
    const auto commits = AutomationTrigger::fromJson(jsonOf(forms[8]));
    const AutomationWatch* watch = commits->watch();
    ASSERT_TRUE(watch);
    EXPECT_EQ(std::get<AutomationWatch::Commits>(watch->source), (AutomationWatch::Commits{QStringLiteral("/src/app"), {}}));
}

TEST(AutomationTrigger, DamagedFormsAreUnreadableAsAWhole)
{
    const QString oneKey = QStringLiteral("Invalid number of keys found, expected one.");
    // Only known, exactly spelled keys count as cases. "manual" beside "schedule" gives two and
    // fails, "manual" beside "laterCase" gives one and reads, and "Manual" gives none and fails.
    // Inside a case a missing or mistyped value spoils the whole trigger, but a null branch is
    // read as no branch.
    const struct {
        const char* form;
        bool readable;
        bool oneKeyError;
    } cases[] = {
        {R"({"manual":{},"schedule":{"_0":{}}})", false, true},
        {R"({"manual":{},"laterCase":{"x":1}})", true, false},
        {R"({})", false, true},
        {R"({"Manual":{}})", false, true},
        {R"({"manual":true})", false, false},
        {R"("manual")", false, false},
        // A schedule of another version without waitUntilAway.
        {R"({"schedule":{"_0":{"cadence":{"daily":{}},"hour":9,"minute":5,"timeZoneID":"UTC"}}})", false, false},
        {R"({"schedule":{"_0":{"cadence":{"daily":1},"hour":9,"minute":5,"timeZoneID":"UTC","waitUntilAway":false}}})", false, false},
        {R"({"schedule":{"_0":{"cadence":{"weekly":{}},"hour":9,"minute":5,"timeZoneID":"UTC","waitUntilAway":false}}})", false, false},
        {R"({"schedule":{"_0":{"cadence":{"daily":{},"weekdays":{}},"hour":9,"minute":5,"timeZoneID":"UTC","waitUntilAway":false}}})", false, false},
        {R"({"schedule":{"_0":{"cadence":{"hourly":{"every":1.5}},"hour":9,"minute":5,"timeZoneID":"UTC","waitUntilAway":false}}})", false, false},
        {R"({"schedule":{"_0":{"cadence":{"biweekly":{"day":2,"anchor":"2025-01-06T00:00:00.250Z"}},"hour":7,"minute":0,"timeZoneID":"UTC","waitUntilAway":false}}})", false, false},
        {R"({"watch":{"_0":{"everyMinutes":60,"source":{"git":{"repoPath":"/a"}}}}})", false, false},
        {R"({"watch":{"_0":{"everyMinutes":60,"source":{"commits":{"repoPath":"/a","branch":7}}}}})", false, false},
        {R"({"watch":{"_0":{"everyMinutes":60,"source":{"commits":{"repoPath":"/a","branch":null}}}}})", true, false},
        {R"({"watch":{"_0":{"source":{"feed":{"url":"u"}}}}})", false, false},
        {R"({"event":{"_0":{"kind":{"mail":{"from":"x"}}}}})", false, false},
        {R"({"event":{"kind":{"folder":{"path":"/a"}}}})", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const auto trigger = AutomationTrigger::fromJson(jsonOf(c.form));
        EXPECT_EQ(bool(trigger), c.readable);
        // A false oneKeyError means that the message is not checked, not that it must differ. The
        // schedule with both daily and weekdays fails on its inner cadence and is only expected to
        // be unreadable.
        if (c.oneKeyError) {
            EXPECT_EQ(trigger.error().message, oneKey);
        }
    }
    // The top-level case count is checked before anything else, for every enumeration.
    EXPECT_EQ(AutomationSchedule::cadenceFromJson(jsonOf(R"({"daily":{},"monthly":{"day":1}})")).error().message, oneKey);
    EXPECT_EQ(AutomationWatch::sourceFromJson(jsonOf(R"({"feed":{"url":"a"},"webPage":{"url":"b"}})")).error().message, oneKey);
    // One unknown key alone gives the same message as no key at all, because it is not counted.
    EXPECT_EQ(AutomationEvent::kindFromJson(jsonOf(R"({"other":{}})")).error().message, oneKey);
    EXPECT_EQ(AutomationRun::Reason::fromJson(jsonOf(R"({"manual":{},"changed":{"count":2}})")).error().message, oneKey);
}

TEST(AutomationRecord, AFieldThatCannotBeReadKeepsItsStoredValueUntilItChanges)
{
    // Each of the five damaged fields fails in its own way: enabled has the wrong type, the
    // trigger lacks waitUntilAway, workMode has an unknown name, and readFolders has a number
    // among its strings. The pending item in watch has no retried flag, and watch is dropped as a
    // whole. Name and createdAt are fine, so the record still reads.
    const QJsonObject stored = jsonOf(R"({"id":"6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E",
        "productID":"0B0C2F7E-1111-4C1B-9D3E-0E5A1B2C3D4E","projectID":"7A7A7A7A-2222-4C1B-9D3E-0E5A1B2C3D4E",
        "name":"Nightly","enabled":"yes","createdAt":"2025-01-01T00:00:00Z",
        "trigger":{"schedule":{"_0":{"cadence":{"daily":{}},"hour":9,"minute":5,"timeZoneID":"UTC"}}},
        "watch":{"seen":["a"],"baselined":true,"pending":[{"id":"x","title":"t"}]},
        "workMode":"later","readFolders":["/a",3]})").toObject();
    const auto read = Automation::fromJson(stored, kStoredNow);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->trigger.isManual());
    EXPECT_FALSE(read->enabled);
    EXPECT_FALSE(read->watch);
    EXPECT_FALSE(read->workMode);
    EXPECT_FALSE(read->readFolders);

    const QJsonObject back = read->toJson();
    for (const char* key : {"trigger", "enabled", "watch", "workMode", "readFolders"})
        EXPECT_EQ(back.value(QLatin1String(key)), stored.value(QLatin1String(key))) << key;

    // The user sets a new schedule: that one is written, the others still go back as read.
    Automation changed = *read;
    AutomationSchedule schedule;
    schedule.cadence = AutomationSchedule::Weekdays{};
    schedule.hour = 7;
    schedule.timeZoneID = QStringLiteral("UTC");
    // Replaces the manual trigger that was only a fallback. From here on the stored schedule must
    // not come back, while watch, which is left alone, must.
    changed.trigger = schedule;
    changed.enabled = true;
    const QJsonObject written = changed.toJson();
    EXPECT_EQ(written.value("trigger").toObject(), changed.trigger.toJson());
    EXPECT_EQ(written.value("enabled"), QJsonValue(true));
    EXPECT_EQ(written.value("watch"), stored.value("watch"));
    EXPECT_EQ(Automation::fromJson(written, kStoredNow)->trigger, changed.trigger);
}

TEST(AutomationRecord, WritesEveryFieldInItsStoredForm)
{
    Automation a;
    a.id = QUuid::fromString(QStringLiteral("6f1a1e52-8c43-4c1b-9d3e-0e5a1b2c3d4e"));
    a.productID = QUuid::createUuid();
    a.projectID = QUuid::createUuid();
    a.name = QStringLiteral("Digest");
    // The 750 milliseconds are cut off on writing, giving 12:00:00Z. Keeping them would do harm,
    // since a stored date with a fraction of a second is treated as unreadable.
    a.createdAt = kStoredNow.addMSecs(750);
    a.updatedAt = kStoredNow;
    a.workMode = AutomationWorkMode::Job;
    a.carryFiles = QStringList();
    a.allowedTools = QStringList{QStringLiteral("files")};
    a.watch = WatchState{};
    const QJsonObject o = a.toJson();
    EXPECT_EQ(o.value("id").toString(), QStringLiteral("6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E"));
    EXPECT_EQ(o.value("createdAt").toString(), QStringLiteral("2025-06-01T12:00:00Z"));
    EXPECT_EQ(o.value("carryFiles"), QJsonValue(QJsonArray())) << "an empty list is a value";
    EXPECT_EQ(o.value("workMode").toString(), QStringLiteral("job"));
    EXPECT_EQ(o.value("watch").toObject(), jsonOf(R"({"seen":[],"baselined":false,"pending":[]})").toObject());
    // Optional fields without a value leave out their key entirely. That keeps an unset
    // readFolders apart from the empty carryFiles above, which is written as a list.
    for (const char* key : {"baseBranch", "pausedReason", "templateID", "evaluatedThrough", "pipelineID", "readFolders",
                            "writesReport", "agentBriefRevision"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    // With writesReport unset the work mode decides: a Job makes no report and CheckOnly does.
    // Setting writesReport to true overrides the Job mode, and the reset further down hands the
    // decision back to the mode.
    EXPECT_FALSE(a.makesReport());
    a.writesReport = true;
    EXPECT_TRUE(a.makesReport());
    a.workMode = AutomationWorkMode::CheckOnly;
    a.writesReport.reset();
    EXPECT_TRUE(a.makesReport());

    // Read with a time one day later, so a createdAt that fell back to the passed time would show
    // up as 2 June.
    const auto again = Automation::fromJson(o, kStoredNow.addDays(1));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->createdAt, kStoredNow) << "dates keep whole seconds";
    EXPECT_EQ(again->carryFiles, QStringList());
    EXPECT_EQ(again->watch, WatchState{});
}

TEST(AutomationRunRecord, ReasonsItemsAndCopiesOfTheSettings)
{
    const char* reasons[] = {
        R"({"scheduled":{"_0":"2025-06-01T09:00:00Z"}})",
        R"({"caughtUp":{"_0":"2025-06-01T09:00:00Z"}})",
        R"({"manual":{}})",
        R"({"changed":{"count":4}})",
        R"({"event":{"count":1}})",
    };
    for (const char* form : reasons) {
        SCOPED_TRACE(form);
        const auto reason = AutomationRun::Reason::fromJson(jsonOf(form));
        ASSERT_TRUE(reason);
        EXPECT_EQ(compactText(reason->toJson()), QByteArray(form));
    }

    // The two items differ in what matters below. The retried one gets the key "c2#retry", which
    // keeps it apart from a first attempt with the id c2. Its null detail counts as absent and not
    // as unreadable, so the key is gone after writing.
    const QJsonObject stored = jsonOf(R"({"id":"0b0c2f7e-1111-4c1b-9d3e-0e5a1b2c3d4e",
        "automationID":"6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E","reason":{"changed":{"count":2}},
        "items":[{"id":"c1","title":"Fix","retried":false},{"id":"c2","title":"Add","retried":true,"detail":null}],
        "chatID":"7A7A7A7A-2222-4C1B-9D3E-0E5A1B2C3D4E","briefRevision":3,"job":true,"summary":"done"})").toObject();
    const auto run = AutomationRun::fromJson(stored, kStoredNow);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->reason.value, (decltype(run->reason.value){AutomationRun::Reason::Changed{2}}));
    ASSERT_EQ(run->items.size(), 2u);
    EXPECT_EQ(run->items[1].key(), QStringLiteral("c2#retry"));
    EXPECT_FALSE(run->items[1].detail);
    EXPECT_EQ(run->briefRevision, 3);
    EXPECT_EQ(run->job, true);
    EXPECT_EQ(run->summary, QStringLiteral("done"));
    const QJsonObject back = run->toJson();
    EXPECT_FALSE(back.value("items").toArray().at(1).toObject().contains("detail"));
    EXPECT_EQ(AutomationRun::fromJson(back, kStoredNow).value(), *run);

    // Without an entry id, each reading makes a fresh one until the run is written.
    const auto first = AutomationRun::fromJson(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                           {"automationID", QUuid::createUuid().toString(QUuid::WithoutBraces)}},
                                               kStoredNow);
    ASSERT_TRUE(first);
    // A written run with only its entry id taken out. Both readings below start from this same
    // object, so the differing ids can only come from the reading itself.
    const QJsonObject bare = [&] {
        QJsonObject o = first->toJson();
        o.remove("entryID");
        return o;
    }();
    EXPECT_NE(AutomationRun::fromJson(bare, kStoredNow)->entryID, AutomationRun::fromJson(bare, kStoredNow)->entryID);
    EXPECT_FALSE(first->entryID.isNull());
}

TEST(AutomationRunRecord, OneBadItemEmptiesTheItemsButTheStoredListSurvives)
{
    // The second item lacks retried, and that empties the whole list: the good item c1 is not kept
    // on its own. The reason names two known cases and falls back to the default one. Both stored
    // values must still come out of toJson, or saving the run would lose them.
    QJsonObject stored = jsonOf(R"({"id":"0b0c2f7e-1111-4c1b-9d3e-0e5a1b2c3d4e",
        "automationID":"6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E","reason":{"manual":{},"changed":{"count":2}},
        "items":[{"id":"c1","title":"Fix","retried":false},{"id":"c2","title":"Add"}]})").toObject();
    const auto run = AutomationRun::fromJson(stored, kStoredNow);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->items.empty());
    EXPECT_EQ(run->reason, AutomationRun::Reason{});
    const QJsonObject back = run->toJson();
    EXPECT_EQ(back.value("items"), stored.value("items"));
    EXPECT_EQ(back.value("reason"), stored.value("reason"));

    AutomationRun moved = *run;
    // The stored list has two entries, so a size of 1 shows that the new list replaced it and was
    // not added to it.
    moved.items = {WatchItem{QStringLiteral("c9"), QStringLiteral("New"), {}, {}, {}, false}};
    EXPECT_EQ(moved.toJson().value("items").toArray().size(), 1);
}

// A fallback is no silent loss: the first of each kind is logged, later ones are not.
TEST(AutomationRunRecord, EachKindOfFallbackIsLoggedOnce)
{
    test::LogCapture log("app.orvane.state");
    // Each call makes new ids, so the repeated readings are of different runs. A single log line
    // then means once per kind of fallback and not once per run.
    const auto runWith = [](const QJsonValue& checkOnly) {
        return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"automationID", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"checkOnly", checkOnly}};
    };
    ASSERT_TRUE(AutomationRun::fromJson(runWith(true), kStoredNow));
    // A readable checkOnly logs nothing, although state, reason and other fields are missing from
    // this record. Absent fields fall back silently; only a value that is there and cannot be read
    // is reported.
    EXPECT_EQ(log.count(), 0);
    // Three separate readings share one line, so the memory of what was logged outlives a single
    // fromJson call. Another test that misreads checkOnly earlier in the same process could use up
    // that line and leave this one with none.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AutomationRun::fromJson(runWith("yes"), kStoredNow));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("checkOnly")));
}

} // namespace
} // namespace orvane
