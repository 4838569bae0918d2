#include "AppTestSupport.h"

#include "app/root/AreaScreens.h"
#include "app/root/AutomationDetailPlace.h"
#include "app/root/DetailChoice.h"
#include "app/root/SurfaceFactory.h"
#include "persistence/AutomationStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

QAbstractButton* shownButton(QWidget* root, const QString& text)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(root) && (button->text() == text || button->accessibleName() == text))
            return button;
    }
    return nullptr;
}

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
    factory.reset();
    app::registerAutomationsScreen(factory, {});
    app::registerAutomationDetail(factory);

    QWidget window;
    window.resize(1200, 800);
    std::unique_ptr<QWidget> list(
        factory.screen(*f.model, app::DetailChoice{app::DetailScreen::Automations, {}}, &window));
    ASSERT_TRUE(list);
    window.show();
    QAbstractButton* add = shownButton(list.get(), QStringLiteral("New automation"));
    ASSERT_TRUE(add) << "the list offers a new automation";
    add->click();
    ASSERT_TRUE(waitFor("the editor", [] { return editorSheet() != nullptr; }));
    delete editorSheet();

    Automation automation;
    automation.id = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.productID = QUuid::createUuid();
    f.model->automations().add(automation);
    std::unique_ptr<QWidget> detail(factory.screen(
        *f.model, app::DetailChoice{app::DetailScreen::AutomationDetail, automation.id.toString(QUuid::WithoutBraces)},
        &window));
    ASSERT_TRUE(detail);
    detail->show();
    QAbstractButton* edit = shownButton(detail.get(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit) << "the automation's screen offers Edit";
    edit->click();
    ASSERT_TRUE(waitFor("the editor on the automation", [] { return editorSheet() != nullptr; }));
    EXPECT_EQ(editorSheet()->windowTitle(), QStringLiteral("Edit automation"));
    delete editorSheet();
    factory.reset();
}

} // namespace
} // namespace orvane::test
