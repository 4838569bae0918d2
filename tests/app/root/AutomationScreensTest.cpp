/*
 * Builds the automation screens through the shared surface factory, as the application does, and
 * presses their real buttons. Each test resets the factory, registers the screens it needs, fills
 * the model's stores and asks for a screen by its detail choice. The effect is then read outside
 * the screen, from a top-level editor dialog or from the run in the store.
 */
#include "AppTestSupport.h"

#include "app/wiring/AreaScreens.h"
#include "app/wiring/AutomationDetailPlace.h"
#include "app/root/DetailChoice.h"
#include "app/root/SurfaceFactory.h"
#include "automations/views/detail/AutomationRunRow.h"
#include "persistence/ConversationStore.h"
#include "persistence/AutomationStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

// The first button below root whose text or accessible name is exactly the given text, or null.
// Visibility is judged relative to root, so a button on a hidden page is passed over even though
// root itself need not be on screen.
QAbstractButton* shownButton(QWidget* root, const QString& text)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(root) && (button->text() == text || button->accessibleName() == text))
            return button;
    }
    return nullptr;
}

// The editor is a window of its own, so it is looked for among the top-level widgets by object
// name, not below the screen that opened it. Null when none exists. It returns the first match, so
// a test must delete one sheet before waiting for the next.
QDialog* editorSheet()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->objectName() == u"sheet:automationEditor")
            return dialog;
    }
    return nullptr;
}

// The application's automation screens reach the editor: "New automation" on the list
// opens a new one, "Edit" on an automation's screen opens that automation.
TEST(AutomationScreens, TheListAndTheDetailOpenTheEditor)
{
    AppModelFixture f(QStringLiteral("automation-screens"));
    app::SurfaceFactory& factory = app::SurfaceFactory::shared();
    // The factory is shared by the whole process; registrations left by another test would
    // otherwise take part in this one.
    factory.reset();
    app::registerAutomationsScreen(factory, {});
    app::registerAutomationDetail(factory);

    QWidget window;
    window.resize(1200, 800);
    // The pointer owns the screen although the window is its parent. Being declared after the
    // window, it is destroyed first, so the screen is not deleted twice.
    std::unique_ptr<QWidget> list(
        factory.screen(*f.model, app::DetailChoice{app::DetailScreen::Automations, {}}, &window));
    ASSERT_TRUE(list);
    window.show();
    QAbstractButton* add = shownButton(list.get(), QStringLiteral("New automation"));
    ASSERT_TRUE(add) << "the list offers a new automation";
    add->click();
    ASSERT_TRUE(waitFor("the editor", [] { return editorSheet() != nullptr; }));
    // Without this the second wait would find the old sheet at once and pass without Edit doing
    // anything.
    delete editorSheet();

    Automation automation;
    automation.id = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.productID = QUuid::createUuid();
    f.model->automations().add(automation);
    // The detail choice names the automation by its id as text without braces.
    std::unique_ptr<QWidget> detail(factory.screen(
        *f.model, app::DetailChoice{app::DetailScreen::AutomationDetail, automation.id.toString(QUuid::WithoutBraces)},
        &window));
    ASSERT_TRUE(detail);
    // The window is already showing, and a child added to a visible parent stays hidden until it
    // is shown itself.
    detail->show();
    QAbstractButton* edit = shownButton(detail.get(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit) << "the automation's screen offers Edit";
    edit->click();
    ASSERT_TRUE(waitFor("the editor on the automation", [] { return editorSheet() != nullptr; }));
    EXPECT_EQ(editorSheet()->windowTitle(), QStringLiteral("Edit automation"));
    delete editorSheet();
    factory.reset();
}

// A run waiting for the user shows on the list as a run row with its own buttons, over the
// same run operations the automation's screen acts through.
TEST(AutomationScreens, AWaitingRunOnTheListActsThroughTheRunOperations)
{
    AppModelFixture f(QStringLiteral("automation-screens-waiting"));
    app::SurfaceFactory& factory = app::SurfaceFactory::shared();
    factory.reset();
    app::registerAutomationsScreen(factory, {});

    Automation automation;
    automation.id = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.productID = QUuid::createUuid();
    f.model->automations().add(automation);
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = QStringLiteral("manual:") + run.id.toString(QUuid::WithoutBraces);
    run.createdAt = kNow.addSecs(-60);
    // Finished with changes, its handoff waiting and not yet seen: this is the run the list has to
    // offer to the user.
    run.state = AutomationRun::State::Finished;
    run.result = AutomationRun::Result::Changes;
    run.handoff = AutomationRun::Handoff::Waiting;
    run.chatID = QUuid::createUuid();
    run.seen = false;
    ASSERT_TRUE(f.model->automations().addRunOnce(run));
    Chat chat;
    // Run and chat point at each other, the run by chatID and the chat by automationRunID, and
    // both are stored before the screen is built.
    chat.id = *run.chatID;
    chat.productID = automation.productID;
    chat.automationRunID = run.id;
    f.model->conversations().addChat(chat);

    QWidget window;
    window.resize(1200, 800);
    std::unique_ptr<QWidget> list(
        factory.screen(*f.model, app::DetailChoice{app::DetailScreen::Automations, {}}, &window));
    ASSERT_TRUE(list);
    window.show();
    auto* row = list->findChild<AutomationRunRow*>();
    ASSERT_TRUE(row) << "the waiting run is a run row";
    EXPECT_EQ(row->run().id, run.id);
    QAbstractButton* open = shownButton(row, QStringLiteral("Open conversation"));
    ASSERT_TRUE(open);
    open->click();
    // The run was stored with seen false, so true can only come from the click.
    EXPECT_TRUE(f.model->automations().run(run.id)->seen) << "the run's chat was opened through the operation";
    list.reset();
    factory.reset();
}

} // namespace
} // namespace orvane::test
