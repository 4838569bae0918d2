/*
 * Acts on the application's widgets as a user would: types text into a line edit, or triggers an
 * item of a menu without popping it up. Both probes search the top-level widgets for a shown
 * target, and reply with what is missing when an argument or the target is absent. Typing goes
 * through key events sent straight to the field; choosing settles on one menu first when a nearby
 * label is given, then on the item in it.
 */
#include "testdrive/DriveInput.h"

#include "testdrive/DriveFields.h"
#include "testdrive/TestDrive.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <limits>

namespace orvane {

namespace {

// Matches the object name or the accessible name exactly. With several matches the first in Qt's
// widget order wins; hidden and disabled fields are passed over.
QLineEdit* shownField(const QString& field)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QLineEdit* edit : top->findChildren<QLineEdit*>()) {
            if (edit->isVisible() && edit->isEnabled() && (edit->objectName() == field || edit->accessibleName() == field))
                return edit;
        }
    }
    return nullptr;
}

// Steps from the menu up to the first widget holding a shown label of exactly that text; a
// menu no such widget holds lies farthest.
int distanceTo(QMenu& menu, const QString& near)
{
    // Counting starts at 0 for the menu's own parent. For a button in a row that also holds the
    // label, the button is 0 and the row 1, so 1 is returned; a menu in another row meets the
    // label only at a common ancestor further up.
    int steps = 0;
    for (QWidget* up = menu.parentWidget(); up; up = up->parentWidget(), ++steps) {
        for (QLabel* label : up->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == near)
                return steps;
        }
    }
    return std::numeric_limits<int>::max();
}

QAction* itemOf(QMenu& menu, const QString& label)
{
    // The text must match exactly, a mnemonic's ampersand included: "Delete" does not find
    // "&Delete".
    for (QAction* item : menu.actions()) {
        if (item->isVisible() && item->isEnabled() && !item->isSeparator() && item->text() == label)
            return item;
    }
    return nullptr;
}

} // namespace

void DriveInput::type(TestDrive& drive, const QJsonObject& action)
{
    const QString field = drive::text(action, "field").value_or(QString());
    const std::optional<QString> text = drive::text(action, "text");
    // An empty "text" is accepted: the field gets the focus and nothing is typed.
    if (field.isEmpty() || !text) {
        drive.reply(QStringLiteral("type: needs field + text"));
        return;
    }
    QLineEdit* edit = shownField(field);
    if (!edit) {
        drive.reply(QStringLiteral("type: no shown field “") + field + QStringLiteral("”"));
        return;
    }
    edit->activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    // Key events, unlike setText, pass through the field's own editing: text goes in at the
    // cursor, and a validator or length limit may refuse it. The reply therefore counts what was
    // sent, not what was taken.
    for (const QChar c : *text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    drive.reply(QStringLiteral("type: ") + QString::number(text->size()) + QStringLiteral(" characters into “") + field
                + QStringLiteral("”"));
}

void DriveInput::choose(TestDrive& drive, const QJsonObject& action)
{
    const QString object = drive::text(action, "object").value_or(QString());
    const QString label = drive::text(action, "label").value_or(QString());
    const std::optional<QString> near = drive::text(action, "near");
    if (object.isEmpty() || label.isEmpty()) {
        drive.reply(QStringLiteral("menu: needs object + label"));
        return;
    }
    // With "near" the nearest menu decides, whatever its items: a disabled item there is
    // never stood in for by another row's.
    QAction* chosen = nullptr;
    QMenu* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QMenu*> menus = top->findChildren<QMenu*>(object);
        // findChildren leaves out the widget it is called on, so a top-level menu is added by
        // hand.
        if (auto* self = qobject_cast<QMenu*>(top); self && self->objectName() == object)
            menus.prepend(self);
        for (QMenu* menu : menus) {
            // Only a menu whose button is shown can be opened by a user.
            if (!menu->parentWidget() || !menu->parentWidget()->isVisible())
                continue;
            if (!near) {
                if ((chosen = itemOf(*menu, label)))
                    break;
                continue;
            }
            // Strictly less, so the first of equally near menus stays, and a menu with no such
            // label around it, at the maximum distance, is never picked.
            if (const int distance = distanceTo(*menu, *near); distance < best) {
                nearest = menu;
                best = distance;
            }
        }
        if (chosen)
            break;
    }
    if (nearest)
        chosen = itemOf(*nearest, label);
    if (!chosen) {
        drive.reply(QStringLiteral("menu: no shown ") + object + QStringLiteral(" with “") + label + QStringLiteral("”"));
        return;
    }
    // The reply goes first because trigger runs directly connected slots before returning, and one
    // that opens a modal dialog would hold it back.
    drive.reply(QStringLiteral("menu: ") + object + QStringLiteral(" “") + label + QStringLiteral("”"));
    chosen->trigger();
}

} // namespace orvane
