/*
 * Checks how pipeline documents are laid out and titled, and which words are shown for a run, its
 * nodes and its events. Documents come from inline JSON through documentOf and go straight to the
 * functions under test, while one test replays recorded events through RunGraph::apply and reads
 * the words off the resulting graph. Installed translators are shared by the whole process, and
 * many expectations here are the English wording. The tests that install Ukrainian or Russian
 * tables therefore take them out again, or later tests would read the wrong language.
 */
#include "model/pipeline/PipelineLayout.h"
#include "products/inspector/run/RunWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using S = RunNodeState;

// A document that is refused records a failure but does not stop the caller, which goes on with an
// empty document. ASSERT macros cannot be used here because the function returns a value.
PipelineDocument documentOf(const char* json)
{
    // Malformed JSON yields a null QJsonDocument whose object() is empty, so a typo in a test's
    // text reaches PipelineDocument::fromJson as an empty object.
    auto d = PipelineDocument::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
    EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().text().toStdString());
    return d ? *d : PipelineDocument{};
}

// Gives one list of node ids per column, first column first.
std::vector<QStringList> columnsOf(const char* json)
{
    return pipelinelayout::columns(documentOf(json));
}

// A node's column is the length of the longest chain leading to it. In the first chain c is one
// edge from a by the short cut but two edges by way of b, so it stands in the third column. In the
// last case the edge from "a" to "b" has no ports and still counts: without it both nodes would
// share the first column.
TEST(RunLayout, ColumnsFollowTheLongestOrdinaryChain)
{
    const QStringList a{QStringLiteral("a")}, b{QStringLiteral("b")}, c{QStringLiteral("c")};
    // No nodes means no columns at all, not one empty column.
    EXPECT_TRUE(columnsOf(R"({"id":"p","nodes":[],"edges":[]})").empty());
    // A chain, and a short cut that leaves the end at its longest depth.
    EXPECT_EQ(columnsOf(R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"},{"id":"c","module":"m"}],
        "edges":[{"from":"a.out","to":"b.in"},{"from":"b.out","to":"c.in"},{"from":"a.out","to":"c.in"}]})"),
              (std::vector<QStringList>{a, b, c}));
    // The way back marked as a loop is no edge of the layering; a twice-drawn edge counts once.
    EXPECT_EQ(columnsOf(R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"}],
        "edges":[{"from":"a.out","to":"b.in"},{"from":"a.out","to":"b.in"},{"from":"b.back","to":"a.in","loop":{"max":2}}]})"),
              (std::vector<QStringList>{a, b}));
    // b and c on a cycle fed by a: b is reached, c stands in the first column with a.
    EXPECT_EQ(columnsOf(R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"},{"id":"c","module":"m"}],
        "edges":[{"from":"a.out","to":"b.in"},{"from":"b.out","to":"c.in"},{"from":"c.out","to":"b.in"}]})"),
              (std::vector<QStringList>{{QStringLiteral("a"), QStringLiteral("c")}, b}));
    // Ends naming no node, or without a port, change nothing unless they name a node.
    EXPECT_EQ(columnsOf(R"({"id":"p","nodes":[{"id":"a","module":"m"},{"id":"b","module":"m"}],
        "edges":[{"from":"ghost.out","to":"b.in"},{"from":"a","to":"b"}]})"),
              (std::vector<QStringList>{a, b}));
}

// The last argument of nodeTitle and displayName is true for a Ukrainian interface and false for
// English.
TEST(RunLayout, TitlesFollowTheInterfaceLanguage)
{
    const PipelineDocument d = documentOf(R"({"id":"p","nodes":[{"id":"w","module":"orvane/agent.claude@1"},
        {"id":"t","module":"orvane/x@1","title":"Own title"},{"id":"n","module":"orvane/none@1"}],"edges":[],
        "i18n":{"en":{"node.t":"English title"}}})");
    PipelineRegistry registry;
    // The key is the module name without its "orvane/" prefix and "@1" version, which is how the
    // node's "orvane/agent.claude@1" finds it. The Ukrainian text comes first in the pair.
    registry.modules[QStringLiteral("agent.claude")].t = PipelineText{QStringLiteral("Claude працює"), QStringLiteral("Claude works")};
    using pipelinelayout::nodeTitle;
    EXPECT_EQ(nodeTitle(d.nodes[0], &d, &registry, false), QStringLiteral("Claude works"));
    EXPECT_EQ(nodeTitle(d.nodes[0], &d, &registry, true), QStringLiteral("Claude працює"));
    // With no registry and no title of its own, the node falls back to its id.
    EXPECT_EQ(nodeTitle(d.nodes[0], &d, nullptr, false), QStringLiteral("w"));
    // This node has its own title and an English entry under "node.t"; the entry wins in English
    // only.
    EXPECT_EQ(nodeTitle(d.nodes[1], &d, &registry, false), QStringLiteral("English title"));
    EXPECT_EQ(nodeTitle(d.nodes[1], &d, &registry, true), QStringLiteral("Own title"));
    // The module is missing from the registry, so the id is used here as well.
    EXPECT_EQ(nodeTitle(d.nodes[2], &d, &registry, false), QStringLiteral("n"));

    PipelineSummary row;
    row.id = QStringLiteral("fast");
    row.kind = QStringLiteral("builtin");
    row.name = QStringLiteral("Швидкий");
    row.i18n = PipelineDocument::Translations{{QStringLiteral("en"), {{QStringLiteral("name"), QStringLiteral("Fast lane")}}}};
    EXPECT_EQ(pipelinelayout::displayName(row, false), QStringLiteral("Fast lane"));
    EXPECT_EQ(pipelinelayout::displayName(row, true), QStringLiteral("Швидкий"));
    // The engine's own documents are written in English with a Ukrainian table.
    PipelineSummary engines = row;
    // The table now holds only "uk", so English finds no entry and shows the name itself.
    engines.name = QStringLiteral("Review team");
    engines.i18n = PipelineDocument::Translations{{QStringLiteral("uk"), {{QStringLiteral("name"), QStringLiteral("Команда з рецензією")}}}};
    EXPECT_EQ(pipelinelayout::displayName(engines, true), QStringLiteral("Команда з рецензією"));
    EXPECT_EQ(pipelinelayout::displayName(engines, false), QStringLiteral("Review team"));
    // The row still carries its English entry, but for the "user" kind the name is shown as
    // written, whatever the interface language.
    row.kind = QStringLiteral("user");
    EXPECT_EQ(pipelinelayout::displayName(row, false), QStringLiteral("Швидкий"));
    // With no name left the id stands in, so a row is not shown blank.
    row.name = QString();
    EXPECT_EQ(pipelinelayout::displayName(row, false), QStringLiteral("fast"));
}

TEST(RunWords, OneStateForAStep)
{
    struct Case {
        std::vector<S> states;
        S expected;
    };
    // Read as an order of precedence: Failed beats Retrying, Retrying beats Waiting, Parked beats
    // Running, and Running beats Delivered. Done with Queued gives Running, a state neither node
    // has, because the step is partly through. Skipped gives way to Done but beats Unavailable and
    // Cancelled.
    const Case cases[] = {
        {{}, S::Queued},
        {{S::Done, S::Failed, S::Retrying}, S::Failed},
        {{S::Waiting, S::Retrying}, S::Retrying},
        {{S::Running, S::Parked}, S::Parked},
        {{S::Delivered, S::Running}, S::Running},
        {{S::Queued, S::Queued}, S::Queued},
        {{S::Cancelled, S::Cancelled}, S::Cancelled},
        {{S::Done, S::Queued}, S::Running},
        {{S::Done, S::Verified}, S::Verified},
        {{S::Done, S::Skipped}, S::Done},
        {{S::Skipped, S::Unavailable, S::Cancelled}, S::Skipped},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runwords::combined(c.states), c.expected) << c.states.size();
}

TEST(RunWords, StatusLinesAndNodeDetails)
{
    ChatRun run;
    // Returned holds the round and then the limit, so {2, 3} reads as "round 2 of 3".
    run.graph.overall = RunOverall::Returned{2, 3};
    EXPECT_EQ(runwords::overallLabel(run.graph.overall), QStringLiteral("Sent back · round 2 of 3"));
    // A limit of 0 means there is none to name, and the label then leaves out the round as well.
    EXPECT_EQ(runwords::overallLabel(RunOverall::Returned{1, 0}), QStringLiteral("Sent back for another round"));
    // The text in Finished is a key that selects the wording; it is not shown itself.
    EXPECT_EQ(runwords::overallLabel(RunOverall::Finished{QStringLiteral("debt")}), QStringLiteral("Accepted with notes"));
    EXPECT_EQ(runwords::overallLabel(RunOverall::Finished{QStringLiteral("passed")}), QStringLiteral("Work accepted"));

    // A moving run on a chat that no longer works is halted; waiting for Codex is not moving.
    run.graph.overall = RunOverall::Working{};
    // The flag passed to isHalted says whether the chat still works. The flag of statusText,
    // statusTone and statusDetail says the opposite, that the run is halted, so true means
    // different things in the lines below.
    EXPECT_TRUE(runwords::isHalted(run, false));
    EXPECT_FALSE(runwords::isHalted(run, true));
    EXPECT_EQ(runwords::statusText(run, true), QStringLiteral("Not running now"));
    EXPECT_EQ(runwords::statusTone(run.graph.overall, true), runwords::Tone::Grey);
    EXPECT_EQ(runwords::statusTone(run.graph.overall, false), runwords::Tone::Green);
    EXPECT_FALSE(runwords::statusDetail(run, true).isEmpty());
    run.graph.overall = RunOverall::WaitingForCodex{};
    EXPECT_FALSE(runwords::isHalted(run, false));
    EXPECT_EQ(runwords::statusTone(run.graph.overall, false), runwords::Tone::Amber);
    // A note made only of spaces counts as empty.
    run.graph.overall = RunOverall::Failed{QStringLiteral("  ")};
    // A null QString equals an empty one, so this asks only that there is no text, not which kind
    // is returned.
    EXPECT_EQ(runwords::statusDetail(run, false), QString()) << "an empty note says nothing";
    run.graph.overall = RunOverall::WaitingForYou{QStringLiteral("Answer the question")};
    EXPECT_EQ(runwords::statusDetail(run, false), QStringLiteral("Answer the question"));

    // One status is changed step by step, so each expectation also depends on the fields left from
    // before; the note stays "a note" to the end.
    RunNodeStatus status;
    status.state = S::Retrying;
    status.findings = 2;
    status.note = QStringLiteral("a note");
    // The number of findings takes the place of the note while it is above zero.
    EXPECT_EQ(runwords::detailText(status), QStringLiteral("Sent back with 2 findings"));
    status.findings = 0;
    EXPECT_EQ(runwords::detailText(status), QStringLiteral("a note"));
    status.state = S::Done;
    EXPECT_EQ(runwords::detailText(status), QString()) << "a done node hides its note";
    status.state = S::Verified;
    EXPECT_EQ(runwords::detailText(status), QStringLiteral("a note"));
    status.round = 2;
    status.max = 3;
    EXPECT_EQ(runwords::roundText(status), QStringLiteral("round 2 of 3"));
    // The round is still 2, but without a limit above zero roundText gives nothing.
    status.max = 0;
    EXPECT_EQ(runwords::roundText(status), QString());
}

TEST(RunWords, EventLogColumns)
{
    RunEvent event;
    event.stage = QStringLiteral("gate");
    event.state = QStringLiteral("running");
    // The event has no time yet, so the clock column shows a dash.
    EXPECT_EQ(runwords::clockText(event), QStringLiteral("—"));
    EXPECT_EQ(runwords::stepName(event, std::nullopt, nullptr), QStringLiteral("Checks"));
    // A stage without a word of its own is shown by its raw key, so a new kind of event stays
    // readable.
    event.stage = QStringLiteral("something.new");
    EXPECT_EQ(runwords::stepName(event, std::nullopt, nullptr), QStringLiteral("something.new"));
    // Unlike roundText, the log column shows a round even when the limit is unknown.
    event.round = 2;
    EXPECT_EQ(runwords::stateWithRound(event), QStringLiteral("running · 2"));
    event.max = 3;
    EXPECT_EQ(runwords::stateWithRound(event), QStringLiteral("running · 2/3"));

    const PipelineDocument d = documentOf(R"({"id":"p","nodes":[{"id":"w","module":"orvane/agent.claude@1","title":"Worker A"},
        {"id":"r","module":"orvane/gate.review@1","title":"Review B"}],"edges":[]})");
    // No node is named yet, so the stage is matched with the module "orvane/gate.review@1" and
    // takes that node's title.
    event.stage = QStringLiteral("gate.review");
    EXPECT_EQ(runwords::stepName(event, d, nullptr), QStringLiteral("Review B")) << "by the module key";
    // The stage still points to the review, yet the node named by the event wins.
    event.node = QStringLiteral("w");
    EXPECT_EQ(runwords::stepName(event, d, nullptr), QStringLiteral("Worker A")) << "by the node";

    RunGraph graph;
    // A run that has not started has no text, even when it is said to be moving.
    EXPECT_EQ(runwords::startedText(graph, true, QDateTime::currentDateTimeUtc()), QString());
    graph.startedAt = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    // The last event comes 90 seconds after the start and "now" 3600 seconds after it. The halted
    // run is measured over the 90 and the moving one over the 3600, so the two texts must differ.
    graph.lastEventAt = graph.startedAt->addSecs(90);
    const QString halted = runwords::startedText(graph, false, graph.startedAt->addSecs(3600));
    EXPECT_TRUE(halted.startsWith(QStringLiteral("Started "))) << halted.toStdString();
    EXPECT_NE(halted, runwords::startedText(graph, true, graph.startedAt->addSecs(3600)))
        << "a run that is not moving is measured to its last event";
}

// The texts that hold numbers are the tables' sentences filled in, so they read in the
// interface language like every other.
TEST(RunWords, TextsWithNumbersAreInTheInterfaceLanguage)
{
    // The application keeps only pointers to installed translators, so this vector must own them
    // until they are removed.
    std::vector<std::unique_ptr<QTranslator>> tables;
    const QDir folder(QStringLiteral(":/i18n"));
    for (const QString& name : folder.entryList({QStringLiteral("*_uk.qm")}, QDir::Files)) {
        auto table = std::make_unique<QTranslator>();
        // A table that does not load is neither installed nor kept; it is freed at the end of the
        // pass.
        if (table->load(folder.filePath(name))) {
            QCoreApplication::installTranslator(table.get());
            tables.push_back(std::move(table));
        }
    }
    // Stops here when no table was loaded, since the Ukrainian comparisons below would then fail
    // for an unrelated reason.
    ASSERT_FALSE(tables.empty());
    RunNodeStatus status;
    status.state = S::Retrying;
    status.findings = 2;
    status.round = 2;
    status.max = 3;
    EXPECT_EQ(runwords::roundText(status), QStringLiteral("раунд 2 з 3"));
    EXPECT_EQ(runwords::detailText(status), QStringLiteral("Повернуто із зауваженнями: 2"));
    EXPECT_EQ(runwords::overallLabel(RunOverall::Returned{2, 3}), QStringLiteral("Повернуто · раунд 2 з 3"));
    RunGraph graph;
    graph.startedAt = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    const QString started = runwords::startedText(graph, true, graph.startedAt->addSecs(90));
    EXPECT_TRUE(started.startsWith(QStringLiteral("Почато "))) << started.toStdString();
    for (const auto& table : tables)
        QCoreApplication::removeTranslator(table.get());
}

// The interface tables of one language, installed while it lives.
class Language final {
public:
    // For "uk" the pattern becomes "*_uk.qm". Files that fail to load are passed over, so the
    // caller has to ask loaded().
    explicit Language(const QString& code)
    {
        const QDir folder(QStringLiteral(":/i18n"));
        for (const QString& name : folder.entryList({QStringLiteral("*_") + code + QStringLiteral(".qm")}, QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(folder.filePath(name))) {
                QCoreApplication::installTranslator(table.get());
                m_tables.push_back(std::move(table));
            }
        }
    }
    // The body runs before m_tables is destroyed, so each translator is withdrawn while it still
    // exists.
    ~Language()
    {
        for (const auto& table : m_tables)
            QCoreApplication::removeTranslator(table.get());
    }
    // One object stands for one installation; a second owner of the same tables would withdraw
    // them twice.
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    // False when no file matched or none could be loaded; the texts then stay as they were before.
    [[nodiscard]] bool loaded() const { return !m_tables.empty(); }

private:
    // Held by pointer so that a translator keeps its address when the vector grows, as the
    // application refers to it by that address.
    std::vector<std::unique_ptr<QTranslator>> m_tables;
};

// A file that does not open records a failure and gives empty bytes; the test using it goes on.
QByteArray runFixture(const QString& name)
{
    QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/run-events/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The engine's run of checks and a review, each looped back at most once (its own test wrote
// the fixture): the checks send the work back, pass, and after the review's send-back fail
// again. Each loop counts its own rounds, so the checks read as the second round of two, not
// a third, and the run waits naming the one round back that was their limit.
TEST(RunWords, EachLoopCountsItsOwnRoundsAfterAnotherGateSentTheWorkBack)
{
    ChatRun run;
    // The temporary bytes live until the end of this statement, and documentOf copies them before
    // that.
    run.document = documentOf(runFixture(QStringLiteral("two-gates.pipeline.json")).constData());
    std::vector<RunEvent> events;
    for (const QByteArray& line : runFixture(QStringLiteral("two-gates.jsonl")).split('\n')) {
        // A line break at the end of the file leaves an empty last piece, which holds no event.
        if (line.trimmed().isEmpty())
            continue;
        auto event = RunEvent::fromJson(QJsonDocument::fromJson(line).object());
        // Leaves the whole test, not just the loop, since a run with an event missing would give
        // other rounds.
        ASSERT_TRUE(event.has_value()) << line.toStdString();
        events.push_back(*event);
    }
    // The events are applied in file order. The document now belongs to the run, so the pointer
    // into it stays valid during the call.
    run.graph = RunGraph::apply(events, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), &*run.document);
    const RunNodeStatus checks = run.graph.nodeStatus(QStringLiteral("checks"));
    EXPECT_EQ(checks.state, S::Waiting);
    // One way back allows two rounds, the first pass and its repeat, hence 2 of 2 here while the
    // note below speaks of 1 round back.
    EXPECT_EQ(checks.round, std::optional<qint64>(2));
    EXPECT_EQ(checks.max, std::optional<qint64>(2));
    ASSERT_TRUE(run.graph.overall.is<RunOverall::WaitingForYou>());

    struct Words {
        const char* language;
        const char* round;
        const char* note;
    };
    // The graph was built once, before any of these tables was installed. The words still change
    // with each pass, because they are chosen when the text is asked for.
    for (const Words& w : {Words{"en", "round 2 of 2", "Rounds back: 1, the loop's limit; the check still fails. Send a message to say how to go on."},
                           Words{"uk", "раунд 2 з 2", "Повернень: 1 — межа циклу; перевірка досі не проходить. Напишіть, як бути далі."},
                           Words{"ru", "раунд 2 из 2", "Возвратов: 1 — предел цикла; проверка всё ещё не проходит. Напишите, как быть дальше."}}) {
        // Lives for one pass, so the tables of one language are gone before the next are
        // installed.
        const Language language(QString::fromLatin1(w.language));
        // English may do without tables because the texts are written in it; the other languages
        // cannot.
        ASSERT_TRUE(language.loaded() || std::string(w.language) == "en") << w.language;
        EXPECT_EQ(runwords::roundText(checks).toStdString(), w.round) << w.language;
        EXPECT_EQ(runwords::statusDetail(run, false).toStdString(), w.note) << w.language;
    }
}

} // namespace
} // namespace orvane::test
