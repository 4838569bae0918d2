// The library screen's own work as the running application does it: making, copying,
// choosing and deleting pipelines through the model and the engine's own pipeline tool, the
// sharing sheets it opens, and screens or sheets that go while that work still runs.
#include "app/wiring/PipelineLibraryWiring.h"
#include "app/wiring/PipelineEditorScreenWiring.h"

#include "app/root/SurfaceFactory.h"
#include "app/wiring/PipelineSharingWiring.h"
#include "core/CoreTestSupport.h"
#include "core/Route.h"
#include "kit/Buttons.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/views/library/PipelineNameSheet.h"
#include "pipelines/views/sharing/PipelineExportSheet.h"
#include "pipelines/views/sharing/PipelineImportSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using app::SurfaceFactory;

// The engine the repository carries, linked where the application looks for it while it lives.
struct LinkedEngine {
    QString link = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine");
    LinkedEngine()
    {
        QDir().mkpath(QFileInfo(link).path());
        // A copy another test left is removed; a link only unlinked, never followed.
        if (QFileInfo(link).isSymLink())
            QFile::remove(link);
        else
            orvane::test::removeTree(link);
        EXPECT_TRUE(QFile::link(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"), link));
    }
    ~LinkedEngine() { QFile::remove(link); }
    LinkedEngine(const LinkedEngine&) = delete;
    LinkedEngine& operator=(const LinkedEngine&) = delete;
};

// The library screen over a model of its own, first listing done.
struct LibraryOnScreen {
    LinkedEngine engine;
    ModelFixture base;
    AppModel& model;
    std::unique_ptr<QWidget> made;
    PipelineLibraryScreen* screen = nullptr;

    explicit LibraryOnScreen(const QString& name)
        : base(name)
        , model(base.open())
    {
        SurfaceFactory::shared().reset();
        app::registerPipelineLibrary(SurfaceFactory::shared());
        made.reset(SurfaceFactory::shared().screen(model, app::DetailChoice{app::DetailScreen::PipelineLibrary, {}}, nullptr));
        screen = qobject_cast<PipelineLibraryScreen*>(made.get());
        screen->resize(900, 700);
        screen->show();
        EXPECT_TRUE(waitFor("the first listing", [this] { return !screen->state().loading(); }, std::chrono::seconds(60)));
    }
    ~LibraryOnScreen()
    {
        made.reset();
        SurfaceFactory::shared().reset();
    }
    LibraryOnScreen(const LibraryOnScreen&) = delete;
    LibraryOnScreen& operator=(const LibraryOnScreen&) = delete;

    [[nodiscard]] bool holds(const QString& id) const { return model.pipelineSummary(id).has_value(); }
    [[nodiscard]] bool shows(const QString& id) const { return screen && screen->row(id) != nullptr; }

    void choose(const QString& id, const QString& item) const
    {
        QMenu* menu = screen->rowMenu(id);
        ASSERT_NE(menu, nullptr) << id.toStdString();
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no item " << item.toStdString() << " for " << id.toStdString();
    }

    // Types into the name sheet that is up and confirms it.
    void name(const QString& text, const QString& wish = {}) const
    {
        ASSERT_TRUE(waitFor("the name sheet", [this] { return screen->nameSheet() && screen->nameSheet()->isVisible(); }));
        PipelineNameSheet* sheet = screen->nameSheet();
        sheet->nameField()->setText(text);
        if (sheet->wishField())
            sheet->wishField()->setPlainText(wish);
        sheet->confirmButton()->click();
    }

    void confirmDelete(const QString& id) const
    {
        choose(id, QStringLiteral("Delete pipeline…"));
        ASSERT_TRUE(waitFor("the question", [this] { return screen->deleteQuestion() && screen->deleteQuestion()->isVisible(); }));
        screen->deleteQuestion()->findChild<QAbstractButton*>(QStringLiteral("pipelineLibrary.deleteConfirm"))->click();
    }

    [[nodiscard]] QStringList tags(const QString& id) const
    {
        QStringList texts;
        if (QWidget* row = screen->row(id)) {
            for (QLabel* tag : row->findChildren<QLabel*>(QStringLiteral("pipelineTag")))
                texts.append(tag->text());
        }
        return texts;
    }
};

template <class Sheet>
Sheet* shownSheet()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<Sheet*>(widget); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// New, copy, use for new chats and delete, each ending in the engine's own listing. Without an
// editor in the window nothing opens, and the new pipeline's wish waits for the editor.
TEST(PipelineLibraryOperations, MakeCopyChooseAndDeleteGoThroughTheEngine)
{
    LibraryOnScreen l(QStringLiteral("library-operations"));
    ASSERT_TRUE(l.shows(QStringLiteral("plain")));
    const Route before = l.model.route();

    l.screen->newButton()->click();
    l.name(QStringLiteral("  Night review "), QStringLiteral(" read every diff \n"));
    ASSERT_TRUE(waitFor("the new row", [&] { return l.shows(QStringLiteral("night-review")); }, std::chrono::seconds(60)));
    EXPECT_EQ(l.screen->shownIDs(true), QStringList({QStringLiteral("night-review")}));
    EXPECT_EQ(l.model.pipelineSummary(QStringLiteral("night-review"))->name, QStringLiteral("Night review"));
    EXPECT_EQ(l.model.pendingPipelineRequests().value(QStringLiteral("night-review")), QStringLiteral("read every diff"));
    EXPECT_EQ(l.model.route(), before) << "no editor to open it in";
    EXPECT_FALSE(l.screen->failureLine()->isVisible());

    // A second one of the same name gets the next free id; with the editor registered the
    // window goes to it.
    app::registerPipelineEditorScreen(SurfaceFactory::shared());
    l.screen->newButton()->click();
    l.name(QStringLiteral("Night review"));
    ASSERT_TRUE(waitFor("the second row", [&] { return l.shows(QStringLiteral("night-review-2")); }, std::chrono::seconds(60)));
    EXPECT_FALSE(l.model.pendingPipelineRequests().contains(QStringLiteral("night-review-2"))) << "no wish, none left";
    EXPECT_TRUE(waitFor("the editor's route", [&] { return l.model.route() == Route::pipelineRoute(QStringLiteral("night-review-2")); }));

    // A copy of a built-in is the user's own, named as the sheet says.
    l.choose(QStringLiteral("plain"), QStringLiteral("Make a copy…"));
    ASSERT_TRUE(waitFor("the copy's sheet", [&] { return l.screen->nameSheet() != nullptr; }));
    EXPECT_EQ(l.screen->nameSheet()->wishField(), nullptr);
    l.name(QStringLiteral("Plain for me"));
    ASSERT_TRUE(waitFor("the copy's row", [&] { return l.shows(QStringLiteral("plain-for-me")); }, std::chrono::seconds(60)));
    EXPECT_TRUE(l.screen->shownIDs(true).contains(QStringLiteral("plain-for-me")));
    EXPECT_EQ(l.model.pipelineSummary(QStringLiteral("plain-for-me"))->kind, QStringLiteral("user"));
    EXPECT_TRUE(l.holds(QStringLiteral("plain"))) << "the source stays";

    // Use for new chats, then a chat that names it; deleting it leaves neither naming it.
    l.choose(QStringLiteral("night-review"), QStringLiteral("Use for new chats"));
    EXPECT_EQ(l.model.settings().defaultPipelineID, QStringLiteral("night-review"));
    EXPECT_EQ(l.tags(QStringLiteral("night-review")), QStringList({QStringLiteral("DEFAULT")}));
    const Chat chat = l.model.conversations().createChat(QUuid::createUuid());
    l.model.conversations().setPipelineID(QStringLiteral("night-review"), chat.id);
    l.confirmDelete(QStringLiteral("night-review"));
    ASSERT_TRUE(waitFor("the row to go", [&] { return !l.shows(QStringLiteral("night-review")); }, std::chrono::seconds(60)));
    EXPECT_FALSE(l.holds(QStringLiteral("night-review")));
    EXPECT_EQ(l.model.settings().defaultPipelineID, std::nullopt);
    EXPECT_EQ(l.model.conversations().chat(chat.id)->pipelineID, std::nullopt);
    EXPECT_FALSE(l.screen->failureLine()->isVisible());
}

// What the engine refuses is said on the screen, and the library is read again all the same.
TEST(PipelineLibraryOperations, RefusalsShowTheirLine)
{
    LibraryOnScreen l(QStringLiteral("library-refusals"));
    // A row the engine does not hold: its delete fails, and the next listing drops it.
    PipelineSummary ghost;
    ghost.id = QStringLiteral("ghost");
    ghost.kind = QStringLiteral("user");
    QList<PipelineSummary> rows = l.model.pipelineLibrary();
    rows.append(ghost);
    l.model.setPipelineLibrary(rows);
    ASSERT_TRUE(l.shows(QStringLiteral("ghost")));
    l.confirmDelete(QStringLiteral("ghost"));
    ASSERT_TRUE(waitFor("the refusal", [&] { return l.screen->failureLine()->isVisible(); }, std::chrono::seconds(60)));
    EXPECT_EQ(l.screen->failureLine()->text(), QStringLiteral("Could not delete it."));
    EXPECT_TRUE(waitFor("the listing after it", [&] { return !l.shows(QStringLiteral("ghost")); }, std::chrono::seconds(60)));

    // A copy of a pipeline the engine does not have: its own words, and no row.
    ghost.id = QStringLiteral("ghost-2");
    rows = l.model.pipelineLibrary();
    rows.append(ghost);
    l.model.setPipelineLibrary(rows);
    l.choose(QStringLiteral("ghost-2"), QStringLiteral("Make a copy…"));
    l.name(QStringLiteral("Copy of nothing"));
    ASSERT_TRUE(waitFor("the copy's refusal", [&] {
        return l.screen->failureLine()->text() != QStringLiteral("Could not delete it.");
    }, std::chrono::seconds(60)));
    EXPECT_FALSE(l.screen->failureLine()->text().isEmpty());
    EXPECT_FALSE(l.holds(QStringLiteral("copy-of-nothing")));
}

// A screen that goes while its work runs: the work ends in the model and the engine, and
// nothing is written to the screen that is gone.
TEST(PipelineLibraryOperations, AScreenClosedWhileItsWorkRunsLeavesTheWorkDone)
{
    LibraryOnScreen l(QStringLiteral("library-closed"));
    l.screen->newButton()->click();
    l.name(QStringLiteral("Kept"));
    ASSERT_TRUE(waitFor("the row", [&] { return l.shows(QStringLiteral("kept")); }, std::chrono::seconds(60)));

    l.screen->newButton()->click();
    l.name(QStringLiteral("Late one"), QStringLiteral("a wish for an editor that never opens"));
    l.confirmDelete(QStringLiteral("kept"));
    QPointer<PipelineLibraryScreen> gone(l.screen);
    l.made.reset();
    l.screen = nullptr;
    ASSERT_TRUE(gone.isNull());
    ASSERT_TRUE(waitFor("the create and the delete to land", [&] {
        return l.holds(QStringLiteral("late-one")) && !l.holds(QStringLiteral("kept"));
    }, std::chrono::seconds(60)));
    EXPECT_FALSE(l.model.pendingPipelineRequests().contains(QStringLiteral("late-one")));
}

// Import and Share open the sharing sheets over the model; each sheet's own ending closes it
// for the screen, and a second one can be opened after.
TEST(PipelineLibraryOperations, ImportAndShareOpenTheSharingSheets)
{
    LibraryOnScreen l(QStringLiteral("library-sheets"));
    l.screen->newButton()->click();
    l.name(QStringLiteral("Shared"));
    ASSERT_TRUE(waitFor("the row", [&] { return l.shows(QStringLiteral("shared")); }, std::chrono::seconds(60)));

    for (int round = 0; round < 2; ++round) {
        l.screen->importButton()->click();
        ASSERT_TRUE(waitFor("the import sheet", [] { return shownSheet<PipelineImportSheet>() != nullptr; })) << round;
        EXPECT_TRUE(l.screen->state().importing());
        shownSheet<PipelineImportSheet>()->cancelButton()->click();
        EXPECT_TRUE(waitFor("the import sheet to go", [] { return shownSheet<PipelineImportSheet>() == nullptr; }));
        EXPECT_FALSE(l.screen->state().importing()) << round;
    }

    l.choose(QStringLiteral("shared"), QStringLiteral("Share…"));
    ASSERT_TRUE(waitFor("the export sheet", [] { return shownSheet<PipelineExportSheet>() != nullptr; }));
    EXPECT_EQ(shownSheet<PipelineExportSheet>()->repositoryField()->text(), QStringLiteral("orvane-pipeline-shared"));
    shownSheet<PipelineExportSheet>()->doneButton()->click();
    EXPECT_TRUE(waitFor("the export sheet to go", [] { return shownSheet<PipelineExportSheet>() == nullptr; }));
    EXPECT_EQ(l.screen->state().exporting(), std::nullopt);
}

// The sharing neighbours the screens use are the model's own, one for as long as it lives.
TEST(PipelineLibraryOperations, TheSharingNeighboursLiveWithTheModel)
{
    ModelFixture base(QStringLiteral("sharing-of-model"));
    AppModel& model = base.open();
    PipelineSharingWiring& first = PipelineSharingWiring::of(model);
    EXPECT_EQ(&PipelineSharingWiring::of(model), &first);
    EXPECT_EQ(first.parent(), &model);
}

} // namespace
} // namespace orvane::test
