#include "model/run/RunGraph.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace orvane;

namespace orvane {
// Readable failures.
void PrintTo(const RunNodeStatus& s, std::ostream* os)
{
    auto num = [](const std::optional<qint64>& n) { return n ? std::to_string(*n) : std::string("-"); };
    *os << enumRaw(s.state).toStdString() << " note=" << (s.note ? s.note->toStdString() : "-") << " round=" << num(s.round)
        << " max=" << num(s.max) << " findings=" << num(s.findings)
        << " at=" << (s.at ? s.at->toString(Qt::ISODateWithMs).toStdString() : "-");
}
} // namespace orvane

namespace {

const QString kMessage = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// One event line; the message id of the run under test is added unless the line has one.
RunEvent ev(const char* text)
{
    QJsonObject o = QJsonDocument::fromJson(QByteArray(text)).object();
    if (!o.contains(QStringLiteral("message_id")))
        o.insert(QStringLiteral("message_id"), kMessage);
    auto e = RunEvent::fromJson(o);
    EXPECT_TRUE(e.has_value()) << text;
    return e.value_or(RunEvent{});
}

std::vector<RunEvent> evs(std::initializer_list<const char*> lines)
{
    std::vector<RunEvent> out;
    for (const char* l : lines)
        out.push_back(ev(l));
    return out;
}

// Every role the fold knows, plus a second agent and a plain check.
const PipelineDocument& document()
{
    static const PipelineDocument d = [] {
        const char* text = R"({"id":"full","nodes":[
            {"id":"chat","module":"orvane/trigger.chat@1"},
            {"id":"cron","module":"orvane/trigger.schedule@1"},
            {"id":"helper","module":"orvane/agent.helper@1"},
            {"id":"worker","module":"orvane/agent.claude@1"},
            {"id":"scope","module":"orvane/gate.scope@1"},
            {"id":"verify","module":"orvane/gate.verify@1"},
            {"id":"review","module":"orvane/gate.review@1"},
            {"id":"review2","module":"orvane/gate.review@1"},
            {"id":"report-review","module":"orvane/gate.reportReview@1"},
            {"id":"skill","module":"orvane/skill.require@1"},
            {"id":"build","module":"orvane/check.build@1"},
            {"id":"report","module":"orvane/out.report@1"},
            {"id":"merge","module":"orvane/out.merge@1"}]})";
        auto parsed = PipelineDocument::fromJson(QJsonDocument::fromJson(QByteArray(text)).object());
        EXPECT_TRUE(parsed.has_value());
        return parsed.value_or(PipelineDocument{});
    }();
    return d;
}

// "node=state node=state" over every node with an entry, in id order.
std::string states(const RunGraph& g)
{
    std::string out;
    for (const auto& [id, status] : g.nodes) {
        if (!out.empty())
            out += ' ';
        out += id.toStdString() + '=' + enumRaw(status.state).toStdString();
    }
    return out;
}

std::string overallText(const RunOverall& o)
{
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            auto note = [](const std::optional<QString>& n) { return n ? "(" + n->toStdString() + ")" : std::string("()"); };
            if constexpr (std::is_same_v<C, RunOverall::NotStarted>) return "notStarted";
            else if constexpr (std::is_same_v<C, RunOverall::Preparing>) return "preparing";
            else if constexpr (std::is_same_v<C, RunOverall::Working>) return "working";
            else if constexpr (std::is_same_v<C, RunOverall::Checking>) return "checking";
            else if constexpr (std::is_same_v<C, RunOverall::Returned>)
                return "returned(" + std::to_string(c.round) + "," + std::to_string(c.max) + ")";
            else if constexpr (std::is_same_v<C, RunOverall::WaitingForYou>) return "waitingForYou" + note(c.note);
            else if constexpr (std::is_same_v<C, RunOverall::WaitingForCodex>) return "waitingForCodex";
            else if constexpr (std::is_same_v<C, RunOverall::WaitingForLimit>) return "waitingForLimit";
            else if constexpr (std::is_same_v<C, RunOverall::Finished>) return "finished(" + c.verdict.toStdString() + ")";
            else if constexpr (std::is_same_v<C, RunOverall::Failed>) return "failed" + note(c.note);
            else return "cancelled";
        },
        o.value);
}

struct FoldCase {
    const char* name;
    std::vector<const char*> events;
    bool withDocument;
    const char* overall;
    const char* nodes;
};

TEST(RunGraph, FoldTable)
{
    const FoldCase cases[] = {
        {"nothing of this message", {R"({"stage":"pipeline","state":"running","message_id":"other"})"}, true,
         "notStarted", ""},
        {"start then prepared",
         {R"({"stage":"pipeline","state":"running"})", R"({"stage":"pipeline","state":"done"})"}, true, "working",
         "chat=done cron=done"},
        {"prepared without a start", {R"({"stage":"pipeline","state":"done"})"}, true, "notStarted", ""},
        {"gate ends a running worker",
         {R"({"stage":"worker","state":"running"})", R"({"stage":"gate","state":"running"})"}, true, "checking",
         "worker=done"},
        {"gate leaves a queued worker", {R"({"stage":"gate","state":"running"})"}, true, "checking", ""},
        {"gate other word", {R"({"stage":"gate","state":"done"})"}, true, "notStarted", ""},
        {"review sends the work back",
         {R"({"stage":"gate.scope","state":"passed"})", R"({"stage":"gate.verify","state":"failed"})",
          R"({"stage":"gate.reportReview","state":"running"})", R"({"stage":"worker","state":"delivered"})",
          R"({"stage":"gate.review","state":"retrying","round":2,"max":3})"},
         true, "returned(2,3)",
         "report-review=queued review=retrying review2=retrying scope=queued verify=queued worker=running"},
        {"report review sends back without counts",
         {R"({"stage":"gate.review","state":"passed"})", R"({"stage":"gate.reportReview","state":"retrying"})"}, true,
         "returned(1,0)", "report-review=retrying review=queued review2=queued scope=queued verify=queued worker=running"},
        // Two reviews of one document: an event naming one of them is that one's alone, and
        // its sending back clears the other as it clears every other gate.
        {"one of two reviews passes",
         {R"({"stage":"gate.review","state":"running","node":"review"})",
          R"({"stage":"gate.review","state":"passed","node":"review"})",
          R"({"stage":"gate.review","state":"running","node":"review2"})"},
         true, "checking", "review=verified review2=running"},
        {"the second of two reviews sends the work back",
         {R"({"stage":"gate.review","state":"passed","node":"review"})",
          R"({"stage":"gate.review","state":"retrying","node":"review2","round":1,"max":2,"findings":3})"},
         true, "returned(1,2)",
         "report-review=queued review=queued review2=retrying scope=queued verify=queued worker=running"},
        {"a node of another role named by a review event",
         {R"({"stage":"gate.review","state":"passed","node":"verify"})"}, true, "notStarted",
         "review=verified review2=verified"},
        {"review waits for codex", {R"({"stage":"gate.review","state":"waiting","reason":"codex-limit"})"}, true,
         "waitingForCodex", "review=waiting review2=waiting"},
        {"review cannot reach codex", {R"({"stage":"gate.reportReview","state":"waiting","reason":"unreachable"})"},
         true, "waitingForCodex", "report-review=waiting"},
        {"review waits for you", {R"({"stage":"gate.review","state":"waiting","note":"why"})"}, true,
         "waitingForYou(why)", "review=waiting review2=waiting"},
        {"review runs", {R"({"stage":"pipeline","state":"running"})", R"({"stage":"gate.review","state":"running"})"},
         true, "checking", "chat=done cron=done review=running review2=running"},
        {"verify waits alone",
         {R"({"stage":"pipeline","state":"running"})", R"({"stage":"gate.verify","state":"waiting"})"}, true,
         "preparing", "chat=done cron=done verify=waiting"},
        {"unknown gate word reads as queued", {R"({"stage":"gate.scope","state":"pondering"})"}, true, "notStarted",
         "scope=queued"},
        {"skill check fails with a limit",
         {R"({"stage":"gate.skill","state":"failed","attempt":2,"max":3})"}, true, "returned(2,3)",
         "skill=failed worker=running"},
        {"skill check fails without a limit", {R"({"stage":"gate.skill","state":"failed","note":"n"})"}, true,
         "waitingForYou(n)", "skill=failed"},
        {"skill check passes", {R"({"stage":"gate.skill","state":"passed"})"}, true, "notStarted", "skill=verified"},
        {"worker blocked", {R"({"stage":"outcome","state":"declared","result":"blocked","note":"q"})"}, true,
         "waitingForYou(q)", "worker=waiting"},
        {"worker needs input", {R"({"stage":"outcome","state":"declared","result":"needs_input"})"}, true,
         "waitingForYou()", "worker=waiting"},
        {"worker declares failure",
         {R"({"stage":"pipeline","state":"running"})", R"({"stage":"outcome","state":"declared","result":"failed"})"},
         true, "preparing", "chat=done cron=done worker=failed"},
        {"worker declares nothing", {R"({"stage":"outcome","state":"declared"})"}, true, "notStarted", "worker=done"},
        {"worker nudged", {R"({"stage":"outcome","state":"nudged"})"}, true, "notStarted", "worker=running"},
        {"outcome other word", {R"({"stage":"outcome","state":"running"})"}, true, "notStarted", ""},
        {"agent waits for its window", {R"({"stage":"agent","state":"waiting"})"}, true, "waitingForLimit",
         "worker=waiting"},
        {"agent nudged", {R"({"stage":"agent","state":"nudged"})"}, true, "notStarted", "worker=running"},
        {"agent running changes nothing", {R"({"stage":"agent","state":"running"})"}, true, "notStarted", ""},
        {"run ends with debt",
         {R"({"stage":"worker","state":"delivered"})", R"({"stage":"build","state":"running"})",
          R"({"stage":"gate.review","state":"retrying"})", R"({"stage":"skill","state":"waiting"})",
          R"({"stage":"run","state":"done","disposition":"debt"})"},
         true, "finished(debt)",
         "build=done merge=waiting report=done report-review=queued review=done review2=done scope=queued skill=waiting "
         "verify=queued worker=done"},
        {"run passes by its state word", {R"({"stage":"build","state":"running"})", R"({"stage":"run","state":"passed"})"},
         true, "finished(passed)", "build=done merge=waiting report=done"},
        {"run ends without a verdict",
         {R"({"stage":"build","state":"running"})", R"({"stage":"run","state":"done","note":"look"})"}, true,
         "waitingForYou(look)", "build=waiting"},
        {"a document node passes", {R"({"stage":"build","state":"passed"})"}, true, "notStarted", "build=verified"},
        {"the worker ignores done", {R"({"stage":"worker","state":"done"})"}, true, "notStarted", ""},
        {"the worker parks", {R"({"stage":"worker","state":"parked"})"}, true, "notStarted", "worker=parked"},
        {"an agent-role node ignores done",
         {R"({"stage":"helper","state":"done","node_role":"agent"})", R"({"stage":"helper","state":"failed","node_role":"agent"})"},
         true, "notStarted", "helper=failed"},
        {"a named node the document lacks falls back to the stage",
         {R"({"stage":"build","node":"ghost","state":"skipped"})"}, true, "notStarted", "build=skipped"},
        {"a named node the document lacks and no stage", {R"({"stage":"nowhere","node":"ghost","state":"done"})"}, true,
         "notStarted", ""},
        {"an empty node name is no name", {R"({"stage":"build","node":"","state":"unavailable"})"}, true, "notStarted",
         "build=unavailable"},
        {"without a document a named node is taken at its word", {R"({"stage":"x","node":"ghost","state":"done"})"},
         false, "notStarted", "ghost=done"},
        {"without a document a bare stage names nothing", {R"({"stage":"build","state":"done"})"}, false, "notStarted",
         ""},
        {"without a document the overall state still moves",
         {R"({"stage":"pipeline","state":"running"})", R"({"stage":"gate.review","state":"retrying","round":4})",
          R"({"stage":"outcome","state":"declared","result":"blocked"})"},
         false, "waitingForYou()", ""},
        {"a stage listed later resolves only later",
         {R"({"stage":"compile","state":"running"})",
          R"({"stage":"pipeline","state":"running","stages":[{"id":"compile","node":"build"}]})",
          R"({"stage":"compile","state":"done"})"},
         true, "preparing", "build=done chat=done cron=done"},
        {"a later listing replaces the earlier",
         {R"({"stage":"pipeline","state":"other","stages":[{"id":"s","node":"build"},{"id":"s","node":"scope"}]})",
          R"({"stage":"s","state":"done"})"},
         true, "notStarted", "scope=done"},
        {"a worker stage follows the worker's words",
         {R"({"stage":"pipeline","state":"running","stages":[{"id":"impl","node":"worker"}]})",
          R"({"stage":"impl","state":"done"})", R"({"stage":"impl","state":"delivered"})"},
         true, "working", "chat=done cron=done worker=delivered"},
        {"a delivered worker in a working run shows running",
         {R"({"stage":"pipeline","state":"running"})", R"({"stage":"pipeline","state":"done"})",
          R"({"stage":"worker","state":"delivered"})"},
         true, "working", "chat=done cron=done worker=running"},
        {"a delivered worker in a checking run stays delivered",
         {R"({"stage":"gate.review","state":"running"})", R"({"stage":"worker","state":"delivered"})"}, true,
         "checking", "review=running review2=running worker=delivered"},
        {"cancelled ends what is in flight",
         {R"({"stage":"worker","state":"running"})", R"({"stage":"build","state":"delivered"})",
          R"({"stage":"gate.review","state":"retrying"})", R"({"stage":"skill","state":"waiting"})",
          R"({"stage":"scope","state":"passed"})", R"({"stage":"pipeline","state":"cancelled","note":"stop"})"},
         true, "cancelled",
         "build=cancelled report-review=queued review=cancelled review2=cancelled scope=verified skill=cancelled "
         "verify=queued worker=cancelled"},
        {"a failed run ends what is in flight as failed",
         {R"({"stage":"worker","state":"running"})", R"({"stage":"build","state":"delivered"})",
          R"({"stage":"skill","state":"waiting"})", R"({"stage":"scope","state":"done"})",
          R"({"stage":"pipeline","state":"failed","note":"broke"})"},
         true, "failed(broke)", "build=failed scope=done skill=failed worker=failed"},
        {"a finished run can start again",
         {R"({"stage":"run","state":"x","disposition":"passed"})", R"({"stage":"pipeline","state":"running"})"}, true,
         "preparing", "chat=done cron=done merge=waiting report=done"},
    };
    for (const FoldCase& c : cases) {
        std::vector<RunEvent> events;
        for (const char* line : c.events)
            events.push_back(ev(line));
        const RunGraph g = RunGraph::apply(events, kMessage, c.withDocument ? &document() : nullptr);
        EXPECT_EQ(overallText(g.overall), c.overall) << c.name;
        EXPECT_EQ(states(g), c.nodes) << c.name;
    }
}

TEST(RunGraph, NothingForTheMessageIsAnEmptyGraph)
{
    const auto events = evs({R"({"stage":"pipeline","state":"running","message_id":"other","ms":5000})",
                             R"({"stage":"pipeline","state":"running","message_id":null})"});
    const RunGraph g = RunGraph::apply(events, kMessage, &document());
    RunGraph empty;
    empty.messageID = kMessage;
    EXPECT_EQ(g, empty);
}

TEST(RunGraph, TimesPipelineAndSnapshotComeFromTheMessagesEventsInFileOrder)
{
    const auto events = evs({
        R"({"stage":"pipeline","state":"running","message_id":"other","pipeline":"elsewhere","ms":1000})",
        R"({"stage":"pipeline","state":"running","pipeline":"","ms":9000000})",
        R"({"stage":"build","state":"running","pipeline":"p1","snapshot":"/not/a/pipeline/event"})",
        R"({"stage":"pipeline","state":"done","pipeline":"p2","snapshot":"/snap/1"})",
        R"({"stage":"pipeline","state":"done","snapshot":"/snap/2","ms":2000})",
    });
    const RunGraph g = RunGraph::apply(events, kMessage, &document());
    EXPECT_EQ(g.events.size(), 4u);
    EXPECT_EQ(g.pipeline, QStringLiteral("p1"));
    EXPECT_EQ(g.snapshot, QStringLiteral("/snap/1"));
    // The first event's time even though a later one is earlier.
    EXPECT_EQ(g.startedAt, QDateTime::fromSecsSinceEpoch(9000, Qt::UTC));
    EXPECT_EQ(g.lastEventAt, QDateTime::fromSecsSinceEpoch(2, Qt::UTC));
}

TEST(RunGraph, TimesAbsentWhenTheEndEventsCarryNone)
{
    const auto events = evs({R"({"stage":"build","state":"running"})", R"({"stage":"build","state":"done","ms":1500})",
                             R"({"stage":"build","state":"done"})"});
    const RunGraph g = RunGraph::apply(events, kMessage, &document());
    EXPECT_FALSE(g.startedAt.has_value());
    EXPECT_FALSE(g.lastEventAt.has_value());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("build")).at, QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));
}

TEST(RunGraph, TimesBeyondAnyDateAreNoTime)
{
    const auto events = evs({R"({"stage":"build","state":"running","ms":1e300})",
                             R"({"stage":"build","state":"done","ms":-1e300})"});
    const RunGraph g = RunGraph::apply(events, kMessage, &document());
    EXPECT_FALSE(g.startedAt.has_value());
    EXPECT_FALSE(g.lastEventAt.has_value());
    EXPECT_FALSE(g.nodeStatus(QStringLiteral("build")).at.has_value());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("build")).state, RunNodeState::Done);
}

TEST(RunGraph, NoteAndFindingsLastWhileTheStateStays)
{
    auto status = [](std::initializer_list<const char*> lines) {
        std::vector<RunEvent> events;
        for (const char* l : lines)
            events.push_back(ev(l));
        return RunGraph::apply(events, kMessage, &document()).nodeStatus(QStringLiteral("build"));
    };
    const RunNodeStatus same = status({R"({"stage":"build","state":"running","note":"a","findings":3,"round":1,"max":4,"ms":1000})",
                                       R"({"stage":"build","state":"running"})"});
    EXPECT_EQ(same, (RunNodeStatus{RunNodeState::Running, QStringLiteral("a"), 1, 4, 3,
                                   QDateTime::fromSecsSinceEpoch(1, Qt::UTC)}));

    const RunNodeStatus moved = status({R"({"stage":"build","state":"running","note":"a","findings":3,"round":1,"max":4})",
                                        R"({"stage":"build","state":"failed"})"});
    EXPECT_EQ(moved, (RunNodeStatus{RunNodeState::Failed, std::nullopt, 1, 4, std::nullopt, std::nullopt}));

    const RunNodeStatus replaced = status({R"({"stage":"build","state":"running","note":"a","findings":3,"round":1})",
                                           R"({"stage":"build","state":"running","note":"b","findings":0,"round":2})"});
    EXPECT_EQ(replaced, (RunNodeStatus{RunNodeState::Running, QStringLiteral("b"), 2, std::nullopt, 0, std::nullopt}));
}

TEST(RunGraph, MarksWithoutCountersKeepTheCounters)
{
    // "gate" "running" marks the worker done without counters: its round stays, its
    // findings too, although the state changed; the note goes.
    const auto events = evs({R"({"stage":"worker","state":"running","round":2,"findings":5,"note":"busy"})",
                             R"({"stage":"gate","state":"running","round":9,"findings":1})"});
    const RunGraph g = RunGraph::apply(events, kMessage, &document());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("worker")),
              (RunNodeStatus{RunNodeState::Done, std::nullopt, 2, std::nullopt, 5, std::nullopt}));
}

TEST(RunGraph, ReviewRetryClearsTheOtherGatesCompletely)
{
    const auto events = evs({R"({"stage":"gate.verify","state":"failed","note":"red","findings":2,"round":1,"ms":1000})",
                             R"({"stage":"gate.review","state":"retrying","round":2,"max":3,"note":"again"})"});
    const RunGraph g = RunGraph::apply(events, kMessage, &document());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("verify")), RunNodeStatus{});
    EXPECT_EQ(g.nodeStatus(QStringLiteral("review")),
              (RunNodeStatus{RunNodeState::Retrying, QStringLiteral("again"), 2, 3, std::nullopt, std::nullopt}));
    EXPECT_EQ(g.nodeStatus(QStringLiteral("worker")).note, QStringLiteral("again"));
}

TEST(RunGraph, EndingNodesSetsTheEventsNote)
{
    const auto waiting = evs({R"({"stage":"build","state":"running","note":"compiling"})",
                              R"({"stage":"skill","state":"waiting","note":"mine"})",
                              R"({"stage":"run","state":"done","note":"see report"})"});
    RunGraph g = RunGraph::apply(waiting, kMessage, &document());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("build")).note, QStringLiteral("see report"));
    EXPECT_EQ(g.nodeStatus(QStringLiteral("skill")).note, QStringLiteral("mine")); // already waiting: untouched

    const auto emptyNote = evs({R"({"stage":"build","state":"running","note":"compiling"})",
                                R"({"stage":"run","state":"done","note":""})"});
    g = RunGraph::apply(emptyNote, kMessage, &document());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("build")).note, QStringLiteral("compiling"));

    const auto failed = evs({R"({"stage":"build","state":"running","note":"compiling"})",
                             R"({"stage":"pipeline","state":"failed"})"});
    g = RunGraph::apply(failed, kMessage, &document());
    EXPECT_EQ(g.nodeStatus(QStringLiteral("build")), (RunNodeStatus{RunNodeState::Failed, {}, {}, {}, {}, {}}));
    EXPECT_EQ(g.overall, RunOverall(RunOverall::Failed{}));
}

TEST(RunGraph, TheSameEventTwiceFoldsAsOnce)
{
    const char* line = R"({"stage":"build","state":"running","note":"n","findings":1,"ms":3000})";
    const RunGraph once = RunGraph::apply(evs({line}), kMessage, &document());
    const RunGraph twice = RunGraph::apply(evs({line, line}), kMessage, &document());
    EXPECT_EQ(once.nodes, twice.nodes);
    EXPECT_EQ(once.overall, twice.overall);
    EXPECT_EQ(twice.events.size(), 2u);
}

TEST(RunGraph, WorkerIsTheFirstAgentInDocumentOrder)
{
    const auto doc = PipelineDocument::fromJson(QJsonDocument::fromJson(QByteArray(R"({"id":"two","nodes":[
        {"id":"chat","module":"orvane/trigger.chat@1"},
        {"id":"research","module":"orvane/agent.researcher@1"},
        {"id":"code","module":"orvane/agent.claude@1"},
        {"id":"codex","module":"orvane/agent.codex@1"}]})")).object());
    ASSERT_TRUE(doc.has_value());
    // "research" is the worker: a gate run ends it, and "code" is an ordinary node.
    const auto events = evs({R"({"stage":"research","state":"running"})", R"({"stage":"code","state":"done"})",
                             R"({"stage":"codex","state":"running"})", R"({"stage":"gate","state":"running"})"});
    const RunGraph g = RunGraph::apply(events, kMessage, &*doc);
    EXPECT_EQ(states(g), "code=done codex=running research=done");
}

TEST(RunGraph, LastEventInSet)
{
    const auto events = evs({R"({"stage":"a","state":"b","message_id":"m1"})",
                             R"({"stage":"a","state":"b","message_id":"m2"})",
                             R"({"stage":"a","state":"b","message_id":null})",
                             R"({"stage":"a","state":"b","message_id":"m3"})"});
    EXPECT_EQ(RunGraph::lastEventInSet(events, {QStringLiteral("m1"), QStringLiteral("m2")}), QStringLiteral("m2"));
    EXPECT_EQ(RunGraph::lastEventInSet(events, {QStringLiteral("m1")}), QStringLiteral("m1"));
    EXPECT_EQ(RunGraph::lastEventInSet(events, {QStringLiteral("M1")}), std::nullopt); // exact comparison
    EXPECT_EQ(RunGraph::lastEventInSet(events, {}), std::nullopt);
    EXPECT_EQ(RunGraph::lastEventInSet({}, {QStringLiteral("m1")}), std::nullopt);
}

TEST(RunNodeState, WordsAndProperties)
{
    const std::pair<const char16_t*, RunNodeState> words[] = {
        {u"running", RunNodeState::Running},       {u"delivered", RunNodeState::Delivered},
        {u"done", RunNodeState::Done},             {u"verified", RunNodeState::Verified},
        {u"passed", RunNodeState::Verified},       {u"failed", RunNodeState::Failed},
        {u"retrying", RunNodeState::Retrying},     {u"waiting", RunNodeState::Waiting},
        {u"skipped", RunNodeState::Skipped},       {u"unavailable", RunNodeState::Unavailable},
        {u"cancelled", RunNodeState::Cancelled},   {u"parked", RunNodeState::Parked},
        {u"", RunNodeState::Queued},               {u"Running", RunNodeState::Queued},
        {u"declared", RunNodeState::Queued},
    };
    for (const auto& [word, state] : words)
        EXPECT_EQ(parseRunNodeState(QStringView(word)), state) << QStringView(word).toString().toStdString();

    EXPECT_EQ(allCases<RunNodeState>().size(), 12u);
    EXPECT_EQ(enumFromRaw<RunNodeState>(u"queued"), RunNodeState::Queued);
    EXPECT_EQ(enumFromRaw<RunNodeState>(u"passed"), std::nullopt);
    for (RunNodeState s : allCases<RunNodeState>()) {
        EXPECT_EQ(isComplete(s), s == RunNodeState::Done || s == RunNodeState::Verified);
        EXPECT_EQ(isActive(s), s == RunNodeState::Running || s == RunNodeState::Delivered || s == RunNodeState::Retrying);
    }
}

TEST(RunGraph, ChatRunsCompareGraphAndDocument)
{
    const RunGraph g = RunGraph::apply(evs({R"({"stage":"pipeline","state":"running"})"}), kMessage, &document());
    PipelineDocument other = document();
    other.extra.insert(QStringLiteral("note"), QStringLiteral("changed"));
    EXPECT_EQ((ChatRun{g, document()}), (ChatRun{g, document()}));
    EXPECT_NE((ChatRun{g, document()}), (ChatRun{g, other}));
    EXPECT_NE((ChatRun{g, document()}), (ChatRun{g, std::nullopt}));
    EXPECT_EQ((ChatRun{g, std::nullopt}), (ChatRun{g, std::nullopt}));
}

// A checks step stored under its older key is a verify gate: its failure and the worker sent
// back show on the document's own nodes.
TEST(RunGraph, AChecksStepStoredUnderItsOlderKeyIsAVerifyGate)
{
    const auto doc = PipelineDocument::fromJson(QJsonDocument::fromJson(R"({"id":"old","nodes":[
        {"id":"chat","module":"orvane/trigger.chat@1"},
        {"id":"work","module":"orvane/agent.claude@1"},
        {"id":"checks","module":"orvane/gate.tests@1"}]})").object());
    ASSERT_TRUE(doc.has_value());
    const RunGraph g = RunGraph::apply(evs({R"({"stage":"pipeline","state":"running"})",
                                            R"({"stage":"work","state":"running","node":"work"})",
                                            R"({"stage":"gate","state":"running"})",
                                            R"({"stage":"gate.verify","state":"failed","round":2,"max":2})"}),
                                       kMessage, &*doc);
    EXPECT_EQ(g.nodeStatus(QStringLiteral("checks")).state, RunNodeState::Failed);
    EXPECT_EQ(g.nodeStatus(QStringLiteral("checks")).round, 2);
    EXPECT_EQ(g.nodeStatus(QStringLiteral("work")).state, RunNodeState::Done);
}

} // namespace
