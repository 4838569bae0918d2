/*
 * Checks the prompt text that PipelineChatPrompt::build makes from the modules, the rounds
 * ceiling, the document, its issues, the earlier chat lines and the request. Small JSON literals
 * are turned into those inputs by helpers, buildPrompt supplies defaults for what a test leaves
 * out, and promptSection cuts one section out of the result by its heading. Catalogue and document
 * sections are JSON, so several tests parse them again and compare values. One test pins the
 * complete instruction text, and the last one feeds in the engine's own registry and built-in
 * pipeline.
 */
#include "pipelines/editor/chat/PipelineChatPrompt.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::parsed;
using Role = PipelineChatLine::Role;

// A module with the registry's required phase and version filled in.
PipelineModuleSpec promptModule(const char* json)
{
    QJsonObject object = parsed(json).toObject();
    // Filled in after parsing, so the case literals can leave out both keys; a literal that did
    // set one of them would be overwritten.
    object.insert(u"phase"_s, u"work"_s);
    object.insert(u"v"_s, u"1"_s);
    auto module = PipelineModuleSpec::fromJson(object);
    // Has to be an EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failure the test goes on with a default module.
    EXPECT_TRUE(module) << json;
    return module.value_or(PipelineModuleSpec{});
}

PipelineDocument promptDocument(const char* json)
{
    // A literal that does not load is reported with its JSON, and the test continues with a
    // default document in place of dereferencing an empty result.
    auto document = PipelineDocument::fromJson(parsed(json));
    EXPECT_TRUE(document) << json;
    return document.value_or(PipelineDocument{});
}

PipelineIssue promptIssue(const char* json)
{
    auto issue = PipelineIssue::fromJson(parsed(json));
    EXPECT_TRUE(issue) << json;
    return issue.value_or(PipelineIssue{});
}

PipelineChatLine promptLine(Role role, const QString& text)
{
    return PipelineChatLine{.role = role, .text = text};
}

// Three modules of which two can run, out of key order as a registry may list them.
std::map<QString, PipelineModuleSpec> promptModules()
{
    // The std::map sorts by key, so walking it gives agent.claude, flow.join, trigger.chat
    // whatever the order here. The join has exec false and is the one the catalogue must drop.
    return {
        {u"trigger.chat"_s, promptModule(R"({"t":{"uk":"Чат","en":"Chat message"},"cat":"trigger","exec":true,
            "d":{"uk":"Повідомлення","en":"A message in a chat."},"in":[],"out":[{"id":"task","type":"task"}]})")},
        {u"flow.join"_s, promptModule(R"({"t":"Join","cat":"flow","exec":false,"d":"Waits.",
            "in":[{"id":"in","types":["any"]}],"out":[{"id":"out"}]})")},
        {u"agent.claude"_s, promptModule(R"({"t":{"uk":"Claude працює","en":"Claude works"},"cat":"agent","exec":true,
            "d":{"uk":"Виконує","en":"Carries out the task."},"prompt":true,
            "in":[{"id":"task","types":["task"]},{"id":"feedback","types":["findings"]}],
            "out":[{"id":"result","type":"change"}],
            "p":[{"k":"effort","label":"Effort","type":"select","options":["low","high"]},{"k":"fast","label":"Fast","type":"bool"}]})")},
    };
}

// Tests rely on details of this document: revision 7 appears in the headings they look up,
// nodes[1] is the step whose prompt they replace, and the i18n table is there to be left out of
// what is sent.
const char* const kPromptDocument = R"({"schema":"orvane.pipeline/1","id":"mine","name":"Mine","revision":7,
    "nodes":[{"id":"chat","module":"orvane/trigger.chat@1","x":0,"y":0},
             {"id":"work","module":"orvane/agent.claude@1","title":"Work","prompt":"Do it.","x":220,"y":0}],
    "edges":[{"from":"chat.task","to":"work.task"}],
    "i18n":{"en":{"name":"Mine","node.work":"Work"}}})";

// The text after a section's heading line up to the blank line that ends it.
QString promptSection(const QString& prompt, const QString& heading)
{
    // The heading must fill a whole line, and a line must come before it, since the search
    // includes the line break on either side.
    const qsizetype at = prompt.indexOf(u'\n' + heading + u'\n');
    // A visible marker, so that a missing heading fails with its name and is not taken for an
    // empty section.
    if (at < 0)
        return u"<no section "_s + heading + u'>';
    // The 2 stands for the two line breaks around the heading. For "PALETTE:", eight characters
    // long, the content starts ten past the match.
    const qsizetype start = at + heading.size() + 2;
    const qsizetype end = prompt.indexOf(u"\n\n"_s, start);
    // The last section has no blank line after it and runs to the end. Content that holds a blank
    // line itself would be cut there.
    return end < 0 ? prompt.mid(start) : prompt.mid(start, end - start);
}

// The defaults give revision 7, a ceiling of 3, no issues and no earlier lines. Arguments can be
// left out only from the right, so a test that sets the request has to spell out everything before
// it.
QString buildPrompt(const std::map<QString, PipelineModuleSpec>& modules = promptModules(), qint64 ceiling = 3,
              const PipelineDocument& document = promptDocument(kPromptDocument), const std::vector<PipelineIssue>& issues = {},
              const std::vector<PipelineChatLine>& earlier = {}, const QString& request = u"Add a review"_s)
{
    return PipelineChatPrompt::build(modules, ceiling, document, issues, earlier, request);
}

TEST(PipelineChatPromptTest, ThePromptIsTheInstructionsThenEachPartInOrderEndingWithTheRequest)
{
    // Must match the built text exactly, down to the line breaks. The 7 in the first rule comes
    // from the document and the 3 in the loop rule from the ceiling passed below. It is decoded as
    // UTF-8 because it holds a long dash.
    const QString instructions = QString::fromUtf8(R"golden(You edit a Orvane pipeline for the user. A pipeline is a graph of steps (nodes) wired by
typed ports: what a message goes through before a coding agent gets it, who does the work,
what checks the result. Answer with ONE JSON object and nothing else — no prose around it,
no code fences:

{"say": "<one to three sentences, in the language of the user's request: what you changed and why, or one question if the request is unclear>",
 "patch": [<RFC 6902 operations against the CURRENT description below>]}

Rules for the patch:
- The first operation is {"op":"test","path":"/revision","value":7}.
- Use only modules from PALETTE. A node is {"id","module","title","params"?,"prompt"?,"x","y"};
  module is "orvane/<key>@1". Ids: lowercase latin letters, digits and hyphens, unique.
- An edge is {"from":"<node>.<outPort>","to":"<node>.<inPort>"}. The out type must be one the
  in port accepts. Exactly one trigger and one worker (agent.*) per pipeline.
- Sending work back is an edge from a check's "fail" port to the worker's "feedback" port with
  "loop":{"max":N}, N from 1 to 3, or 0 for no limit on rounds.
- A prompt is plain text in the node's "prompt". Never put keys, tokens or passwords anywhere.
- Give new nodes "x","y" near the steps they connect to: about 220 apart left to right,
  120 apart top to bottom.
- Removing a node: also remove every edge that touches it. Remove array items from the
  highest index down, so earlier indexes stay valid.
- Change only what the request asks for. If nothing should change, return "patch": [].
- Write titles of new steps in the language of the request.

PALETTE:
)golden");
    const std::vector<PipelineIssue> issues = {
        promptIssue(R"({"level":"error","code":"no-check","msg":{"uk":"Немає","en":"Nothing checks the work"},"node":"work"})"),
        promptIssue(R"({"level":"warning","code":"loose","msg":"Loose end"})"),
    };
    const std::vector<PipelineChatLine> earlier = {promptLine(Role::You, u"Hi"_s), promptLine(Role::Orvane, u"Hello"_s)};
    const QString prompt = buildPrompt(promptModules(), 3, promptDocument(kPromptDocument), issues, earlier, u"Add a review"_s);

    ASSERT_TRUE(prompt.startsWith(instructions)) << prompt.left(instructions.size()).toStdString();
    const QString rest = prompt.mid(instructions.size());
    // The instructions end with the PALETTE heading, so the first part is the bare catalogue.
    // Splitting at blank lines gives five parts because none of the contents used here has a blank
    // line in it.
    const QStringList parts = rest.split(u"\n\n"_s);
    ASSERT_EQ(parts.size(), 5) << rest.toStdString();
    EXPECT_FALSE(parts[0].contains(u'\n'));
    EXPECT_TRUE(parts[1].startsWith(u"CURRENT DESCRIPTION (revision 7):\n{"_s)) << parts[1].toStdString();
    // The second issue names no step, which leaves its place empty and a space before the colon.
    EXPECT_EQ(parts[2], u"CURRENT PROBLEMS:\n- [error] no-check work: Nothing checks the work\n- [warning] loose : Loose end"_s);
    // The prompt speaks to the agent, so lines of the Orvane role appear as YOU and those of the
    // You role as USER.
    EXPECT_EQ(parts[3], u"CONVERSATION SO FAR:\nUSER: Hi\nYOU: Hello"_s);
    EXPECT_EQ(parts[4], u"REQUEST:\nAdd a review"_s);
}

TEST(PipelineChatPromptTest, TheRevisionAndTheRoundsCeilingGoIntoTheirRules)
{
    struct Case {
        qint64 revision;
        qint64 ceiling;
        const char* firstRule;
        const char* loopRule;
    };
    // A ceiling above zero gives a range, even "from 1 to 1"; zero and negative values both give
    // "from 1 up". The large revision is 2^53 + 1 and must appear digit for digit, which a detour
    // through a double would not allow.
    const Case cases[] = {
        {7, 3, R"(- The first operation is {"op":"test","path":"/revision","value":7}.)",
         R"(  "loop":{"max":N}, N from 1 to 3, or 0 for no limit on rounds.)"},
        {1, 1, R"(- The first operation is {"op":"test","path":"/revision","value":1}.)",
         R"(  "loop":{"max":N}, N from 1 to 1, or 0 for no limit on rounds.)"},
        {9007199254740993, 0, R"(- The first operation is {"op":"test","path":"/revision","value":9007199254740993}.)",
         R"(  "loop":{"max":N}, N from 1 up, or 0 for no limit on rounds.)"},
        {12, -4, R"(- The first operation is {"op":"test","path":"/revision","value":12}.)",
         R"(  "loop":{"max":N}, N from 1 up, or 0 for no limit on rounds.)"},
    };
    for (const Case& c : cases) {
        PipelineDocument document = promptDocument(kPromptDocument);
        document.revision = c.revision;
        const QStringList lines = buildPrompt(promptModules(), c.ceiling, document).split(u'\n');
        ASSERT_GE(lines.size(), 25);
        EXPECT_EQ(lines[9], QString::fromUtf8(c.firstRule)) << c.revision;
        EXPECT_EQ(lines[15], QString::fromUtf8(c.loopRule)) << c.ceiling;
        EXPECT_TRUE(lines.contains(u"CURRENT DESCRIPTION (revision "_s + QString::number(c.revision) + u"):"_s));
    }
}

TEST(PipelineChatPromptTest, TheCatalogueOffersOnlyRunnableModulesByKeyOnOneCompactLine)
{
    const QString catalogue = promptSection(buildPrompt(), u"PALETTE:"_s);
    // The object keys come out in alphabetical order and the entries in key order. The middle
    // literal uses the js delimiter because the text "fast (bool)" contains a closing parenthesis
    // followed by a quote, which would end a plain raw literal early.
    EXPECT_EQ(catalogue,
              uR"([{"category":"agent","does":"Carries out the task.","in":["task:task","feedback:findings"],"key":"agent.claude",)"
              uR"js("out":["result:change"],"params":["effort (select: low|high)","fast (bool)"],"prompt":"editable","title":"Claude works"},)js"
              uR"({"category":"trigger","does":"A message in a chat.","in":[],"key":"trigger.chat","out":["task:task"],"title":"Chat message"}])"_s);

    // With no runnable module left the section still holds valid JSON, an empty list, and not a
    // blank or the word none.
    auto idle = promptModules();
    for (auto& [key, module] : idle)
        module.exec = false;
    EXPECT_EQ(promptSection(buildPrompt(idle), u"PALETTE:"_s), u"[]"_s);
    // The braces pass an empty map; they do not select the default modules.
    EXPECT_EQ(promptSection(buildPrompt({}), u"PALETTE:"_s), u"[]"_s);
}

TEST(PipelineChatPromptTest, ACatalogueEntryDescribesPortsSettingsAndPromptAsTheAgentNeedsThem)
{
    struct Case {
        const char* what;
        const char* module;
        const char* entry;
    };
    // Inputs and outputs differ when a port has no type: an input is written as "c:" with nothing
    // after the colon, an output as "fail:any". In the first case port a has both a types list and
    // a single type z, and the list wins, giving "a:x|y". The lists in and out are present even
    // when empty, whereas params and prompt disappear when they have nothing to say.
    const Case cases[] = {
        {"input types: the list, else the single type, else nothing; an untyped output carries any",
         R"({"t":"M","cat":"check","exec":true,"d":"D","in":[{"id":"a","types":["x","y"],"type":"z"},{"id":"b","type":"z"},{"id":"c"}],
             "out":[{"id":"ok","type":"verdict"},{"id":"fail"}]})",
         R"({"category":"check","does":"D","in":["a:x|y","b:z","c:"],"key":"k","out":["ok:verdict","fail:any"],"title":"M"})"},
        {"no ports at all still lists both, empty",
         R"({"t":"M","cat":"c","exec":true,"d":"D"})",
         R"({"category":"c","does":"D","in":[],"key":"k","out":[],"title":"M"})"},
        {"settings with and without options; an empty options list still says so",
         R"({"t":"M","cat":"c","exec":true,"d":"D","p":[{"k":"mode","label":"Mode","type":"select","options":["a","b","c"]},
             {"k":"n","label":"N","type":"int"},{"k":"e","label":"E","type":"select","options":[]}]})",
         R"js({"category":"c","does":"D","in":[],"key":"k","out":[],"params":["mode (select: a|b|c)","n (int)","e (select: )"],"title":"M"})js"},
        {"an empty settings list and a prompt flag that is off are left out",
         R"({"t":"M","cat":"c","exec":true,"d":"D","p":[],"prompt":false})",
         R"({"category":"c","does":"D","in":[],"key":"k","out":[],"title":"M"})"},
        {"titles and descriptions in English, even when Ukrainian comes first",
         R"({"t":{"uk":"Перевірка","en":"Check"},"cat":"c","exec":true,"d":{"uk":"Опис","en":"Checks it"},"prompt":true})",
         R"({"category":"c","does":"Checks it","in":[],"key":"k","out":[],"prompt":"editable","title":"Check"})"},
    };
    // The key k comes from the first argument, as the module's own JSON does not hold it.
    // Comparing objects leaves key order out of the check.
    for (const Case& c : cases)
        EXPECT_EQ(PipelineChatPrompt::paletteEntry(u"k"_s, promptModule(c.module)), parsed(c.entry).toObject()) << c.what;
}

TEST(PipelineChatPromptTest, TheDocumentGoesWithoutTranslationsAndWithLongPromptsCut)
{
    // The leading space belongs to the note and separates it from the cut text.
    const QString note = u" …[truncated; keep it unless asked to change it]"_s;
    // "й" written as и and a combining breve: two code units, one character.
    const QString shortI = u"\u0438\u0306"_s;
    struct Case {
        const char* what;
        QString prompt;
        QString sent;
    };
    // The limit of 600 is in characters as a reader sees them. The combined letter repeated 600
    // times is 1200 code units and still goes whole, while 601 of them are cut to 600 plus the
    // note. An emoji takes two code units, so 700 of them shrink from 1400 units to 1200 before
    // the note is added.
    const Case cases[] = {
        {"600 characters stay whole", QString(600, u'a'), QString(600, u'a')},
        {"601 are cut to 600 and the note", QString(601, u'a'), QString(600, u'a') + note},
        {"characters, not code units, are counted", shortI.repeated(600), shortI.repeated(600)},
        {"a cut never splits a character", shortI.repeated(601), shortI.repeated(600) + note},
        {"an emoji counts once", u"😀"_s.repeated(700), u"😀"_s.repeated(600) + note},
    };
    for (const Case& c : cases) {
        PipelineDocument document = promptDocument(kPromptDocument);
        document.nodes[1].prompt = c.prompt;
        // Kept to show at the end of the loop that building the prompt leaves the caller's
        // document as it was: the cut applies to the text sent, not to the stored prompt.
        const PipelineDocument before = document;
        const QString text = promptSection(buildPrompt(promptModules(), 3, document), u"CURRENT DESCRIPTION (revision 7):"_s);
        EXPECT_FALSE(text.contains(u'\n')) << c.what;
        const auto sent = PipelineDocument::fromJson(parsed(text.toUtf8()));
        ASSERT_TRUE(sent) << c.what;
        // The whole document is compared, so anything lost or altered beyond the translations and
        // the long prompt fails the case.
        PipelineDocument expected = before;
        expected.i18n.reset();
        expected.nodes[1].prompt = c.sent;
        EXPECT_EQ(*sent, expected) << c.what;
        // Looks at the JSON that was sent, since a document read back from it would not show an
        // i18n key that the model had passed over.
        EXPECT_FALSE(parsed(text.toUtf8()).toObject().contains(u"i18n"_s)) << c.what;
        EXPECT_EQ(document, before) << c.what;
    }
}

TEST(PipelineChatPromptTest, TranslationsKeptUnreadAreLeftOutTooAndKeysTheModelDoesNotKnowStay)
{
    // The i18n value is a text where a table is expected, and the document must load all the same.
    // It is left out of the prompt like a proper table, while the unknown owner key goes along.
    const PipelineDocument document = promptDocument(R"({"schema":"orvane.pipeline/1","id":"p","name":"P","revision":2,
        "nodes":[],"edges":[],"i18n":"not a table","owner":"team-a"})");
    const QJsonObject sent = parsed(promptSection(buildPrompt(promptModules(), 3, document), u"CURRENT DESCRIPTION (revision 2):"_s).toUtf8()).toObject();
    EXPECT_FALSE(sent.contains(u"i18n"_s));
    EXPECT_EQ(sent.value(u"owner"_s), u"team-a"_s);
    EXPECT_EQ(sent.value(u"id"_s), u"p"_s);
}

TEST(PipelineChatPromptTest, ProblemLinesNameLevelCodeStepAndTheEnglishMessage)
{
    struct Case {
        const char* what;
        std::vector<const char*> issues;
        const char* section;
    };
    // Issues keep the order they are passed in: the info with code b stays ahead of the error with
    // code a, so neither level nor code sorts them. An edge number in an issue does not show in
    // its line.
    const Case cases[] = {
        {"no issues", {}, "none"},
        {"an issue without a step goes straight to the colon",
         {R"({"level":"warning","code":"slow","msg":"Takes long","edge":1})"}, "- [warning] slow : Takes long"},
        {"levels as written, in the validator's order",
         {R"({"level":"info","code":"b","msg":{"uk":"Б","en":"Bee"},"node":"n2"})", R"({"level":"error","code":"a","msg":"A","node":"n1"})"},
         "- [info] b n2: Bee\n- [error] a n1: A"},
    };
    for (const Case& c : cases) {
        std::vector<PipelineIssue> issues;
        for (const char* issue : c.issues)
            issues.push_back(promptIssue(issue));
        EXPECT_EQ(promptSection(buildPrompt(promptModules(), 3, promptDocument(kPromptDocument), issues), u"CURRENT PROBLEMS:"_s), QString::fromUtf8(c.section)) << c.what;
    }
}

TEST(PipelineChatPromptTest, TheConversationIsTheLastEightLinesWithoutNotes)
{
    // Each line's text is its own index, so the expected sections tell which lines were kept.
    auto lines = [](const QString& roles) {
        std::vector<PipelineChatLine> made;
        for (qsizetype i = 0; i < roles.size(); ++i) {
            const Role role = roles[i] == u'y' ? Role::You : roles[i] == u'o' ? Role::Orvane : Role::Note;
            made.push_back(promptLine(role, QString::number(i)));
        }
        return made;
    };
    struct Case {
        const char* what;
        QString roles; // y: you, o: orvane, n: note; oldest first
        const char* section;
    };
    // The window of eight is taken first and the notes are dropped from it afterwards. In
    // "yonynonynn" the last eight are indexes 2 to 9; without the notes at 2, 4, 6, 8 and 9 that
    // leaves 3, 5 and 7. Dropping notes first would also have let 0 and 1 in.
    const Case cases[] = {
        {"no lines", u""_s, "none"},
        {"all of a short chat", u"yon"_s, "USER: 0\nYOU: 1"},
        {"of ten, the last eight count: five notes and three lines", u"yonynonynn"_s, "USER: 3\nYOU: 5\nUSER: 7"},
        {"ten lines whose last eight are notes", u"yonnnnnnnn"_s, "none"},
        {"exactly eight", u"yoyoyoyo"_s, "USER: 0\nYOU: 1\nUSER: 2\nYOU: 3\nUSER: 4\nYOU: 5\nUSER: 6\nYOU: 7"},
        {"nine: the oldest drops out", u"yoyoyoyoy"_s, "YOU: 1\nUSER: 2\nYOU: 3\nUSER: 4\nYOU: 5\nUSER: 6\nYOU: 7\nUSER: 8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(promptSection(buildPrompt(promptModules(), 3, promptDocument(kPromptDocument), {}, lines(c.roles)), u"CONVERSATION SO FAR:"_s),
                  QString::fromUtf8(c.section)) << c.what;

    // Line breaks inside a message are passed on as they are, and its second line gets no speaker
    // name.
    const QString prompt = buildPrompt(promptModules(), 3, promptDocument(kPromptDocument), {}, {promptLine(Role::You, u"two\nlines"_s)});
    EXPECT_TRUE(prompt.contains(u"CONVERSATION SO FAR:\nUSER: two\nlines\n\nREQUEST:\n"_s));
}

TEST(PipelineChatPromptTest, TheRequestEndsThePromptAsGiven)
{
    // The request is neither trimmed nor replaced by a placeholder: spaces and a final line break
    // stay, and an empty request leaves the prompt ending right after the heading's line break.
    for (const QString& request : {u"Add a review"_s, u"  keep my spaces \n"_s, u""_s, u"Додай перевірку\nі тести"_s}) {
        const QString prompt = buildPrompt(promptModules(), 3, promptDocument(kPromptDocument), {}, {}, request);
        EXPECT_TRUE(prompt.endsWith(u"\n\nREQUEST:\n"_s + request)) << request.toStdString();
    }
}

TEST(PipelineChatPromptTest, TheEnginesOwnRegistryAndBuiltInPipelineMakeAReadablePrompt)
{
    // These are the resource files in the source tree, found through ORVANE_SOURCE_DIR, so changes
    // to the registry or the built-in pipeline are covered by this test too.
    const QString engine = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/resources/engine/pipelines/"_s;
    const auto registry = PipelineRegistry::fromJson(parsed(test::readFile(engine + u"registry.json"_s)));
    ASSERT_TRUE(registry);
    const auto document = PipelineDocument::fromJson(parsed(test::readFile(engine + u"builtin/review-team.json"_s)));
    ASSERT_TRUE(document);
    const QString prompt = PipelineChatPrompt::build(registry->modules, registry->reviewCeiling, *document, {}, {}, u"Make it faster"_s);

    const QJsonArray catalogue = parsed(promptSection(prompt, u"PALETTE:"_s).toUtf8()).toArray();
    QStringList keys;
    for (const QJsonValue& entry : catalogue)
        keys << entry[u"key"_s].toString();
    QStringList runnable;
    for (const auto& [key, module] : registry->modules) {
        if (module.exec)
            runnable << key;
    }
    // Without this check, a registry with nothing runnable would let two empty lists pass as
    // equal.
    EXPECT_FALSE(runnable.isEmpty());
    // The order counts as well: the catalogue has to follow the registry's modules as the loop
    // above walks them.
    EXPECT_EQ(keys, runnable);
    const auto sent = PipelineDocument::fromJson(
        parsed(promptSection(prompt, u"CURRENT DESCRIPTION (revision "_s + QString::number(document->revision) + u"):"_s).toUtf8()));
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->i18n);
    // Nodes are compared by number alone, because a step prompt longer than 600 characters is sent
    // cut and its node would then differ. Edges are not shortened and must match in full.
    EXPECT_EQ(sent->nodes.size(), document->nodes.size());
    EXPECT_EQ(sent->edges, document->edges);
}

} // namespace
} // namespace orvane
