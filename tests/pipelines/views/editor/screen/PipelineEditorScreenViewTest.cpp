#include "pipelines/views/editor/screen/PipelineEditorScreen.h"

#include "editor/EditorDocuments.h"
#include "editor/screen/FakeScreenNeighbours.h"
#include "pipelines/views/editor/screen/PipelineEditorScreenServices.h"
#include "pipelines/views/library/PipelineNameSheet.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/canvas/PipelineCanvas.h"
#include "pipelines/views/editor/canvas/PipelineStepCard.h"
#include "pipelines/views/editor/inspect/StepInspector.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class FakeScreenServices final : public PipelineEditorScreenServices {
public:
    QWidget* chatPanel(PipelineEditorState&, QWidget* parent) override
    {
        auto* panel = new QWidget(parent);
        panel->setObjectName(QStringLiteral("fakeChat"));
        return panel;
    }
    [[nodiscard]] bool offersExport() const override { return true; }
    void presentExport(QWidget*, const PipelineSummary&, std::function<void()> closed) override { closed(); }
};

struct ScreenView {
    FakeScreenNeighbours* neighbours;
    std::unique_ptr<PipelineEditorScreen> screen;

    explicit ScreenView(std::optional<PipelineDetail> stored, bool withUndo = true)
    {
        auto fake = std::make_unique<FakeScreenNeighbours>();
        neighbours = fake.get();
        if (withUndo)
            fake->undo = std::make_unique<UndoManager>();
        fake->backend.stored = std::move(stored);
        screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                         std::make_unique<FakeScreenServices>());
        screen->resize(1100, 700);
        screen->show();
    }
};

PipelineDetail viewDetail(QString kind = QStringLiteral("user"))
{
    PipelineDetail detail;
    detail.kind = std::move(kind);
    detail.document = editorDocument({editorNode(QStringLiteral("a"))});
    detail.document.revision = 7;
    return detail;
}

TEST(PipelineEditorScreenView, LoadsTypesShowsSavingAndUndoesFromTheHeader)
{
    ScreenView view(viewDetail());
    PipelineEditorScreen& screen = *view.screen;
    EXPECT_EQ(screen.mainArea()->currentWidget(), screen.editorArea());
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Mine"));
    // Heard by its name, not as a bare text field.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen.nameField())->text(QAccessible::Name), QStringLiteral("Name"));
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Revision 7"));
    EXPECT_FALSE(screen.undoButton()->isEnabled());
    screen.nameField()->setFocus();
    screen.nameField()->end(false);
    QTest::keyClicks(screen.nameField(), QStringLiteral("ly"));
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Saving…"));
    ASSERT_TRUE(screen.undoButton()->isEnabled());
    QTest::mouseClick(screen.undoButton(), Qt::LeftButton);
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Mine"));
    EXPECT_TRUE(screen.redoButton()->isEnabled());
    QTest::mouseClick(screen.redoButton(), Qt::LeftButton);
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Minely"));
}

TEST(PipelineEditorScreenView, FailedLoadOffersTheWayBack)
{
    ScreenView view(std::nullopt);
    EXPECT_EQ(view.screen->mainArea()->currentWidget(), view.screen->failureView());
    QTest::mouseClick(view.screen->failureBackButton(), Qt::LeftButton);
    EXPECT_EQ(view.neighbours->libraryShown, 1);
}

TEST(PipelineEditorScreenView, BuiltInShowsItsNameAndTheDuplicateButton)
{
    ScreenView view(viewDetail(QStringLiteral("builtin")));
    PipelineEditorScreen& screen = *view.screen;
    EXPECT_TRUE(screen.nameLabel()->isVisible());
    EXPECT_FALSE(screen.nameField()->isVisible());
    EXPECT_FALSE(screen.undoButton()->isVisible());
    EXPECT_TRUE(screen.duplicateButton()->isVisible());
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Built in · read only"));
    QTest::mouseClick(screen.duplicateButton(), Qt::LeftButton);
    EXPECT_TRUE(screen.state().naming());
    ASSERT_NE(screen.nameSheet(), nullptr);
    emit screen.nameSheet()->cancelled();
    EXPECT_FALSE(screen.state().naming());
}

TEST(PipelineEditorScreenView, ConflictBannerTakesTheirs)
{
    ScreenView view(viewDetail());
    PipelineEditorScreen& screen = *view.screen;
    EXPECT_FALSE(screen.banner()->isVisible());
    screen.state().rename(QStringLiteral("X"));
    screen.state().editing().saveNow();
    ASSERT_EQ(view.neighbours->backend.saves.size(), 1u);
    view.neighbours->backend.answerSave(0, {PipelineWriteResult::Stale{9}});
    ASSERT_TRUE(screen.banner()->isVisible());
    EXPECT_TRUE(screen.takeTheirsButton()->isVisible());
    EXPECT_TRUE(screen.keepMineButton()->isVisible());
    EXPECT_FALSE(screen.switchOnButton()->isVisible());
    const int loads = view.neighbours->backend.loads;
    QTest::mouseClick(screen.takeTheirsButton(), Qt::LeftButton);
    EXPECT_GT(view.neighbours->backend.loads, loads);
    EXPECT_FALSE(screen.banner()->isVisible());
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Mine"));
}

TEST(PipelineEditorScreenView, SwitchedOffBannerSwitchesOn)
{
    PipelineDetail detail = viewDetail();
    detail.document.armed = false;
    ScreenView view(detail);
    PipelineEditorScreen& screen = *view.screen;
    ASSERT_TRUE(screen.banner()->isVisible());
    ASSERT_TRUE(screen.switchOnButton()->isVisible());
    QTest::mouseClick(screen.switchOnButton(), Qt::LeftButton);
    EXPECT_FALSE(screen.switchOnButton()->isEnabled());
    ASSERT_EQ(view.neighbours->arms.size(), 1u);
    view.neighbours->backend.stored->document.armed = true;
    view.neighbours->arms[0].second(true);
    EXPECT_FALSE(screen.banner()->isVisible());
}

TEST(PipelineEditorScreenView, ChatTabOpensForAWish)
{
    auto fake = std::make_unique<FakeScreenNeighbours>();
    FakeScreenNeighbours& neighbours = *fake;
    neighbours.pending = true;
    neighbours.backend.stored = viewDetail();
    auto screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                         std::make_unique<FakeScreenServices>());
    screen->show();
    EXPECT_EQ(screen->tabContent()->currentWidget()->objectName(), QStringLiteral("fakeChat"));
    EXPECT_TRUE(screen->tabButton(PipelineEditorScreenState::Tab::Chat)->isChecked());
}

// The Step, Checks and Chat switches are the kit's segments, heard as tabs, the shown one
// selected and raised.
TEST(PipelineEditorScreenView, TheInspectorsSwitchesAreTabsInTheKitsLook)
{
    auto fake = std::make_unique<FakeScreenNeighbours>();
    fake->backend.stored = viewDetail();
    auto screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                         std::make_unique<FakeScreenServices>());
    screen->show();
    using Tab = PipelineEditorScreenState::Tab;
    for (const Tab tab : {Tab::Step, Tab::Checks, Tab::Chat}) {
        auto* segment = qobject_cast<kit::OrvaneButton*>(screen->tabButton(tab));
        ASSERT_NE(segment, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(segment);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::PageTab);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(face->text(QAccessible::Name), segment->text());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen->tabButton(Tab::Step))->text(QAccessible::Name),
              QStringLiteral("Step"));
    QTest::mouseClick(screen->tabButton(Tab::Chat), Qt::LeftButton);
    for (const Tab tab : {Tab::Step, Tab::Checks, Tab::Chat}) {
        auto* segment = static_cast<kit::OrvaneButton*>(screen->tabButton(tab));
        const bool shown = tab == Tab::Chat;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(segment)->state().selected, shown);
        EXPECT_EQ(segment->role(), shown ? kit::ButtonRole::Secondary : kit::ButtonRole::Quiet);
    }
}

// The actions menu follows the settings and the library while the screen shows: a built-in
// pipeline that new chats get offers nothing (the menu button hides), and offers "Use for new
// chats" again once another window picks another default; a row in the library brings "Share…".
TEST(PipelineEditorScreenView, TheMenuFollowsTheSettingsAndTheLibrary)
{
    auto fake = std::make_unique<FakeScreenNeighbours>();
    FakeScreenNeighbours& neighbours = *fake;
    neighbours.backend.stored = viewDetail(QStringLiteral("builtin"));
    neighbours.forNewChats = QStringLiteral("mine");
    auto screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                         std::make_unique<FakeScreenServices>());
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    const auto texts = [&screen] {
        QStringList out;
        for (const QAction* action : screen->actionsMenu()->actions()) {
            if (!action->isSeparator())
                out << action->text();
        }
        return out;
    };
    EXPECT_FALSE(screen->menuButton()->isVisible());
    neighbours.forNewChats = QStringLiteral("review-team");
    neighbours.tellLibrary();
    EXPECT_TRUE(screen->menuButton()->isVisible());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Use for new chats")});

    neighbours.backend.stored = viewDetail();
    screen->state().editing().reload();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Use for new chats"), QStringLiteral("Make a copy…"), QStringLiteral("Delete pipeline…")}));
    PipelineSummary row;
    row.id = QStringLiteral("mine");
    row.kind = QStringLiteral("user");
    neighbours.summary = row;
    neighbours.tellLibrary();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Use for new chats"), QStringLiteral("Make a copy…"), QStringLiteral("Share…"),
                                    QStringLiteral("Delete pipeline…")}));
}

// The window's Ctrl+Z and Ctrl+Shift+Z reach the editor shown in it, from anywhere but a
// focused text field, which undoes its own typing; once the editor is gone they change nothing.
TEST(PipelineEditorScreenView, TheWindowsUndoKeysReachTheEditor)
{
    QWidget window;
    window.resize(1100, 700);
    auto* column = new QVBoxLayout(&window);
    auto fake = std::make_unique<FakeScreenNeighbours>();
    FakeScreenNeighbours& neighbours = *fake;
    neighbours.backend.stored = viewDetail();
    const QPointer<UndoManager> windowUndo = &UndoManager::ofWindow(&window);
    neighbours.windowUndo = windowUndo;
    auto* screen = new PipelineEditorScreen(QStringLiteral("mine"), std::move(fake), std::make_unique<FakeScreenServices>(),
                                            &window);
    column->addWidget(screen);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(waitFor([&window] { return QApplication::activeWindow() == &window; }));
    PipelineEditorState& editing = screen->state().editing();

    screen->nameField()->setFocus();
    screen->nameField()->end(false);
    QTest::keyClicks(screen->nameField(), QStringLiteral("ly"));
    ASSERT_EQ(editing.doc()->name, QStringLiteral("Minely"));
    ASSERT_EQ(editing.undoStack().size(), 1u);

    struct Key {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString name;
    };
    screen->canvas()->setFocus();
    ASSERT_TRUE(waitFor([screen] { return screen->canvas()->hasFocus(); }));
    for (const Key& press : {Key{"undo", Qt::Key_Z, Qt::ControlModifier, QStringLiteral("Mine")},
                             Key{"redo", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Minely")},
                             Key{"undo again", Qt::Key_Z, Qt::ControlModifier, QStringLiteral("Mine")},
                             Key{"redo by Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, QStringLiteral("Minely")}}) {
        SCOPED_TRACE(press.what);
        QTest::keyClick(screen->canvas(), press.key, press.modifiers);
        EXPECT_EQ(editing.doc()->name, press.name);
        EXPECT_EQ(screen->nameField()->text(), press.name);
    }

    // In the field, Ctrl+Z is the field's own: the editor's history is not undone.
    screen->nameField()->setFocus();
    ASSERT_TRUE(waitFor([screen] { return screen->nameField()->hasFocus(); }));
    screen->nameField()->end(false);
    QTest::keyClicks(screen->nameField(), QStringLiteral("x"));
    ASSERT_EQ(editing.doc()->name, QStringLiteral("Minelyx"));
    QTest::keyClick(screen->nameField(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editing.redoStack().empty());
    EXPECT_FALSE(windowUndo->canRedo());

    // Leaving: the window's Undo no longer touches the closed pipeline.
    delete screen;
    ASSERT_TRUE(windowUndo);
    EXPECT_FALSE(windowUndo->canUndo());
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
}

// The module of every step the view shows: one input, two outputs.
PipelineRegistry screenRegistry()
{
    const auto port = [](const char* id, std::optional<QString> type, std::optional<std::vector<QString>> types) {
        PipelinePortSpec made;
        made.id = QString::fromLatin1(id);
        made.type = std::move(type);
        made.types = std::move(types);
        return made;
    };
    PipelineModuleSpec worker;
    worker.t = PipelineText{QStringLiteral("Робітник Claude"), QStringLiteral("Claude worker")};
    worker.cat = QStringLiteral("agent");
    worker.inPorts = {port("in", std::nullopt, std::vector<QString>{QStringLiteral("any")})};
    worker.outPorts = {port("out", QStringLiteral("text"), std::nullopt), port("fail", QStringLiteral("text"), std::nullopt)};
    PipelineRegistry registry;
    registry.modules[QStringLiteral("agent.claude")] = worker;
    return registry;
}

// A screen made before the model has read the module registry (the first launch) draws the
// steps, their ports and the inspector anew once the registry arrives: with the pipeline's
// load, or with a later reload after a first read that failed.
TEST(PipelineEditorScreenView, TheRegistryArrivingLaterRedrawsCanvasAndInspector)
{
    for (const bool withLoad : {true, false}) {
        SCOPED_TRACE(withLoad);
        auto fake = std::make_unique<FakeScreenNeighbours>();
        FakeScreenNeighbours& neighbours = *fake;
        neighbours.backend.stored = viewDetail();
        if (withLoad)
            neighbours.backend.registryOnLoad = screenRegistry();
        auto screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                             std::make_unique<FakeScreenServices>());
        screen->resize(1100, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        screen->state().editing().setSelection(QStringLiteral("a"));
        auto* inspector = screen->findChild<StepInspector*>();
        ASSERT_NE(inspector, nullptr);
        const auto heading = [inspector] {
            const StepTabContent content = inspector->inspection().content(false);
            const auto* step = std::get_if<StepContent>(&content.shows);
            return step ? step->heading : QString();
        };
        if (!withLoad) {
            EXPECT_EQ(screen->canvas()->gestures().registry(), nullptr);
            EXPECT_EQ(heading(), QStringLiteral("agent.claude"));
            neighbours.backend.setRegistry(screenRegistry());
        }
        ASSERT_NE(screen->canvas()->gestures().registry(), nullptr);
        EXPECT_EQ(screen->canvas()->gestures().registry()->modules.size(), 1u);
        // As tall as its two output ports make it, not as a step of an unknown module.
        const PipelineStepCard* card = screen->canvas()->card(QStringLiteral("a"));
        ASSERT_NE(card, nullptr);
        const PipelineNode& node = *screen->state().editing().doc()->nodeWithID(QStringLiteral("a"));
        const double zoom = screen->canvas()->gestures().zoom();
        const PipelineRegistry registry = screenRegistry();
        EXPECT_EQ(card->height(), pipelinecanvas::cardHitRect(node, &registry, zoom).toAlignedRect().height());
        EXPECT_NE(card->height(), pipelinecanvas::cardHitRect(node, nullptr, zoom).toAlignedRect().height());
        EXPECT_EQ(heading(), QStringLiteral("Claude worker"));
    }
}

} // namespace
} // namespace orvane::test
