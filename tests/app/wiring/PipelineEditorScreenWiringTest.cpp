// The pipeline editor in the real window over this checkout's engine: reached from the
// library's Open and from the chat's picker, its edits written by the engine's pipeline tool,
// and the last edit written at once when the window goes back to the library.
#include "AppTestSupport.h"
#include "support/AwaitReply.h"
#include "support/EngineCopy.h"

#include "app/MainWindow.h"
#include "app/ShellState.h"
#include "app/wiring/AreaScreens.h"
#include "app/root/DetailSurface.h"
#include "app/root/RootView.h"
#include "app/wiring/PipelineEditorScreenWiring.h"
#include "app/wiring/PipelineEditorWiring.h"
#include "app/wiring/PipelineLibraryWiring.h"
#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "chat/views/conversation/ConversationView.h"
#include "core/Navigation.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/views/editor/screen/PipelineEditorScreen.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/picker/PipelinePickerState.h"
#include "pipelines/views/picker/PipelineChoicePanel.h"
#include "pipelines/views/picker/PipelinePicker.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orvane;
using app::SurfaceFactory;

namespace {

// Turns are not for this test: they are dropped.
class DroppedTurns final : public ChatTurnRoutes {
public:
    void deliverClaudeTurn(ClaudeTurn, ChatTurnDone) override {}
    void runCodexTurn(CodexTurn, ChatTurnDone) override {}
};

PipelineDocument ownPipeline()
{
    PipelineDocument document;
    document.id = QStringLiteral("mine");
    document.name = QStringLiteral("Mine");
    PipelineNode chat;
    chat.id = QStringLiteral("chat");
    chat.module = QStringLiteral("orvane/trigger.chat@1");
    document.nodes = {chat};
    return document;
}

std::optional<PipelineDetail> storedPipeline(AppModel& model, const QString& id)
{
    return test::awaitReply<std::optional<PipelineDetail>>(
        [&](QObject* c, auto done) { model.client().pipelines().showPipeline(id, c, done); });
}

// The window over a model with one product and its open chat, the library and the editor
// registered as the application does, and one pipeline of the user's own in the engine.
struct EditorInTheWindow {
    ChatHolds holds;
    ChatState state;
    test::AppModelFixture fixture;
    test::EngineCopy engine;
    AppModel& model = *fixture.model;
    app::ShellState shell;
    QUuid product;
    std::unique_ptr<app::MainWindow> window;
    app::RootView* root = nullptr;
    qint64 firstRevision = 0;

    EditorInTheWindow()
        : fixture(QStringLiteral("pipeline-editor-screen-wiring"))
    {
        const PipelineWriteResult saved = test::awaitReply<PipelineWriteResult>(
            [&](QObject* c, auto done) { model.client().pipelines().savePipeline(ownPipeline(), 0, c, done); });
        EXPECT_TRUE(std::holds_alternative<PipelineWriteResult::Saved>(saved.value));
        if (const std::optional<PipelineDetail> stored = storedPipeline(model, QStringLiteral("mine")))
            firstRevision = stored->document.revision;
        ChatSending& sending = ChatSending::attach(model, holds, state, std::make_unique<DroppedTurns>());
        SurfaceFactory& factory = SurfaceFactory::shared();
        factory.reset();
        app::registerAreaScreens(factory, nullptr, &holds, &sending);
        app::registerPipelineLibrary(factory);
        app::registerPipelineEditorScreen(factory);
        product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        const Chat chat = model.conversations().createChat(product);
        model.conversations().setOpenChat(chat.id, product);
        window = std::make_unique<app::MainWindow>();
        root = window->showRoot(model, shell, nullptr);
        window->resize(1300, 850);
        window->show();
    }
    ~EditorInTheWindow()
    {
        window.reset();
        SurfaceFactory::shared().reset();
    }
    EditorInTheWindow(const EditorInTheWindow&) = delete;
    EditorInTheWindow& operator=(const EditorInTheWindow&) = delete;

    template <class Screen> [[nodiscard]] Screen* shown() const { return qobject_cast<Screen*>(root->detail()->screen()); }
    [[nodiscard]] qint64 storedRevision() { return storedPipeline(model, QStringLiteral("mine"))->document.revision; }
};

QAction* menuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST(PipelineEditorScreenWiring, TheLibraryOpensTheEditorWhoseEditsTheEngineSaves)
{
    EditorInTheWindow w;
    ASSERT_GT(w.firstRevision, 0);
    ASSERT_TRUE(SurfaceFactory::shared().has(app::DetailScreen::PipelineEditor));
    EXPECT_FALSE(SurfaceFactory::leftUnbuilt(app::DetailScreen::PipelineEditor));

    // The chat's picker offers to open its pipeline now that there is an editor.
    w.model.navigation().navigate(Route::product(w.product));
    auto* conversation = w.shown<ConversationView>();
    ASSERT_NE(conversation, nullptr);
    PipelinePicker* picker = nullptr;
    ASSERT_TRUE(test::waitFor("the chat's picker", [&] {
        picker = conversation->findChild<PipelinePicker*>();
        return picker && picker->isVisible();
    }));
    EXPECT_TRUE(picker->state().canOpenSelected());
    QTest::mouseClick(picker, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor("the choice panel", [&] { return picker->panel() != nullptr; }));
    EXPECT_TRUE(picker->panel()->openButton()->isVisible());

    // The library's Open on the user's own pipeline shows it in the editor.
    w.model.navigation().navigate(Route::of(Route::Kind::Pipelines));
    PipelineLibraryScreen* library = w.shown<PipelineLibraryScreen>();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(test::waitFor("the engine's rows", [&] { return library->row(QStringLiteral("mine")) != nullptr; },
                              std::chrono::seconds(60)));
    QAction* open = menuItem(library->rowMenu(QStringLiteral("mine")), QStringLiteral("Open"));
    ASSERT_NE(open, nullptr) << "an editor is registered, so Open is offered";
    open->trigger();
    EXPECT_EQ(w.model.route(), Route::pipelineRoute(QStringLiteral("mine")));
    auto* editor = w.shown<PipelineEditorScreen>();
    ASSERT_NE(editor, nullptr) << w.root->detail()->screen()->objectName().toStdString();
    ASSERT_TRUE(test::waitFor("the pipeline read", [&] { return editor->mainArea()->currentWidget() == editor->editorArea(); },
                              std::chrono::seconds(60)));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Mine"));
    EXPECT_TRUE(editor->nameField()->isVisible());

    // Typing into the step inspector's description is written by the engine.
    auto* description = editor->findChild<QPlainTextEdit*>(QStringLiteral("step.overview.description"));
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(description->isVisible());
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Night"));
    using SaveState = PipelineEditorState::SaveState;
    ASSERT_TRUE(test::waitFor("the save", [&] { return editor->state().editing().saveState().is<SaveState::Saved>(); },
                              std::chrono::seconds(60)));
    EXPECT_EQ(w.storedRevision(), w.firstRevision + 1);
    EXPECT_EQ(storedPipeline(w.model, QStringLiteral("mine"))->document.description, QStringLiteral("Night"));

    // Another edit, then back: the write starts as the screen goes, not after the save's delay.
    QTest::keyClicks(description, QStringLiteral(" run"));
    ASSERT_TRUE(editor->state().editing().saveState().is<SaveState::Pending>());
    const QPointer<PipelineEditorScreen> going(editor);
    QTest::mouseClick(editor->backButton(), Qt::LeftButton);
    EXPECT_EQ(w.model.route().kind, Route::Kind::Pipelines);
    ASSERT_TRUE(going.isNull());
    EXPECT_NE(w.shown<PipelineLibraryScreen>(), nullptr);
    const QList<PipelineEditorState*> leaving = PipelineEditorWiring::of(w.model).findChildren<PipelineEditorState*>();
    ASSERT_EQ(leaving.size(), 1);
    EXPECT_TRUE(leaving.front()->saveState().is<SaveState::Saving>());
    ASSERT_TRUE(test::waitFor("the last write", [&] { return PipelineEditorWiring::of(w.model).findChildren<PipelineEditorState*>().isEmpty(); },
                              std::chrono::seconds(60)));
    EXPECT_EQ(w.storedRevision(), w.firstRevision + 2);
    EXPECT_EQ(storedPipeline(w.model, QStringLiteral("mine"))->document.description, QStringLiteral("Night run"));
}

} // namespace
