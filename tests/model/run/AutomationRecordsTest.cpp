/*
 * Checks how stored automations and their runs are read from JSON and written back. Each reading
 * test passes a small object and a fixed time to fromJson and looks at the fallbacks. A field that
 * could not be read holds a fallback in memory while its stored value travels along in the record,
 * and toJson writes that stored value again. The last test uses no JSON and runs a table of states
 * through the run's predicates.
 */
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Passed to fromJson as the current time. It differs from the dates in the stored records, so a
// date that was filled in can be told from one that was read.
const QDateTime kRunNow = QDateTime::fromString(QStringLiteral("2025-06-01T12:00:00Z"), Qt::ISODate).toUTC();
// kB is in lower case and the other two in upper case, so comparing with kB.toUpper() shows that
// ids are written in upper case even when stored otherwise.
const QString kA = QStringLiteral("6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E");
const QString kB = QStringLiteral("0b0c2f7e-1111-4c1b-9d3e-0e5a1b2c3d4e");
const QString kC = QStringLiteral("7A7A7A7A-2222-4C1B-9D3E-0E5A1B2C3D4E");

QJsonObject parse(const char* text)
{
    return json::parse(QByteArray(text))->toObject();
}

TEST(AutomationRecord, IdentityIsRequiredAndEverythingElseFallsBack)
{
    // These three ids are all a record needs. Further down, a missing projectID, a malformed id
    // and a value that is no object each make the whole reading fail instead of falling back.
    const auto bare = Automation::fromJson(QJsonObject{{"id", kA}, {"productID", kB}, {"projectID", kC}}, kRunNow);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->enabled || bare->confirmFirst);
    EXPECT_EQ(bare->name, QString());
    EXPECT_EQ(bare->brief, QString());
    EXPECT_EQ(bare->briefRevision, 1);
    EXPECT_TRUE(bare->trigger.isManual());
    EXPECT_EQ(bare->createdAt, kRunNow);
    EXPECT_EQ(bare->updatedAt, kRunNow);
    EXPECT_FALSE(bare->pausedReason || bare->evaluatedThrough || bare->pipelineID || bare->baseBranch || bare->templateID
                 || bare->watch || bare->workMode || bare->carryFiles || bare->readFolders || bare->allowedTools
                 || bare->writesReport || bare->agentBriefRevision);
    EXPECT_TRUE(bare->unread.isEmpty());
    EXPECT_TRUE(bare->makesReport());

    EXPECT_FALSE(Automation::fromJson(QJsonObject{{"id", kA}, {"productID", kB}}, kRunNow));
    EXPECT_FALSE(Automation::fromJson(QJsonObject{{"id", "not-a-uuid"}, {"productID", kB}, {"projectID", kC}}, kRunNow));
    EXPECT_FALSE(Automation::fromJson(QJsonValue(3), kRunNow));

    // Wrong types fall back field by field and do not reject the record: "yes" is no bool, so
    // enabled is false, and 2.5 is no whole number, so briefRevision is 1.
    QJsonObject odd{{"id", kA}, {"productID", kB}, {"projectID", kC}, {"enabled", "yes"}, {"briefRevision", 2.5},
                    {"createdAt", "2025-01-01T00:00:00Z"}, {"pausedReason", 5}, {"name", QJsonValue::Null},
                    {"laterKey", "kept"}};
    const auto read = Automation::fromJson(odd, kRunNow);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->enabled);
    EXPECT_EQ(read->briefRevision, 1);
    EXPECT_EQ(read->name, QString());
    // A missing updatedAt follows the stored createdAt, here 2025-01-01, and not the time passed
    // in. In the bare record above both were missing and both became kRunNow.
    EXPECT_EQ(read->updatedAt, read->createdAt);
    EXPECT_FALSE(read->pausedReason);
    const QJsonObject written = read->toJson();
    EXPECT_EQ(written.value("id").toString(), kA);
    EXPECT_EQ(written.value("productID").toString(), kB.toUpper());
    // What could not be read goes back as it was, so a file of another version loses nothing.
    for (const char* key : {"enabled", "briefRevision", "pausedReason", "laterKey"})
        EXPECT_EQ(written.value(QLatin1String(key)), odd.value(QLatin1String(key))) << key;
    EXPECT_EQ(written.value("name").toString(), QString());
    EXPECT_EQ(Automation::fromJson(written, kRunNow).value(), *read);
}

TEST(AutomationRunRecord, IdentityIsRequiredAndEverythingElseFallsBack)
{
    const auto bare = AutomationRun::fromJson(QJsonObject{{"id", kB}, {"automationID", kA}}, kRunNow);
    ASSERT_TRUE(bare);
    // Without a stored occurrence the run's own id, in upper case, takes its place.
    EXPECT_EQ(bare->occurrence, kB.toUpper());
    EXPECT_EQ(bare->state, AutomationRun::State::Failed);
    EXPECT_EQ(bare->createdAt, kRunNow);
    EXPECT_FALSE(bare->seen || bare->stoppedByHand || bare->result || bare->retryOwed);
    // The missing state was read as Failed, which makes this a failure, and an unseen failure
    // needs attention.
    EXPECT_TRUE(bare->isFailure());
    EXPECT_TRUE(bare->needsAttention());

    EXPECT_FALSE(AutomationRun::fromJson(QJsonObject{{"id", kB}}, kRunNow));
    const auto odd = AutomationRun::fromJson(
        parse(R"({"id":"0b0c2f7e-1111-4c1b-9d3e-0e5a1b2c3d4e","automationID":"6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E",)"
              R"("state":"paused","result":"great","reason":{"manual":{}},"seen":1})"),
        kRunNow);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->state, AutomationRun::State::Failed);
    EXPECT_FALSE(odd->result);
    EXPECT_FALSE(odd->seen);
    EXPECT_EQ(odd->reason, AutomationRun::Reason{});
    // The keys here are all known to the run. An unreadable value under a known key, such as the
    // state "paused", is not counted as unknown.
    EXPECT_TRUE(odd->unread.unknown.isEmpty());
}

TEST(AutomationRunRecord, WhatItCouldNotReadIsWrittenBackUnchanged)
{
    const QJsonObject source =
        parse(R"({"id":"0b0c2f7e-1111-4c1b-9d3e-0e5a1b2c3d4e","automationID":"6F1A1E52-8C43-4C1B-9D3E-0E5A1B2C3D4E",)"
              R"("state":"paused","result":"great","createdAt":"2025-01-01T10:00:00.5Z","startedAt":"soon"})");
    const auto run = AutomationRun::fromJson(source, kRunNow);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->state, AutomationRun::State::Failed);
    EXPECT_FALSE(run->result || run->startedAt);
    EXPECT_EQ(run->createdAt, kRunNow);

    const QJsonObject back = run->toJson();
    for (const char* key : {"state", "result", "createdAt", "startedAt"})
        EXPECT_EQ(back.value(QLatin1String(key)), source.value(QLatin1String(key))) << key;

    // A run the program moves on writes its own values.
    AutomationRun moved = *run;
    moved.state = AutomationRun::State::Finished;
    moved.result = AutomationRun::Result::Done;
    const QJsonObject written = moved.toJson();
    EXPECT_EQ(written.value("state").toString(), QStringLiteral("finished"));
    EXPECT_EQ(written.value("result").toString(), QStringLiteral("done"));
    // The half second made createdAt unreadable, so the field holds kRunNow, yet the stored text
    // is written because nobody set the field. toJson has to tell an untouched fallback from a new
    // value for each field separately.
    EXPECT_EQ(written.value("createdAt"), source.value("createdAt"));
}

TEST(AutomationRunRecord, Predicates)
{
    using S = AutomationRun::State;
    using R = AutomationRun::Result;
    using H = AutomationRun::Handoff;
    // Rows are filled by position with five bools in a row, so a swapped pair still compiles. The
    // inputs seen and stoppedByHand come first, then the three expected answers.
    const struct {
        S state;
        std::optional<R> result;
        std::optional<H> handoff;
        bool seen;
        bool stoppedByHand;
        bool failure, attention, quiet;
    } cases[] = {
        {S::AwaitingApproval, std::nullopt, std::nullopt, true, false, false, true, false},
        {S::AwaitingAway, std::nullopt, std::nullopt, false, false, false, false, false},
        {S::Preparing, std::nullopt, std::nullopt, false, false, false, false, false},
        {S::Finished, R::NeedsYou, std::nullopt, true, false, false, true, false},
        {S::Finished, R::Changes, H::Waiting, true, false, false, true, false},
        {S::Finished, R::Changes, std::nullopt, true, false, false, false, false},
        {S::Finished, R::Changes, H::Merged, true, false, false, false, false},
        {S::Finished, R::Failed, std::nullopt, false, false, true, true, false},
        {S::Finished, R::Failed, std::nullopt, true, false, true, false, false},
        {S::Failed, std::nullopt, std::nullopt, false, true, false, false, false},
        {S::Finished, R::NoChange, std::nullopt, true, false, false, false, true},
        {S::Skipped, R::Done, std::nullopt, true, false, false, false, true},
        {S::Finished, std::nullopt, std::nullopt, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        AutomationRun run;
        run.state = c.state;
        run.result = c.result;
        run.handoff = c.handoff;
        run.seen = c.seen;
        run.stoppedByHand = c.stoppedByHand;
        SCOPED_TRACE(enumRaw(c.state).toStdString() + " " + (c.result ? enumRaw(*c.result).toStdString() : "none"));
        // A failed result needs attention until it is seen, while a run awaiting approval, a
        // NeedsYou result or a waiting handoff needs it even when seen. A failed run stopped by
        // hand is no failure and asks for nothing. NoChange and a skipped run are quiet, but a
        // finished run without a result is not.
        EXPECT_EQ(run.isFailure(), c.failure);
        EXPECT_EQ(run.needsAttention(), c.attention);
        EXPECT_EQ(run.isQuiet(), c.quiet);
    }
    EXPECT_TRUE(AutomationRun::isEnded(S::Failed));
    EXPECT_TRUE(AutomationRun::isEnded(S::Skipped));
    EXPECT_FALSE(AutomationRun::isEnded(S::Running));
}

} // namespace
} // namespace orvane
