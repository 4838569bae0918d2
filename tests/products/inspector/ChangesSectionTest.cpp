/*
 * Checks the inspector's list of changed files, from the rules for its texts up to clicks on its
 * widgets. The ChangeList tests work on plain values: labels, counts, row caps and paths. The
 * ChangesPanelTest tests build an InspectorPanel on scripted neighbours, route it to a product and
 * answer the pending inspection and diffs by hand, so the test decides when data arrives. Clicks
 * then drive the selection and the diff viewer, while RecordingViews notes the paths handed out.
 * The last test looks up the interface texts in their translation tables.
 */
#include "InspectorTestSupport.h"

#include "core/Route.h"
#include "kit/DiffView.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/StatusMarks.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/changes/ChangeList.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/changes/ChangesSection.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Kind = ChatFileChangeKind;
using Section = ProductInspector::Section;

// Counts left out stay nullopt, meaning not known. That is not the same as 0, which hides the kind
// in a row and shows as a zero in the viewer.
ChatFileChange change(const QString& path, Kind kind, std::optional<qint64> added = std::nullopt,
                      std::optional<qint64> removed = std::nullopt)
{
    ChatFileChange c;
    c.path = path;
    c.kind = kind;
    c.added = added;
    c.removed = removed;
    return c;
}

ChatProjectInspection project(const QString& folder, const QString& name, std::vector<ChatFileChange> changes,
                              std::optional<QString> branch = {})
{
    ChatProjectInspection p;
    p.project.path = folder;
    p.project.name = name;
    p.isGitRepository = true;
    p.branch = std::move(branch);
    p.changes = std::move(changes);
    return p;
}

// Names run from src/f0.c to src/f(n - 1).c, so a file's name tells its place in the list. Each
// has one line added and one removed.
std::vector<ChatFileChange> files(int n)
{
    std::vector<ChatFileChange> out;
    for (int i = 0; i < n; ++i)
        out.push_back(change(u"src/f%1.c"_s.arg(i), Kind::Modified, 1, 1));
    return out;
}

// English needs its own table only for the counted text's singular.
class EnglishTable {
public:
    // The table applies to the whole application while this object lives, so a test holds it in a
    // named variable until its last counted text has been read. The destructor takes it out again,
    // so later tests run without it.
    EnglishTable()
    {
        if (m_translator.load(u":/i18n/products_inspector_changes_en.qm"_s))
            QCoreApplication::installTranslator(&m_translator);
    }
    ~EnglishTable() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

TEST(ChangeList, EachKindHasItsLabelToneAndMark)
{
    using T = ChangeList::Tone;
    using G = ChangeList::Glyph;
    struct Case {
        Kind kind;
        QString label;
        T tone;
        G glyph;
    };
    // Some kinds share both tone and glyph, such as Added and Untracked, or Modified and
    // TypeChanged, and are told apart by the label alone. Unknown still gets a label.
    const std::vector<Case> cases = {
        {Kind::Added, u"Added"_s, T::Green, G::Plus},          {Kind::Modified, u"Modified"_s, T::Amber, G::Pencil},
        {Kind::Deleted, u"Deleted"_s, T::Red, G::Minus},       {Kind::Renamed, u"Renamed"_s, T::Amber, G::Arrow},
        {Kind::Copied, u"Copied"_s, T::Green, G::Copies},      {Kind::Untracked, u"Untracked"_s, T::Green, G::Plus},
        {Kind::Conflicted, u"Conflict"_s, T::Red, G::Warning}, {Kind::TypeChanged, u"Type changed"_s, T::Amber, G::Pencil},
        {Kind::Unknown, u"Changed"_s, T::Muted, G::Dot},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeList::kindLabel(c.kind), c.label);
        EXPECT_EQ(ChangeList::kindTone(c.kind), c.tone) << c.label.toStdString();
        EXPECT_EQ(ChangeList::kindGlyph(c.kind), c.glyph) << c.label.toStdString();
    }
}

// Rows show only counts above 0 and the kind only without counts; the viewer shows every
// count it knows, 0 included. The minus is U+2212.
TEST(ChangeList, RowsAndTheViewerShowCountsByTheirOwnRules)
{
    const QString minus(QChar(0x2212));
    struct Case {
        const char* name;
        ChatFileChange change;
        QStringList row;
        bool rowKind;
        QStringList viewer;
    };
    // Known zeros and missing counts part ways here. With 0 and 0 the row stays bare: no number is
    // above 0, yet the kind is hidden because counts exist. With no counts the row falls back to
    // the kind and the viewer shows no numbers. One known count is enough to hide the kind.
    const std::vector<Case> cases = {
        {"both counts", change(u"a"_s, Kind::Modified, 3, 2), {u"+3"_s, minus + u"2"_s}, false, {u"+3"_s, minus + u"2"_s}},
        {"both zero", change(u"a"_s, Kind::Modified, 0, 0), {}, false, {u"+0"_s, minus + u"0"_s}},
        {"added only", change(u"a"_s, Kind::Added, 4, 0), {u"+4"_s}, false, {u"+4"_s, minus + u"0"_s}},
        {"untracked", change(u"a"_s, Kind::Untracked), {}, true, {}},
        {"one count known", change(u"a"_s, Kind::Modified, std::nullopt, 5), {minus + u"5"_s}, false, {minus + u"5"_s}},
    };
    for (const Case& c : cases) {
        QStringList row;
        QStringList viewer;
        // An absent text adds nothing, so an empty list means that neither count is shown, not
        // that one of them is blank.
        for (const auto& text : {ChangeList::rowAdded(c.change), ChangeList::rowRemoved(c.change)})
            if (text)
                row.append(*text);
        for (const auto& text : {ChangeList::viewerAdded(c.change), ChangeList::viewerRemoved(c.change)})
            if (text)
                viewer.append(*text);
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(ChangeList::rowShowsKind(c.change), c.rowKind) << c.name;
        EXPECT_EQ(viewer, c.viewer) << c.name;
    }
    EXPECT_EQ(ChangeList::fileName(u"src/deep/main.c"_s), u"main.c"_s);
    EXPECT_EQ(ChangeList::folderText(u"src/deep/main.c"_s), u"src/deep"_s);
    EXPECT_EQ(ChangeList::folderText(u"README.md"_s), u"Project root"_s);
}

// At most 20 rows a project, the rest counted; a header for each project only when two or
// more have changes; projects without changes have no block.
TEST(ChangeList, BlocksCapTheirRowsAndHaveHeadersOnlyFromTwoProjects)
{
    const EnglishTable english;
    ChatInspectorSnapshot one;
    // Exactly 20 files fill the cap with none hidden. The clean project gives no block and doesn't
    // count towards the two that bring headers.
    one.projects = {project(u"/w/app"_s, u"app"_s, files(20)), project(u"/w/clean"_s, u"clean"_s, {})};
    auto blocks = ChangeList::blocks(one);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].header);
    EXPECT_EQ(blocks[0].rows.size(), 20u);
    EXPECT_EQ(blocks[0].hidden, 0);

    ChatInspectorSnapshot two;
    // 21 files leave 21 - 20 = 1 hidden and 45 leave 25. The total of 66 includes the hidden ones.
    two.projects = {project(u"/w/app"_s, u"app"_s, files(21)), project(u"/w/lib"_s, u"lib"_s, files(45))};
    blocks = ChangeList::blocks(two);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0].header);
    EXPECT_TRUE(blocks[1].header);
    EXPECT_EQ(blocks[0].rows.size(), 20u);
    // The cap keeps the first 20 files, f0 to f19.
    EXPECT_EQ(blocks[0].rows.back().path, u"src/f19.c"_s) << "the inspection's order, never re-sorted";
    EXPECT_EQ(blocks[0].hidden, 1);
    EXPECT_EQ(blocks[1].hidden, 25);
    EXPECT_EQ(blocks[0].project.changes.size(), 21u) << "a selection copies the whole inspection";
    EXPECT_EQ(ChangeList::total(two), 66);
    EXPECT_EQ(ChangeList::moreFiles(1), u"1 more file"_s);
    EXPECT_EQ(ChangeList::moreFiles(25), u"25 more files"_s);
}

// The inspection lists paths from the repository's top folder, which may lie above the
// project folder; nothing leads outside it.
TEST(ChangeList, TheFileOnDiskIsFoundFromTheRepositorysTop)
{
    // Results are compared as text, so the canonical form is needed: a temporary folder reached
    // through a symbolic link would otherwise have two spellings.
    const QString repo = QDir(makeTempDir(u"changes-top"_s)).canonicalPath();
    // An empty .git folder is enough to mark the top. The folder in plain has none, and there
    // paths are taken from the project folder itself.
    QDir().mkpath(repo + u"/.git"_s);
    QDir().mkpath(repo + u"/app"_s);
    const QString plain = QDir(makeTempDir(u"changes-plain"_s)).canonicalPath();
    struct Case {
        QString folder;
        QString path;
        QString expected;
    };
    // For the project folder app, app/main.c must give repo/app/main.c and not
    // repo/app/app/main.c. The last four cases give an empty path: two climb above the top, one of
    // them only once its dots are resolved, one path is absolute, and one project folder is
    // relative.
    const std::vector<Case> cases = {
        {repo, u"a.txt"_s, repo + u"/a.txt"_s},
        {repo + u"/app"_s, u"app/main.c"_s, repo + u"/app/main.c"_s},
        {plain, u"notes/x.md"_s, plain + u"/notes/x.md"_s},
        {repo, u"../outside.txt"_s, QString()},
        {repo, u"a/../../outside.txt"_s, QString()},
        {repo, u"/etc/passwd"_s, QString()},
        {u"relative"_s, u"a.txt"_s, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangeList::absolutePath(c.folder, c.path), c.expected) << c.path.toStdString();
}

// Keeps the paths handed over by the viewer's buttons, in order, and opens nothing itself.
class RecordingViews final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString& path) override { revealed.append(path); }
    void openInEditor(const QString& path) override { opened.append(path); }
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
    QStringList revealed;
    QStringList opened;
};

// A panel whose reads are answered by the test. The order is show(), then answerInspection(), then
// clicks: show() leaves one inspection pending, and there are no rows to click until it has been
// answered with changes.
class ChangesPanelTest : public ::testing::Test {
protected:
    ChangesPanelTest()
        : app(u"changes"_s)
        , model(*app.model)
    {
        // The plain pointers are taken before the moves, because the unique_ptrs are empty
        // afterwards and the fixture still has to script answers and read the recorded paths.
        auto scripted = std::make_unique<ScriptedInspectorNeighbours>();
        auto recording = std::make_unique<RecordingViews>();
        neighbours = scripted.get();
        views = recording.get();
        panel = std::make_unique<InspectorPanel>(model, std::move(scripted), std::move(recording));
        // The long pause keeps further reads from starting on their own, so the pending inspection
        // is the one a test expects.
        panel->inspector().setReadPause(1000 * 3600);
        panel->resize(292, 900);
    }
    // The panel was built on the model, so it goes while app is still whole.
    ~ChangesPanelTest() override { panel.reset(); }

    void show()
    {
        const Product p = model.products().createProduct(u"P"_s, {}, {});
        model.setRoute(Route::product(p.id));
        panel->show();
        // Routing and showing together must ask for exactly one read; the tests go on to answer
        // it.
        ASSERT_EQ(neighbours->inspections.size(), 1u);
    }
    [[nodiscard]] ChangesSection& section() const
    {
        // The cast is not checked at run time. It relies on the panel giving a ChangesSection for
        // this key.
        return *static_cast<ChangesSection*>(panel->section(Section::Changes));
    }
    [[nodiscard]] DiffViewer& viewer() const { return *panel->findChild<DiffViewer*>(); }
    [[nodiscard]] bool shown(Section s) const
    {
        const auto sections = panel->shownSections();
        return std::find(sections.begin(), sections.end(), s) != sections.end();
    }
    // Lets the layouts give the widgets just shown their places before a click.
    static void settle()
    {
        // Several rounds, because handling one layout event can post another.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void click(int row) const
    {
        // Events run before the buttons are fetched, so the list and the places of the buttons are
        // current. The bound is checked before the index is used.
        settle();
        const auto rows = section().rowButtons();
        ASSERT_LT(size_t(row), rows.size());
        QTest::mouseClick(rows[size_t(row)], Qt::LeftButton);
    }
    void press(QAbstractButton* button) const
    {
        settle();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The next read, asked at once.
    void nextRead(const ChatInspectorSnapshot& snapshot) const
    {
        // A pause of 0 lets the next read start while waitFor() runs. The long pause is put back
        // before the answer, so that answering doesn't set off yet another read.
        panel->inspector().setReadPause(0);
        ASSERT_TRUE(waitFor("the next read", [&] { return !neighbours->inspections.empty(); }));
        panel->inspector().setReadPause(1000 * 3600);
        neighbours->answerInspection(snapshot);
    }

    SheetModel app;
    // Refers into app, so app has to be declared first: members are initialised in the order they
    // stand here.
    AppModel& model;
    // Neither this pointer nor views owns its object. Both objects were handed to the panel, so
    // use them only while the panel lives.
    ScriptedInspectorNeighbours* neighbours = nullptr;
    RecordingViews* views = nullptr;
    std::unique_ptr<InspectorPanel> panel;
};

// Two projects with changes: each gets a header and the second starts with a strong rule;
// rows show name, folder and counts as git gave them, "<b>" and "&" as typed.
TEST_F(ChangesPanelTest, TheSectionShowsEachProjectsFilesCappedWithHeaders)
{
    const EnglishTable english;
    show();
    EXPECT_FALSE(shown(Section::Changes)) << "no changes, no section";
    ChatInspectorSnapshot snap;
    std::vector<ChatFileChange> many = files(21);
    // This and the next line replace f0 and f1, so the list stays at 21 files and one is still
    // hidden. Row 2 is then the first that keeps the counts from files().
    many[0] = change(u"<b>bold<b> & co.txt"_s, Kind::Modified, 0, 0);
    many[1] = change(u"new file.txt"_s, Kind::Untracked);
    snap.projects = {project(u"/w/app"_s, u"app"_s, many, u"main"_s), project(u"/w/lib"_s, u"lib"_s, {change(u"x.c"_s, Kind::Conflicted)})};
    neighbours->answerInspection(snap);
    ASSERT_TRUE(shown(Section::Changes));
    // The badge counts files, 21 + 1 = 22, while the cap leaves 20 + 1 = 21 rows.
    EXPECT_EQ(section().badge()->text(), u"22"_s);
    EXPECT_EQ(section().headerNames(), (QStringList{u"app"_s, u"lib"_s}));
    EXPECT_EQ(section().blockRules(), 1);
    EXPECT_EQ(section().moreLines(), QStringList{u"1 more file"_s});
    const auto rows = section().rowButtons();
    ASSERT_EQ(rows.size(), 21u);
    // A ChangeRow sits inside its button, so the texts are read from the child.
    const auto rowOf = [&](size_t i) { return rows[i]->findChild<ChangeRow*>(); };
    EXPECT_EQ(rowOf(0)->nameText(), u"<b>bold<b> & co.txt"_s);
    EXPECT_EQ(rowOf(0)->folderText(), u"Project root"_s);
    EXPECT_EQ(rowOf(0)->trailingTexts(), QStringList()) << "zero counts and counts known: nothing";
    EXPECT_EQ(rowOf(1)->trailingTexts(), QStringList{u"Untracked"_s});
    EXPECT_EQ(rowOf(2)->folderText(), u"src"_s);
    EXPECT_EQ(rowOf(2)->trailingTexts(), (QStringList{u"+1"_s, QChar(0x2212) + u"1"_s}));
    // Rows 0 to 19 belong to app, which makes row 20 the first of lib. Its change has no counts,
    // so the kind shows.
    EXPECT_EQ(rowOf(20)->trailingTexts(), QStringList{u"Conflict"_s});

    // A later read with one project left: its header goes.
    snap.projects.pop_back();
    nextRead(snap);
    EXPECT_TRUE(section().headerNames().isEmpty());
    EXPECT_EQ(section().blockRules(), 0);
}

// A header's branch is drawn whole beside the folder's name; a long one is cut, and the name
// still shows.
TEST_F(ChangesPanelTest, AHeadersBranchShowsWholeBesideTheName)
{
    show();
    const QString longBranch = u"feature/booking-form-rework-for-phones-and-tablets"_s;
    ChatInspectorSnapshot snap;
    snap.projects = {project(u"/w/app"_s, u"app"_s, {change(u"a.txt"_s, Kind::Modified)}, u"main"_s),
                     project(u"/w/site"_s, u"site"_s, {change(u"b.txt"_s, Kind::Modified)}, longBranch)};
    neighbours->answerInspection(snap);
    ASSERT_TRUE(shown(Section::Changes));
    // What each header draws: its labels' texts as cut to their widths, left to right.
    const auto drawn = [&] {
        std::vector<QStringList> out;
        for (QWidget* header : section().findChildren<QWidget*>(u"inspector.changeProjectHeader"_s)) {
            QList<QLabel*> labels = header->findChildren<QLabel*>();
            // findChildren() follows the object tree, not the screen, so the labels are sorted by
            // position to read left to right.
            std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
            QStringList texts;
            for (QLabel* label : labels) {
                // An ElidedLabel is asked for the text it shows after cutting, so the test sees
                // the cut; other labels give their plain text.
                const auto* cut = qobject_cast<kit::ElidedLabel*>(label);
                texts.append(cut ? cut->shownText() : label->text());
            }
            out.push_back(texts);
        }
        return out;
    };
    // The layout settles over several events, so the check is repeated until the short branch
    // shows whole. Sizes are tested before the indexes are used.
    ASSERT_TRUE(waitFor("the headers laid out", [&] {
        QCoreApplication::processEvents();
        const auto headers = drawn();
        return headers.size() == 2 && headers[0].size() == 2 && headers[0][1] == u"main"_s;
    })) << (drawn().empty() ? std::string() : drawn()[0].join(u" | "_s).toStdString());
    const QStringList site = drawn()[1];
    ASSERT_EQ(site.size(), 2);
    EXPECT_EQ(site[0], u"site"_s);
    EXPECT_NE(site[1], longBranch);
    EXPECT_TRUE(site[1].endsWith(QChar(0x2026))) << site[1].toStdString();
    // The length includes the ellipsis, so more than 5 means that at least five characters of the
    // branch are left.
    EXPECT_GT(site[1].size(), 5) << "the branch cut to nothing";
}

// A row opens the viewer in place of the sections; the diff shows when it comes, with a note
// when it was cut; back returns to the sections.
TEST_F(ChangesPanelTest, ARowOpensItsDiffAndBackReturns)
{
    show();
    ChatInspectorSnapshot snap;
    snap.projects = {project(u"/w/app"_s, u"app"_s, {change(u"src/main.c"_s, Kind::Modified, 2, 0), change(u"b.txt"_s, Kind::Deleted, 0, 3)})};
    neighbours->answerInspection(snap);
    // The diff stays unanswered until answerDiff(), so the checks in between see the loading
    // state: title, path, pill and counts come from the change itself, and there is no diff view
    // yet.
    click(0);
    ASSERT_TRUE(panel->inspector().selectedChange().has_value());
    // isVisibleTo() asks whether the widget would show if the panel did, so the result doesn't
    // depend on the window being on screen.
    EXPECT_TRUE(viewer().isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->shownSections().empty()) << "the viewer stands alone";
    EXPECT_EQ(viewer().titleText(), u"main.c"_s);
    EXPECT_EQ(viewer().pathText(), u"src/main.c"_s);
    EXPECT_EQ(viewer().projectText(), u"app"_s);
    EXPECT_EQ(viewer().pillText(), u"Modified"_s);
    EXPECT_EQ(viewer().countTexts(), (QStringList{u"+2"_s, QChar(0x2212) + u"0"_s}));
    EXPECT_TRUE(viewer().loadingRow()->isVisibleTo(&viewer()));
    EXPECT_EQ(viewer().diffView(), nullptr);

    ASSERT_TRUE(neighbours->answerDiff(u"src/main.c"_s, u"diff --git a/src/main.c b/src/main.c\n+one\n+two"_s));
    EXPECT_FALSE(viewer().loadingRow()->isVisibleTo(&viewer()));
    ASSERT_NE(viewer().diffView(), nullptr);
    // The "diff --git" line counts as well: with the two added lines it makes 3.
    EXPECT_EQ(viewer().diffView()->shownLines().size(), 3);
    EXPECT_TRUE(viewer().diffView()->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(viewer().cutLabel()->isVisibleTo(&viewer()));
    EXPECT_FALSE(viewer().noDiffLabel()->isVisibleTo(&viewer()));

    press(viewer().backButton());
    // Going back has to clear the inspector's selection too, not just swap the widgets.
    EXPECT_FALSE(panel->inspector().selectedChange().has_value());
    EXPECT_TRUE(shown(Section::Changes));
    EXPECT_FALSE(viewer().isVisibleTo(panel.get()));

    // A cut diff says so; an empty one explains itself.
    click(1);
    // The true at the end marks this diff as cut.
    ASSERT_TRUE(neighbours->answerDiff(u"b.txt"_s, u"diff --git a/b.txt b/b.txt\n-x"_s, true));
    EXPECT_TRUE(viewer().cutLabel()->isVisibleTo(&viewer()));
    EXPECT_EQ(viewer().cutLabel()->text(), ChangeList::cutText());
    press(viewer().backButton());
    click(0);
    // The viewer has just shown a cut diff of b.txt, so this also checks that its state doesn't
    // carry over to the next file.
    ASSERT_TRUE(neighbours->answerDiff(u"src/main.c"_s, QString()));
    EXPECT_TRUE(viewer().noDiffLabel()->isVisibleTo(&viewer()));
    EXPECT_FALSE(viewer().cutLabel()->isVisibleTo(&viewer())) << "the note belongs to the cut diff only";
    EXPECT_EQ(viewer().diffView(), nullptr);
}

// File A, back, file B: A's late answer is dropped and only B's diff shows.
TEST_F(ChangesPanelTest, AnOlderFilesDiffNeverReplacesTheSelectedOnes)
{
    show();
    ChatInspectorSnapshot snap;
    snap.projects = {project(u"/w/app"_s, u"app"_s, {change(u"a.txt"_s, Kind::Modified, 1, 0), change(u"b.txt"_s, Kind::Modified, 1, 0)})};
    neighbours->answerInspection(snap);
    click(0);
    press(viewer().backButton());
    click(1);
    // The request for a.txt was still open when b.txt was selected. This answer has to succeed, or
    // the two checks below would hold simply because nothing had arrived.
    ASSERT_TRUE(neighbours->answerDiff(u"a.txt"_s, u"+from a"_s));
    EXPECT_EQ(viewer().diffView(), nullptr);
    EXPECT_TRUE(viewer().loadingRow()->isVisibleTo(&viewer()));
    ASSERT_TRUE(neighbours->answerDiff(u"b.txt"_s, u"+from b"_s));
    ASSERT_NE(viewer().diffView(), nullptr);
    EXPECT_EQ(viewer().diffView()->shownLines(), QStringList{u"+from b"_s});
    EXPECT_EQ(viewer().titleText(), u"b.txt"_s);
}

// Open and reveal hand on the file's full path under the repository's top folder.
TEST_F(ChangesPanelTest, OpenAndRevealGetTheFilesFullPath)
{
    const QString repo = QDir(makeTempDir(u"changes-open"_s)).canonicalPath();
    QDir().mkpath(repo + u"/.git"_s);
    QDir().mkpath(repo + u"/app"_s);
    show();
    ChatInspectorSnapshot snap;
    // The project lies one level below the .git folder, so joining its own folder to the path
    // would double app. The space in the name must come through unchanged.
    snap.projects = {project(repo + u"/app"_s, u"app"_s, {change(u"app/run me.sh"_s, Kind::Untracked)})};
    neighbours->answerInspection(snap);
    click(0);
    press(viewer().openButton());
    press(viewer().revealButton());
    // Comparing whole lists also shows that each button handed over its path once.
    EXPECT_EQ(views->opened, QStringList{repo + u"/app/run me.sh"_s});
    EXPECT_EQ(views->revealed, QStringList{repo + u"/app/run me.sh"_s});
}

TEST(ChangesTexts, EveryTextHasItsUkrainianAndRussianForm)
{
    QStringList keys = uiTextKeys(u"src/products/inspector/changes"_s) + uiTextKeys(u"src/products/inspector/views/changes"_s);
    keys.removeDuplicates();
    // Guards against a pass with nothing checked: if no keys were collected, no translation could
    // be missing.
    ASSERT_GE(keys.size(), 10);
    // The key of the counted text is added by hand to those collected from the sources.
    keys.append(u"%lld more files"_s);
    for (const char* language : {"uk", "ru"}) {
        const QString lang = QString::fromLatin1(language);
        // A few texts are the inspector panel's own, in its table.
        const QStringList missing =
            untranslatedKeys(u":/i18n/products_inspector_changes_%1.qm"_s.arg(lang), keys);
        // A key fails only when both tables lack it: those not found in the first are looked up in
        // the second, and what is still left is reported with its language.
        EXPECT_EQ(untranslatedKeys(u":/i18n/products_inspector_views_%1.qm"_s.arg(lang), missing), QStringList()) << language;
    }
}

} // namespace
} // namespace orvane::test
