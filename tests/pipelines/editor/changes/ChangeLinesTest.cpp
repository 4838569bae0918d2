/*
 * Checks the lines that changeLines writes about the difference between two pipeline documents, by
 * comparing whole lists, so wording, order and the absence of extra lines all count. The tests
 * build a small base document, alter a copy of it and pass both to changeLines with a registry or
 * none, and a flag that picks Ukrainian or English names for steps. Most changes reach into the
 * base by index or id, so its order of steps and connections is part of what the tests rely on.
 * The later tests turn to shared keys, the order of lines, names in either language and the
 * translation tables. One of them installs translators for the whole application and has to take
 * them out again.
 */
#include "pipelines/editor/changes/ChangeLines.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// The key is wrapped as a full module reference, so “agent.codex” becomes “orvane/agent.codex@1”.
// The registry below is keyed by the bare middle part, and a different number after the @ counts
// as a different kind of step.
PipelineNode changeNode(const QString& id, const QString& key, std::optional<QString> title = std::nullopt)
{
    PipelineNode node;
    node.id = id;
    node.module = u"orvane/"_s + key + u"@1"_s;
    node.title = std::move(title);
    return node;
}

// Leaving the loop out and passing 0 are different things: without it the connection is a plain
// one, while 0 makes a loop without limit, reported as “no limit”.
PipelineEdge changeEdge(const QString& from, const QString& to, std::optional<qint64> loop = std::nullopt)
{
    PipelineEdge edge{from, to, std::nullopt};
    if (loop)
        edge.loop = PipelineLoop{*loop};
    return edge;
}

// A chat starts a writer, a reviewer sends failed work back to it at most twice.
PipelineDocument changeBase()
{
    PipelineDocument document;
    document.id = u"shop"_s;
    document.name = u"Shop"_s;
    document.description = u"Builds the shop"_s;
    // Positions matter to the tests: t, w and r are nodes 0, 1 and 2, and r being last is what
    // lets pop_back remove the reviewer. Only w has a title, so the other two show how a step is
    // named without one.
    document.nodes = {changeNode(u"t"_s, u"trigger.chat"_s), changeNode(u"w"_s, u"agent.claude"_s, u"Writer"_s),
                      changeNode(u"r"_s, u"gate.review"_s)};
    document.nodes[1].prompt = u"Write it"_s;
    // The number is an integer here, so one case can write 2.0 and expect no line, and another can
    // write 3 and expect changed settings.
    document.nodes[1].params = QJsonObject{{u"effort"_s, 2}};
    // Edge 0 starts the writer, edge 1 hands over to the reviewer and edge 2 is the one with a
    // loop. Edges 1 and 2 both touch r, so resize(1) removes exactly the connections of the
    // reviewer.
    document.edges = {changeEdge(u"t.out"_s, u"w.in"_s), changeEdge(u"w.out"_s, u"r.in"_s),
                      changeEdge(u"r.fail"_s, u"w.retry"_s, 2)};
    return document;
}

// The module of the writer, agent.claude, is left out on purpose of the lookup: when w loses its
// title there is no module title to use either, and the line names it “w”. In each text the
// Ukrainian title comes first and the English one second.
PipelineRegistry changeRegistry()
{
    PipelineRegistry registry;
    const auto module = [](PipelineText title) {
        PipelineModuleSpec module;
        module.t = std::move(title);
        return module;
    };
    registry.modules.emplace(u"trigger.chat"_s, module({u"Повідомлення"_s, u"A message"_s}));
    registry.modules.emplace(u"gate.review"_s, module({u"Рецензент"_s, u"Reviewer"_s}));
    registry.modules.emplace(u"agent.codex"_s, module({u"Codex працює"_s, u"Codex works"_s}));
    return registry;
}

// Finds a step by id, so it still works after steps were reversed or removed. An unknown id fails
// the test but does not stop it; the first step is returned because a reference must refer to
// something, so the document must have at least one step. The reference lasts only until the list
// of steps is changed.
PipelineNode& nodeNamed(PipelineDocument& document, const QString& id)
{
    for (PipelineNode& node : document.nodes) {
        if (node.id == id)
            return node;
    }
    ADD_FAILURE() << "no node " << id.toStdString();
    return document.nodes.front();
}

// One row of the table: the text shown when the row fails, the edit made to a fresh copy of the
// base, and the exact lines expected, in order. An empty list means the edit must go unreported.
struct ChangeCase {
    const char* what;
    std::function<void(PipelineDocument&)> change;
    QStringList lines;
};

TEST(ChangeLines, EachKindOfChangeGivesItsLines)
{
    const PipelineRegistry registry = changeRegistry();
    const std::vector<ChangeCase> cases = {
        {"no change", [](PipelineDocument&) {}, {}},
        {"only positions, the revision, and the order of steps and connections",
         [](PipelineDocument& d) {
             // Reversing both lists shows that steps are matched by id and connections by their
             // ends, not by index. Matched by index, t would be compared with r and lines would
             // appear.
             nodeNamed(d, u"w"_s).x = 120;
             nodeNamed(d, u"w"_s).y = 40;
             d.revision = 7;
             std::reverse(d.nodes.begin(), d.nodes.end());
             std::reverse(d.edges.begin(), d.edges.end());
         },
         {}},
        {"another field of a step", [](PipelineDocument& d) { nodeNamed(d, u"t"_s).extra.insert(u"note"_s, u"new"_s); },
         {u"Other changes"_s}},
        {"switched off", [](PipelineDocument& d) { d.armed = false; }, {u"Other changes"_s}},
        {"another field of the pipeline", [](PipelineDocument& d) { d.extra.insert(u"owner"_s, u"me"_s); },
         {u"Other changes"_s}},
        {"where it came from",
         [](PipelineDocument& d) {
             // An origin gets the general line only; its kind and repository are not spelled out.
             PipelineOrigin origin;
             origin.kind = u"import"_s;
             origin.repo = u"someone/else"_s;
             d.origin = origin;
         },
         {u"Other changes"_s}},
        {"an English name of the pipeline",
         [](PipelineDocument& d) { d.i18n = PipelineDocument::Translations{{u"en"_s, {{u"name"_s, u"Trusted"_s}}}}; },
         {u"Other changes"_s}},
        {"a change no line names comes after those that have one",
         [](PipelineDocument& d) {
             // Two edits, one with a line of its own and one without: the general line is added
             // once, at the end, and does not replace the specific one.
             d.name = u"Shop 2"_s;
             d.hidden = true;
         },
         {u"Renamed to “Shop 2”"_s, u"Other changes"_s}},
        {"an absent title, settings and prompt become empty ones",
         [](PipelineDocument& d) {
             // The step t starts with none of the three set. Afterwards each optional holds a
             // value, but an empty one, so a plain comparison of the optionals would see a
             // difference where no line is expected.
             nodeNamed(d, u"t"_s).title = QString();
             nodeNamed(d, u"t"_s).params = QJsonObject();
             nodeNamed(d, u"t"_s).prompt = QString();
         },
         {}},
        {"a whole number written as a fraction is the same setting",
         [](PipelineDocument& d) { nodeNamed(d, u"w"_s).params = QJsonObject{{u"effort"_s, 2.0}}; }, {}},
        {"name and description",
         [](PipelineDocument& d) {
             d.name = u"Shop 2"_s;
             d.description = u"Builds it better"_s;
         },
         {u"Renamed to “Shop 2”"_s, u"New description"_s}},
        {"an added step is named by its module when it has no title",
         [](PipelineDocument& d) { d.nodes.push_back(changeNode(u"c"_s, u"agent.codex"_s)); },
         {u"Added step “Codex works”"_s}},
        {"an added step of a module the registry lacks is named by its id",
         [](PipelineDocument& d) { d.nodes.push_back(changeNode(u"x1"_s, u"agent.unknown"_s)); },
         {u"Added step “x1”"_s}},
        {"a removed step and its connections are named from the old document",
         [](PipelineDocument& d) {
             // The reviewer is gone from the new document, so its title can only come from the old
             // one. The removed connections are listed by key, not in document order: r.fail comes
             // before w.out although it stood after it.
             d.nodes.pop_back();
             d.edges.resize(1);
         },
         {u"Removed step “Reviewer”"_s, u"Connection removed: Reviewer → Writer"_s,
          u"Connection removed: Writer → Reviewer"_s}},
        {"module, name and prompt changed make one line named by the new title",
         [](PipelineDocument& d) {
             // The parts are listed as kind, name, prompt within a single line, and the step goes
             // by its title in the new document, “Coder”, not “Writer”.
             PipelineNode& w = nodeNamed(d, u"w"_s);
             w.module = u"orvane/agent.codex@1"_s;
             w.title = u"Coder"_s;
             w.prompt = u"Write it well"_s;
         },
         {u"Changed step “Coder”: the kind of step, the name, the prompt"_s}},
        {"another version of the module is another kind of step",
         [](PipelineDocument& d) { nodeNamed(d, u"w"_s).module = u"orvane/agent.claude@2"_s; },
         {u"Changed step “Writer”: the kind of step"_s}},
        {"changed settings", [](PipelineDocument& d) { nodeNamed(d, u"w"_s).params = QJsonObject{{u"effort"_s, 3}}; },
         {u"Changed step “Writer”: the settings"_s}},
        {"settings removed", [](PipelineDocument& d) { nodeNamed(d, u"w"_s).params.reset(); },
         {u"Changed step “Writer”: the settings"_s}},
        {"a title removed falls back to the module's",
         [](PipelineDocument& d) { nodeNamed(d, u"w"_s).title.reset(); },
         {u"Changed step “w”: the name"_s}},
        {"a step whose id changes is added and removed, and so are its connections",
         [](PipelineDocument& d) {
             // Both connections of the reviewer have to follow the new id, or they would point at
             // a step that no longer exists. Their keys change with it, so each is reported as new
             // and as removed. The new one with a loop reads “Sends back” with its limit instead
             // of “New connection”.
             nodeNamed(d, u"r"_s).id = u"r2"_s;
             d.edges[1].to = u"r2.in"_s;
             d.edges[2].from = u"r2.fail"_s;
         },
         {u"Added step “Reviewer”"_s, u"Removed step “Reviewer”"_s, u"Sends back: Reviewer → Writer · rounds at most: 2"_s,
          u"New connection: Writer → Reviewer"_s, u"Connection removed: Reviewer → Writer"_s,
          u"Connection removed: Writer → Reviewer"_s}},
        {"a connection moved to another port of the same steps",
         [](PipelineDocument& d) { d.edges[0].to = u"w.context"_s; },
         {u"New connection: A message → Writer"_s, u"Connection removed: A message → Writer"_s}},
        {"a connection that gains a loop",
         [](PipelineDocument& d) { d.edges[1].loop = PipelineLoop{3}; },
         {u"Rounds back to the worker, at most: 3 (was 0)"_s}},
        {"a loop's limit changed", [](PipelineDocument& d) { d.edges[2].loop = PipelineLoop{5}; },
         {u"Rounds back to the worker, at most: 5 (was 2)"_s}},
        {"a connection that loses its loop stops sending back", [](PipelineDocument& d) { d.edges[2].loop.reset(); },
         {u"No longer sends back: Reviewer → Writer"_s}},
        {"a new connection with a loop without limit",
         [](PipelineDocument& d) { d.edges.push_back(changeEdge(u"r.fail"_s, u"t.again"_s, 0)); },
         {u"Sends back: Reviewer → A message · rounds at most: no limit"_s}},
        {"a loop's limit taken away", [](PipelineDocument& d) { d.edges[2].loop = PipelineLoop{0}; },
         {u"Rounds back to the worker, at most: no limit (was 2)"_s}},
        {"a connection that gains a loop without limit", [](PipelineDocument& d) { d.edges[1].loop = PipelineLoop{0}; },
         {u"Rounds back to the worker, at most: no limit (was 0)"_s}},
        {"an end naming a missing step shows its id, one without a dot the whole text",
         [](PipelineDocument& d) {
             // The step name is what stands before the last dot: “a.b.c” gives “a.b”, and “nodot”,
             // having none, is shown whole. The line for nodot comes first, since its key sorts
             // before w.out.
             d.edges.push_back(changeEdge(u"w.out"_s, u"ghost.in"_s));
             d.edges.push_back(changeEdge(u"nodot"_s, u"a.b.c"_s));
         },
         {u"New connection: nodot → a.b"_s, u"New connection: Writer → ghost"_s}},
        {"a copy of an existing connection is no new connection, but it is a change",
         [](PipelineDocument& d) { d.edges.push_back(changeEdge(u"r.fail"_s, u"w.retry"_s, 9)); }, {u"Other changes"_s}},
        {"new connections come in key order, whatever the document's order",
         [](PipelineDocument& d) {
             // Added with w.z first, yet expected with the Reviewer line first, because r.z sorts
             // before w.z.
             d.edges.push_back(changeEdge(u"w.z"_s, u"t.in"_s));
             d.edges.push_back(changeEdge(u"r.z"_s, u"t.in"_s));
         },
         {u"New connection: Reviewer → A message"_s, u"New connection: Writer → A message"_s}},
    };
    const PipelineDocument before = changeBase();
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own copy, so no edit carries over into the next one.
        PipelineDocument after = changeBase();
        c.change(after);
        // With false, titles from the registry are the English ones, such as “A message” for t.
        EXPECT_EQ(changelines::changeLines(before, after, &registry, false), c.lines);
    }
}

// A key that several connections of one document share stands for the first of them, so its
// loop is the one compared.
TEST(ChangeLines, TheFirstOfConnectionsWithOneKeyStandsForThem)
{
    PipelineDocument before = changeBase();
    // Put in front so that the copy without a loop is the first with this key. Appended, it would
    // leave the looping connection in charge, and only the general line would come out, as in the
    // case of the copy above.
    before.edges.insert(before.edges.begin(), changeEdge(u"r.fail"_s, u"w.retry"_s));
    PipelineDocument after = changeBase();
    // The copy that no longer stands for its key is a change of its own.
    EXPECT_EQ(changelines::changeLines(before, after, nullptr, false),
              (QStringList{u"Rounds back to the worker, at most: 2 (was 0)"_s, u"Other changes"_s}));
    // The other way round the first connection goes from a loop of 2 to none, so the line says it
    // no longer sends back. Without a registry the untitled reviewer is shown by its id, r.
    EXPECT_EQ(changelines::changeLines(after, before, nullptr, false),
              (QStringList{u"No longer sends back: r → Writer"_s, u"Other changes"_s}));
}

// The lines come in their fixed order, whatever order the changes were made in.
TEST(ChangeLines, LinesComeInTheirOrder)
{
    const PipelineDocument before = changeBase();
    PipelineDocument after = changeBase();
    // Done before the erase below, because index 2 means r.fail only while t.out is still in
    // front. The edits run roughly from the last expected line to the first, so a list in order of
    // editing would fail.
    after.edges[2].loop = PipelineLoop{4};
    after.edges.erase(after.edges.begin());
    after.edges.push_back(changeEdge(u"c.out"_s, u"w.in"_s));
    nodeNamed(after, u"w"_s).prompt = u"Write"_s;
    after.nodes.erase(after.nodes.begin());
    // The new step has a title of its own, which is why it reads “Coder” although no registry is
    // passed.
    after.nodes.push_back(changeNode(u"c"_s, u"agent.codex"_s, u"Coder"_s));
    after.description = u"Other"_s;
    after.name = u"Other shop"_s;
    EXPECT_EQ(changelines::changeLines(before, after, nullptr, false),
              (QStringList{u"Renamed to “Other shop”"_s, u"New description"_s, u"Added step “Coder”"_s, u"Removed step “t”"_s,
                           u"Changed step “Writer”: the prompt"_s, u"New connection: Coder → Writer"_s,
                           u"Connection removed: t → Writer"_s, u"Rounds back to the worker, at most: 4 (was 2)"_s}));
}

// Steps are named as the screens name them: a built-in's English names outside Ukrainian,
// the module's title in the interface language.
TEST(ChangeLines, StepsAreNamedInTheInterfaceLanguage)
{
    const PipelineRegistry registry = changeRegistry();
    PipelineDocument before = changeBase();
    // English names are stored under “node.” followed by the step id, and with the flag false such
    // a name wins over the step's own title.
    before.i18n = PipelineDocument::Translations{{u"en"_s, {{u"node.w"_s, u"The writer"_s}}}};
    PipelineDocument after = before;
    after.nodes.pop_back();
    after.edges.resize(1);
    nodeNamed(after, u"w"_s).prompt = u"Other"_s;
    // The title of w stays as it was, so this difference belongs to no step line and has to
    // surface as “Other changes”. It also separates the documents: the changed step is named from
    // the new one, removed connections from the old one.
    after.i18n = PipelineDocument::Translations{{u"en"_s, {{u"node.w"_s, u"The new writer"_s}}}};

    // The step's new English name is told by no line of its own.
    EXPECT_EQ(changelines::changeLines(before, after, &registry, false),
              (QStringList{u"Removed step “Reviewer”"_s, u"Changed step “The new writer”: the prompt"_s,
                           u"Connection removed: Reviewer → The writer"_s, u"Connection removed: The writer → Reviewer"_s,
                           u"Other changes"_s}));
    // With true the English names are passed over: w goes by its own title and r by the Ukrainian
    // title of its module.
    EXPECT_EQ(changelines::changeLines(before, after, &registry, true),
              (QStringList{u"Removed step “Рецензент”"_s, u"Changed step “Writer”: the prompt"_s,
                           u"Connection removed: Рецензент → Writer"_s, u"Connection removed: Writer → Рецензент"_s,
                           u"Other changes"_s}));
    // Without a registry r has no title from anywhere, so its id is used in either language.
    EXPECT_EQ(changelines::changeLines(before, after, nullptr, true),
              (QStringList{u"Removed step “r”"_s, u"Changed step “Writer”: the prompt"_s, u"Connection removed: r → Writer"_s,
                           u"Connection removed: Writer → r"_s, u"Other changes"_s}));
}

// A step's English title goes when its title changes or the step goes; that is told by the
// step's own line, not as a change no line names.
TEST(ChangeLines, EnglishTitlesThatGoWithTheirStepAreNoOtherChange)
{
    PipelineDocument before = changeBase();
    before.i18n = PipelineDocument::Translations{{u"en"_s, {{u"node.w"_s, u"The writer"_s}, {u"node.r"_s, u"The reviewer"_s}}}};
    PipelineDocument after = before;
    nodeNamed(after, u"w"_s).title = u"Coder"_s;
    after.nodes.pop_back();
    after.edges.resize(1);
    // Both English names disappear, and each is accounted for: w has a new title and r is removed.
    // With no English name left, the changed step reads “Coder”, while the removed connections
    // still use the old names.
    after.i18n.reset();
    EXPECT_EQ(changelines::changeLines(before, after, nullptr, false),
              (QStringList{u"Removed step “The reviewer”"_s, u"Changed step “Coder”: the name"_s,
                           u"Connection removed: The reviewer → The writer"_s, u"Connection removed: The writer → The reviewer"_s}));
}

// Stands in for an interface table that has an entry for one whole line.
class OneLineTable final : public QTranslator {
public:
    // No file is loaded into this translator, so the base class would report it as empty.
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // The source text arrives as UTF-8 and holds curly quotes, so it is decoded before the
        // comparison. The null string returned for everything else makes Qt go on to the next
        // translator.
        if (QByteArrayView(context) == "orvane" && QString::fromUtf8(source) == u"Renamed to “Shop 2”"_s)
            return u"Тепер зветься «Shop 2»"_s;
        return {};
    }
};

// A finished line is looked up whole; the part words of a changed step on their own.
TEST(ChangeLines, LinesAreLookedUpWholeAndPartWordsOnTheirOwn)
{
    QTranslator ukrainian;
    // Checked before anything is installed, so a missing table ends the test with the
    // application's translators untouched.
    ASSERT_TRUE(ukrainian.load(u":/i18n/pipelines_editor_changes_uk.qm"_s));
    OneLineTable oneLine;
    QCoreApplication::installTranslator(&ukrainian);
    // Qt asks the translator installed last first, so this one answers for the renamed line and
    // leaves the rest to the loaded table.
    QCoreApplication::installTranslator(&oneLine);
    // Translators apply to the whole application, and left in place they would change the English
    // lines other tests expect. The guard is declared after both, so it takes them out before they
    // are destroyed.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&oneLine);
        QCoreApplication::removeTranslator(&ukrainian);
    });
    const PipelineDocument before = changeBase();
    PipelineDocument after = changeBase();
    after.name = u"Shop 2"_s;
    after.description = u"Other"_s;
    nodeNamed(after, u"w"_s).title = u"Coder"_s;
    nodeNamed(after, u"w"_s).params = QJsonObject{{u"effort"_s, u"high"_s}};
    after.edges.pop_back();
    // The flag false only chooses names; the wording follows the installed translators. The line
    // for Coder has no entry as a whole and keeps its English frame, while its two parts are
    // translated separately.
    EXPECT_EQ(changelines::changeLines(before, after, nullptr, false),
              (QStringList{u"Тепер зветься «Shop 2»"_s, u"Новий опис"_s, u"Changed step “Coder”: назва, налаштування"_s,
                           u"Connection removed: r → Writer"_s}));
}

TEST(ChangeLines, EveryTextHasItsUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(u"src/pipelines/editor/changes"_s);
    // Pins the number of texts, so adding or dropping one is noticed here. It also keeps the loop
    // below from passing with no keys to look up.
    EXPECT_EQ(keys.size(), 7);
    for (const QString& language : {u"uk"_s, u"ru"_s}) {
        SCOPED_TRACE(language.toStdString());
        EXPECT_EQ(untranslatedKeys(u":/i18n/pipelines_editor_changes_"_s + language + u".qm"_s, keys), QStringList());
    }
}

} // namespace
} // namespace orvane::test
