#include "engine/files/PipelineAnswers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

CommandResult ran(const QString& stdout, const QString& stderr = {}, int code = 0)
{
    CommandResult r;
    r.stdout = stdout;
    r.stderr = stderr;
    r.exitCode = code;
    r.launched = true;
    r.endedBy = CommandEnd::exited();
    return r;
}

PipelineToolRun tool(const QString& stdout, int code = 0, const QString& stderr = {})
{
    return PipelineAnswers::toolRun(ran(stdout, stderr, code));
}

PipelineShareRun share(const QString& stdout, int code = 0, const QString& stderr = {})
{
    return PipelineAnswers::shareRun(ran(stdout, stderr, code));
}

const QString kDocument = QStringLiteral(R"({"id":"research","name":"Research","revision":4,"nodes":[],"edges":[]})");
const QString kValidation = QStringLiteral(
    R"({"ok":false,"issues":[{"level":"error","code":"E1","msg":"no trigger"}],"guarantees":[],"needs":["codex"]})");

QString message(const std::expected<QString, PipelineToolError>& r)
{
    if (r || !std::holds_alternative<PipelineToolError::Message>(r.error().value))
        return QStringLiteral("<not a message>");
    return std::get<PipelineToolError::Message>(r.error().value).text;
}

TEST(PipelineAnswers, AnswerLineIsTheLastLineBeginningWithABrace)
{
    const struct {
        const char* stdout;
        std::optional<const char*> answer;
    } cases[] = {
        {"progress\n{\"pipelines\":[]}\ndone", "{\"pipelines\":[]}"},
        // The later brace line wins even when it is not JSON.
        {"{\"a\":1}\n{not json", "{not json"},
        // No trimming: a blank before the brace does not count.
        {"{\"a\":1}\n  {\"b\":2}", "{\"a\":1}"},
        {"\n\n{\"a\":1}\n\n", "{\"a\":1}"},
        {"plain text only", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto line = PipelineAnswers::answerLine(QString::fromUtf8(c.stdout));
        if (c.answer)
            EXPECT_EQ(line, QByteArray(*c.answer)) << c.stdout;
        else
            EXPECT_FALSE(line) << c.stdout;
    }
}

TEST(PipelineAnswers, ToolRunMessageIsStderrElseStdoutAndANeverStartedRunIsMinusOne)
{
    EXPECT_EQ(tool("out\n", 2, "err\r\n").message, "err");
    EXPECT_EQ(tool("only stdout\n", 2).message, "only stdout");
    CommandResult never;
    never.stderr = QStringLiteral("failed to launch: no such file");
    never.exitCode = 127;
    never.launched = false;
    const PipelineToolRun run = PipelineAnswers::toolRun(never);
    EXPECT_EQ(run.exitStatus, -1);
    EXPECT_EQ(run.message, "failed to launch: no such file");
}

TEST(PipelineAnswers, LibraryNeedsStatusZeroAndAPipelinesArray)
{
    EXPECT_EQ(PipelineAnswers::library(tool("loading\n{\"pipelines\":[]}\nbye")), std::vector<PipelineSummary>{});
    EXPECT_FALSE(PipelineAnswers::library(tool("{\"pipelines\":[]}", 1)));
    EXPECT_FALSE(PipelineAnswers::library(tool("{\"pipelines\":{}}")));
    EXPECT_FALSE(PipelineAnswers::library(tool("no answer")));
}

TEST(PipelineAnswers, ABadLibraryRowStaysAsUnreadableAndTheOthersRead)
{
    const struct {
        const char* row;
        std::optional<const char*> id; // none: the row names no pipeline and is left out
        const char* kind;
        std::optional<const char*> name;
    } cases[] = {
        {R"({"id":"b","kind":"user","nodes":"three"})", "b", "user", std::nullopt},
        {R"({"id":"u","kind":"user","name":"Daily","updated":"yesterday"})", "u", "user", "Daily"},
        {R"({"id":"k","name":7,"errors":1.5})", "k", "user", std::nullopt},
        {R"({"id":"x","kind":"builtin","armed":"no"})", "x", "builtin", std::nullopt},
        {"7", std::nullopt, "", std::nullopt},
        {R"({"id":3,"kind":"user"})", std::nullopt, "", std::nullopt},
        {R"({"kind":"user"})", std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto library = PipelineAnswers::library(tool(QStringLiteral(R"({"pipelines":[{"id":"a","kind":"builtin"},%1,{"id":"c","kind":"user"}]})")
                                                                .arg(QString::fromUtf8(c.row))));
        ASSERT_TRUE(library) << c.row;
        ASSERT_EQ(library->size(), c.id ? 3u : 2u) << c.row;
        EXPECT_EQ(library->front().id, "a") << c.row;
        EXPECT_FALSE(library->front().broken) << c.row;
        EXPECT_EQ(library->back().id, "c") << c.row;
        EXPECT_FALSE(library->back().broken) << c.row;
        if (!c.id)
            continue;
        const PipelineSummary& bad = library->at(1);
        EXPECT_EQ(bad.id, *c.id);
        EXPECT_EQ(bad.kind, c.kind) << c.row;
        EXPECT_EQ(bad.name, c.name ? std::optional<QString>(*c.name) : std::nullopt) << c.row;
        ASSERT_TRUE(bad.broken) << c.row << ": a row that does not read must never look usable";
        EXPECT_FALSE(bad.broken->isEmpty()) << c.row;
    }
    // The engine's own reason wins when the row carries one.
    const auto withReason = PipelineAnswers::library(
        tool(QStringLiteral(R"({"pipelines":[{"id":"b","kind":"user","nodes":"three","broken":"pipeline.json: bad JSON"}]})")));
    ASSERT_TRUE(withReason);
    EXPECT_EQ(withReason->at(0).broken, "pipeline.json: bad JSON");

    const auto library = PipelineAnswers::library(tool(QStringLiteral(
        R"({"pipelines":[{"id":"c","kind":"user","steps":["x",null]},{"id":"a","kind":"builtin"}]})")));
    ASSERT_TRUE(library);
    ASSERT_EQ(library->size(), 2u);
    EXPECT_EQ(library->at(0).id, "c"); // the tool's order
    EXPECT_EQ(library->at(1).id, "a");
}

TEST(PipelineAnswers, AModuleThatDoesNotReadCostsOnlyItself)
{
    // One answer line: a module without "phase", one that is no object, and two good ones.
    const QString registry = QStringLiteral(
        R"({"schema":"s","types":{},"review_ceiling":5,"review_default":2,"modules":{)"
        R"("agent.claude":{"t":"Claude","cat":"agent","phase":"work","v":"1","exec":true},)"
        R"("gate.new":{"t":"New","cat":"gate","v":"1"},"flow.odd":"not a module",)"
        R"("out.reply":{"t":"Reply","cat":"out","phase":"out","v":"1"}}})");
    const auto read = PipelineAnswers::registry(tool(registry));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modules.size(), 2u);
    EXPECT_TRUE(read->modules.contains(QStringLiteral("agent.claude")));
    EXPECT_TRUE(read->modules.contains(QStringLiteral("out.reply")));
    // The two bad ones are kept as broken, to be shown as such.
    ASSERT_EQ(read->broken.size(), 2u);
    EXPECT_TRUE(read->broken.at(QStringLiteral("gate.new")).why.contains(QStringLiteral("phase")));
    EXPECT_EQ(read->broken.at(QStringLiteral("gate.new")).category(), QStringLiteral("gate"));
    EXPECT_EQ(read->broken.at(QStringLiteral("flow.odd")).category(), std::nullopt);
    EXPECT_EQ(read->reviewDefault, 2);
    // The catalogue's own frame is still required.
    EXPECT_FALSE(PipelineAnswers::registry(tool(QStringLiteral(R"({"schema":"s","types":{},"review_ceiling":5,"modules":{}})"))));
    EXPECT_FALSE(PipelineAnswers::registry(tool(QStringLiteral(R"({"schema":"s","types":{},"review_ceiling":5,"review_default":2,"modules":[]})"))));
}

TEST(PipelineAnswers, RegistryIsReadWhateverTheExitStatus)
{
    const QString registry = QStringLiteral(
        R"({"schema":"orvane.registry/1","modules":{},"types":{"text":"Text"},"review_ceiling":5,"review_default":2})");
    const auto read = PipelineAnswers::registry(tool(registry, 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reviewCeiling, 5);
    EXPECT_EQ(read->types.at(QStringLiteral("text")).en, "Text");
    EXPECT_FALSE(PipelineAnswers::registry(tool(QStringLiteral(R"({"schema":"x","modules":{},"types":{},"review_ceiling":5})"))));
}

TEST(PipelineAnswers, ShowFallsBackToUserKindAndTheEmptyValidation)
{
    const auto bare = PipelineAnswers::detail(tool(QStringLiteral("{\"pipeline\":%1}").arg(kDocument)));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->kind, "user");
    EXPECT_EQ(bare->document.id, "research");
    EXPECT_EQ(bare->validation, PipelineValidation{});

    const auto full = PipelineAnswers::detail(
        tool(QStringLiteral("{\"kind\":\"builtin\",\"pipeline\":%1,\"validation\":%2}").arg(kDocument, kValidation)));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->kind, "builtin");
    EXPECT_EQ(full->validation.errors().size(), 1u);
    EXPECT_EQ(full->validation.needs, std::vector<QString>{QStringLiteral("codex")});

    EXPECT_FALSE(PipelineAnswers::detail(tool(QStringLiteral("{\"kind\":\"user\"}"))));
    EXPECT_FALSE(PipelineAnswers::detail(tool(QStringLiteral("{\"pipeline\":%1}").arg(kDocument), 3)));
    EXPECT_FALSE(PipelineAnswers::detail(tool(QStringLiteral("{\"pipeline\":\"research\"}"))));
}

// A validation the answer does not carry, or one that does not read, is only the empty
// stand-in: it is marked as not validated, so no screen can read it as "no issues".
TEST(PipelineAnswers, AMissingOrUnreadableValidationReadsAsNotValidated)
{
    const struct {
        const char* validation; // the member as written, or none
        bool validated;
    } cases[] = {
        {nullptr, false},
        {R"("validation":null)", false},
        {R"("validation":"ok")", false},
        {R"("validation":{"issues":[],"guarantees":[]})", false}, // no "needs": unreadable
        {R"("validation":{"ok":true,"issues":[],"guarantees":[],"needs":[]})", true},
    };
    for (const auto& c : cases) {
        const QString member = c.validation ? QStringLiteral(",") + QString::fromUtf8(c.validation) : QString();
        const auto detail = PipelineAnswers::detail(tool(QStringLiteral("{\"pipeline\":%1%2}").arg(kDocument, member)));
        ASSERT_TRUE(detail) << (c.validation ? c.validation : "none");
        EXPECT_EQ(detail->validated, c.validated) << (c.validation ? c.validation : "none");
        const auto preview = PipelineAnswers::fetched(share(QStringLiteral("{\"quarantine\":\"q-0123456789abcdef\",\"pipeline\":%1%2}").arg(kDocument, member)));
        ASSERT_TRUE(preview) << (c.validation ? c.validation : "none");
        EXPECT_EQ(preview->validated, c.validated) << (c.validation ? c.validation : "none");
        if (!c.validated) {
            EXPECT_EQ(detail->validation, PipelineValidation{});
            EXPECT_EQ(preview->validation, PipelineValidation{});
        }
    }
}

TEST(PipelineAnswers, Duplicate)
{
    EXPECT_EQ(PipelineAnswers::duplicated(tool("{\"id\":\"copy-2\"}")), QStringLiteral("copy-2"));
    EXPECT_EQ(message(PipelineAnswers::duplicated(tool("{\"error\":\"exists\"}"))), "exists");
    EXPECT_EQ(message(PipelineAnswers::duplicated(tool("{\"id\":\"x\"}", 1, "busy"))), "busy");
    EXPECT_EQ(message(PipelineAnswers::duplicated(tool("{\"id\":7}", 0, "odd answer"))), "odd answer");
}

TEST(PipelineAnswers, SaveOutcomes)
{
    using R = PipelineWriteResult;
    const struct {
        const char* stdout;
        const char* stderr;
        int status;
        R expected;
    } cases[] = {
        {R"({"revision":9,"validation":{"issues":[],"guarantees":[],"needs":[]}})", "", 0, {R::Saved{9, {}}}},
        // No revision in the answer: the revision that was sent.
        {R"({"validation":{"issues":[],"guarantees":[],"needs":[]}})", "", 0, {R::Saved{4, {}}}},
        {R"({"revision":9,"validation":"bad"})", "", 0, {R::Saved{9, {}}}},
        {"saved, I think", "", 0, {R::Refused{"saved, I think"}}},
        {"{}", "", 6, {R::Stale{0}}},
        {R"({"revision":12})", "", 6, {R::Stale{12}}},
        {"", "bad document\n", 2, {R::Refused{"bad document"}}},
        {"plain complaint", "", 2, {R::Refused{"plain complaint"}}},
        {R"({"error":"locked"})", "stderr text", 5, {R::Refused{"locked"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PipelineAnswers::saved(tool(QString::fromUtf8(c.stdout), c.status, QString::fromUtf8(c.stderr)), 4), c.expected)
            << c.stdout << " / " << c.status;
    }
}

TEST(PipelineAnswers, FetchByExitStatus)
{
    using F = PipelineImportFailure;
    const struct {
        const char* stdout;
        const char* stderr;
        int status;
        F expected;
    } cases[] = {
        {"", "network down", 1, {F::Download{"network down"}}},
        {"", "", 2, {F::BadAddress{}}},
        {"", "", 3, {F::NotFound{}}},
        {R"({"candidates":["a","pipelines/b"]})", "", 9, {F::Several{{"a", "pipelines/b"}}}},
        {"", "", 9, {F::Several{}}},
        {R"({"candidates":["a",1]})", "", 9, {F::Several{}}},
        {R"({"error":"odd"})", "stderr", 4, {F::Other{"odd"}}},
        {"", "gone", -1, {F::Other{"gone"}}},
        // Status 0 without quarantine or pipeline: the message, which is never stdout here.
        {R"({"pipeline":{"id":"x"}})", "no quarantine", 0, {F::Other{"no quarantine"}}},
        {"all good, no json", "", 0, {F::Other{""}}},
    };
    for (const auto& c : cases) {
        const auto r = PipelineAnswers::fetched(share(QString::fromUtf8(c.stdout), c.status, QString::fromUtf8(c.stderr)));
        ASSERT_FALSE(r) << c.stdout;
        EXPECT_EQ(r.error(), c.expected) << c.stdout << " / " << c.status;
    }
}

// A download the engine took but the application cannot read as a pipeline says why, and
// names its quarantine so that it is dropped.
TEST(PipelineAnswers, AnUnreadableDownloadSaysWhy)
{
    const struct {
        const char* pipeline;
        const char* key;
    } cases[] = {
        {R"({"id":"x","nodes":"three steps"})", "nodes"},
        {R"({"id":"x","nodes":[{"id":"a","module":"m"}],"edges":[{"from":"a.out"}]})", "to"},
        {R"("just text")", ""},
    };
    for (const auto& c : cases) {
        const auto r = PipelineAnswers::fetched(
            share(QStringLiteral(R"({"quarantine":"q-0123456789abcdef","pipeline":%1})").arg(QString::fromUtf8(c.pipeline))));
        ASSERT_FALSE(r) << c.pipeline;
        const auto* other = std::get_if<PipelineImportFailure::Other>(&r.error().value);
        ASSERT_TRUE(other) << c.pipeline;
        EXPECT_TRUE(other->text.startsWith(QStringLiteral("Its pipeline.json cannot be read as a pipeline ("))) << other->text.toStdString();
        EXPECT_TRUE(other->text.contains(QString::fromUtf8(c.key))) << other->text.toStdString();
        EXPECT_EQ(other->quarantine, QStringLiteral("q-0123456789abcdef"));
    }
}

TEST(PipelineAnswers, FetchPreviewDefaultsAndFullAnswer)
{
    const auto bare = PipelineAnswers::fetched(share(QStringLiteral("{\"quarantine\":\"q1\",\"pipeline\":%1}").arg(kDocument)));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->quarantine, "q1");
    EXPECT_EQ(bare->verdict, "REJECT") << "downloaded content with no verdict is not trusted";
    EXPECT_EQ(bare->reviewVerdict, "SKIP");
    EXPECT_EQ(bare->reviewNotes, "");
    EXPECT_FALSE(bare->repo);
    EXPECT_EQ(bare->validation, PipelineValidation{});

    const QString full = QStringLiteral(
        R"({"quarantine":"q2","pipeline":%1,"verdict":"PASS","validation":%2,"skills":["a",1],"files":["p.json","x.md"],
            "ignored":[],"audit":{"findings":[{"detail":"curl in prompt"},{"level":"low"},{"detail":"token-like text"}]},
            "review":{"verdict":"OK","notes":"read by codex"},"origin":{"repo":"o/r","path":"p","ref":"main","sha":5}})")
                             .arg(kDocument, kValidation)
                             .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto preview = PipelineAnswers::fetched(share(QStringLiteral("progress\n") + full));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->verdict, "PASS");
    EXPECT_TRUE(preview->skills.empty()) << "a list mixing texts and numbers reads as empty";
    EXPECT_EQ(preview->files, (std::vector<QString>{QStringLiteral("p.json"), QStringLiteral("x.md")}));
    EXPECT_EQ(preview->findings, (std::vector<QString>{QStringLiteral("curl in prompt"), QStringLiteral("token-like text")}));
    EXPECT_EQ(preview->reviewVerdict, "OK");
    EXPECT_EQ(preview->reviewNotes, "read by codex");
    EXPECT_EQ(preview->repo, QStringLiteral("o/r"));
    EXPECT_EQ(preview->ref, QStringLiteral("main"));
    EXPECT_FALSE(preview->sha) << "a number is not a text";
    EXPECT_EQ(preview->validation.errors().size(), 1u);

    // An entry that is not an object has no detail and is passed over alone.
    const auto odd = PipelineAnswers::fetched(share(
        QStringLiteral(R"({"quarantine":"q3","pipeline":%1,"audit":{"findings":["raw",{"detail":"eval of a download"},7,null]}})")
            .arg(kDocument)));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->findings, (std::vector<QString>{QStringLiteral("eval of a download")}));
}

TEST(PipelineAnswers, InstallExportPublish)
{
    using F = PipelineImportFailure;
    EXPECT_EQ(PipelineAnswers::installed(share(""), "mine"), QStringLiteral("mine"));
    EXPECT_EQ(PipelineAnswers::installed(share("", 8, "it has a key"), "mine").error(), F{F::Rejected{}});
    EXPECT_EQ(PipelineAnswers::installed(share("", 5, "disk full"), "mine").error(), F{F::Other{"disk full"}});

    EXPECT_EQ(PipelineAnswers::exported(tool("{\"dir\":\"/out/research\"}")), QStringLiteral("/out/research"));
    EXPECT_EQ(message(PipelineAnswers::exported(tool("{\"error\":\"sk-abc found\"}", 8, "details"))),
              PipelineAnswers::accessKeySentence());
    EXPECT_EQ(message(PipelineAnswers::exported(tool("{\"error\":\"no such pipeline\"}"))), "no such pipeline");
    EXPECT_EQ(message(PipelineAnswers::exported(tool("", 1, "crashed"))), "crashed");

    EXPECT_EQ(PipelineAnswers::published(share("{\"url\":\"https://github.com/me/flow\"}")),
              QUrl(QStringLiteral("https://github.com/me/flow")));
    const auto notAddress = PipelineAnswers::published(share("{\"url\":\"not a web address\"}", 0, "gh said so"));
    ASSERT_FALSE(notAddress);
    EXPECT_EQ(notAddress.error(), PipelineToolError::message("gh said so"));
    EXPECT_EQ(PipelineAnswers::published(share("{\"error\":\"gh missing\"}", 1)).error(), PipelineToolError::message("gh missing"));
}

TEST(PipelineAnswers, ValidationIgnoresTheExitStatus)
{
    EXPECT_TRUE(PipelineAnswers::validation(ran(kValidation, {}, 1)));
    EXPECT_FALSE(PipelineAnswers::validation(ran("{\"issues\":[]}")));
    EXPECT_FALSE(PipelineAnswers::validation(ran("not json")));
}

TEST(PipelineAnswers, PatchPreview)
{
    const auto preview = PipelineAnswers::patched(tool(
        QStringLiteral("{\"pipeline\":%1,\"new_errors\":[{\"level\":\"error\",\"code\":\"E2\",\"msg\":{\"en\":\"loop\"}}]}").arg(kDocument), 3));
    ASSERT_TRUE(preview) << "a decodable pipeline wins whatever the exit status";
    EXPECT_EQ(preview->baseRevision, 1);
    ASSERT_EQ(preview->newErrors.size(), 1u);
    EXPECT_EQ(preview->newErrors[0].msg.uk, "loop");

    const auto stale = PipelineAnswers::patched(tool("{\"revision\":3}", 6));
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error(), PipelineToolError{PipelineToolError::Stale{}});
    EXPECT_EQ(PipelineAnswers::patched(tool("", 6, "no answer")).error(), PipelineToolError::message("no answer"));
    EXPECT_EQ(PipelineAnswers::patched(tool("{\"error\":\"bad op\"}", 2)).error(), PipelineToolError::message("bad op"));
}

TEST(PipelineAnswers, DefaultPromptIsTheTextOrEmpty)
{
    EXPECT_EQ(PipelineAnswers::defaultPrompt(tool("{\"prompt\":\"Review the diff.\"}", 1)), "Review the diff.");
    EXPECT_EQ(PipelineAnswers::defaultPrompt(tool("{\"prompt\":42}")), "");
}

TEST(PipelineAnswers, RunEventsSkipWhatDoesNotDecode)
{
    const auto events = PipelineAnswers::runEvents(QStringLiteral(
        "{\"stage\":\"plan\",\"state\":\"start\"}\nnoise\n{\"stage\":\"plan\"}\n\n{broken\n{\"stage\":\"build\",\"state\":\"done\",\"round\":2}\n"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].stage, "plan");
    EXPECT_EQ(events[1].round, 2);
}

} // namespace
} // namespace orvane
