/*
 * Asks Qt's accessibility interface for the name, role, state and description of the kit's
 * controls, the answers a screen reader would get. The tests build a widget, fetch its interface
 * and often change the widget while holding that same interface, so an answer fixed too early
 * would show. A separate fixture puts three buttons in an active window and compares the reported
 * focus ring with the pixels drawn. Qt owns the interfaces, so no test deletes one. Colours are
 * compared with the light theme's, which the fixture sets before building its window.
 */
#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/Switch.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace c = kit::colors;

// The widget must be one Qt has an interface for, as the pointer is used directly.
QString nameOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

TEST(KitAccessibility, EveryControlIsNamedByItsTextOrItsTooltip)
{
    // Holds a factory rather than a widget, so a button is built only when its turn in the loop
    // comes and is destroyed before the next one.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QAbstractButton>()> make;
        QAccessible::Role role;
        QString name;
    };
    // Has no text, which leaves the tooltip as the source of its name. The factories capture this
    // lambda by reference, so it has to stay in scope for as long as the table is used.
    const auto icon = [] { return std::make_unique<kit::IconButton>(kit::Symbol::Gearshape, 26, 13, c::textSecondary()); };
    const Case cases[] = {
        {"an icon button by its tooltip",
         [&] {
             auto b = icon();
             b->setToolTip(QStringLiteral("Settings (Ctrl+,)"));
             return b;
         },
         QAccessible::Button, QStringLiteral("Settings (Ctrl+,)")},
        {"a row by its rich tooltip, read as plain words",
         [] {
             auto b = std::make_unique<kit::RowButton>(false, 7);
             // The tags are dropped, the entity is decoded and the line break at the end is
             // trimmed: "<qt>~/work/A &amp; B\n</qt>" is heard as "~/work/A & B".
             b->setToolTip(QStringLiteral("<qt>~/work/A &amp; B\n</qt>"));
             return b;
         },
         QAccessible::Button, QStringLiteral("~/work/A & B")},
        {"the tooltip changed: the name follows",
         [&] {
             auto b = icon();
             b->setToolTip(QStringLiteral("Pin to top"));
             b->setToolTip(QStringLiteral("Unpin"));
             return b;
         },
         QAccessible::Button, QStringLiteral("Unpin")},
        {"a name of the caller's own stays over any tooltip",
         [&] {
             auto b = icon();
             b->setToolTip(QStringLiteral("Pin to top"));
             b->setAccessibleName(QStringLiteral("Pin Harbor"));
             // Set after the accessible name on purpose: a tooltip that changes later must not
             // overwrite a name the caller chose.
             b->setToolTip(QStringLiteral("Unpin"));
             return b;
         },
         QAccessible::Button, QStringLiteral("Pin Harbor")},
        {"a text button by its text, its tooltip left to describe it",
         [] {
             auto b = std::make_unique<kit::OrvaneButton>(QStringLiteral("Merge"), kit::ButtonRole::Primary);
             // Differs from the text, so the expected "Merge" proves which of the two was used.
             b->setToolTip(QStringLiteral("Merge the branch into main"));
             return b;
         },
         QAccessible::Button, QStringLiteral("Merge")},
        {"a switch without text by its tooltip, as a check box",
         [] {
             auto s = std::make_unique<kit::Switch>();
             s->setToolTip(QStringLiteral("Keep the Mac awake"));
             return s;
         },
         QAccessible::CheckBox, QStringLiteral("Keep the Mac awake")},
        {"a switch with its text",
         [] {
             auto s = std::make_unique<kit::Switch>();
             s->setText(QStringLiteral("Share error reports"));
             s->setToolTip(QStringLiteral("Sent only once an address is named"));
             return s;
         },
         QAccessible::CheckBox, QStringLiteral("Share error reports")},
    };
    for (const Case& test : cases) {
        std::unique_ptr<QAbstractButton> button = test.make();
        button->show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button.get());
        // A missing interface ends the whole test here, since the calls below would go through a
        // null pointer.
        ASSERT_NE(face, nullptr) << test.what;
        EXPECT_EQ(face->role(), test.role) << test.what;
        EXPECT_EQ(nameOf(button.get()), test.name) << test.what;
    }
}

TEST(KitAccessibility, ARowIsNamedByTheWordsItShows)
{
    kit::RowButton row(false, 7);
    // The layout makes the widgets added to it children of the row, so they are destroyed along
    // with it.
    auto* layout = new QHBoxLayout(&row);
    auto* title = new QLabel(QStringLiteral("Fix the login"));
    // Rich text, to check that the markup stays out of the name: "<b>2m</b>" is heard as "2m".
    auto* age = new QLabel(QStringLiteral("<b>2m</b>"));
    auto* hidden = new QLabel(QStringLiteral("unread"));
    auto* pin = new kit::IconButton(kit::Symbol::Pin, 22, 10, c::textSecondary());
    pin->setToolTip(QStringLiteral("Pin to top"));
    for (QWidget* w : std::initializer_list<QWidget*>{title, age, hidden, pin})
        layout->addWidget(w);
    // Showing the row would also show a child that was not hidden by a call of its own, and
    // "unread" would then become part of the name.
    hidden->hide();
    // The labels already supply the name, so the tooltip is expected as the description instead.
    row.setToolTip(QStringLiteral("Open “Fix the login”"));
    row.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    // The glyph button inside names itself, and is no word of the row's.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Fix the login, 2m"));
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Open “Fix the login”"));
    EXPECT_EQ(nameOf(pin), QStringLiteral("Pin to top"));
    // The interface fetched earlier is asked again, so the name has to follow the labels as they
    // are now.
    title->setText(QStringLiteral("Fix the sign-in"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Fix the sign-in, 2m"));

    EXPECT_FALSE(face->state().selected);
    row.setSelected(true);
    EXPECT_TRUE(face->state().selected);
    // Pressed through the accessibility interface, as a screen reader's user does.
    int clicks = 0;
    QObject::connect(&row, &QAbstractButton::clicked, [&] { ++clicks; });
    ASSERT_NE(face->actionInterface(), nullptr);
    // The count is read straight afterwards with no turn of the event loop, so the click has to be
    // delivered before doAction returns.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);

    // The caller's own name wins over the labels, which would still give "Fix the sign-in, 2m".
    row.setAccessibleName(QStringLiteral("Chat Fix the sign-in"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Chat Fix the sign-in"));
}

TEST(KitAccessibility, ASwitchSaysWhetherItIsOn)
{
    kit::Switch toggle;
    toggle.setToolTip(QStringLiteral("Learning"));
    toggle.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&toggle);
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    // The value is set by the program and not by a click, and the state must follow at once.
    toggle.showValue(true);
    EXPECT_TRUE(face->state().checked);
}

// A row of a text button, an icon button and a list row in an active window.
class KitFocusRing : public ::testing::Test {
protected:
    // Focus is only reported in an active window, so the set-up ends by waiting for that. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        kit::Theme::shared().setAppearance(AppAppearance::Light);
        auto* row = new QHBoxLayout(&window);
        // The order of adding matters: the widgets follow each other in the tab order, and the
        // ring test expects Tab to go from the icon button to the list row. The window owns them,
        // and the members only point at them.
        row->addWidget(text = new kit::OrvaneButton(QStringLiteral("Merge"), kit::ButtonRole::Primary));
        row->addWidget(icon = new kit::IconButton(kit::Symbol::Gearshape, 26, 13, c::textSecondary()));
        row->addWidget(list = new kit::RowButton(false, 7));
        // The row has no content to take a size from, so it gets a fixed one that leaves an edge
        // to sample.
        list->setFixedSize(120, 28);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The colour drawn at the middle of the widget's left edge, inside the ring's width.
    static QColor edge(QWidget* widget)
    {
        // Half the height keeps the sample clear of the corners; on the 28 pixel high row it is
        // the pixel (1, 14). Grabbing paints the widget on the spot, so no paint event has to be
        // awaited.
        return widget->grab().toImage().pixelColor(QPoint(1, widget->height() / 2));
    }

    QWidget window;
    kit::OrvaneButton* text = nullptr;
    kit::IconButton* icon = nullptr;
    kit::RowButton* list = nullptr;
};

TEST_F(KitFocusRing, TheKeyboardsFocusIsRingedInTheAccentAndAClicksIsNot)
{
    const QColor accent = c::accent().light;
    for (kit::ButtonFeedback const* feedback : {&text->feedback(), &icon->feedback(), &list->feedback()})
        EXPECT_FALSE(feedback->showsFocusRing());
    // Without this check at rest, finding the accent there later would prove nothing about the
    // ring.
    EXPECT_NE(edge(icon), accent);

    // The focus reason decides whether the ring appears, so it is given explicitly.
    icon->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(icon->hasFocus());
    EXPECT_TRUE(icon->feedback().showsFocusRing());
    EXPECT_EQ(edge(icon), accent);

    // Tab goes on to the row, the ring with it.
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_FALSE(icon->feedback().showsFocusRing());
    EXPECT_NE(edge(icon), accent);
    EXPECT_TRUE(list->feedback().showsFocusRing());
    EXPECT_EQ(edge(list), accent);

    // A click focuses without a ring.
    QTest::mouseClick(icon, Qt::LeftButton);
    ASSERT_TRUE(icon->hasFocus());
    EXPECT_FALSE(icon->feedback().showsFocusRing());
    EXPECT_NE(edge(icon), accent);

    // On the accent's own fill the ring shows by the line of the text colour inside it.
    text->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(text->feedback().showsFocusRing());
    // This button is filled with the accent, so the first pixel would match without a ring too.
    // The second sample, just past the ring's width, is the one that tells them apart.
    const QImage drawn = text->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(QPoint(1, text->height() / 2)), accent);
    EXPECT_EQ(drawn.pixelColor(QPoint(int(kit::kFocusRingWidth), text->height() / 2)).rgb(), c::onAccent().light.rgb());
}

// When a window becomes active again, Qt returns the focus with a reason of its own, neither Tab
// nor mouse. The button therefore has to remember that its focus first came from the keyboard.
TEST_F(KitFocusRing, TheRingComesBackWithTheWindow)
{
    icon->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(icon->feedback().showsFocusRing());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(icon->feedback().showsFocusRing());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(icon->feedback().showsFocusRing());
}

TEST(KitAccessibility, TabsMenusAndSentencesAreHeardAsWhatTheyAre)
{
    // A checkable button heard as a tab, selected while checked.
    kit::OrvaneButton tab(QStringLiteral("Checks"), kit::ButtonRole::Quiet);
    // Needed for setChecked below to have an effect. The interface still reports the tab as not
    // checkable, so it is heard as selected and not as a check box.
    tab.setCheckable(true);
    kit::hearAsTab(&tab);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&tab);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::PageTab);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Checks"));
    EXPECT_FALSE(face->state().selected);
    tab.setChecked(true);
    EXPECT_TRUE(face->state().selected);
    EXPECT_FALSE(face->state().checkable);
    tab.setText(QStringLiteral("Checks 2"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Checks 2"));

    // A menu heard by its label, its choice its value; without a name by its choice.
    QComboBox menu;
    // Adding items to an empty combo box makes the first one current, which is why the first value
    // is expected before any choice is made.
    menu.addItems({QStringLiteral("Українська"), QStringLiteral("English")});
    kit::nameByLabel(&menu);
    // Given after nameByLabel, so the name cannot be fixed at the moment of that call.
    menu.setAccessibleName(QStringLiteral("Interface language"));
    QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(menuFace, nullptr);
    EXPECT_EQ(menuFace->role(), QAccessible::ComboBox);
    EXPECT_EQ(menuFace->text(QAccessible::Name), QStringLiteral("Interface language"));
    EXPECT_EQ(menuFace->text(QAccessible::Value), QStringLiteral("Українська"));
    menu.setCurrentIndex(1);
    EXPECT_EQ(menuFace->text(QAccessible::Value), QStringLiteral("English"));
    QComboBox unnamed;
    unnamed.addItem(QStringLiteral("Як у системі"));
    kit::nameByLabel(&unnamed);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&unnamed)->text(QAccessible::Name), QStringLiteral("Як у системі"));

    // A row's labels that are sentences are read as sentences.
    struct Case {
        QStringList words;
        QString heard;
    };
    // A word ending in a full stop, question mark, exclamation mark or ellipsis is followed by a
    // space, and another by a comma and a space: "Review team" and "3 steps" become "Review team,
    // 3 steps". An empty list gives an empty string.
    const Case cases[] = {
        {{QStringLiteral("Claude does the work and reports."), QStringLiteral("Nothing reviews the result."),
          QStringLiteral("3 steps")},
         QStringLiteral("Claude does the work and reports. Nothing reviews the result. 3 steps")},
        {{QStringLiteral("Review team"), QStringLiteral("3 steps")}, QStringLiteral("Review team, 3 steps")},
        {{QStringLiteral("Ready?"), QStringLiteral("Wait…"), QStringLiteral("Go!"), QStringLiteral("now")},
         QStringLiteral("Ready? Wait… Go! now")},
        {{}, QString()},
    };
    // Inside this loop c is the case and hides the colour namespace of the same name.
    for (const Case& c : cases)
        EXPECT_EQ(kit::joinedWords(c.words), c.heard);
    // This row is never shown, yet its labels count. Being left out of the name depends on a label
    // being hidden itself, not on the row being on screen.
    kit::RowButton row(false, 7);
    auto* layout = new QHBoxLayout(&row);
    layout->addWidget(new QLabel(QStringLiteral("Claude does the work and reports.")));
    layout->addWidget(new QLabel(QStringLiteral("3 steps")));
    EXPECT_EQ(nameOf(&row), QStringLiteral("Claude does the work and reports. 3 steps"));
}

} // namespace
} // namespace orvane::test
