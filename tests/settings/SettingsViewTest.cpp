/*
 * Drives a real SettingsView with simulated clicks and keys against FakeSettingsServices, then
 * checks both what the window shows and what reached the fake. Two kinds of setting run through
 * the tests: immediate ones, which change the live settings on the click, and drafted ones, which
 * wait behind the unsaved bar for Save or Revert. Tests often write the fake's fields directly;
 * the view hears nothing of that until it is notified or the window is opened again.
 */
#include "SettingsTestServices.h"

#include "kit/Buttons.h"
#include "kit/Switch.h"
#include "settings/views/AdvancedSection.h"
#include "settings/views/AgentsSection.h"
#include "settings/views/AppearanceSection.h"
#include "settings/views/DiagnosticsSection.h"
#include "settings/views/LearningSection.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/WeekSection.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

// The view is built on services, so services is declared first: members are destroyed in reverse
// order and the view goes before the object it refers to.
struct Window {
    FakeSettingsServices services;
    std::unique_ptr<SettingsView> view;

    Window() { open(); }
    void open()
    {
        // The new view is built before the old one is destroyed, while services carries on
        // unchanged. A second call therefore acts as closing and reopening the window: live
        // settings survive, the old view's draft does not. Widget pointers taken from the old view
        // dangle afterwards and must be fetched again.
        view = std::make_unique<SettingsView>(services, [] { return std::optional<QString>(); });
        services.view = view.get();
        view->resize(660, 620);
        view->show();
        QApplication::processEvents();
    }
    // isVisibleTo asks whether the bar would show if the view did, so the answer does not depend
    // on the window really being on screen.
    [[nodiscard]] bool barShown() const { return view->unsavedBar()->isVisibleTo(view.get()); }
};

// Edits by key events, as a user would, because QLineEdit emits textEdited for typing but not for
// setText. The old text is selected and deleted first, so an empty text simply clears the field.
void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

TEST(SettingsView, AnImmediateSettingAppliesAtOnceAndNeverShowsTheBar)
{
    Window w;
    QTest::mouseClick(w.view->appearance()->theme()->button(2), Qt::LeftButton);
    // Stops here if the click never reached the services, since the checks below would then say
    // little.
    ASSERT_FALSE(w.services.assignments.empty());
    EXPECT_EQ(w.services.live.appearance, AppAppearance::Dark);
    EXPECT_FALSE(w.barShown());

    w.view->agents()->driveApps()->click();
    // These switches start on in the default settings, so one click has to leave each of them off.
    EXPECT_FALSE(w.services.live.workersMayDriveApps);
    w.view->diagnostics()->autoRepair()->click();
    EXPECT_FALSE(w.services.live.autoRepair);
    w.view->week()->shareUsage()->click();
    EXPECT_FALSE(w.services.live.shareUsage);
    EXPECT_FALSE(w.barShown());
    EXPECT_TRUE(w.services.toasts.empty());

    // Closing and opening again keeps it.
    w.open();
    EXPECT_EQ(w.view->appearance()->theme()->chosenIndex(), 2);
}

TEST(SettingsView, ADraftEditShowsTheBarUntilSavedRevertedOrEditedBack)
{
    Window w;
    // Written straight into live, past assignSettings, so the view is not told; opening again
    // makes it read the new value.
    w.services.live.devLearningEnabled = true;
    w.open();
    const QString saved = w.services.live.learningProfile;
    QLineEdit* profile = w.view->learning()->profile();
    ASSERT_TRUE(profile->isVisibleTo(w.view.get()));
    typeInto(profile, QStringLiteral("Designer, Figma."));
    EXPECT_TRUE(w.barShown());
    EXPECT_EQ(w.services.live.learningProfile, saved);
    // Typing the saved text back passes through an empty field and every partial text, and the bar
    // has to go once the draft equals the live value again.
    typeInto(profile, saved);
    EXPECT_FALSE(w.barShown());

    // An immediate change between the edit and Save keeps its value after Save.
    typeInto(profile, QStringLiteral("Designer, Figma."));
    // Emits the menu's signal directly, which stands for choosing the third entry without opening
    // the popup.
    w.view->appearance()->reportLanguage()->activated(2);
    ASSERT_EQ(w.services.live.reportLanguage, AppLanguage::Uk);
    // The draft was begun while the report language was still the old one. Saving has to bring
    // over the edited profile alone; writing back a whole earlier copy of the settings would undo
    // the language.
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(w.services.live.learningProfile, QStringLiteral("Designer, Figma."));
    EXPECT_EQ(w.services.live.reportLanguage, AppLanguage::Uk);
    EXPECT_FALSE(w.barShown());
    ASSERT_EQ(w.services.toasts.size(), 1u);
    EXPECT_EQ(w.services.toasts.front().text, QStringLiteral("Settings saved"));
    EXPECT_EQ(w.services.toasts.front().kind, ToastMessage::Kind::Success);

    // Revert puts the live value back and writes nothing.
    typeInto(profile, QStringLiteral("Someone else"));
    // Counted after the edit, so an equal count after Revert shows that it assigned nothing, not
    // even equal settings, which the fake would log too.
    const size_t before = w.services.assignments.size();
    QTest::mouseClick(w.view->revertButton(), Qt::LeftButton);
    EXPECT_EQ(profile->text(), QStringLiteral("Designer, Figma."));
    EXPECT_FALSE(w.barShown());
    EXPECT_EQ(w.services.assignments.size(), before);

    // An unsaved edit is gone when the window opens again.
    typeInto(profile, QStringLiteral("Unsaved"));
    w.open();
    EXPECT_EQ(w.view->learning()->profile()->text(), QStringLiteral("Designer, Figma."));
    EXPECT_FALSE(w.barShown());
}

TEST(SettingsView, ControlReturnSavesWhileTheBarIsShown)
{
    Window w;
    w.view->advanced()->setOpen(true);
    w.view->advanced()->keepAwake()->click();
    ASSERT_TRUE(w.barShown());
    w.view->activateWindow();
    // The key goes to the view itself rather than to a field, with the bar confirmed as shown
    // beforehand.
    QTest::keyClick(w.view.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(w.services.live.keepAwakeWhileWorking);
    EXPECT_FALSE(w.barShown());
}

TEST(SettingsView, ASaveThatCannotBeWrittenKeepsTheDraftAndTheBar)
{
    Window w;
    w.view->advanced()->setOpen(true);
    w.view->advanced()->pollSeconds()->setValue(9);
    ASSERT_TRUE(w.barShown());
    // From here the fake still takes the new settings as live but answers that they were not
    // written. The live value is thus 9 already while the bar must stay, so comparing draft with
    // live is not enough to decide whether something is unsaved.
    w.services.writable = false;
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(w.barShown());
    EXPECT_TRUE(w.view->hasUnsavedChanges());
    EXPECT_EQ(w.view->advanced()->pollSeconds()->value(), 9);
    EXPECT_TRUE(w.services.toasts.empty());

    // Once the file can be written, Save goes through.
    w.services.writable = true;
    // Live already holds 9, yet Save has to assign again: the fake refreshes its write result only
    // in assignSettings, and without a new assignment it would repeat the earlier failure.
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(w.barShown());
    EXPECT_EQ(w.services.live.pollSeconds, 9);
}

// Save does not wait for the disk: the bar stays until the write has landed, a second press
// meanwhile asks nothing more, and a field edited meanwhile keeps its edit.
TEST(SettingsView, ASaveUnderWayKeepsTheBarAndWhatIsEditedMeanwhile)
{
    Window w;
    w.services.holdSaves = true;
    w.view->advanced()->setOpen(true);
    w.view->advanced()->pollSeconds()->setValue(9);
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    // The assignment takes effect at once; the bar and the toast are what wait for the held
    // answer.
    EXPECT_EQ(w.services.live.pollSeconds, 9);
    EXPECT_TRUE(w.barShown());
    EXPECT_TRUE(w.services.toasts.empty());
    const size_t assigned = w.services.assignments.size();
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(w.services.assignments.size(), assigned);

    // Remembered so that the checks below need not assume the default; the click changes the draft
    // and leaves live as it is.
    const bool awake = w.services.live.keepAwakeWhileWorking;
    w.view->advanced()->keepAwake()->click();
    // Landing settles only what that Save carried. The poll interval of 9 is done and brings the
    // toast, while the switch flipped after the press is still a draft and keeps the bar up.
    w.services.landSaves();
    ASSERT_EQ(w.services.toasts.size(), 1u);
    EXPECT_EQ(w.services.toasts.front().text, QStringLiteral("Settings saved"));
    EXPECT_EQ(w.view->advanced()->pollSeconds()->value(), 9);
    EXPECT_EQ(w.view->draft().draft().keepAwakeWhileWorking, !awake);
    EXPECT_TRUE(w.barShown());

    // The edit made meanwhile is what Save writes next.
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    w.services.landSaves();
    EXPECT_EQ(w.services.live.keepAwakeWhileWorking, !awake);
    EXPECT_EQ(w.services.live.pollSeconds, 9);
    EXPECT_FALSE(w.barShown());

    // One that could not be written keeps the draft and the bar once its answer comes.
    w.view->advanced()->pollSeconds()->setValue(12);
    // Must be set before Save is pressed, because the held answer keeps the result of the
    // assignment made at that moment.
    w.services.writable = false;
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    w.services.landSaves();
    EXPECT_TRUE(w.barShown());
    EXPECT_EQ(w.view->advanced()->pollSeconds()->value(), 12);
    // Two toasts from the two saves that landed; the failed one adds none.
    EXPECT_EQ(w.services.toasts.size(), 2u);
    // Save can be pressed again after a failure.
    w.services.writable = true;
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    w.services.landSaves();
    EXPECT_FALSE(w.barShown());
    EXPECT_EQ(w.services.live.pollSeconds, 12);
}

TEST(SettingsView, TheAdvancedBlockOpensCollapsedAndEditsOnlyTheDraft)
{
    Window w;
    AdvancedSection* advanced = w.view->advanced();
    // Compared against the view, so a collapsed block counts as hidden even though its widgets
    // exist.
    EXPECT_FALSE(advanced->content()->isVisibleTo(w.view.get()));
    QTest::mouseClick(advanced->disclosure(), Qt::LeftButton);
    EXPECT_TRUE(advanced->content()->isVisibleTo(w.view.get()));
    EXPECT_FALSE(w.barShown());

    ASSERT_TRUE(advanced->waitRow()->isVisibleTo(w.view.get()));
    // Turning the question switch off hides the row for its waiting time at once, following the
    // draft, while live stays on. Turning it back on makes the draft equal to live, so the bar
    // goes too.
    advanced->askUser()->click();
    EXPECT_FALSE(advanced->waitRow()->isVisibleTo(w.view.get()));
    EXPECT_TRUE(w.services.live.askUserEnabled);
    advanced->askUser()->click();
    EXPECT_TRUE(advanced->waitRow()->isVisibleTo(w.view.get()));
    EXPECT_FALSE(w.barShown());

    EXPECT_EQ(advanced->pollSeconds()->minimum(), 2);
    EXPECT_EQ(advanced->pollSeconds()->maximum(), 30);
    EXPECT_EQ(advanced->waitMinutes()->minimum(), 5);
    EXPECT_EQ(advanced->waitMinutes()->maximum(), 240);
    EXPECT_EQ(advanced->waitMinutes()->singleStep(), 5);

    // An emptied folder field is saved as no value rather than as an empty path. The state folder,
    // which was not edited, keeps the path the fake started with.
    typeInto(advanced->engineHome(), QString());
    EXPECT_EQ(advanced->engineHome()->placeholderText(), QStringLiteral("Detected automatically"));
    advanced->shareLinks()->click();
    QTest::mouseClick(w.view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(w.services.live.orchestratorHomePath, std::nullopt);
    EXPECT_FALSE(w.services.live.shareLinksEnabled);
    EXPECT_EQ(w.services.live.stateDirPath, QStringLiteral("/state/engine"));
}

// Assistive technologies hear each menu by the setting it changes, its choice as its value.
TEST(SettingsView, EachMenuIsHeardByItsSettingAndItsChoiceAsItsValue)
{
    Window w;
    // The name is the menu's object name, used to find it; the title is what a screen reader
    // should announce.
    struct Case {
        const char* name;
        QString title;
    };
    const Case cases[] = {
        {"appearance.interface", QStringLiteral("Interface language")},
        {"appearance.report", QStringLiteral("Report language")},
        {"appearance.dictation", QStringLiteral("Dictation language")},
        {"appearance.writer", QStringLiteral("Report written by")},
    };
    for (const Case& c : cases) {
        auto* menu = w.view->findChild<QComboBox*>(QString::fromLatin1(c.name));
        ASSERT_NE(menu, nullptr) << c.name;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(face, nullptr) << c.name;
        EXPECT_EQ(face->role(), QAccessible::ComboBox) << c.name;
        EXPECT_EQ(face->text(QAccessible::Name), c.title) << c.name;
        EXPECT_FALSE(menu->currentText().isEmpty()) << c.name;
        // Name and value are checked apart: if the current choice were given as the name, a
        // listener would hear the choice but not which setting it belongs to.
        EXPECT_EQ(face->text(QAccessible::Value), menu->currentText()) << c.name;
        // The list of choices is still there to walk, and the menu opens by its action.
        EXPECT_EQ(face->childCount(), 1) << c.name;
        ASSERT_NE(face->actionInterface(), nullptr) << c.name;
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    }
    auto* agents = w.view->findChild<QComboBox*>(QStringLiteral("codex.model"));
    ASSERT_NE(agents, nullptr);
    // Here it is enough that the name is not merely the current choice.
    EXPECT_NE(QAccessible::queryAccessibleInterface(agents)->text(QAccessible::Name), agents->currentText());
}

TEST(SettingsView, TheAgentMenusFollowTheCatalogues)
{
    Window w;
    ClaudeModel haiku;
    haiku.id = QStringLiteral("claude-haiku-4-5");
    haiku.thinks = false;
    // The catalogues and live settings are filled in behind the view's back, so both notifications
    // below are needed before the menus can be checked.
    w.services.claude.models = {haiku};
    w.services.claude.loaded = true;
    CodexModel codex;
    codex.slug = QStringLiteral("gpt-5-Codex");
    codex.displayName = QStringLiteral("gpt-5-Codex");
    codex.levels = {QStringLiteral("low"), QStringLiteral("high")};
    w.services.codex.models = {codex};
    w.services.codex.loaded = true;
    // A stored model that the catalogue does not list. The menu adds it as an extra entry, so the
    // user's choice stays visible and selected.
    w.services.live.codexModel = QStringLiteral("gpt-4-retired");
    w.services.live.claudeModel.rawValue = haiku.id;
    w.view->catalogsChanged();
    w.view->liveSettingsChanged();

    AgentsSection* agents = w.view->agents();
    QComboBox* reviewer = agents->codexModel();
    // Automatic, one catalogue model and the stored retired one make three. The catalogue name
    // also loses a hyphen on the way: gpt-5-Codex is shown as gpt-5 Codex.
    ASSERT_EQ(reviewer->count(), 3);
    EXPECT_EQ(reviewer->itemText(0), QStringLiteral("Automatic"));
    EXPECT_EQ(reviewer->itemText(1), QStringLiteral("gpt-5 Codex"));
    EXPECT_EQ(reviewer->itemText(2), QStringLiteral("gpt-4-retired"));
    EXPECT_EQ(reviewer->currentIndex(), 2);

    // The chosen Claude model has thinks set to false, so the depth menu is disabled and holds a
    // single entry saying why.
    EXPECT_FALSE(agents->claudeEffort()->isEnabled());
    ASSERT_EQ(agents->claudeEffort()->count(), 1);
    EXPECT_EQ(agents->claudeEffort()->itemText(0), QStringLiteral("No depth setting"));
    EXPECT_TRUE(agents->nextRun()->text().startsWith(QStringLiteral("claude --model claude-haiku-4-5\n")));

    // A Codex model without the stored effort sets it back to automatic.
    w.services.live.codexEffort = CodexEffortChoice::Medium;
    w.view->liveSettingsChanged();
    // Entry 1 offers low and high but not the stored Medium, so the fake's setCodexModel resets
    // the effort to Auto. With the retired model no longer stored, its extra entry disappears and
    // two remain.
    reviewer->activated(1);
    EXPECT_EQ(w.services.live.codexModel, QStringLiteral("gpt-5-Codex"));
    EXPECT_EQ(w.services.live.codexEffort, CodexEffortChoice::Auto);
    EXPECT_EQ(agents->codexModel()->count(), 2);
}

TEST(SettingsView, TheWeekSwitchRecountsAndThePreviewShowsTheSummaryOrSaysItIsNotCounted)
{
    Window w;
    WeekSection* week = w.view->week();
    // The fake has no summary yet, so the opened preview has to show the fallback text.
    QTest::mouseClick(week->previewButton(), Qt::LeftButton);
    EXPECT_EQ(week->previewButton()->text(), QStringLiteral("Hide"));
    EXPECT_TRUE(week->fallback()->isVisibleTo(w.view.get()));
    EXPECT_FALSE(week->summary()->isVisibleTo(w.view.get()));

    w.services.summary = QByteArray("{\n    \"runs\": \"10-19\"\n}");
    // The click turns counting off, asks for one recount and makes the open preview read the
    // summary set just above, without being closed and reopened.
    week->countWeek()->click();
    EXPECT_FALSE(w.services.live.weeklyStats);
    EXPECT_EQ(w.services.recounts, 1);
    EXPECT_TRUE(week->summary()->isVisibleTo(w.view.get()));
    EXPECT_EQ(week->summary()->label()->text(), QStringLiteral("{\n    \"runs\": \"10-19\"\n}"));

    // Bytes that are not UTF-8 are not shown as a summary.
    w.services.summary = QByteArray("{\"runs\": \"\xff\"}");
    w.view->weekChanged();
    EXPECT_TRUE(week->fallback()->isVisibleTo(w.view.get()));
    QTest::mouseClick(week->previewButton(), Qt::LeftButton);
    EXPECT_EQ(week->previewButton()->text(), QStringLiteral("What this week's summary holds"));
    EXPECT_FALSE(week->fallback()->isVisibleTo(w.view.get()));
    EXPECT_FALSE(w.barShown());
}

TEST(SettingsView, TheWeekSectionOpensTheWidgetPickerOnlyWhileItIsInstalled)
{
    Window w;
    WeekSection* week = w.view->week();
    ASSERT_TRUE(week->addWidget()->isVisibleTo(w.view.get()));
    QTest::mouseClick(week->addWidget(), Qt::LeftButton);
    EXPECT_EQ(w.services.pickerOpenings, 1);
    EXPECT_TRUE(w.services.toasts.empty());

    // A picker that does not start says so.
    w.services.pickerStarts = false;
    // The opening is attempted and counted even when it fails; the failure is reported by an error
    // toast.
    QTest::mouseClick(week->addWidget(), Qt::LeftButton);
    EXPECT_EQ(w.services.pickerOpenings, 2);
    ASSERT_EQ(w.services.toasts.size(), 1u);
    EXPECT_EQ(w.services.toasts[0].kind, ToastMessage::Kind::Error);
    EXPECT_EQ(w.services.toasts[0].text, QStringLiteral("The widget picker could not be started."));

    // Without the widgets program nothing offers to add a widget.
    w.services.pickerInstalled = false;
    // The week section is built anew here, so the button's visibility follows the changed
    // pickerInstalled.
    w.open();
    EXPECT_FALSE(w.view->week()->addWidget()->isVisibleTo(w.view.get()));
    EXPECT_FALSE(w.barShown());
}

TEST(SettingsView, TheDiagnosticsCheckTheToolsOnceAndTheEngineOnRequest)
{
    Window w;
    DiagnosticsSection* diagnostics = w.view->diagnostics();
    // The check runs in the background. Waiting for a non-empty list as well as for checking to
    // end avoids passing before the check has even begun.
    ASSERT_TRUE(waitFor("the first tool check", [&] { return !diagnostics->tools().isEmpty() && !diagnostics->checking(); }));
    EXPECT_EQ(diagnostics->tools().size(), 6);
    EXPECT_EQ(diagnostics->checkAgain()->text(), QStringLiteral("Check again"));
    // Coming on screen again does not check again.
    w.view->hide();
    w.view->show();
    EXPECT_FALSE(diagnostics->checking());

    QTest::mouseClick(diagnostics->testButton(), Qt::LeftButton);
    // Looked at straight after the click, before the result is waited for: the running text and
    // the disabled button have to be in place by then.
    EXPECT_EQ(diagnostics->testOutput(), QStringLiteral("Running corvathane status…"));
    EXPECT_EQ(diagnostics->testButton()->text(), QStringLiteral("Testing…"));
    EXPECT_FALSE(diagnostics->testButton()->isEnabled());
    ASSERT_TRUE(waitFor("the engine status", [&] { return !diagnostics->testing(); }));
    // The engine may or may not be installed where the test runs, so only the replacement of the
    // running text by something non-empty is checked.
    EXPECT_NE(diagnostics->testOutput(), QStringLiteral("Running corvathane status…"));
    EXPECT_FALSE(diagnostics->testOutput().isEmpty());
    EXPECT_TRUE(diagnostics->testButton()->isEnabled());
}

} // namespace
} // namespace orvane::test
