/*
 * Checks the ways into the automation editor over a real application model instead of fakes. One
 * automation is stored, then the editor is opened three times: for that id, blank with a template,
 * and as content inside a dialog the test made. Each opening waits for loaded() before the draft
 * is read.
 */
#include "automations/views/editor/AutomationEditorSheet.h"

#include "app/wiring/ModelEditorNeighbours.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "core/Navigation.h"
#include "persistence/AutomationStore.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

struct EditorModel {
    QString engineState = makeTempDir(u"editor-model-engine"_s);
    std::unique_ptr<AppModel> model;

    EditorModel()
    {
        // Set before the settings and the model are made, so that both open with this folder in
        // the environment.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        const AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        const Clock clock = [] { return QDateTime::currentDateTimeUtc(); };
        model = std::make_unique<AppModel>(ModelCreation::openParts(makeTempDir(u"editor-model-state"_s), settings, clock),
                                           settings, clock);
    }
};

// The entry points over the application's model: a stored automation opens for editing, a
// gone one opens blank, and as another presenter's content the sheet closes its own dialog.
TEST(AutomationEditorModel, TheEntryPointsOverTheModel)
{
    EditorModel m;
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = QUuid::createUuid();
    a.projectID = QUuid::createUuid();
    a.name = u"<b>Nightly</b>"_s;
    a.brief = u"Do it"_s;
    ASSERT_TRUE(m.model->automations().add(a));
    QMainWindow window;
    window.show();

    // The QPointer turns null once the dialog is deleted, which is how the test tells that closing
    // also destroyed it.
    QPointer<QDialog> sheet = openAutomationEditor(&window, *m.model, a.id);
    auto* editor = sheet->findChild<AutomationEditor*>();
    ASSERT_TRUE(waitFor("loaded", [editor] { return editor->editing().loaded(); }));
    EXPECT_TRUE(editor->editing().editing());
    EXPECT_EQ(editor->editing().draft().name, u"<b>Nightly</b>"_s);
    sheet->reject();
    EXPECT_TRUE(waitFor("closed", [&sheet] { return sheet.isNull(); }));

    QPointer<QDialog> fresh = openAutomationEditor(&window, *m.model, std::nullopt, u"digest"_s);
    auto* blank = fresh->findChild<AutomationEditor*>();
    ASSERT_TRUE(waitFor("loaded", [blank] { return blank->editing().loaded(); }));
    EXPECT_EQ(blank->editing().draft().templateID, u"digest"_s);
    // The model has no products, so the draft keeps an empty choice instead of an invented id.
    EXPECT_EQ(blank->editing().draft().productID, std::nullopt) << "no products";
    fresh->reject();

    QPointer<QDialog> host = new QDialog(&window);
    // Without this attribute a closed host would only be hidden, and the wait for a null pointer
    // at the end would time out.
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(host);
    // The request travels as its text key, so this also covers turning the key back into an edit
    // request.
    QWidget* content = automationEditorContent(*m.model, AutomationEditorRequest::edit(a.id).key(), host);
    layout->addWidget(content);
    host->open();
    auto* hosted = qobject_cast<AutomationEditor*>(content);
    ASSERT_TRUE(hosted);
    ASSERT_TRUE(waitFor("loaded", [hosted] { return hosted->editing().loaded(); }));
    // The editor does not own this dialog, yet cancelling has to close it.
    hosted->cancel();
    EXPECT_TRUE(waitFor("the host closed", [&host] { return host.isNull(); }));
}

} // namespace
} // namespace orvane::test
