/*
 * Drives the form for creating a product or adding folders to one, from the picked folder to the
 * stored result. Added folders go to a neighbours object for scanning; its answers become drafts,
 * notes, expansions or questions, and commit turns the drafts into projects and product resources.
 * With the scripted neighbours a scan stays pending until the test answers it, so the test sets
 * the order of answers. Two tests use the engine's real scan instead and have to wait until
 * scanning() is back at 0. Model, neighbours and form share state, so the form must not outlive
 * the other two.
 */
#include "products/sheet/AddProductForm.h"

#include "SheetTestSupport.h"
#include "core/Navigation.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/sheet/ModelAddProductNeighbours.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Builds the answer a scan gives for a folder of repositories. Each repository is named after the
// last part of its path, so ".../ws/one" becomes "one"; an empty list gives a container with
// nothing in it.
FolderConnection containerOf(const QString& container, const QStringList& repos, bool complete = true)
{
    FolderConnection c;
    c.container = container;
    for (const QString& repo : repos)
        c.folders.push_back({QDir(repo).dirName(), repo});
    c.complete = complete;
    c.kind = WorkspaceScan::Kind::Container;
    return c;
}

// The order is that of the form's list, so comparing the result checks the order of the drafts as
// well as their paths.
QStringList draftPaths(const AddProductForm& form)
{
    QStringList paths;
    for (const DraftResource& draft : form.drafts())
        paths.append(draft.path);
    return paths;
}

// The form is declared last because it is built from the model and the neighbours, and is
// therefore destroyed before them. It sits in a unique_ptr so that a test can close it early,
// while a scan is still pending.
struct FormFixture {
    SheetModel app;
    ScriptedNeighbours neighbours;
    QString root;
    std::unique_ptr<AddProductForm> form;

    FormFixture(const QString& name, ProductSheetMode mode)
        : app(name)
        , root(makeTempDir(name + QStringLiteral("-folders")))
        , form(std::make_unique<AddProductForm>(*app.model, neighbours, std::move(mode)))
    {
    }
    // Creates the folder on disk and returns its path. It has to exist, because the form leaves
    // out paths that are not folders before any scan begins.
    QString folder(const QString& relative) { return makeFolder(root + QStringLiteral("/") + relative); }
};

TEST(AddProductFormTest, KeysNameTheMode)
{
    const QUuid id = QUuid::createUuid();
    // A mode must survive the way to its key and back, including the product id inside an
    // addResource key.
    EXPECT_EQ(AddProductForm::modeFromKey(ProductSheetMode::newProduct().id()), ProductSheetMode::newProduct());
    EXPECT_EQ(AddProductForm::modeFromKey(ProductSheetMode::addResource(id).id()), ProductSheetMode::addResource(id));
    // Rejected keys: empty, the prefix without an id, the prefix with something that is no id, a
    // word in the wrong case, and an unknown prefix. Each must give nullopt rather than fall back
    // to some mode.
    for (const char* bad : {"", "resource-", "resource-nonsense", "New", "product-1"})
        EXPECT_EQ(AddProductForm::modeFromKey(QString::fromUtf8(bad)), std::nullopt) << bad;
}

// What enables the commit button: a scan in flight always holds it back; a new product
// needs a name that is not blank (and no folder), an added resource a draft.
TEST(AddProductFormTest, CommitNeedsWhatTheModeNeeds)
{
    struct Case {
        const char* what;
        bool newProduct;
        const char* name;
        bool withDraft;
        bool scanInFlight;
        bool canAdd;
    };
    const Case cases[] = {
        {"new, nothing", true, "", false, false, false},
        {"new, spaces only", true, "  \n ", false, false, false},
        {"new, a name alone", true, "Lantern", false, false, true},
        {"new, a name while scanning", true, "Lantern", false, true, false},
        {"add, no draft", false, "", false, false, false},
        {"add, a draft", false, "", true, false, true},
        {"add, a draft while scanning", false, "", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel app(QStringLiteral("can-add"));
        // Created in every case but used just by the ones that add to a product.
        const QUuid product = app.model->products().createProduct(QStringLiteral("Harbor"), {}, {}).id;
        ScriptedNeighbours neighbours;
        AddProductForm form(*app.model, neighbours,
                            c.newProduct ? ProductSheetMode::newProduct() : ProductSheetMode::addResource(product));
        const QString root = makeTempDir(QStringLiteral("can-add-folders"));
        if (c.withDraft) {
            const QString a = makeFolder(root + QStringLiteral("/a"));
            form.addFolder(a);
            // Once answered, the scan no longer counts as in flight, so a case with a draft alone
            // differs from one that is still scanning.
            ASSERT_TRUE(neighbours.answerItself(a));
        }
        // Deliberately left unanswered, so scanning stays above 0 while canAdd is checked.
        if (c.scanInFlight)
            form.addFolder(makeFolder(root + QStringLiteral("/b")));
        form.setName(QString::fromUtf8(c.name));
        EXPECT_EQ(form.canAdd(), c.canAdd);
    }
}

// Dropped folders scan side by side and arrive in the order their scans answer; chosen
// folders scan one after another.
TEST(AddProductFormTest, DropsScanTogetherChoicesInTurn)
{
    FormFixture f(QStringLiteral("order"), ProductSheetMode::newProduct());
    const QString a = f.folder(QStringLiteral("alpha"));
    const QString b = f.folder(QStringLiteral("beta"));
    // Both scans are pending at once, and b is answered before a to show that the list follows the
    // answers: {b, a}, not the order of the drop.
    f.form->takeDropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    EXPECT_EQ(f.form->scanning(), 2);
    EXPECT_EQ(f.neighbours.pending.size(), 2u);
    ASSERT_TRUE(f.neighbours.answerItself(b));
    EXPECT_EQ(f.form->scanning(), 1);
    ASSERT_TRUE(f.neighbours.answerItself(a));
    EXPECT_EQ(f.form->scanning(), 0);
    EXPECT_EQ(draftPaths(*f.form), (QStringList{b, a}));

    const QString c = f.folder(QStringLiteral("gamma"));
    const QString d = f.folder(QStringLiteral("delta"));
    // Only c is handed to the neighbours at first. Its answer has to start d at once, since the
    // queue is checked again without running an event loop.
    f.form->takeChosen({c, d});
    ASSERT_EQ(f.neighbours.pending.size(), 1u);
    EXPECT_EQ(f.neighbours.pending.front().path, c);
    ASSERT_TRUE(f.neighbours.answerItself(c));
    ASSERT_EQ(f.neighbours.pending.size(), 1u);
    EXPECT_EQ(f.neighbours.pending.front().path, d);
    ASSERT_TRUE(f.neighbours.answerItself(d));
    // New drafts go after the ones already in the list, so the order of the earlier drop is kept.
    EXPECT_EQ(draftPaths(*f.form), (QStringList{b, a, c, d}));
    EXPECT_EQ(f.form->scanning(), 0);
}

// A folder holding repositories becomes one draft per repository and a note counting the
// new ones; the same path never makes a second draft, and notes stay when drafts go.
TEST(AddProductFormTest, ContainersExpandAndPathsStayUnique)
{
    FormFixture f(QStringLiteral("expand"), ProductSheetMode::newProduct());
    const QString ws = f.folder(QStringLiteral("ws"));
    const QString one = f.folder(QStringLiteral("ws/one"));
    const QString two = f.folder(QStringLiteral("ws/two"));
    // Added on its own first, so that the container scanned next brings in one new draft, not two.
    f.form->addFolder(one);
    ASSERT_TRUE(f.neighbours.answerItself(one));
    f.form->addFolder(ws);
    // Of the two repositories one is already a draft, so the expansion counts 1.
    ASSERT_TRUE(f.neighbours.answer(ws, containerOf(ws, {one, two})));
    f.form->addFolder(ws);
    // The same container again: nothing new, so its count is 0, but it still gets an expansion of
    // its own, and the false passed here must arrive there as complete.
    ASSERT_TRUE(f.neighbours.answer(ws, containerOf(ws, {one, two}, false)));
    const QString empty = f.folder(QStringLiteral("empty"));
    f.form->addFolder(empty);
    ASSERT_TRUE(f.neighbours.answer(empty, containerOf(empty, {})));

    EXPECT_EQ(draftPaths(*f.form), (QStringList{one, two}));
    ASSERT_EQ(f.form->expansions().size(), 3u);
    EXPECT_EQ(f.form->expansions()[0].count, 1) << "one was already in the list";
    EXPECT_EQ(f.form->expansions()[1].count, 0);
    EXPECT_FALSE(f.form->expansions()[1].complete);
    EXPECT_EQ(f.form->expansions()[2].count, 0);
    EXPECT_EQ(f.form->expansions()[2].container, empty);

    // Walks a copy of the list, because removeDraft changes the one the form holds and would
    // invalidate the loop's iterators.
    for (const DraftResource& draft : std::vector<DraftResource>(f.form->drafts()))
        f.form->removeDraft(draft.id);
    EXPECT_TRUE(f.form->drafts().empty());
    EXPECT_EQ(f.form->expansions().size(), 3u);
}

// The name is filled from the first scan only while it is empty, and only for a new product.
TEST(AddProductFormTest, NameIsFilledOnlyWhileEmpty)
{
    struct Case {
        const char* what;
        bool newProduct;
        const char* typed;
        bool container;
        const char* expected;
    };
    const Case cases[] = {
        {"a plain folder", true, "", false, "Lantern App"},
        {"a folder of repositories", true, "", true, "Studio"},
        {"a typed name", true, "Mine", false, "Mine"},
        {"a name of spaces", true, "   ", false, "   "},
        {"adding to a product", false, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel app(QStringLiteral("name"));
        const QUuid product = app.model->products().createProduct(QStringLiteral("Harbor"), {}, {}).id;
        ScriptedNeighbours neighbours;
        AddProductForm form(*app.model, neighbours,
                            c.newProduct ? ProductSheetMode::newProduct() : ProductSheetMode::addResource(product));
        // Set before a folder is added, so the scan's answer meets either an empty name it may
        // fill or a typed one it must leave alone.
        form.setName(QString::fromUtf8(c.typed));
        const QString root = makeTempDir(QStringLiteral("name-folders"));
        const QString studio = makeFolder(root + QStringLiteral("/Studio"));
        // Lies inside Studio so that the same two folders serve both kinds of case: scanned alone
        // it gives "Lantern App", while the container gives its own name, "Studio", and not the
        // repository's.
        const QString app1 = makeFolder(root + QStringLiteral("/Studio/Lantern App"));
        if (c.container) {
            form.addFolder(studio);
            ASSERT_TRUE(neighbours.answer(studio, containerOf(studio, {app1})));
        } else {
            form.addFolder(app1);
            ASSERT_TRUE(neighbours.answerItself(app1));
        }
        // Three spaces stay as they are: for filling, a name counts as empty when it has no
        // characters at all, although the commit button treats a blank one as missing.
        EXPECT_EQ(form.name(), QString::fromUtf8(c.expected));
    }
}

// Only local folders are taken: a file, a folder that is gone and an address elsewhere are
// left out with a word, scan nothing and name nothing; what was in the list stays.
TEST(AddProductFormTest, WhatIsNotAFolderIsLeftOutWithANote)
{
    FormFixture f(QStringLiteral("bad"), ProductSheetMode::newProduct());
    const QString kept = f.folder(QStringLiteral("kept"));
    f.form->addFolder(kept);
    ASSERT_TRUE(f.neighbours.answerItself(kept));
    // The first scan filled the name with "kept". Clearing it makes the later check tell
    // something: a name appearing after the drop could come just from an entry that should have
    // been left out.
    f.form->setName(QString());
    const QString file = f.root + QStringLiteral("/notes.txt");
    writeFile(file, "x");
    const QString gone = f.root + QStringLiteral("/gone");

    // Four entries but three notes: the file is dropped twice and its note is not repeated.
    f.form->takeDropped({QUrl::fromLocalFile(file), QUrl::fromLocalFile(gone), QUrl(QStringLiteral("https://example.com/a")),
                         QUrl::fromLocalFile(file)});
    EXPECT_TRUE(f.neighbours.pending.empty());
    EXPECT_EQ(f.form->scanning(), 0);
    EXPECT_EQ(draftPaths(*f.form), QStringList{kept});
    EXPECT_EQ(f.form->name(), QString());
    ASSERT_EQ(f.form->notes().size(), 3) << f.form->notes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f.form->notes()[0].contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(f.form->notes()[0].contains(QStringLiteral("is a file")));
    EXPECT_TRUE(f.form->notes()[1].contains(QStringLiteral("not there any more")));
    EXPECT_TRUE(f.form->notes()[2].contains(QStringLiteral("example.com")));

    bool chosenDone = false;
    // The missing folder comes first because chosen folders run in turn; if it were waited for,
    // kept would never be scanned. That kept is already a draft does not stop it from being
    // scanned again.
    f.form->takeChosen({gone, kept});
    ASSERT_EQ(f.neighbours.pending.size(), 1u) << "a chosen folder that is gone does not stop the next";
    chosenDone = f.neighbours.answerItself(kept);
    EXPECT_TRUE(chosenDone);
}

// The kind of a draft: a folder when nothing tells what project it holds, else a repository.
TEST(AddProductFormTest, DraftKindFollowsTheProjectKind)
{
    FormFixture f(QStringLiteral("kind"), ProductSheetMode::newProduct());
    const QString web = f.folder(QStringLiteral("web"));
    const QString notes = f.folder(QStringLiteral("notes"));
    // The other folder gets no entry, so the neighbours know no project kind for it and its draft
    // should become a plain Folder.
    f.neighbours.kinds.insert(web, ProjectKind::WebFrontend);
    f.form->takeDropped({QUrl::fromLocalFile(web), QUrl::fromLocalFile(notes)});
    ASSERT_TRUE(f.neighbours.answerItself(web));
    ASSERT_TRUE(f.neighbours.answerItself(notes));
    ASSERT_EQ(f.form->drafts().size(), 2u);
    EXPECT_EQ(f.form->drafts()[0].kind, ResourceKind::Repository);
    EXPECT_EQ(f.form->drafts()[1].kind, ResourceKind::Folder);
    // Workspace is the access a new draft starts with; tests that need another one have to set it.
    EXPECT_EQ(f.form->drafts()[0].access, ResourceAccess::Workspace);
}

// A scan that answers after the sheet closed changes nothing.
TEST(AddProductFormTest, AnAnswerAfterClosingIsDropped)
{
    FormFixture f(QStringLiteral("closed"), ProductSheetMode::newProduct());
    const QString a = f.folder(QStringLiteral("a"));
    f.form->addFolder(a);
    // Destroys the form while its scan is pending. The answer on the next line must not reach into
    // the dead form, so the callback may not rely on the form still being there.
    f.form.reset();
    EXPECT_TRUE(f.neighbours.answerItself(a));
    EXPECT_TRUE(f.app.model->products().products().empty());
}

// "Create product": every draft registered (an existing project reused) and connected in
// list order with its access, the name and brief as typed, the new product opened, its
// removed chats brought back, and no notice.
TEST(AddProductFormTest, CreatingStoresEverythingAndOpensTheProduct)
{
    FormFixture f(QStringLiteral("create"), ProductSheetMode::newProduct());
    const QString a = f.folder(QStringLiteral("app"));
    const QString b = f.folder(QStringLiteral("site"));
    // Registered before the form sees it. Commit has to find it by path and reuse it, which is why
    // two projects are expected at the end and not three.
    const Project existing = f.app.model->projects().addProject(b);
    f.form->takeDropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    ASSERT_TRUE(f.neighbours.answerItself(a));
    ASSERT_TRUE(f.neighbours.answerItself(b));
    // Changes one draft and leaves the other at Workspace, so the stored resources show whether
    // access is kept per draft.
    f.form->setAccess(f.form->drafts()[1].id, ResourceAccess::Source);
    // Name and brief are treated differently: commit stores the name trimmed to "Lantern", but
    // keeps the brief's leading space and line break.
    f.form->setName(QStringLiteral("  Lantern "));
    f.form->setBrief(QStringLiteral(" For night walks\n"));

    const AddProductForm::Outcome outcome = f.form->commit();
    ASSERT_EQ(outcome.kind, AddProductForm::Outcome::Kind::Created);
    ASSERT_EQ(f.app.model->products().products().size(), 1u);
    const Product product = f.app.model->products().products().front();
    EXPECT_EQ(product.name, QStringLiteral("Lantern"));
    EXPECT_EQ(product.brief, QStringLiteral(" For night walks\n"));
    ASSERT_EQ(product.resources.size(), 2u);
    EXPECT_EQ(product.resources[0].name, QStringLiteral("app"));
    EXPECT_EQ(product.resources[0].access, ResourceAccess::Workspace);
    EXPECT_EQ(product.resources[1].access, ResourceAccess::Source);
    EXPECT_EQ(product.resources[1].projectID, existing.id);
    EXPECT_EQ(product.resources[1].urlString, std::nullopt);
    EXPECT_TRUE(product.resources[1].note.isEmpty());
    EXPECT_EQ(f.app.model->projects().projects().size(), 2u);
    EXPECT_EQ(f.app.model->projects().project(*product.resources[0].projectID)->path, a);
    // The reused project is refreshed too, not just the newly registered one, and in the order of
    // the list.
    EXPECT_EQ(f.neighbours.refreshed, (QStringList{a, b}));
    EXPECT_EQ(f.neighbours.restored, std::vector<QUuid>{product.id});
    EXPECT_EQ(f.app.model->route(), Route::product(product.id));
    EXPECT_TRUE(f.app.model->toasts().isEmpty());
}

// "Add": a folder the product already has keeps its access and takes the new name; the
// others are appended; a success notice names the product and the screen stays.
TEST(AddProductFormTest, AddingKeepsExistingAccessAndTellsIt)
{
    FormFixture f(QStringLiteral("add"), ProductSheetMode::newProduct());
    const QString a = f.folder(QStringLiteral("app"));
    const QString b = f.folder(QStringLiteral("api"));
    const Project project = f.app.model->projects().addProject(a);
    // Differs from what a fresh draft of the same folder would bring: another name, and Source
    // instead of Workspace. That makes it visible which fields adding replaces and which it keeps.
    ProductResource old;
    old.id = QUuid::createUuid();
    old.name = QStringLiteral("old name");
    old.kind = ResourceKind::Folder;
    old.access = ResourceAccess::Source;
    old.projectID = project.id;
    // The name contains markup so that the title and the notice can be checked for giving it back
    // unchanged, neither escaped nor stripped.
    const Product harbor = f.app.model->products().createProduct(QStringLiteral("Harbor & <b>Co</b>"), {old}, {});
    const Route before = f.app.model->route();
    // A second form on the fixture's model and neighbours, since the fixture's own form was made
    // for a new product before harbor existed. The fixture's form stays unused here.
    AddProductForm form(*f.app.model, f.neighbours, ProductSheetMode::addResource(harbor.id));
    EXPECT_EQ(form.title(), QStringLiteral("Add to Harbor & <b>Co</b>"));
    form.takeDropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // Names the folder "App" while its directory is "app", so the new name after commit can be
    // traced to the scan and not to the path.
    ASSERT_TRUE(f.neighbours.answer(a, {std::nullopt, {{QStringLiteral("App"), a}}, true, WorkspaceScan::Kind::Repo, {}}));
    ASSERT_TRUE(f.neighbours.answerItself(b));
    EXPECT_EQ(form.name(), QString());
    ASSERT_FALSE(form.notes().isEmpty());
    EXPECT_TRUE(form.notes().front().contains(QStringLiteral("keeps the access"))) << form.notes().front().toStdString();

    ASSERT_EQ(form.commit().kind, AddProductForm::Outcome::Kind::Added);
    const Product after = *f.app.model->products().product(harbor.id);
    // Two resources, not three: the folder already connected is updated in its place with its old
    // id, and the other one is appended.
    ASSERT_EQ(after.resources.size(), 2u);
    EXPECT_EQ(after.resources[0].id, old.id);
    EXPECT_EQ(after.resources[0].name, QStringLiteral("App"));
    EXPECT_EQ(after.resources[0].access, ResourceAccess::Source);
    EXPECT_EQ(after.resources[1].name, QStringLiteral("api"));
    // The project of the first folder is reused, so only the second folder registers a new one.
    EXPECT_EQ(f.app.model->projects().projects().size(), 2u);
    ASSERT_EQ(f.app.model->toasts().size(), 1);
    EXPECT_EQ(f.app.model->toasts().front().text, QStringLiteral("Connected to Harbor & <b>Co</b>"));
    EXPECT_EQ(f.app.model->toasts().front().kind, ToastMessage::Kind::Success);
    EXPECT_EQ(f.app.model->route(), before);
    EXPECT_EQ(f.neighbours.restored, std::vector<QUuid>{harbor.id});
}

// A folder of another product is connected too, and the user is told where else it is.
TEST(AddProductFormTest, AFolderOfAnotherProductIsNamed)
{
    FormFixture f(QStringLiteral("owned"), ProductSheetMode::newProduct());
    const QString a = f.folder(QStringLiteral("shared"));
    ProductResource r;
    r.id = QUuid::createUuid();
    r.name = QStringLiteral("shared");
    // The resource points to a project with this folder's path. That link is how the form can tell
    // that the folder already belongs to another product.
    r.projectID = f.app.model->projects().addProject(a).id;
    f.app.model->products().createProduct(QStringLiteral("Other"), {r}, {});
    f.form->addFolder(a);
    ASSERT_TRUE(f.neighbours.answerItself(a));
    ASSERT_EQ(f.form->notes().size(), 1);
    EXPECT_EQ(f.form->notes().front(), QStringLiteral("“shared” is already part of “Other”; it will belong to both."));
    // The note informs but does not block: the folder is still in the list and can be committed.
    EXPECT_EQ(f.form->drafts().size(), 1u);
}

// Nothing is stored when the product to add to is gone or a draft's folder went away; the
// drafts stay so the user can act.
TEST(AddProductFormTest, ACommitThatCannotBeDoneStoresNothing)
{
    // Each pass breaks one precondition after the scans were answered, so the drafts are already
    // in the list and commit itself has to notice.
    for (const bool productGone : {true, false}) {
        SCOPED_TRACE(productGone ? "product gone" : "folder gone");
        FormFixture f(QStringLiteral("refuse"), ProductSheetMode::newProduct());
        const Product harbor = f.app.model->products().createProduct(QStringLiteral("Harbor"), {}, {});
        AddProductForm form(*f.app.model, f.neighbours, ProductSheetMode::addResource(harbor.id));
        const QString a = f.folder(QStringLiteral("a"));
        const QString b = f.folder(QStringLiteral("b"));
        form.takeDropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        ASSERT_TRUE(f.neighbours.answerItself(a));
        ASSERT_TRUE(f.neighbours.answerItself(b));
        if (productGone)
            f.app.model->products().removeProduct(harbor.id, kNow);
        else
            ASSERT_TRUE(orvane::test::removeTree(b));

        EXPECT_EQ(form.commit().kind, AddProductForm::Outcome::Kind::Refused);
        // The refusal names what is in the way: the product by its name, or the folder by a path
        // whose end is "/b" before the closing quote.
        EXPECT_TRUE(form.refusal().contains(productGone ? QStringLiteral("“Harbor” is no longer there") : QStringLiteral("/b”")))
            << form.refusal().toStdString();
        // Folder a comes first in the list and is still there, yet it is not registered either.
        // Commit therefore has to check all drafts before it stores the first one.
        EXPECT_TRUE(f.app.model->projects().projects().empty());
        EXPECT_EQ(f.app.model->products().products().size(), productGone ? 0u : 1u);
        if (!productGone) {
            EXPECT_TRUE(f.app.model->products().products().front().resources.empty());
        }
        // Both drafts survive the refusal, including the one whose folder is gone, so the user
        // decides what to remove.
        EXPECT_EQ(form.drafts().size(), 2u);
        EXPECT_TRUE(f.app.model->toasts().isEmpty());
    }
}

// Through the engine's own scan: a folder of two repositories, one without any commit,
// becomes two drafts and a note, and both are connected; a removed product that used one
// of them gives its chats to the new product.
TEST(AddProductFormTest, TheEnginesScanAndRemovedChats)
{
    SheetModel app(QStringLiteral("engine"));
    const QString root = makeTempDir(QStringLiteral("engine-folders"));
    const QString studio = makeFolder(root + QStringLiteral("/studio"));
    const QString web = makeRepository(studio + QStringLiteral("/web"), true);
    // Made without a commit, to show that a repository with no history yet is still found and
    // connected.
    const QString fresh = makeRepository(studio + QStringLiteral("/fresh"), false);

    ProductResource r;
    r.id = QUuid::createUuid();
    r.name = QStringLiteral("web");
    r.projectID = app.model->projects().addProject(web).id;
    const Product old = app.model->products().createProduct(QStringLiteral("Old"), {r}, {});
    // The chat has to be created before the product is removed: it is the removal that leaves it
    // behind for a later product to bring back.
    const Chat chat = app.model->conversations().createChat(old.id);
    app.model->products().removeProduct(old.id, kNow);

    // The model's neighbours, with the scan asked of the engine folder of this source tree.
    struct EngineNeighbours final : AddProductNeighbours {
        explicit EngineNeighbours(AppModel& model) : inner(model) {}
        void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
        {
            // The engine is taken from the source tree named by ORVANE_SOURCE_DIR. Without that
            // variable the path would shrink to "/resources/engine" and the scan would look in the
            // wrong place.
            WorkspaceScan::scan(path, qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"), context,
                                std::move(done));
        }
        // This and the calls below go to the model's own neighbours, so the project kinds, the
        // refresh and the restored chats are the real ones and only the scan is replaced.
        ProjectKind folderKind(const QString& path) const override { return inner.folderKind(path); }
        void refreshProject(const Project& project) override { inner.refreshProject(project); }
        void restoreRemovedChats(const Product& product) override { inner.restoreRemovedChats(product); }
        ModelAddProductNeighbours inner;
    } neighbours(*app.model);

    AddProductForm form(*app.model, neighbours, ProductSheetMode::newProduct());
    form.takeDropped({QUrl::fromLocalFile(studio)});
    // The count rises before takeDropped returns, so this wait cannot succeed before the scan has
    // begun; it ends when the engine's answer has been taken in.
    ASSERT_TRUE(waitFor("the engine's scan", [&] { return form.scanning() == 0; }));
    // The order is the one in which the scan lists the repositories, not the one in which they
    // were made above.
    EXPECT_EQ(draftPaths(form), (QStringList{fresh, web}));
    ASSERT_EQ(form.expansions().size(), 1u);
    EXPECT_EQ(form.expansions().front().count, 2);
    EXPECT_TRUE(form.expansions().front().complete);
    EXPECT_EQ(form.name(), QStringLiteral("studio"));

    ASSERT_EQ(form.commit().kind, AddProductForm::Outcome::Kind::Created);
    const Product made = app.model->products().products().back();
    EXPECT_EQ(made.resources.size(), 2u);
    // Bringing the chats back also takes the old product off the removed list. The chat keeps its
    // id and now points to the new product.
    EXPECT_TRUE(app.model->products().removed().empty());
    ASSERT_TRUE(app.model->conversations().chat(chat.id).has_value());
    EXPECT_EQ(app.model->conversations().chat(chat.id)->productID, made.id);
}

// The home folder, chosen by a slip or on purpose, is neither connected nor walked through:
// the sheet asks, in the interface language. Asked to, the engine looks through all of it
// and each repository it holds comes in; left out, nothing does.
TEST(AddProductFormTest, TheHomeFolderAsksBeforeItIsLookedThrough)
{
    SheetModel app(QStringLiteral("form-home"));
    const QString home = QDir::homePath();
    // Gives the walk one repository to find, two levels below the home folder.
    const QString shop = makeRepository(home + QStringLiteral("/projects/shop"), false);
    struct EngineNeighbours final : AddProductNeighbours {
        explicit EngineNeighbours(AppModel& model) : inner(model) {}
        QString engine = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine");
        void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
        {
            // The ordinary scan: no walk is requested here, so for the home folder the form gets
            // an answer it has to turn into a question.
            WorkspaceScan::scan(path, engine, context, std::move(done));
        }
        void walkFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
        {
            // Counts requests for a walk as they are made, so a walk begun too early shows even if
            // its answer has not arrived.
            ++walks;
            WorkspaceScan::scan(path, engine, context, std::move(done), WorkspaceScan::Walk::Yes);
        }
        ProjectKind folderKind(const QString& path) const override { return inner.folderKind(path); }
        void refreshProject(const Project& project) override { inner.refreshProject(project); }
        void restoreRemovedChats(const Product& product) override { inner.restoreRemovedChats(product); }
        ModelAddProductNeighbours inner;
        int walks = 0;
    } neighbours(*app.model);

    // The order of the passes matters: the neighbours and their walk count are shared, and both
    // checks for 0 walks would fail in the second pass if the pass that walks came first.
    for (bool look : {false, true}) {
        SCOPED_TRACE(look);
        AddProductForm form(*app.model, neighbours, ProductSheetMode::newProduct());
        form.addFolder(home);
        ASSERT_TRUE(waitFor("the engine's scan", [&] { return form.scanning() == 0; }));
        EXPECT_TRUE(form.drafts().empty()) << "the home itself was connected";
        ASSERT_EQ(form.questions().size(), 1u);
        EXPECT_EQ(form.questions().front().text,
                  QStringLiteral("“~” is your home folder. Look through all of it for repositories to connect?"));
        EXPECT_FALSE(form.canAdd());
        EXPECT_EQ(neighbours.walks, 0) << "walked before the user said";
        // Copied out of the list, because answering a question removes it and a reference into the
        // list would no longer be valid.
        const QUuid asked = form.questions().front().id;
        if (look) {
            form.lookThrough(asked);
            // The walk raises the scanning count again, so the wait is the same as for the first
            // scan.
            ASSERT_TRUE(waitFor("the walk", [&] { return form.scanning() == 0; }));
            EXPECT_EQ(neighbours.walks, 1);
            // What comes in is the repository that was found; the home folder itself does not
            // become a draft even after the user agreed.
            EXPECT_EQ(draftPaths(form), QStringList{shop});
        } else {
            // Declining has to finish at once: no wait follows, the question is gone and no walk
            // was requested.
            form.leaveOut(asked);
            EXPECT_TRUE(form.drafts().empty());
            EXPECT_EQ(neighbours.walks, 0);
        }
        EXPECT_TRUE(form.questions().empty());
    }
}

// The root and the home's standard folders ask too, each in its own words; a walk that finds
// nothing, or an engine that cannot walk, leaves the folder out with a word, never in.
TEST(AddProductFormTest, FoldersOfBelongingsAreNeverConnectedThemselves)
{
    SheetModel app(QStringLiteral("form-belongings"));
    ScriptedNeighbours neighbours;
    AddProductForm form(*app.model, neighbours, ProductSheetMode::newProduct());
    // Made under the home folder because the question depends on the place: the text shortens the
    // path to "~/Downloads".
    const QString downloads = makeFolder(QDir::homePath() + QStringLiteral("/Downloads"));
    // The answer lists the folder itself as connectable, as a plain folder's answer would. It is
    // the kind Storage that has to turn it into a question instead of a draft.
    const FolderConnection root{std::nullopt, {{QStringLiteral("/"), QStringLiteral("/")}}, true, WorkspaceScan::Kind::Storage,
                                QStringLiteral("This is the root of the file system.")};
    const FolderConnection own{std::nullopt, {{QStringLiteral("Downloads"), downloads}}, true, WorkspaceScan::Kind::Storage, {}};
    // Both folders are added before either is answered, so two questions stand open together and
    // their order can be checked.
    form.addFolder(QStringLiteral("/"));
    form.addFolder(downloads);
    ASSERT_TRUE(neighbours.answer(QStringLiteral("/"), root));
    ASSERT_TRUE(neighbours.answer(downloads, own));
    ASSERT_EQ(form.questions().size(), 2u);
    EXPECT_EQ(form.questions()[0].text, QStringLiteral("“/” is the whole disk. Look through all of it for repositories to connect?"));
    EXPECT_EQ(form.questions()[1].text, QStringLiteral("“~/Downloads” holds your own files rather than a project. Look "
                                                       "through it for repositories to connect?"));
    // A folder that is still being asked about must not name the product, unlike an ordinary
    // scanned folder.
    EXPECT_TRUE(form.name().isEmpty());

    form.lookThrough(form.questions()[0].id);
    // Index 0 again on purpose: the first call removed its question, so the one for Downloads has
    // moved up. The order of walked confirms that each folder was walked once.
    form.lookThrough(form.questions()[0].id);
    ASSERT_EQ(neighbours.walked, (QStringList{QStringLiteral("/"), downloads}));
    // An engine too old to walk answers as a failed scan; one that found nothing says so.
    ASSERT_TRUE(neighbours.answer(QStringLiteral("/"), {std::nullopt, {{QStringLiteral("/"), QStringLiteral("/")}}, false,
                                                        WorkspaceScan::Kind::Unknown, QStringLiteral("The folder scan failed.")}));
    // The walk hands back the folder itself as a plain one. From an ordinary scan that would make
    // a draft, but after a question it means that nothing was found.
    ASSERT_TRUE(neighbours.answer(downloads, {std::nullopt, {{QStringLiteral("Downloads"), downloads}}, true,
                                              WorkspaceScan::Kind::Plain, {}}));
    EXPECT_TRUE(form.drafts().empty());
    EXPECT_EQ(form.notes(), (QStringList{QStringLiteral("“/” could not be looked through, so it was left out."),
                                         QStringLiteral("No repositories were found in “~/Downloads”.")}));
    // The failed walk has to lower the count as well; otherwise the commit button would stay held
    // back for good.
    EXPECT_EQ(form.scanning(), 0);
}

} // namespace
} // namespace orvane::test
