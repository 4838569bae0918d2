/*
 * Checks what the resources section shows and does for a routed product, from the rows and their
 * menus to the offer to connect the repositories found in a folder. Most tests route the model to
 * a product, answer the inspector's read by hand and compare the row texts, or trigger a menu
 * action and look at the model and the recorded calls. One test swaps the scripted scan for the
 * engine's own, which works on real repositories in a temporary directory. The last two build the
 * whole panel and look for gaps in the translation tables.
 */
#include "InspectorTestSupport.h"

#include "core/Route.h"
#include "kit/AccessLock.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "products/sheet/ModelAddProductNeighbours.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/resources/ResourcesSection.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Section = ProductInspector::Section;

// Opens nothing itself: each request is noted in a list, so a test can tell which folder or
// product it was made for and how often.
class RecordingViewNeighbours final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString& folder) override { revealed.append(folder); }
    void openInEditor(const QString& folder) override { opened.append(folder); }
    void addResources(const QUuid& productID) override { added.append(productID); }
    [[nodiscard]] bool canAddResources() const override { return canAdd; }
    QStringList revealed;
    QStringList opened;
    QList<QUuid> added;
    bool canAdd = true;
};

// The engine's own folder scan, from this source tree.
class EngineScanNeighbours final : public InspectorNeighbours {
public:
    // The inner neighbours work on the same model as the inspector, so the model has to outlive
    // this object.
    explicit EngineScanNeighbours(AppModel& model)
        : inner(model)
    {
    }
    void inspectChat(const Product&, const std::optional<QUuid>&, QObject* context,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        // Queued, so the answer arrives from the event loop after inspectChat has returned, as a
        // real read's would. Qt drops the queued call if the context object is destroyed first.
        QMetaObject::invokeMethod(context, [done] { done(ChatInspectorSnapshot::empty()); }, Qt::QueuedConnection);
    }
    // The callback is never called, so a selected file would stay loading. The test that uses this
    // class selects none.
    void fileDiff(const QString&, const QString&, QObject*, std::function<void(FileDiff)>) override {}
    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        ++scans;
        // The engine's files are found through ORVANE_SOURCE_DIR, which has to name the source
        // tree. If it is unset the path becomes "/resources/engine", taken from the root of the
        // file system.
        WorkspaceScan::scan(path, qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"), context,
                            std::move(done));
    }
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override { return inner.folderKind(path); }
    void refreshProject(const Project& project) override { inner.refreshProject(project); }
    ModelAddProductNeighbours inner;
    int scans = 0;
};

// Finds an entry by its exact visible text, so the tests depend on the untranslated wording.
// Entries of submenus are not searched. The null result for no match is used below to show that an
// entry is absent.
QAction* action(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The section takes references to the inspector and to the view neighbours, so it is declared last
// and destroyed first.
class ResourcesSectionTest : public ::testing::Test {
protected:
    ResourcesSectionTest()
        : app(QStringLiteral("resources"))
        , model(*app.model)
        , inspector(model, neighbours)
        , section(InspectorSectionContext{inspector, views})
    {
        // One hour, 3,600,000 milliseconds, keeps timed follow-up reads out of these tests. A read
        // then comes only from a change such as a new route or an opened chat.
        inspector.setReadPause(1000 * 3600);
    }
    // Leaves a first read open in the scripted neighbours; the caller answers it, or leaves it so
    // when the test does not need branches.
    void show(const Product& product)
    {
        model.setRoute(Route::product(product.id));
        inspector.setOnScreen(true);
    }

    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    RecordingViewNeighbours views;
    ProductInspector inspector;
    ResourcesSection section;
};

// The detail line: "Primary", the dot before a known branch, the branch alone for other
// projects, else the kind; a site or integration is never primary.
TEST_F(ResourcesSectionTest, RowsTellPrimaryBranchAndKind)
{
    const QString root = makeTempDir(u"rows"_s);
    // The first folder of the product is its primary one as long as no chat session names another.
    const ProductResource main = folderResource(model, makeFolder(root + u"/main"_s), u"main"_s);
    const ProductResource lib = folderResource(model, makeFolder(root + u"/lib"_s), u"lib"_s);
    // The name holds markup and an ampersand, to be checked further down as plain text.
    const ProductResource docs = folderResource(model, makeFolder(root + u"/docs"_s), u"<b>docs</b> & co"_s, ResourceKind::Folder);
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = u"site"_s;
    site.kind = ResourceKind::Website;
    site.urlString = u"https://example.org"_s;
    // Copies the site and then takes a new id, since two resources must not share one. The address
    // is cleared as well, so the row has only its name left for the tooltip.
    ProductResource hook = site;
    hook.id = QUuid::createUuid();
    hook.name = u"hook"_s;
    hook.kind = ResourceKind::Integration;
    hook.urlString.reset();
    const Product p = model.products().createProduct(u"P"_s, {main, lib, docs, site, hook}, {});
    show(p);
    // isVisibleTo asks whether the mark would show if the section did, so it works although the
    // section itself is never shown here.
    EXPECT_TRUE(section.loadingMark()->isVisibleTo(&section));
    ChatInspectorSnapshot snap = snapshotOf(root + u"/main"_s, {}, main.projectID, u"trunk"_s);
    // Two projects now have a branch, main and lib. The docs folder gets none, so its row falls
    // back to the kind.
    snap.projects.push_back(snapshotOf(root + u"/lib"_s, {}, lib.projectID, u"feature/x"_s).projects[0]);
    neighbours.answerInspection(snap);
    EXPECT_FALSE(section.loadingMark()->isVisibleTo(&section));

    struct Expect {
        QString name;
        QString detail;
        QString help;
    };
    // The tooltip is the folder's path, else the address, else the name. Paths are compared in
    // canonical form because the temporary directory may lie behind a symbolic link.
    const std::vector<Expect> expected = {
        {u"main"_s, u"Primary · trunk"_s, QDir(root + u"/main"_s).canonicalPath()},
        {u"lib"_s, u"feature/x"_s, QDir(root + u"/lib"_s).canonicalPath()},
        {u"<b>docs</b> & co"_s, u"Folder"_s, QDir(root + u"/docs"_s).canonicalPath()},
        {u"site"_s, u"Website"_s, u"https://example.org"_s},
        {u"hook"_s, u"Integration"_s, u"hook"_s},
    };
    const auto rows = section.rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->facts().name, expected[i].name);
        EXPECT_EQ(rows[i]->detailText(), expected[i].detail) << expected[i].name.toStdString();
        EXPECT_EQ(rows[i]->toolTip(), expected[i].help) << expected[i].name.toStdString();
    }
    // Typed names are never read as markup.
    bool plain = false;
    // One label is enough: it has to carry the raw "<b>" and be set to plain text. With Qt's
    // automatic detection the tag could turn into bold type.
    for (QLabel* l : rows[2]->findChildren<QLabel*>())
        plain = plain || (l->text().contains(u"<b>"_s) && l->textFormat() == Qt::PlainText);
    EXPECT_TRUE(plain);

    // The chat's session names its own primary project.
    const Chat chat = model.conversations().createChat(p.id);
    model.conversations().setOpenChat(chat.id, p.id);
    ChatSessionBinding binding;
    // The session names lib, the second resource, so "Primary" has to move from the first row to
    // the second. The order of the rows stays as it was.
    binding.primaryProjectID = lib.projectID;
    binding.projectPath = root + u"/lib"_s;
    model.conversations().setSession(binding, chat.id);
    // Opening the chat asked for a new read. Its answer brings the branches back, without which
    // the rows could not name them.
    neighbours.answerInspection(snap);
    EXPECT_EQ(section.rows()[0]->detailText(), u"trunk"_s);
    EXPECT_EQ(section.rows()[1]->detailText(), u"Primary · feature/x"_s);
}

TEST_F(ResourcesSectionTest, TheMenuSetsAccessShowsTheFolderAndDisconnects)
{
    const QString folder = makeFolder(makeTempDir(u"menu"_s) + u"/app"_s);
    const ProductResource r = folderResource(model, folder, u"app"_s);
    const Product p = model.products().createProduct(u"P"_s, {r}, {});
    show(p);
    ResourceRow* row = section.rows().at(0);
    // Made without a parent, so the unique_ptr is its owner and the menu does not go away with a
    // row that is replaced or removed while one of its actions runs.
    std::unique_ptr<QMenu> menu(row->makeMenu(nullptr));
    QAction* askFirst = action(menu.get(), u"Ask before editing"_s);
    ASSERT_NE(askFirst, nullptr);
    EXPECT_TRUE(action(menu.get(), u"Can edit"_s)->isChecked());
    askFirst->trigger();
    EXPECT_EQ(model.products().product(p.id)->resources[0].access, ResourceAccess::Source);
    // Fetches the row again on each try, so the check holds whether the section updates the row or
    // puts a new one in its place.
    ASSERT_TRUE(waitFor("the row to follow", [&] { return section.rows().at(0)->lock()->readOnly(); }));

    // A new menu, built from the row as it stands after the change of access.
    menu.reset(section.rows().at(0)->makeMenu(nullptr));
    action(menu.get(), u"Show in Files"_s)->trigger();
    action(menu.get(), u"Open in editor"_s)->trigger();
    EXPECT_EQ(views.revealed, QStringList{QDir(folder).canonicalPath()});
    EXPECT_EQ(views.opened, QStringList{QDir(folder).canonicalPath()});

    QTest::mouseClick(section.addButton(), Qt::LeftButton);
    EXPECT_EQ(views.added, QList<QUuid>{p.id});

    // The change has to reach the model and the section within the trigger, as nothing waits
    // before the checks.
    action(menu.get(), u"Disconnect"_s)->trigger();
    EXPECT_TRUE(model.products().product(p.id)->resources.empty());
    EXPECT_TRUE(section.rows().empty());
    EXPECT_TRUE(section.emptyText()->isVisibleTo(&section));

    // A site has no folder to show.
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = u"site"_s;
    site.kind = ResourceKind::Website;
    model.products().addResource(site, p.id);
    // The added site is now the only row. Its menu leaves out the folder entry but can still
    // disconnect it.
    menu.reset(section.rows().at(0)->makeMenu(nullptr));
    EXPECT_EQ(action(menu.get(), u"Show in Files"_s), nullptr);
    EXPECT_NE(action(menu.get(), u"Disconnect"_s), nullptr);
}

// A folder of six repositories names all six; a seventh adds "and 1 more"; connecting them
// makes each its own resource with the folder's access, drops the folder and moves its chats.
TEST_F(ResourcesSectionTest, TheEnginesScanOfSixThenSevenRepositoriesAndConnectingThem)
{
    // This test has its own inspector and section; the fixture's inspector is never put on screen.
    // They are declared in the order in which they depend on each other, so the section goes first
    // at the end.
    EngineScanNeighbours engine(model);
    ProductInspector real(model, engine);
    ResourcesSection shown(InspectorSectionContext{real, views});
    const QString root = makeTempDir(u"workspace"_s);
    const QString studio = makeFolder(root + u"/studio"_s);
    for (int i = 1; i <= 6; ++i)
        makeRepository(studio + u"/repo%1"_s.arg(i), true);
    // The access is Source and not the default, so that the check on the connected repositories
    // shows it was handed down from the folder.
    const ProductResource folder = folderResource(model, studio, u"studio"_s, ResourceKind::Folder, ResourceAccess::Source);
    const Product p = model.products().createProduct(u"P"_s, {folder}, {});
    const Chat chat = model.conversations().createChat(p.id);
    ChatSessionBinding binding;
    // Ties the chat to the folder that is about to be replaced, with a Claude session already
    // under way.
    binding.primaryProjectID = folder.projectID;
    binding.projectPath = studio;
    binding.claudeSessionID = u"old-session"_s;
    model.conversations().setSession(binding, chat.id);

    model.setRoute(Route::product(p.id));
    real.setOnScreen(true);
    // Two minutes is the upper limit for a real scan by the engine; the wait ends as soon as the
    // row appears.
    ASSERT_TRUE(waitFor("the engine's scan", [&] { return shown.workspaceRows().size() == 1; }, std::chrono::seconds(120)));
    const QStringList six = {u"repo1"_s, u"repo2"_s, u"repo3"_s, u"repo4"_s, u"repo5"_s, u"repo6"_s};
    EXPECT_EQ(shown.workspaceRows()[0]->repositoryLines(), six);
    EXPECT_TRUE(shown.workspaceRows()[0]->explanation().startsWith(u"studio is a folder holding 6 repositories."_s))
        << shown.workspaceRows()[0]->explanation().toStdString();
    EXPECT_FALSE(shown.workspaceRows()[0]->saysIncomplete());

    makeRepository(studio + u"/repo7"_s, true);
    // Leaving the screen and coming back makes the inspector scan again; a new repository on disk
    // is not noticed by itself.
    real.setOnScreen(false);
    real.setOnScreen(true);
    // Seven lines do not mean seven names: they are six names and the line for the rest. The old
    // row has six lines, so the count also tells the new scan's row from the old one.
    ASSERT_TRUE(waitFor("the second scan", [&] {
        return shown.workspaceRows().size() == 1 && shown.workspaceRows()[0]->repositoryLines().size() == 7;
    }, std::chrono::seconds(120)));
    EXPECT_EQ(shown.workspaceRows()[0]->repositoryLines().mid(0, 6), six);
    EXPECT_EQ(shown.workspaceRows()[0]->repositoryLines().last(), u"and 1 more"_s);

    QTest::mouseClick(shown.workspaceRows()[0]->connectButton(), Qt::LeftButton);
    const Product after = *model.products().product(p.id);
    // One folder goes and seven repositories come, so seven and not eight. The one hidden behind
    // "and 1 more" is connected like the others.
    ASSERT_EQ(after.resources.size(), 7u);
    QStringList names;
    for (const ProductResource& r : after.resources) {
        names.append(r.name);
        EXPECT_EQ(r.access, ResourceAccess::Source);
        EXPECT_NE(r.projectID, folder.projectID);
    }
    EXPECT_EQ(names, six + QStringList{u"repo7"_s});
    EXPECT_TRUE(shown.workspaceRows().empty());
    EXPECT_TRUE(real.workspaceFolders().isEmpty());
    ASSERT_FALSE(model.toasts().isEmpty());
    EXPECT_EQ(model.toasts().back().text, u"Connected 7 repositories"_s);
    // The chat's session now points to the first of the new resources, and its Claude session id
    // is gone.
    const auto moved = model.conversations().chat(chat.id)->session;
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->primaryProjectID, after.resources[0].projectID);
    EXPECT_FALSE(moved->claudeSessionID.has_value()) << "the next message starts a new session";
    // Connecting changes the product's list and leaves the folder on disk alone.
    EXPECT_TRUE(QDir(studio).exists());
}

// The panel is empty off product routes and for a product removed while shown; otherwise the
// built sections show by their rules.
TEST(InspectorPanelTest, ShowsTheRoutedProductsSectionsAndNothingElse)
{
    SheetModel app(u"panel"_s);
    AppModel& model = *app.model;
    auto scripted = std::make_unique<ScriptedInspectorNeighbours>();
    // The panel takes over both neighbours, so neither may be used through the moved pointer
    // afterwards.
    InspectorPanel panel(model, std::move(scripted), std::make_unique<RecordingViewNeighbours>());
    panel.resize(292, 600);
    panel.show();
    EXPECT_TRUE(panel.shownSections().empty());
    // The section exists even while it is hidden, so it can be looked up before a product is
    // routed.
    EXPECT_NE(panel.section(Section::Resources), nullptr);

    const Product p = model.products().createProduct(u"P"_s, {}, {});
    model.setRoute(Route::product(p.id));
    EXPECT_EQ(panel.shownSections(), (std::vector<Section>{Section::Resources, Section::Skills}));
    auto* resources = static_cast<ResourcesSection*>(panel.section(Section::Resources));
    EXPECT_TRUE(resources->emptyText()->isVisibleTo(resources));
    // The panel's own grey shows below the sections, not the scroll area's window fill.
    const QColor below = panel.grab().toImage().pixelColor(2, 590);
    // The point is 2 pixels from the left edge and 10 above the bottom of the 600 pixel high
    // panel, so it tells the background only while the sections end above it.
    EXPECT_EQ(below.rgb(), kit::Theme::shared().scheme() == kit::ColorScheme::Dark ? 0xFF272729u : 0xFFE6E6E8u);

    model.products().removeProduct(p.id, kNow);
    EXPECT_TRUE(panel.shownSections().empty());
}

TEST(InspectorTexts, TablesAreComplete)
{
    // The other sections keep tables of their own.
    const QStringList keys = uiTextKeys(u"src/products/inspector/views/resources"_s);
    // An empty list of keys would let the loop below pass without checking a single text.
    ASSERT_GE(keys.size(), 1);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(u":/i18n/products_inspector_views_%1.qm"_s.arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
