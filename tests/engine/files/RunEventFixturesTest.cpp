// The engine's run events, as its own tests recorded them from real runs of the engine scripts
// (tests/fixtures/run-events, written by tests/enginescripts/pipeline-run.test.sh), read the
// way the application reads them: appended one line at a time to a run folder, read back
// through the run folder and the event log, and folded with the frozen document. After every
// line the nodes and the run as a whole are where a user should see them.

#include "engine/files/RunEventLog.h"
#include "engine/files/SupervisorPaths.h"
#include "model/run/RunGraph.h"
#include "model/run/RunStates.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace orvane;

namespace {

const QString kMessage = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/run-events/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QString overallText(const RunOverall& o)
{
    if (o.is<RunOverall::NotStarted>())
        return QStringLiteral("not started");
    if (o.is<RunOverall::Preparing>())
        return QStringLiteral("preparing");
    if (o.is<RunOverall::Working>())
        return QStringLiteral("working");
    if (o.is<RunOverall::Checking>())
        return QStringLiteral("checking");
    if (const auto* r = o.as<RunOverall::Returned>())
        return QStringLiteral("returned %1/%2").arg(r->round).arg(r->max);
    if (o.is<RunOverall::WaitingForYou>())
        return QStringLiteral("waiting for you");
    if (o.is<RunOverall::WaitingForCodex>())
        return QStringLiteral("waiting for Codex");
    if (o.is<RunOverall::WaitingForLimit>())
        return QStringLiteral("waiting for the limit");
    if (const auto* f = o.as<RunOverall::Finished>())
        return QStringLiteral("finished ") + f->verdict;
    if (o.is<RunOverall::Failed>())
        return QStringLiteral("failed");
    return QStringLiteral("cancelled");
}

// "node=state …| overall" over the document's nodes in order.
QString picture(const RunGraph& graph, const PipelineDocument& document)
{
    QStringList parts;
    for (const PipelineNode& node : document.nodes)
        parts.append(node.id + QLatin1Char('=') + enumRaw(graph.nodeStatus(node.id).state));
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" | ") + overallText(graph.overall);
}

struct Case {
    const char* fixture;
    std::vector<const char*> afterEachLine;
};

class RunEventFixtures : public ::testing::TestWithParam<Case> {};

TEST_P(RunEventFixtures, eachLineFoldsToWhatTheRunShows)
{
    const Case& c = GetParam();
    const QString name = QString::fromLatin1(c.fixture);
    const auto parsed = QJsonDocument::fromJson(fixture(name + QStringLiteral(".pipeline.json")));
    const auto document = PipelineDocument::fromJson(parsed.object());
    ASSERT_TRUE(document.has_value());
    const QList<QByteArray> lines = fixture(name + QStringLiteral(".jsonl")).split('\n');

    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    ASSERT_TRUE(QDir(state.path()).mkpath(QStringLiteral("runs/RUN")));
    QFile events(state.path() + QStringLiteral("/runs/RUN/run-events.jsonl"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly | QIODevice::Append));
    const SupervisorPaths paths{state.path()};

    std::size_t seen = 0;
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        ASSERT_LT(seen, c.afterEachLine.size()) << "more lines than expected pictures in " << c.fixture;
        events.write(line + '\n');
        events.flush();
        const std::vector<RunEvent> read = RunEventLog(paths).events(QStringLiteral("/nowhere"), QStringLiteral("RUN"));
        ASSERT_EQ(read.size(), seen + 1) << "every line the engine wrote is an event: " << line.toStdString();
        const RunGraph graph = RunGraph::apply(read, kMessage, &*document);
        EXPECT_EQ(picture(graph, *document).toStdString(), std::string(c.afterEachLine[seen]))
            << c.fixture << ", after line " << seen + 1 << ": " << line.toStdString();
        ++seen;
    }
    EXPECT_EQ(seen, c.afterEachLine.size()) << c.fixture;

    // The application started again reads the same graph from the same files.
    const RunGraph again = RunGraph::apply(RunEventLog(paths).events(QStringLiteral("/nowhere"), QStringLiteral("RUN")), kMessage, &*document);
    EXPECT_EQ(picture(again, *document).toStdString(), std::string(c.afterEachLine.back()));
    EXPECT_EQ(again.snapshot, std::optional<QString>(QStringLiteral("SNAPSHOT")));
}

// A loop at its limit: the run is not finished but waits for the user, asking how to go on,
// and the check's node says what still fails.
TEST(RunEventFixtureReading, aLoopAtItsLimitWaitsForTheUser)
{
    const auto document = PipelineDocument::fromJson(QJsonDocument::fromJson(fixture(QStringLiteral("loop-limit.pipeline.json"))).object());
    ASSERT_TRUE(document.has_value());
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    ASSERT_TRUE(QDir(state.path()).mkpath(QStringLiteral("runs/RUN")));
    QFile events(state.path() + QStringLiteral("/runs/RUN/run-events.jsonl"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly));
    events.write(fixture(QStringLiteral("loop-limit.jsonl")));
    events.close();
    const RunGraph graph = RunGraph::apply(RunEventLog(SupervisorPaths{state.path()}).events(QStringLiteral("/nowhere"), QStringLiteral("RUN")),
                                           kMessage, &*document);
    const auto* waiting = graph.overall.as<RunOverall::WaitingForYou>();
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(waiting->note.has_value());
    EXPECT_EQ(waiting->note->toStdString(), "Rounds back: 2, the loop's limit; the check still fails. Send a message to say how to go on.");
    EXPECT_EQ(runstates::overallLabel(graph.overall).toStdString(), "Waiting for you");
    EXPECT_FALSE(runstates::isMoving(graph.overall));
    const RunNodeStatus checks = graph.nodeStatus(QStringLiteral("checks"));
    EXPECT_EQ(checks.state, RunNodeState::Waiting);
    EXPECT_EQ(checks.note.value_or(QString()).toStdString(), "The project's checks fail: make --no-print-directory test exits 2.");
    EXPECT_EQ(checks.round, std::optional<qint64>(3));
    EXPECT_EQ(checks.max, std::optional<qint64>(3));
    EXPECT_EQ(graph.nodeStatus(QStringLiteral("report")).state, RunNodeState::Queued);
}

INSTANTIATE_TEST_SUITE_P(
    EngineRuns, RunEventFixtures,
    ::testing::Values(
        // Claude works, Codex reviews, the findings go back once, the second review passes.
        Case{"review-loop",
             {"chat=done work=queued review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | working",
              "chat=done work=done review=queued report=queued | checking",
              "chat=done work=done review=running report=queued | checking",
              "chat=done work=running review=retrying report=queued | returned 1/3",
              "chat=done work=running review=retrying report=queued | returned 1/3",
              "chat=done work=done review=retrying report=queued | checking",
              "chat=done work=done review=running report=queued | checking",
              "chat=done work=done review=verified report=queued | checking",
              "chat=done work=done review=verified report=done | finished passed"}},
        // Claude Code dies in the middle of its answer: its step stops working, the run waits
        // on the message sent again.
        Case{"worker-died",
             {"chat=done work=queued review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | working",
              "chat=done work=waiting review=queued report=queued | waiting for you"}},
        // The project's checks fail once, the failing output goes back, the fix passes.
        Case{"checks-gate",
             {"chat=done work=queued checks=queued report=queued | preparing",
              "chat=done work=running checks=queued report=queued | preparing",
              "chat=done work=running checks=queued report=queued | working",
              "chat=done work=done checks=queued report=queued | checking",
              "chat=done work=done checks=running report=queued | checking",
              "chat=done work=done checks=retrying report=queued | checking",
              "chat=done work=running checks=retrying report=queued | checking",
              "chat=done work=done checks=retrying report=queued | checking",
              "chat=done work=done checks=running report=queued | checking",
              "chat=done work=done checks=verified report=queued | checking",
              "chat=done work=done checks=verified report=done | finished passed"}},
        // The checks never pass: the work goes back twice, the loop's limit, and after the
        // third look the run waits for the user, with nothing finished.
        Case{"loop-limit",
             {"chat=done work=queued checks=queued report=queued | preparing",
              "chat=done work=running checks=queued report=queued | preparing",
              "chat=done work=running checks=queued report=queued | working",
              "chat=done work=done checks=queued report=queued | checking",
              "chat=done work=done checks=running report=queued | checking",
              "chat=done work=done checks=retrying report=queued | checking",
              "chat=done work=running checks=retrying report=queued | checking",
              "chat=done work=done checks=retrying report=queued | checking",
              "chat=done work=done checks=running report=queued | checking",
              "chat=done work=done checks=retrying report=queued | checking",
              "chat=done work=running checks=retrying report=queued | checking",
              "chat=done work=done checks=retrying report=queued | checking",
              "chat=done work=done checks=running report=queued | checking",
              "chat=done work=done checks=waiting report=queued | checking",
              "chat=done work=done checks=waiting report=queued | waiting for you"}},
        // A skill and prepared text joined before the worker.
        Case{"prepared",
             {"chat=done skill=queued compose=queued join=queued work=queued report=queued | preparing",
              "chat=done skill=done compose=queued join=queued work=queued report=queued | preparing",
              "chat=done skill=done compose=done join=queued work=queued report=queued | preparing",
              "chat=done skill=done compose=done join=waiting work=queued report=queued | preparing",
              "chat=done skill=done compose=done join=done work=queued report=queued | preparing",
              "chat=done skill=done compose=done join=done work=running report=queued | preparing",
              "chat=done skill=done compose=done join=done work=running report=queued | working",
              "chat=done skill=done compose=done join=done work=done report=done | finished passed"}},
        // Two reviews one after the other: each event is its own review's; the second one
        // sends the work back, and both look again.
        Case{"two-reviews",
             {"chat=done work=queued first=queued second=queued report=queued | preparing",
              "chat=done work=running first=queued second=queued report=queued | preparing",
              "chat=done work=running first=queued second=queued report=queued | working",
              "chat=done work=done first=queued second=queued report=queued | checking",
              "chat=done work=done first=running second=queued report=queued | checking",
              "chat=done work=done first=verified second=queued report=queued | checking",
              "chat=done work=done first=verified second=queued report=queued | checking",
              "chat=done work=done first=verified second=running report=queued | checking",
              "chat=done work=running first=queued second=retrying report=queued | returned 1/3",
              "chat=done work=running first=queued second=retrying report=queued | returned 1/3",
              "chat=done work=done first=queued second=retrying report=queued | checking",
              "chat=done work=done first=running second=retrying report=queued | checking",
              "chat=done work=done first=verified second=retrying report=queued | checking",
              "chat=done work=done first=verified second=retrying report=queued | checking",
              "chat=done work=done first=verified second=running report=queued | checking",
              "chat=done work=done first=verified second=verified report=queued | checking",
              "chat=done work=done first=verified second=verified report=done | finished passed"}},
        // The Codex step fails: the worker's node shows it, and the run waits for the user.
        Case{"failing-node",
             {"chat=done work=queued review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | working",
              "chat=done work=failed review=queued report=queued | working",
              "chat=done work=failed review=queued report=queued | waiting for you"}},
        // Codex at its usage limit holds the review; the user stops the run.
        Case{"codex-limit-stop",
             {"chat=done work=queued review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | preparing",
              "chat=done work=running review=queued report=queued | working",
              "chat=done work=done review=queued report=queued | checking",
              "chat=done work=done review=running report=queued | checking",
              "chat=done work=done review=waiting report=queued | waiting for Codex",
              "chat=done work=done review=cancelled report=queued | cancelled"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.fixture;
        std::erase(n, '-');
        return n;
    });

} // namespace
