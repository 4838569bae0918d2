// The ways to the pipeline library in the real window, over the engine's own pipeline tool:
// the sidebar's Pipelines row, the chat picker's "library" button, and the automation
// editor's pipeline section, which lists the same rows.
#include "AppTestSupport.h"
#include "app/wiring/ModelEditorNeighbours.h"

#include "app/MainWindow.h"
#include "app/ShellState.h"
#include "app/wiring/AreaScreens.h"
#include "app/root/DetailSurface.h"
#include "app/root/RootView.h"
#include "app/sidebar/Destinations.h"
#include "app/sidebar/SidebarView.h"
#include "app/wiring/PipelineLibraryWiring.h"
#include "automations/views/editor/AutomationEditorSheet.h"
#include "automations/views/editor/AutomationPipelineSection.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "chat/views/conversation/ConversationView.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/views/picker/PipelineChoicePanel.h"
#include "pipelines/views/picker/PipelinePicker.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orvane;
using app::SurfaceFactory;

namespace {

// Turns are not for this test: they are dropped.
class NoTurns final : public ChatTurnRoutes {
public:
    // The done callback is dropped with the turn, so a turn sent through these routes never
    // reports its end. A test that waits for one needs other routes.
    void deliverClaudeTurn(ClaudeTurn, ChatTurnDone) override {}
    void runCodexTurn(CodexTurn, ChatTurnDone) override {}
};

// The window over a model with one product and its open chat, the engine of this checkout
// linked where the application looks for it.
struct WindowOverTheEngine {
    // Follows the environment: with XDG_DATA_HOME at /tmp/data the link is
    // /tmp/data/Orvane/engine.
    QString engineLink = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine");
    // Holds and state stand before the fixture because members are destroyed in reverse order: the
    // sending attached to the model is given both, so they have to outlive it.
    ChatHolds holds;
    ChatState state;
    test::AppModelFixture fixture;
    // Bound from the fixture, which therefore has to be declared above it.
    AppModel& model = *fixture.model;
    app::ShellState shell;
    QUuid product;
    Chat chat;
    std::unique_ptr<app::MainWindow> window;
    // Points into the window and is not owned; it dangles once the window is reset.
    app::RootView* root = nullptr;

    WindowOverTheEngine()
        : fixture(QStringLiteral("pipeline-library-reach"))
    {
        QDir().mkpath(QFileInfo(engineLink).path());
        // A link cannot be made over an existing name, so what stands there goes first. A link is
        // removed as a link, which leaves the engine it points to alone; only a real folder is
        // removed as a tree.
        if (QFileInfo(engineLink).isSymLink())
            QFile::remove(engineLink);
        else
            orvane::test::removeTree(engineLink);
        // Gtest's ASSERT macros cannot be used in a constructor, so a failed link is recorded here
        // and the construction goes on.
        EXPECT_TRUE(QFile::link(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"), engineLink));
        ChatSending& sending = ChatSending::attach(model, holds, state, std::make_unique<NoTurns>());
        SurfaceFactory& factory = SurfaceFactory::shared();
        // The factory is shared by the whole process, so registrations left by an earlier test are
        // dropped before these are made.
        factory.reset();
        app::registerAreaScreens(factory, nullptr, &holds, &sending);
        app::registerAutomationsScreen(factory, &shell);
        app::registerPipelineLibrary(factory);
        product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        chat = model.conversations().createChat(product);
        // The product's chat is open before the window exists; the test later navigates to the
        // product and expects the conversation there.
        model.conversations().setOpenChat(chat.id, product);
        window = std::make_unique<app::MainWindow>();
        root = window->showRoot(model, shell, nullptr);
        window->resize(1300, 850);
        window->show();
    }
    ~WindowOverTheEngine()
    {
        // The window goes while the model, the shell and the factory still live. The factory
        // outlives this object and was handed pointers to its members, so it is emptied next.
        window.reset();
        SurfaceFactory::shared().reset();
        QFile::remove(engineLink);
    }
    WindowOverTheEngine(const WindowOverTheEngine&) = delete;
    WindowOverTheEngine& operator=(const WindowOverTheEngine&) = delete;

    // Null when the screen on show is of another type, which lets the tests use it as a check.
    [[nodiscard]] PipelineLibraryScreen* library() const { return qobject_cast<PipelineLibraryScreen*>(root->detail()->screen()); }
};

bool offersPipeline(const QMenu* menu, const QString& id)
{
    // Menu actions are found by object name, so "plain" is looked up as "pipeline:plain". The
    // search is recursive and also finds actions nested deeper in the menu.
    return menu->findChild<QAction*>(QStringLiteral("pipeline:") + id) != nullptr;
}

TEST(PipelineLibraryReach, TheSidebarThePickerAndTheAutomationSectionReachTheLibrary)
{
    WindowOverTheEngine w;

    // The sidebar's row opens the library, which lists the engine's built-in pipelines.
    kit::RowButton* row = w.root->sidebar()->destinations()->row(app::SidebarDestinations::Row::Pipelines);
    ASSERT_TRUE(row->isVisibleTo(w.window.get())) << "the library is built, so its row is offered";
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_EQ(w.model.route().kind, Route::Kind::Pipelines);
    PipelineLibraryScreen* screen = w.library();
    ASSERT_NE(screen, nullptr) << w.root->detail()->screen()->objectName().toStdString();
    // The rows are read asynchronously from the engine's tool, hence the long deadline; the ids
    // are taken only after loading ends.
    ASSERT_TRUE(test::waitFor("the engine's rows", [&] { return !screen->state().loading(); }, std::chrono::seconds(60)));
    const QStringList builtIn = screen->shownIDs(false);
    EXPECT_TRUE(builtIn.contains(QStringLiteral("plain"))) << builtIn.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(builtIn.contains(QStringLiteral("review-team")));
    EXPECT_FALSE(screen->unreadLine()->isVisible());

    // The chat's picker: its panel's "library" button comes back to the library.
    w.model.navigation().navigate(Route::product(w.product));
    auto* conversation = qobject_cast<ConversationView*>(w.root->detail()->screen());
    ASSERT_NE(conversation, nullptr);
    PipelinePicker* picker = nullptr;
    ASSERT_TRUE(test::waitFor("the chat's picker", [&] {
        // Looked up again on every poll, since the picker may not exist yet at the first one.
        picker = conversation->findChild<PipelinePicker*>();
        return picker && picker->isVisible();
    }));
    QTest::mouseClick(picker, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor("the choice panel", [&] { return picker->panel() != nullptr; }));
    auto* toLibrary = picker->panel()->findChild<QAbstractButton*>(QStringLiteral("pipelinePicker.library"));
    ASSERT_NE(toLibrary, nullptr);
    toLibrary->click();
    EXPECT_EQ(w.model.route().kind, Route::Kind::Pipelines);
    EXPECT_NE(w.library(), nullptr);

    // The automation editor's section reads the same library from the engine when the model
    // holds none yet.
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.productID = w.product;
    w.model.automations().add(automation);
    // The library screen has already filled the model's list. Emptying it means the rows awaited
    // below have to come from a new read.
    w.model.setPipelineLibrary({});
    QPointer<QDialog> editor = openAutomationEditor(w.window.get(), w.model, automation.id);
    ASSERT_TRUE(editor);
    AutomationPipelineSection* section = nullptr;
    ASSERT_TRUE(test::waitFor("the pipeline section", [&] {
        section = editor->findChild<AutomationPipelineSection*>();
        return section && section->isVisible();
    }));
    // Not an ASSERT, so the editor is still deleted below when the rows never come.
    EXPECT_TRUE(test::waitFor("the engine's rows in its menu", [&] { return offersPipeline(section->menu(), QStringLiteral("plain")); },
                              std::chrono::seconds(60)));
    EXPECT_TRUE(offersPipeline(section->menu(), QStringLiteral("review-team")));
    // The editor goes before the window and model it was opened over. The guarded pointer is null
    // if the dialog has already gone, and deleting null does nothing.
    delete editor.data();
}

} // namespace
