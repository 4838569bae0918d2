/*
 * Gives controls the names, roles and states that screen readers ask for, in two ways. A tooltip
 * follower, an event filter owned by its widget, writes the accessible name itself. The other way
 * marks a button or combo box with a dynamic property; a factory registered with Qt reads the mark
 * and answers with a custom interface that works out its words at each question. Qt asks the
 * factory only while it has no interface cached for the widget, so the mark has to come first or
 * the cached one has to be dropped.
 */
#include "kit/AccessibleName.h"

#include "kit/Buttons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QTextDocumentFragment>
#include <QWidget>

namespace orvane::kit {

namespace {

// Follows the tooltip into the accessible name, as long as no one else names the widget.
class ToolTipName final : public QObject {
public:
    // Owned by the widget as its child, so the filter goes when the widget does; the first follow
    // covers a tooltip set before this call.
    explicit ToolTipName(QWidget* widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Setting a button's text sends neither of these events, so Show is also a moment at which
        // a text added since is noticed.
        if (watched == m_widget && (event->type() == QEvent::ToolTipChange || event->type() == QEvent::Show))
            follow();
        return QObject::eventFilter(watched, event);
    }

private:
    void follow()
    {
        // A name set by the caller (anything but the one taken from the last tooltip) stays.
        const QString current = m_widget->accessibleName();
        // m_given tells the two kinds of name apart: after the tooltip gave "Close", a name of
        // "Close tab" differs and stays, while "Close" may be replaced. An empty name is open to
        // be filled.
        if (!current.isEmpty() && current != m_given)
            return;
        // A button's text names it; its tooltip then only describes it.
        const auto* button = qobject_cast<const QAbstractButton*>(m_widget);
        const bool texted = button && !button->text().isEmpty();
        m_given = texted ? QString() : toolTipWords(m_widget->toolTip());
        if (m_given != current)
            m_widget->setAccessibleName(m_given);
    }

    QWidget* m_widget;
    QString m_given;
};

// Marks the buttons and menus the factory below answers for.
constexpr const char* kShownWords = "orvaneNamedByShownWords";
constexpr const char* kTab = "orvaneHeardAsTab";
constexpr const char* kNamedByLabel = "orvaneNamedByLabel";

[[nodiscard]] bool isTab(const QWidget* widget)
{
    return widget->property(kTab).toBool();
}

// A painted button with content laid into it, as QAccessibleButton would be if it read the
// button's labels instead of its text.
class ShownWordsButton final : public QAccessibleWidget {
public:
    explicit ShownWordsButton(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    [[nodiscard]] QAccessible::Role role() const override
    {
        // Tabs are told first, since a checkable tab would otherwise come out as a check box.
        if (isTab(widget()))
            return QAccessible::PageTab;
        return static_cast<const QAbstractButton*>(widget())->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        QWidget* button = widget();
        if (t == QAccessible::Name) {
            if (!button->accessibleName().isEmpty())
                return button->accessibleName();
            if (isTab(button))
                return QAccessibleWidget::text(t).isEmpty() ? static_cast<const QAbstractButton*>(button)->text()
                                                            : QAccessibleWidget::text(t);
            const QString shown = shownWords();
            return shown.isEmpty() ? toolTipWords(button->toolTip()) : shown;
        }
        if (t == QAccessible::Description && button->accessibleDescription().isEmpty()) {
            const QString tip = toolTipWords(button->toolTip());
            // A button without shown words is already named by its tooltip; giving it as the
            // description too would have it read twice.
            return tip != text(QAccessible::Name) ? tip : QString();
        }
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* button = static_cast<const QAbstractButton*>(widget());
        s.pressed = button->isDown();
        if (isTab(button)) {
            // A tab is selected, not checked.
            s.selectable = true;
            s.selected = button->isChecked();
            return s;
        }
        s.checkable = button->isCheckable();
        s.checked = button->isChecked();
        // RowButton keeps its selection apart from Qt's checked flag, so it has to be carried over
        // by hand.
        if (const auto* row = qobject_cast<const RowButton*>(button))
            s.selected = row->isSelected();
        return s;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Pressing is offered first, and only while the button is enabled; doAction tests again,
        // as the button may be disabled between the two questions.
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                static_cast<QAbstractButton*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // Walks all descendants in the order of the child lists, not by their place in the layout, so
    // the order in which a row's labels are added shapes the order in which they are heard.
    [[nodiscard]] QString shownWords() const
    {
        QWidget* button = widget();
        QStringList words;
        for (QWidget* child : button->findChildren<QWidget*>()) {
            // isVisibleTo asks whether the child would show if the button did, so the words are
            // found even while the button or its page is hidden.
            if (!child->isVisibleTo(button) || insideAnotherButton(child))
                continue;
            // Labels, and the painted marks that name themselves (a key hint, a badge).
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
            if (!face || (face->role() != QAccessible::StaticText && child->accessibleName().isEmpty()))
                continue;
            const QString name = face->text(QAccessible::Name).simplified();
            if (!name.isEmpty())
                words.append(name);
        }
        return joinedWords(words);
    }

    // The walk starts at the child itself, so a nested button is left out together with the labels
    // laid into it, and it stops at the button being named.
    [[nodiscard]] bool insideAnotherButton(const QWidget* child) const
    {
        for (const QWidget* w = child; w && w != widget(); w = w->parentWidget()) {
            if (qobject_cast<const QAbstractButton*>(w))
                return true;
        }
        return false;
    }
};

// A menu heard by its label, its choice its value; its list and its actions as Qt's own.
class LabelledMenu final : public QAccessibleWidget {
public:
    explicit LabelledMenu(QComboBox* menu)
        : QAccessibleWidget(menu, QAccessible::ComboBox)
    {
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return menu()->currentText();
        if (t == QAccessible::Name)
            return menu()->accessibleName().isEmpty() ? menu()->currentText() : menu()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    // childCount, child and indexOfChild have to agree: the list view is child 0, and there is no
    // other.
    [[nodiscard]] int childCount() const override { return menu()->view() ? 1 : 0; }

    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        return index == 0 && menu()->view() ? QAccessible::queryAccessibleInterface(menu()->view()) : nullptr;
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && menu()->view() && child->object() == menu()->view() ? 0 : -1;
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = menu()->view() && menu()->view()->isVisible();
        return s;
    }

    [[nodiscard]] QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (menu()->view() && menu()->view()->isVisible())
                menu()->hidePopup();
            else
                menu()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    [[nodiscard]] QComboBox* menu() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* shownWordsFactory(const QString&, QObject* object)
{
    // A button being destroyed is asked too (hiding it tells the accessibility bridge), when
    // it is a button no longer: only a live one gets the interface.
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && (button->property(kShownWords).toBool() || isTab(button)))
        return new ShownWordsButton(button);
    auto* menu = qobject_cast<QComboBox*>(object);
    if (menu && menu->property(kNamedByLabel).toBool())
        return new LabelledMenu(menu);
    // Null passes the question on, so unmarked widgets keep the interface Qt would give them.
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(shownWordsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Marks the widget and drops the interface Qt may have made for it already (a widget heard
// while it is being built): the next question gets the factory's.
void mark(QWidget* widget, const char* property)
{
    installFactory();
    if (widget->property(property).toBool())
        return;
    widget->setProperty(property, true);
    // The property is set before this question: with nothing cached, the query itself makes an
    // interface through the factory, and the casts below recognise it and keep it. Only one made
    // before the mark is dropped.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<ShownWordsButton*>(made) && !dynamic_cast<LabelledMenu*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

// Unlike mark, this drops no interface that exists already, so it belongs in a constructor, as in
// RowButton, before anything has asked about the button.
void nameByShownWords(QAbstractButton* button)
{
    installFactory();
    button->setProperty(kShownWords, true);
}

void hearAsTab(QAbstractButton* button)
{
    mark(button, kTab);
}

void nameByLabel(QComboBox* menu)
{
    mark(menu, kNamedByLabel);
}

QString joinedWords(const QStringList& words)
{
    QString joined;
    for (const QString& word : words) {
        // The separator depends on the last character joined so far: "Saved.", "Open" and "3"
        // become "Saved. Open, 3". An empty word would still bring its separator, so callers leave
        // empty ones out, as shownWords does.
        if (!joined.isEmpty()) {
            const QChar last = joined.back();
            const bool sentenceEnds = last == u'.' || last == u'!' || last == u'?' || last == QChar(0x2026);
            joined += sentenceEnds ? QStringLiteral(" ") : QStringLiteral(", ");
        }
        joined += word;
    }
    return joined;
}

void nameFromToolTip(QWidget* widget)
{
    new ToolTipName(widget);
}

QString toolTipWords(const QString& toolTip)
{
    // The HTML reader would take a "<" or "&" in plain words for markup, so it is used only for
    // text that looks rich.
    QString plain = Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText() : toolTip;
    return plain.simplified();
}

} // namespace orvane::kit
