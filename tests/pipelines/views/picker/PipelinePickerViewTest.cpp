#include "pipelines/views/picker/PipelinePicker.h"

#include "FakePickerServices.h"
#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "pipelines/picker/PipelinePickerState.h"
#include "pipelines/views/picker/PipelineChoicePanel.h"
#include "pipelines/views/picker/PipelineMenuItems.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

QList<PipelineSummary> library()
{
    PipelineSummary off = pickerRow(u"off"_s, u"builtin"_s, u"Off"_s);
    off.armed = false;
    PipelineSummary plain = pickerRow(u"plain"_s, u"builtin"_s, u"Plain"_s);
    plain.guarantees = std::vector{PipelineGuarantee{u"review"_s, PipelineText{u"Огляд"_s, u"Reviewed"_s}, u"ok"_s}};
    return {plain, off, pickerRow(u"mine"_s, u"user"_s, u"Mine & co"_s)};
}

kit::RowButton* panelRow(PipelineChoicePanel* panel, const QString& id)
{
    return panel->findChild<kit::RowButton*>(u"pipeline:"_s + id);
}

// The capsule names the chat's pipeline in the secondary ink, or in the danger ink with the
// other tooltip when it cannot run; a click opens the panel, a row chosen there is the chat's
// and the panel closes.
TEST(PipelinePickerView, AClickOpensThePanelAndARowChosenThereClosesIt)
{
    FakePickerServices services;
    services.library = library();
    services.newChats = u"off"_s;
    PipelinePicker picker(services);
    const QUuid chat = QUuid::createUuid();
    services.chatPipelines.insert(chat, u"off"_s);
    picker.setChat(chat);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(services.reloads, 0);
    EXPECT_EQ(picker.text(), u"Off"_s);
    EXPECT_EQ(picker.ink(), kit::colors::problem().now());
    EXPECT_EQ(picker.toolTip(), u"This pipeline cannot run as it is. Open it to see why."_s);
    EXPECT_EQ(picker.sizeHint().height(), 23);

    QTest::mouseClick(&picker, Qt::LeftButton);
    PipelineChoicePanel* panel = picker.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor("the panel", [&] { return panel->isVisible(); }));
    // The chat's row is marked but cannot be clicked; its reason stands under its name.
    kit::RowButton* off = panelRow(panel, u"off"_s);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->isSelected());
    EXPECT_FALSE(off->isEnabled());
    QStringList offTexts;
    for (QLabel* l : off->findChildren<QLabel*>())
        offTexts << l->text();
    EXPECT_EQ(offTexts, (QStringList{u"Off"_s, u"switched off"_s}));
    // The row is disabled, yet its reason is drawn in the caution ink, not the faint grey of
    // disabled text: a warm ink has far more red than blue.
    QLabel* reason = off->findChildren<QLabel*>().constLast();
    const QImage drawn = reason->grab().toImage();
    int warmest = -255;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            warmest = std::max(warmest, drawn.pixelColor(x, y).red() - drawn.pixelColor(x, y).blue());
    EXPECT_GT(warmest, 60) << "the reason is drawn grey";
    EXPECT_NE(panelRow(panel, u"mine"_s), nullptr);
    EXPECT_EQ(panel->openButton()->text(), u"Open “Off”"_s);

    QTest::mouseClick(off, Qt::LeftButton);
    EXPECT_TRUE(services.choices.empty());
    kit::RowButton* plain = panelRow(panel, u"plain"_s);
    ASSERT_TRUE(plain->isEnabled());
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_EQ(services.choices, (std::vector<FakePickerServices::Choice>{{u"plain"_s, chat}}));
    ASSERT_TRUE(waitFor("the panel closed", [&] { return picker.panel() == nullptr; }));
    EXPECT_FALSE(picker.state().isOpen());
    EXPECT_EQ(picker.text(), u"Plain"_s);
    EXPECT_EQ(picker.ink(), kit::colors::textSecondary().now());
    EXPECT_EQ(picker.toolTip(), u"What this chat’s messages go through"_s);
}

// Each row is named by its pipeline for a screen reader and the test drive, its description
// (and why it cannot be chosen) as its description; the row found by that name is the one
// that chooses its pipeline.
TEST(PipelinePickerView, RowsAreNamedByTheirPipelinesAndChosenByThatName)
{
    FakePickerServices services;
    QList<PipelineSummary> rows = library();
    rows[0].description = u"One agent, nothing else"_s;
    rows[1].description = u"Switched off for now"_s;
    services.library = rows;
    services.newChats = u"plain"_s;
    PipelinePicker picker(services);
    const QUuid chat = QUuid::createUuid();
    services.chatPipelines.insert(chat, u"plain"_s);
    picker.setChat(chat);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_NE(picker.panel(), nullptr);
    ASSERT_TRUE(waitFor("the panel", [&] { return picker.panel()->isVisible(); }));

    QHash<QString, kit::RowButton*> named;
    for (kit::RowButton* row : picker.panel()->findChildren<kit::RowButton*>())
        named.insert(row->accessibleName(), row);
    ASSERT_EQ(named.keys().size(), 3);
    ASSERT_TRUE(named.contains(u"Plain"_s));
    ASSERT_TRUE(named.contains(u"Off"_s));
    ASSERT_TRUE(named.contains(u"Mine & co"_s));
    EXPECT_EQ(named[u"Plain"_s]->accessibleDescription(), u"One agent, nothing else"_s);
    EXPECT_EQ(named[u"Off"_s]->accessibleDescription(), u"Switched off for now — switched off"_s);
    EXPECT_EQ(named[u"Mine & co"_s]->accessibleDescription(), QString());

    QTest::mouseClick(named[u"Mine & co"_s], Qt::LeftButton);
    EXPECT_EQ(services.choices, (std::vector<FakePickerServices::Choice>{{u"mine"_s, chat}}));
    ASSERT_TRUE(waitFor("the panel closed", [&] { return picker.panel() == nullptr; }));
    EXPECT_EQ(picker.text(), u"Mine & co"_s);
}

// An empty library: the raw id in the secondary ink, one read when the picker comes on
// screen, a panel of the "Built in" title and the footer; the footer opens the editor on the
// raw id and closes the panel.
TEST(PipelinePickerView, AnEmptyLibraryShowsTheRawIDAndTheFooterOpensTheEditorOnIt)
{
    FakePickerServices services;
    services.newChats = u"review-team"_s;
    PipelinePicker picker(services);
    EXPECT_EQ(services.reloads, 0);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(services.reloads, 1);
    EXPECT_EQ(picker.text(), u"review-team"_s);
    EXPECT_EQ(picker.ink(), kit::colors::textSecondary().now());

    QTest::mouseClick(&picker, Qt::LeftButton);
    PipelineChoicePanel* panel = picker.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->findChildren<kit::RowButton*>().isEmpty());
    EXPECT_EQ(panel->openButton()->text(), u"Open “review-team”"_s);
    QTest::mouseClick(panel->openButton(), Qt::LeftButton);
    EXPECT_EQ(services.routes, (QStringList{u"pipeline:review-team"_s}));
    ASSERT_TRUE(waitFor("the panel closed", [&] { return picker.panel() == nullptr; }));

    // The library read meanwhile shows at once, in an open panel too.
    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_NE(picker.panel(), nullptr);
    services.answerReload(library());
    ASSERT_TRUE(waitFor("the rows", [&] { return panelRow(picker.panel(), u"plain"_s) != nullptr; }));
    EXPECT_TRUE(picker.ink() == kit::colors::problem().now());
    QTest::mouseClick(picker.panel()->libraryButton(), Qt::LeftButton);
    EXPECT_EQ(services.routes.last(), u"pipelines"_s);
    ASSERT_TRUE(waitFor("the panel closed", [&] { return picker.panel() == nullptr; }));
}

// Without an editor to show a pipeline in, the footer offers only the library: no button
// leads to an empty place.
TEST(PipelinePickerView, WithoutAnEditorTheFooterOffersOnlyTheLibrary)
{
    FakePickerServices services;
    services.editor = false;
    services.library = library();
    PipelinePicker picker(services);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTest::mouseClick(&picker, Qt::LeftButton);
    PipelineChoicePanel* panel = picker.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->openButton()->isVisibleTo(panel));
    EXPECT_TRUE(panel->libraryButton()->isVisibleTo(panel));
}

// A name too long for the footer is cut at its end so both buttons fit the panel; the whole
// title is its tooltip.
TEST(PipelinePickerView, TheFooterCutsALongNameSoBothButtonsFit)
{
    FakePickerServices services;
    const QString name = u"A pipeline whose name goes on and on well past the panel"_s;
    services.library = {pickerRow(u"long"_s, u"user"_s, name)};
    services.newChats = u"long"_s;
    PipelinePickerState state(services);
    PipelineChoicePanel panel(state);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QString title = u"Open “"_s + name + u"”"_s;
    EXPECT_EQ(panel.openButton()->toolTip(), title);
    EXPECT_NE(panel.openButton()->text(), title);
    EXPECT_TRUE(panel.openButton()->text().startsWith(u"Open “A pipeline"_s));
    EXPECT_TRUE(panel.openButton()->text().endsWith(u"…”"_s));
    EXPECT_LE(panel.openButton()->geometry().right(), panel.libraryButton()->geometry().left());
    EXPECT_LE(panel.libraryButton()->geometry().right(), panel.width());
    EXPECT_EQ(panel.libraryButton()->width(), panel.libraryButton()->sizeHint().width());
}

// A name from a file is text wherever it shows: no keyboard shortcut from its "&", no markup
// from its tags, in the capsule, the panel's rows and the footer.
TEST(PipelinePickerView, ANameWithAnAmpersandAndMarkupStaysText)
{
    FakePickerServices services;
    const QString name = u"R&D <b>bold</b>"_s;
    services.library = {pickerRow(u"rd"_s, u"user"_s, name)};
    services.newChats = u"rd"_s;
    PipelinePicker picker(services);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.text(), name);
    EXPECT_TRUE(picker.shortcut().isEmpty()) << "Alt+D must not open the picker";

    PipelinePickerState state(services);
    PipelineChoicePanel panel(state);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(panel.openButton()->text(), u"Open “R&&D <b>bold</b>”"_s);
    EXPECT_TRUE(panel.openButton()->shortcut().isEmpty());
    const QString tip = panel.openButton()->toolTip();
    EXPECT_TRUE(tip.contains(u"&lt;b&gt;"_s)) << tip.toStdString() << ": the tags are escaped, so they show as typed";
    bool nameShown = false;
    for (QLabel* label : panelRow(&panel, u"rd"_s)->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        nameShown = nameShown || label->text() == name;
    }
    EXPECT_TRUE(nameShown);
}

QStringList menuTitles(const QMenu& menu)
{
    QStringList titles;
    for (QAction* a : menu.actions())
        titles << (a->isSeparator() ? u"["_s + a->text() + u"]"_s : a->text());
    return titles;
}

// The menu form: sections, reasons after the name, disabled items, the check mark only on
// the selected one; the choice comes a turn later.
TEST(PipelinePickerView, TheMenuItemsMarkTheSelectedAndDisableWhatCannotBeChosen)
{
    QObject context;
    QStringList chosen;
    QMenu menu;
    PipelineMenuItems::addTo(menu, library(), std::nullopt, &context, [&](const QString& id) { chosen << id; });
    EXPECT_EQ(menuTitles(menu),
              (QStringList{u"[Built in]"_s, u"Plain"_s, u"Off — switched off"_s, u"[Yours]"_s, u"Mine && co"_s}));
    for (QAction* a : menu.actions())
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    EXPECT_FALSE(menu.findChild<QAction*>(u"pipeline:off"_s)->isEnabled());
    menu.findChild<QAction*>(u"pipeline:mine"_s)->trigger();
    EXPECT_TRUE(chosen.isEmpty());
    ASSERT_TRUE(waitFor("the choice", [&] { return chosen == QStringList{u"mine"_s}; }));

    QMenu selected;
    PipelineMenuItems::addTo(selected, {library()[0], library()[1]}, u"off"_s, &context, [](const QString&) {});
    EXPECT_EQ(menuTitles(selected), (QStringList{u"[Built in]"_s, u"Plain"_s, u"Off"_s}));
    QAction* off = selected.findChild<QAction*>(u"pipeline:off"_s);
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(off->isEnabled());
}

} // namespace
} // namespace orvane::test
