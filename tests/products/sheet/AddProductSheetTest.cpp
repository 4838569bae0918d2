#include "products/views/sheet/AddProductSheet.h"

#include "products/views/sheet/AddProductParts.h"

#include "SheetTestSupport.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/sheet/AddProductForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The folders "Choose folders…" hands over, without a dialog.
class ListedChooser final : public FolderChooser {
public:
    explicit ListedChooser(QStringList folders) : m_folders(std::move(folders)) {}
    // Hands over the same list on each call and ignores the parent widget, so a click on the
    // choose button never blocks on a modal window.
    QStringList chooseFolders(QWidget*) override { return m_folders; }

private:
    QStringList m_folders;
};

// The sheet in a dialog, as the shell presents it.
struct SheetOnScreen {
    // Declared before the dialog because members are destroyed in reverse order: the dialog takes
    // the sheet with it while the model the sheet was given is still alive.
    SheetModel app;
    // Not owned here. The object was moved into the sheet, so this pointer is good only as long as
    // the sheet lives.
    ScriptedNeighbours* neighbours;
    QDialog dialog;
    // A child of the dialog, which deletes it; the fixture must not.
    AddProductSheet* sheet;
    QString root;

    // For modes that need nothing from the model. The fixed mode is wrapped in a function that
    // ignores its argument, so both constructors share one body.
    SheetOnScreen(const QString& name, ProductSheetMode mode, QStringList chosen = {})
        : SheetOnScreen(name, [mode](AppModel&) { return mode; }, std::move(chosen))
    {
    }
    // The mode made once the model exists (a product to add to).
    SheetOnScreen(const QString& name, const std::function<ProductSheetMode(AppModel&)>& modeFor, QStringList chosen = {})
        : app(name)
        , root(makeTempDir(name + QStringLiteral("-folders")))
    {
        // Runs before the sheet exists, so whatever the callback stores, such as a product to add
        // to, is already in the model when the sheet is built.
        const ProductSheetMode mode = modeFor(*app.model);
        auto owned = std::make_unique<ScriptedNeighbours>();
        // The raw pointer is taken before ownership moves on the way into the sheet; afterwards
        // the unique_ptr is empty.
        neighbours = owned.get();
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        sheet = new AddProductSheet(*app.model, std::move(owned), std::move(mode),
                                    std::make_unique<ListedChooser>(std::move(chosen)), &dialog);
        layout->addWidget(sheet);
        dialog.show();
        // Keyboard focus goes to a widget of the active window, and the tests that wait for the
        // name field's focus depend on that.
        dialog.activateWindow();
    }
    // Gives null when no descendant has both the type and the object name. Tests rely on this to
    // show that a part is absent, so an object name changed in the sheet must change here too.
    template <class W> W* find(const char* name) const { return sheet->findChild<W*>(QString::fromLatin1(name)); }
    QWidget* commit() const { return find<QWidget>("addProduct.commit"); }
    QString folder(const QString& relative) { return makeFolder(root + QStringLiteral("/") + relative); }

    // Drags the folders over the drop zone and lets go, as the desktop does.
    void drop(const QList<QUrl>& urls)
    {
        QWidget* zone = find<QWidget>("addProduct.dropZone");
        // May live on the stack because sendEvent delivers at once: both handlers have returned
        // before the data goes away.
        QMimeData data;
        data.setUrls(urls);
        const QPointF at(zone->width() / 2.0, zone->height() / 2.0);
        // The enter event comes first because Qt offers a drop only to a widget that accepted the
        // drag. Checking the acceptance here keeps the drop below from passing on a zone that
        // would have refused it.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &dropped);
    }
};

// Searches the whole subtree. With no match the list is empty, so comparing it with an expected
// list checks the number of labels as well as their wording.
QStringList labelTexts(const QWidget& root, const char* name)
{
    QStringList texts;
    for (const QLabel* l : root.findChildren<QLabel*>(QString::fromLatin1(name)))
        texts.append(l->text());
    return texts;
}

// A new product: typing a name enables "Create product", Ctrl+Return creates and opens it
// and closes the sheet.
TEST(AddProductSheetTest, ANameCreatesTheProductFromTheKeyboard)
{
    SheetOnScreen s(QStringLiteral("sheet-new"), ProductSheetMode::newProduct());
    EXPECT_EQ(s.find<QLabel>("addProduct.title")->text(), QStringLiteral("Add a product"));
    ASSERT_NE(s.find<QLabel>("addProduct.footerNote"), nullptr);
    EXPECT_FALSE(s.commit()->isEnabled());
    auto* name = s.find<QLineEdit>("addProduct.name");
    // Focus arrives through the event loop after the window is shown, so it is waited for rather
    // than read at once.
    ASSERT_TRUE(waitFor("the name field's focus", [&] { return name->hasFocus(); }));
    // A name of spaces alone counts as no name, so the button must stay disabled.
    QTest::keyClicks(name, QStringLiteral("   "));
    EXPECT_FALSE(s.commit()->isEnabled());
    // Drops the three spaces, so the stored name compared below is exactly what is typed next.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Lantern"));
    QTest::keyClicks(s.find<QPlainTextEdit>("addProduct.brief"), QStringLiteral("Night walks"));
    EXPECT_TRUE(s.commit()->isEnabled());
    // Sent to the name field, not to the button, to show that the shortcut works while the user is
    // still typing.
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    // Asserted rather than expected, because front() on an empty list would be undefined.
    ASSERT_EQ(s.app.model->products().products().size(), 1u);
    const Product made = s.app.model->products().products().front();
    EXPECT_EQ(made.name, QStringLiteral("Lantern"));
    EXPECT_EQ(made.brief, QStringLiteral("Night walks"));
    EXPECT_EQ(s.app.model->route(), Route::product(made.id));
    EXPECT_FALSE(s.dialog.isVisible());
}

// Tab walks the sheet's controls only, each heard by a name, in English and Ukrainian: no
// stop on a part of the layout that says nothing.
TEST(AddProductSheetTest, TabStopsOnlyAtNamedControls)
{
    for (const char* language : {"en", "uk"}) {
        QTranslator table;
        if (std::string(language) == "uk") {
            ASSERT_TRUE(table.load(QStringLiteral(":/i18n/products_views_uk.qm")));
            // Installed before the sheet is built, so texts looked up during construction come out
            // in Ukrainian. The table is declared before the sheet and therefore outlives it.
            QCoreApplication::installTranslator(&table);
        }
        SheetOnScreen s(QStringLiteral("sheet-tab"), ProductSheetMode::newProduct());
        auto* name = s.find<QLineEdit>("addProduct.name");
        ASSERT_TRUE(waitFor("the name field's focus", [&] { return name->hasFocus(); }));
        QTest::keyClicks(name, QStringLiteral("Lantern"));
        // A folder's row among them, with its access menu and its remove button.
        const QString folder = s.folder(QStringLiteral("app"));
        s.drop({QUrl::fromLocalFile(folder)});
        // The row exists only after the scan is answered; without this the walk would miss the
        // access menu and the remove button.
        ASSERT_TRUE(s.neighbours->answerItself(folder));
        ASSERT_EQ(s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft")).size(), 1);
        name->setFocus();
        ASSERT_TRUE(waitFor("the name field's focus again", [&] { return name->hasFocus(); }));
        QStringList stops;
        // The bound ends the walk if Tab never returns to the name field, for example when focus
        // is stuck on one control. The check after the loop then fails and prints the stops
        // passed.
        for (int i = 0; i < 20; ++i) {
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(now);
            ASSERT_NE(face, nullptr);
            // The accessible name is what a screen reader announces, so an empty one means a stop
            // where the user hears nothing.
            const QString heard = face->text(QAccessible::Name);
            stops << now->metaObject()->className() + QStringLiteral(" ") + now->objectName() + QStringLiteral(": ") + heard;
            EXPECT_FALSE(heard.trimmed().isEmpty()) << language << " " << stops.last().toStdString();
            // A menu whose name equals its value would be heard as its current choice, with no
            // hint of what the choice is about.
            if (qobject_cast<QComboBox*>(now))
                EXPECT_NE(heard, face->text(QAccessible::Value)) << "a menu is heard by what it chooses: " << stops.last().toStdString();
            QTest::keyClick(now, Qt::Key_Tab);
            if (QApplication::focusWidget() == name)
                break;
        }
        EXPECT_EQ(QApplication::focusWidget(), name) << "the walk comes round: " << stops.join(u" | ").toStdString();
        // Ends the Ukrainian pass for the process. In the English pass nothing was installed and
        // the call has no effect.
        QCoreApplication::removeTranslator(&table);
    }
}

// Escape and Cancel close the sheet and store nothing, whatever was typed or dropped.
TEST(AddProductSheetTest, EscapeAndCancelStoreNothing)
{
    for (const bool escape : {true, false}) {
        SheetOnScreen s(QStringLiteral("sheet-escape"), ProductSheetMode::newProduct());
        const QString a = s.folder(QStringLiteral("a"));
        s.drop({QUrl::fromLocalFile(a)});
        // With the scan answered the sheet holds a finished draft, so the empty stores below show
        // that closing discarded it, not that there was nothing to store.
        ASSERT_TRUE(s.neighbours->answerItself(a));
        if (escape)
            QTest::keyClick(s.find<QLineEdit>("addProduct.name"), Qt::Key_Escape);
        else
            QTest::mouseClick(s.find<QWidget>("addProduct.cancel"), Qt::LeftButton);
        EXPECT_FALSE(s.dialog.isVisible());
        EXPECT_TRUE(s.app.model->products().products().empty());
        EXPECT_TRUE(s.app.model->projects().projects().empty());
    }
}

// Adding to a product: no name, brief or footer note; a dropped folder shows as a row whose
// path starts with "~" inside the home folder; the commit waits for the scan; the access
// chosen in the row is the one stored; names are shown as typed.
TEST(AddProductSheetTest, DroppedFoldersBecomeRowsWithTheirAccess)
{
    // Declared before the fixture because the callback fills it by reference while the fixture is
    // being constructed.
    QUuid target;
    SheetOnScreen sheet(QStringLiteral("sheet-add"), [&target](AppModel& model) {
        // The name carries tags and an ampersand on purpose: a label that guessed its format would
        // show bold text and swallow the tags.
        target = model.products().createProduct(QStringLiteral("<b>Harbor</b> & Co"), {}, {}).id;
        return ProductSheetMode::addResource(target);
    });
    auto* title = sheet.find<QLabel>("addProduct.title");
    EXPECT_EQ(title->text(), QStringLiteral("Add to <b>Harbor</b> & Co"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // In this mode the fields are not created at all, rather than hidden, so the lookups give
    // null.
    EXPECT_EQ(sheet.find<QLineEdit>("addProduct.name"), nullptr);
    EXPECT_EQ(sheet.find<QPlainTextEdit>("addProduct.brief"), nullptr);
    EXPECT_EQ(sheet.find<QLabel>("addProduct.footerNote"), nullptr);
    EXPECT_FALSE(sheet.commit()->isEnabled());

    const QString home = makeFolder(sheet.root + QStringLiteral("/home"));
    const QByteArray oldHome = qgetenv("HOME");
    // Set before the drop because the row's path is shortened against HOME; it is put back once
    // the tooltip has been read.
    qputenv("HOME", home.toUtf8());
    const QString inside = makeFolder(home + QStringLiteral("/code/app"));
    sheet.drop({QUrl::fromLocalFile(inside)});
    // Between the drop and the answer the sheet shows that it is scanning and keeps the commit
    // disabled; the answer turns both around.
    EXPECT_TRUE(sheet.find<QWidget>("addProduct.scanning")->isVisible());
    EXPECT_FALSE(sheet.commit()->isEnabled());
    ASSERT_TRUE(sheet.neighbours->answerItself(inside));
    EXPECT_FALSE(sheet.find<QWidget>("addProduct.scanning")->isVisible());
    EXPECT_TRUE(sheet.commit()->isEnabled());
    const auto rows = sheet.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(labelTexts(*rows.front(), "addProduct.draftName"), QStringList{QStringLiteral("app")});
    EXPECT_EQ(rows.front()->findChild<QWidget*>(QStringLiteral("addProduct.draftPath"))->toolTip(), QStringLiteral("~/code/app"));
    qputenv("HOME", oldHome);

    auto* access = rows.front()->findChild<QComboBox*>(QStringLiteral("addProduct.access"));
    ASSERT_EQ(access->count(), 2);
    EXPECT_EQ(access->itemText(0), QStringLiteral("Can edit"));
    EXPECT_EQ(access->itemText(1), QStringLiteral("Ask before editing"));
    access->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the signal is sent by hand to stand for the click.
    emit access->activated(1);
    QTest::mouseClick(sheet.commit(), Qt::LeftButton);
    // Read again from the store after the click, since the check is about what was saved and not
    // about what the row shows.
    const Product after = *sheet.app.model->products().product(target);
    ASSERT_EQ(after.resources.size(), 1u);
    // The second entry, "Ask before editing", is stored as Source.
    EXPECT_EQ(after.resources.front().access, ResourceAccess::Source);
    ASSERT_EQ(sheet.app.model->toasts().size(), 1);
    EXPECT_EQ(sheet.app.model->toasts().front().text, QStringLiteral("Connected to <b>Harbor</b> & Co"));
    EXPECT_FALSE(sheet.dialog.isVisible());
}
// A folder of repositories shows its note (and the warning when the look was not whole);
// the remove button takes a row away and the note stays; a dropped file is named as left out.
TEST(AddProductSheetTest, NotesTellWhatWasExpandedAndWhatWasLeftOut)
{
    SheetOnScreen s(QStringLiteral("sheet-notes"), ProductSheetMode::newProduct());
    const QString ws = s.folder(QStringLiteral("studio"));
    const QString one = s.folder(QStringLiteral("studio/one"));
    const QString two = s.folder(QStringLiteral("studio/two"));
    const QString file = s.root + QStringLiteral("/photo.png");
    writeFile(file, "png");
    s.drop({QUrl::fromLocalFile(ws), QUrl::fromLocalFile(file)});
    // Two repositories inside one container, so the note must say 2. The false marks the look as
    // not whole, which brings the single warning checked below.
    FolderConnection c{ws, {{QStringLiteral("one"), one}, {QStringLiteral("two"), two}}, false, WorkspaceScan::Kind::Container, {}};
    ASSERT_TRUE(s.neighbours->answer(ws, c));

    EXPECT_EQ(labelTexts(*s.sheet, "addProduct.expansionText"),
              QStringList{QStringLiteral("studio holds 2 repositories — connected each one on its own.")});
    EXPECT_EQ(labelTexts(*s.sheet, "addProduct.expansionWarning").size(), 1);
    const QStringList notes = labelTexts(*s.sheet, "addProduct.note");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.front().contains(QStringLiteral("photo.png"))) << notes.front().toStdString();
    // Nobody typed a name here: the sheet took it from the dropped folder, not from the
    // repositories found inside.
    EXPECT_EQ(s.find<QLineEdit>("addProduct.name")->text(), QStringLiteral("studio"));

    auto rows = s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft"));
    ASSERT_EQ(rows.size(), 2);
    // Remembered by address, so the later comparison shows that the surviving row is the same
    // widget and was not rebuilt when its neighbour went.
    QWidget* kept = rows[1];
    QTest::mouseClick(rows[0]->findChild<QWidget*>(QStringLiteral("addProduct.remove")), Qt::LeftButton);
    // The row need not be gone when the click returns, so its removal is waited for.
    ASSERT_TRUE(waitFor("the row to go", [&] { return s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft")).size() == 1; }));
    EXPECT_EQ(s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft")).front(), kept) << "rows live on per draft";
    EXPECT_EQ(labelTexts(*s.sheet, "addProduct.expansionText").size(), 1);
}

// "Choose folders…" takes the chosen folders in turn.
TEST(AddProductSheetTest, ChosenFoldersAreTakenInTurn)
{
    // Made by hand because the chooser's list is passed to the fixture's constructor, before the
    // fixture has a folder of its own.
    const QString root = makeTempDir(QStringLiteral("sheet-choose-root"));
    const QString a = makeFolder(root + QStringLiteral("/a"));
    const QString b = makeFolder(root + QStringLiteral("/b"));
    SheetOnScreen s(QStringLiteral("sheet-choose"), ProductSheetMode::newProduct(), {a, b});
    QTest::mouseClick(s.find<QWidget>("addProduct.choose"), Qt::LeftButton);
    // Two folders were chosen but only one scan is pending: b has to wait until a is answered.
    ASSERT_TRUE(waitFor("the first scan", [&] { return s.neighbours->pending.size() == 1; }));
    EXPECT_EQ(s.neighbours->pending.front().path, a);
    ASSERT_TRUE(s.neighbours->answerItself(a));
    ASSERT_TRUE(s.neighbours->answerItself(b));
    EXPECT_EQ(s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft")).size(), 2);
}

// The product being added to is removed while the sheet is open: the sheet says so, stays
// open with its rows, and stores nothing.
TEST(AddProductSheetTest, AProductGoneMeanwhileIsToldAndNothingIsLost)
{
    QUuid target;
    SheetOnScreen s(QStringLiteral("sheet-gone"), [&target](AppModel& model) {
        target = model.products().createProduct(QStringLiteral("Harbor"), {}, {}).id;
        return ProductSheetMode::addResource(target);
    });
    const QString a = s.folder(QStringLiteral("a"));
    // Goes straight to the sheet and skips the drag events, which play no part in this case.
    s.sheet->takeDroppedUrls({QUrl::fromLocalFile(a)});
    ASSERT_TRUE(s.neighbours->answerItself(a));
    // Removed after the scan and before the commit, so the sheet finds out only when the button is
    // pressed.
    s.app.model->products().removeProduct(target, kNow);
    QTest::mouseClick(s.commit(), Qt::LeftButton);
    EXPECT_TRUE(s.dialog.isVisible());
    auto* refusal = s.find<QLabel>("addProduct.refusal");
    EXPECT_TRUE(refusal->isVisible());
    // The product has left the store by now, yet the message still names it.
    EXPECT_EQ(refusal->text(), QStringLiteral("“Harbor” is no longer there, so nothing was added."));
    EXPECT_EQ(s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft")).size(), 1);
    EXPECT_TRUE(s.app.model->products().products().empty());
    // No project may be left behind either: a refused commit must not register the folder on its
    // own.
    EXPECT_TRUE(s.app.model->projects().projects().empty());
}

// A dropped folder deleted before "Create product": the sheet says which, stays open with
// its row, and neither the product nor a project is stored.
TEST(AddProductSheetTest, AFolderGoneBeforeCreatingIsToldAndNothingIsStored)
{
    SheetOnScreen s(QStringLiteral("sheet-folder-gone"), ProductSheetMode::newProduct());
    const QString a = s.folder(QStringLiteral("a"));
    s.drop({QUrl::fromLocalFile(a)});
    ASSERT_TRUE(s.neighbours->answerItself(a));
    // Deleted after its scan was answered, so the row looks fine and only a check made at commit
    // time can notice.
    ASSERT_TRUE(orvane::test::removeTree(a));
    // The sheet does not know about the deletion yet. Were the button disabled, the click below
    // would do nothing and the refusal would go untested.
    ASSERT_TRUE(s.commit()->isEnabled());
    QTest::mouseClick(s.commit(), Qt::LeftButton);
    EXPECT_TRUE(s.dialog.isVisible());
    auto* refusal = s.find<QLabel>("addProduct.refusal");
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text(), QStringLiteral("“") + a
                                   + QStringLiteral("” is no longer there. Remove it from the list or put the folder back, "
                                                    "then try again."));
    EXPECT_EQ(s.sheet->findChildren<QWidget*>(QStringLiteral("addProduct.draft")).size(), 1);
    EXPECT_TRUE(s.app.model->products().products().empty());
    EXPECT_TRUE(s.app.model->projects().projects().empty());
    EXPECT_TRUE(s.app.model->toasts().isEmpty());
}

// A path is shortened with "~" only for the home folder itself and what lies inside it.
TEST(AddProductSheetTest, PathsUnderTheHomeFolderStartWithATilde)
{
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/al");
    // The third case guards against a plain prefix test: "/home/alice/x" begins with "/home/al",
    // but the next character is "i" and not a slash, so it stays whole. The fourth has the home
    // path in the middle, which does not count.
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/al", "~"},
        {"/home/al/code/app", "~/code/app"},
        {"/home/alice/x", "/home/alice/x"},
        {"/srv/home/al/x", "/srv/home/al/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetparts::AddProductDraftRow::displayPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown)) << c.path;
    qputenv("HOME", oldHome);
}

// Repositories of names long and short each get a row whose access menu stands at the same
// place, whole inside the sheet; the root chosen by a slip asks before anything, and is looked
// through only when the user says. The picture stays in build/e2e/product-screens.
TEST(AddProductSheetTest, RowsLineUpInsideTheSheetAndTheRootAsksFirst)
{
    SheetOnScreen sheet(QStringLiteral("sheet-rows"), ProductSheetMode::newProduct());
    const QString tmp = sheet.folder(QStringLiteral("tmp"));
    FolderConnection many{tmp, {}, true, WorkspaceScan::Kind::Container, {}};
    // Lengths run from three characters to a deep path, because a long name is what would push a
    // menu out of line or past the sheet's edge.
    for (const char* name : {"app", "engine-script-test.R3ET26/repo", "orvane-e2e-E4XUkz/work-en/Harbor/app",
                             "a-very-long-folder-name-of-somebody-else-s-temporary-clone/with/a/deep/path/inside/it"})
        many.folders.push_back({QString::fromLatin1(name), sheet.folder(QStringLiteral("tmp/") + QString::fromLatin1(name))});
    sheet.drop({QUrl::fromLocalFile(tmp)});
    ASSERT_TRUE(sheet.neighbours->answer(tmp, many));
    // Lets pending layout work run, so the positions measured below are the final ones.
    QCoreApplication::processEvents();
    const auto menus = sheet.sheet->findChildren<QComboBox*>(QStringLiteral("addProduct.access"));
    ASSERT_EQ(menus.size(), 4);
    const QRect inside = sheet.sheet->rect();
    std::optional<int> right;
    for (QComboBox* menu : menus) {
        // A menu's own position is relative to its parent, so each is mapped into the sheet's
        // coordinates before they are compared.
        const QRect at(menu->mapTo(sheet.sheet, QPoint(0, 0)), menu->size());
        EXPECT_TRUE(inside.contains(at)) << "a menu at " << at.x() << "+" << at.width() << " in a sheet " << inside.width() << " wide";
        // The first menu sets the edge that the others must share; no fixed pixel value is
        // expected.
        if (!right)
            right = at.right();
        EXPECT_EQ(at.right(), *right) << "the menus do not line up";
    }

    sheet.drop({QUrl::fromLocalFile(QStringLiteral("/"))});
    // The answer for the root has the Storage kind and lists "/" as a folder, yet it must add no
    // row: the count of menus stays at the four from before.
    ASSERT_TRUE(sheet.neighbours->answer(QStringLiteral("/"), {std::nullopt, {{QStringLiteral("/"), QStringLiteral("/")}}, true,
                                                               WorkspaceScan::Kind::Storage, {}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.sheet->findChildren<QComboBox*>(QStringLiteral("addProduct.access")).size(), 4) << "the root came in";
    auto* question = sheet.find<QLabel>("addProduct.questionText");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("“/” is the whole disk. Look through all of it for repositories to connect?"));
    // Nothing has been walked while the question stands; only the button pressed further down may
    // start it.
    EXPECT_TRUE(sheet.neighbours->walked.isEmpty());
    const QString out = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/build/e2e/product-screens");
    QDir().mkpath(out);
    // Taken before the button is pressed, while the rows and the question are on screen together.
    sheet.dialog.grab().save(out + QStringLiteral("/add-product-rows-and-the-root.png"));
    QTest::mouseClick(sheet.find<QAbstractButton>("addProduct.lookThrough"), Qt::LeftButton);
    ASSERT_TRUE(waitFor("the walk asked", [&] { return !sheet.neighbours->walked.isEmpty(); }));
    EXPECT_EQ(sheet.neighbours->walked, QStringList{QStringLiteral("/")});
    EXPECT_TRUE(waitFor("the question gone", [&] { return sheet.find<QLabel>("addProduct.questionText") == nullptr; }));
}

// Every interface text of the sheet has its Ukrainian and Russian wording.
TEST(AddProductSheetTest, TablesAreComplete)
{
    // The counted text is looked up with its number, not through uiText.
    const QStringList keys = uiTextKeys(QStringLiteral("src/products/sheet")) + uiTextKeys(QStringLiteral("src/products/views/sheet")) +
                             QStringList{QStringLiteral("%lld repositories")};
    // Guards against a search that finds no keys, since an empty list would have nothing
    // untranslated and pass for both languages.
    ASSERT_GE(keys.size(), 20);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/products_views_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// The sheet as a user sees it, in English and in Ukrainian: every one-line text fits its
// place. With ORVANE_SHOT_DIR set, the pictures are left there to be looked at.
TEST(AddProductSheetTest, TextsFitInEveryLanguage)
{
    for (const char* language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        // Keeps the translators alive while they are installed, since the application holds only
        // pointers to them.
        std::vector<std::unique_ptr<QTranslator>> tables;
        if (QString::fromLatin1(language) != QStringLiteral("en")) {
            // Both tables are needed: the sheet's own wording and that of the kit.
            for (const char* table : {"products_views", "kit"}) {
                auto translator = std::make_unique<QTranslator>();
                ASSERT_TRUE(translator->load(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(table), QString::fromLatin1(language))));
                QCoreApplication::installTranslator(translator.get());
                tables.push_back(std::move(translator));
            }
        }
        // The two modes show different parts: a new product has the name, brief and footer note,
        // while adding to a product has none of them.
        for (const bool newProduct : {true, false}) {
            QUuid target;
            SheetOnScreen s(QStringLiteral("sheet-look"), [&](AppModel& model) {
                if (newProduct)
                    return ProductSheetMode::newProduct();
                target = model.products().createProduct(QStringLiteral("Lantern"), {}, {}).id;
                return ProductSheetMode::addResource(target);
            });
            const QString ws = s.folder(QStringLiteral("studio"));
            const QString one = s.folder(QStringLiteral("studio/lantern-ios"));
            const QString two = s.folder(QStringLiteral("studio/lantern-web"));
            const QString file = s.root + QStringLiteral("/notes.txt");
            writeFile(file, "x");
            s.drop({QUrl::fromLocalFile(ws), QUrl::fromLocalFile(file)});
            // Set before the scan is answered, so it is already in place when the sheet makes the
            // row for this folder.
            s.neighbours->kinds.insert(one, ProjectKind::IosNative);
            ASSERT_TRUE(s.neighbours->answer(
                ws, {ws, {{QStringLiteral("lantern-ios"), one}, {QStringLiteral("lantern-web"), two}}, false, WorkspaceScan::Kind::Container, {}}));
            const QString three = s.folder(QStringLiteral("api"));
            // This scan is never answered, so the sheet is measured in its busiest state, with
            // rows, notes and a scan under way at once.
            s.sheet->takeDroppedUrls({QUrl::fromLocalFile(three)});
            s.dialog.resize(s.sheet->size());
            // Polls until no visible container is shorter than its layout needs. Measuring earlier
            // could catch widgets still squeezed into their old size.
            EXPECT_TRUE(waitFor("the layout to take the new rows", [&] {
                for (const QWidget* w : s.sheet->findChildren<QWidget*>()) {
                    if (w->isVisible() && w->layout() && w->height() < w->minimumSizeHint().height())
                        return false;
                }
                return true;
            }));

            for (const QLabel* label : s.sheet->findChildren<QLabel*>()) {
                // Wrapped labels are left out because they may break onto more lines. For the
                // rest, a width below the size hint means cut text: 100 pixels given where the
                // hint asks for 120 fails.
                if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
                }
            }
            for (const QAbstractButton* button : s.sheet->findChildren<QAbstractButton*>()) {
                if (button->isVisible()) {
                    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                    EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
                }
            }
            for (const QComboBox* menu : s.sheet->findChildren<QComboBox*>())
                EXPECT_GE(menu->width(), menu->sizeHint().width()) << menu->currentText().toStdString();
            // An unset variable reads as empty, so ordinary runs write nothing. When set, each
            // mode and language gets its own picture, such as add-product-new-uk.png.
            const QString folder = qEnvironmentVariable("ORVANE_SHOT_DIR");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                s.sheet->grab().save(QStringLiteral("%1/add-product-%2-%3.png")
                                         .arg(folder, newProduct ? QStringLiteral("new") : QStringLiteral("resource"),
                                              QString::fromLatin1(language)));
            }
        }
        // Removed after both modes are done and before the list is destroyed, so the next language
        // does not start with these tables in place.
        for (const auto& translator : tables)
            QCoreApplication::removeTranslator(translator.get());
    }
}

} // namespace
} // namespace orvane::test
