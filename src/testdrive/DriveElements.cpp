/*
 * Finds interface elements through Qt's accessibility tree and acts on them as a user would. Each
 * lookup walks the windows anew into a flat list, main window first, and takes the first element
 * that fits the action's label and role. Pressing sends mouse events to the widget at the
 * element's centre, while entering text moves the focus and inserts at the cursor. Both reply
 * whether or not an element was found.
 */
#include "testdrive/DriveElements.h"

#include "base/UserCharacters.h"
#include "testdrive/DriveFields.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/TestDrive.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace orvane {

namespace {

// The window itself is depth 0, so at most 60 levels are visited; this bounds the recursion.
constexpr int kDeepest = 59;

// Records a parent before its children, so an outer element comes before an inner one with the
// same label. An element without a label is left out, but its children are still visited.
void collectElements(QWidget* window, QAccessibleInterface* element, int depth, QList<DriveElements::Element>& into)
{
    // A null element is expected here: a widget may have no accessible interface, and child() may
    // return null.
    if (!element || !element->isValid() || depth > kDeepest)
        return;
    QStringList parts;
    const QString name = element->text(QAccessible::Name);
    if (!name.isEmpty())
        parts.append(name);
    // Some accessible elements have no QObject behind them; these are labelled by their name
    // alone.
    if (QObject* object = element->object()) {
        const QString placeholder = object->property("placeholderText").toString();
        if (!placeholder.isEmpty())
            parts.append(placeholder);
    }
    if (!parts.isEmpty()) {
        DriveElements::Element record;
        record.window = window;
        record.object = element->object();
        // A field named "Title" with the placeholder "Add a title" becomes "Title | Add a title".
        // The prefix "Title" finds it, while an exact match needs the whole string.
        record.label = parts.join(QStringLiteral(" | "));
        record.role = DriveElements::roleName(int(element->role()), element->state().multiLine);
        record.frame = element->rect();
        into.append(record);
    }
    const int count = element->childCount();
    for (int i = 0; i < count; ++i)
        collectElements(window, element->child(i), depth + 1, into);
}

} // namespace

// The result is what an action's "role" is compared with. multiLine matters for editable text
// only. A role not listed gives an empty string, so such an element is found by label when the
// action names no role.
QString DriveElements::roleName(int role, bool multiLine)
{
    switch (QAccessible::Role(role)) {
    case QAccessible::Button: return QStringLiteral("AXButton");
    case QAccessible::CheckBox: return QStringLiteral("AXCheckBox");
    case QAccessible::RadioButton: return QStringLiteral("AXRadioButton");
    case QAccessible::EditableText: return multiLine ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    case QAccessible::StaticText: return QStringLiteral("AXStaticText");
    case QAccessible::Window:
    case QAccessible::Dialog: return QStringLiteral("AXWindow");
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping: return QStringLiteral("AXGroup");
    case QAccessible::ScrollBar: return QStringLiteral("AXScrollBar");
    case QAccessible::List: return QStringLiteral("AXList");
    case QAccessible::ListItem: return QStringLiteral("AXRow");
    case QAccessible::ComboBox: return QStringLiteral("AXPopUpButton");
    case QAccessible::MenuBar: return QStringLiteral("AXMenuBar");
    case QAccessible::PopupMenu: return QStringLiteral("AXMenu");
    case QAccessible::MenuItem: return QStringLiteral("AXMenuItem");
    case QAccessible::Link: return QStringLiteral("AXLink");
    case QAccessible::Graphic: return QStringLiteral("AXImage");
    case QAccessible::Slider: return QStringLiteral("AXSlider");
    case QAccessible::ProgressBar: return QStringLiteral("AXProgressIndicator");
    case QAccessible::PageTab: return QStringLiteral("AXTab");
    case QAccessible::Table: return QStringLiteral("AXTable");
    case QAccessible::Cell: return QStringLiteral("AXCell");
    case QAccessible::ToolBar: return QStringLiteral("AXToolbar");
    default: return QString();
    }
}

QList<DriveElements::Element> DriveElements::accessibleElements()
{
    QList<Element> elements;
    QWidget* main = DriveWindows::mainWindow();
    QList<QWidget*> windows;
    // Placed first, so that its elements win over equal labels in the other windows.
    if (main)
        windows.append(main);
    // The popup test below compares all the bits of Qt::Popup because that value includes the
    // plain window bit; a bare "and" would let ordinary windows through.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == main || !window->isVisible())
            continue;
        // A sheet or popup over the main window; any shown window when there is none.
        if (!main || window->parentWidget() == main || window->isModal() || (window->windowFlags() & Qt::Popup) == Qt::Popup)
            windows.append(window);
    }
    for (QWidget* window : windows)
        collectElements(window, QAccessible::queryAccessibleInterface(window), 0, elements);
    return elements;
}

// Without "exact" the label is a prefix, so "Save" also finds "Save as". With no label at all the
// prefix is empty and the first element of the wanted role is returned; with "exact" an empty
// label finds nothing, since recorded labels are not empty.
std::optional<DriveElements::Element> DriveElements::findElement(const QJsonObject& action)
{
    const QString label = drive::text(action, "label").value_or(QString());
    const bool exact = drive::flag(action, "exact").value_or(false);
    const std::optional<QString> role = drive::text(action, "role");
    for (const Element& element : accessibleElements()) {
        if (role && element.role != *role)
            continue;
        if (exact ? element.label == label : element.label.startsWith(label))
            return element;
    }
    return std::nullopt;
}

void DriveElements::press(TestDrive& drive, const QJsonObject& action)
{
    const std::optional<Element> element = findElement(action);
    if (!element || !element->window) {
        drive.reply(QStringLiteral("press: nothing says «") + drive::text(action, "label").value_or(QString()) + QStringLiteral("»"));
        return;
    }
    QWidget* window = element->window;
    // Accessible frames are in screen coordinates, while childAt expects the window's own.
    const QPoint local = window->mapFromGlobal(element->frame.center());
    // The innermost visible child at that point receives the click, which may be a different
    // widget from the one that carries the label. Null means that the point lies on the window's
    // own surface.
    QWidget* child = window->childAt(local);
    QWidget* target = child ? child : window;
    const QPointF at = target->mapFrom(window, QPointF(local));
    const QPointF global = window->mapToGlobal(QPointF(local));
    // The last button argument is the state after the event: left held on the press, none on the
    // release.
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    if (target) {
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
    // sendEvent returns only when the handlers are done, so this reply follows whatever the click
    // set off.
    drive.reply(QStringLiteral("press: «") + UserCharacters::head(element->label, 60) + QStringLiteral("» ") + element->role);
}

void DriveElements::enter(TestDrive& drive, const QJsonObject& action)
{
    const std::optional<Element> element = findElement(action);
    if (!element) {
        drive.reply(QStringLiteral("enter: nothing says «") + drive::text(action, "label").value_or(QString()) + QStringLiteral("»"));
        return;
    }
    const QString text = drive::text(action, "text").value_or(QString());
    // An element that is not a widget yields null here, and the focus stays where it was.
    if (auto* widget = qobject_cast<QWidget*>(element->object.data()))
        widget->setFocus(Qt::OtherFocusReason);
    // The window is asked which widget holds its focus, because a composite widget can pass the
    // focus on to an inner field. This works without the window being active.
    QWidget* focused = element->window ? element->window->focusWidget() : nullptr;
    bool typed = true;
    // Text goes in at the cursor and replaces a selection; other content stays. No key events are
    // sent. A read-only field, or a widget of another kind, ends in the "did not take the
    // keyboard" reply.
    if (auto* field = qobject_cast<QLineEdit*>(focused); field && !field->isReadOnly())
        field->insert(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(focused); edit && !edit->isReadOnly())
        edit->textCursor().insertText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused); plain && !plain->isReadOnly())
        plain->textCursor().insertText(text);
    else
        typed = false;
    if (!typed) {
        drive.reply(QStringLiteral("enter: «") + element->label + QStringLiteral("» did not take the keyboard"));
        return;
    }
    drive.reply(QStringLiteral("enter: ") + QString::number(UserCharacters::count(text)) + QStringLiteral(" characters into «")
                + UserCharacters::head(element->label, 40) + QStringLiteral("»"));
}

} // namespace orvane
