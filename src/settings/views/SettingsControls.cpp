/*
 * Holds the small controls the settings sections share: a coloured dot, a row of exclusive
 * buttons, a combo box factory and a box for printed text. The painted ones resolve their theme
 * colours inside paintEvent(). In the picker, a click and a call from code both go through
 * showChosen(), but only the click goes on to emit a signal.
 */
#include "settings/views/SettingsControls.h"

#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/PlainLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

SettingsDot::SettingsDot(QWidget* parent)
    : QWidget(parent)
    , m_color(kit::colors::textFaint())
{
    setFixedSize(7, 7);
}

void SettingsDot::setColor(kit::ThemeColor color)
{
    // An equal colour returns before update(), so repeating the current state costs no repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SettingsDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.now());
    painter.drawEllipse(QRectF(rect()));
}

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new kit::OrvaneButton(labels.at(i), kit::ButtonRole::Quiet, this);
        button->setCheckable(true);
        // The label's position becomes the button's id, so ids, the argument of chosen() and the
        // indexes of showChosen() are the same numbers.
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    m_group->setExclusive(true);
    // idClicked comes from clicks and not from setChecked(), which keeps showChosen() silent when
    // code calls it. The buttons are updated first, so a listener already reads the new
    // chosenIndex(). A click on the button already chosen emits chosen() again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        showChosen(id);
        emit chosen(id);
    });
}

void SegmentedPicker::showChosen(int index)
{
    for (QAbstractButton* b : m_group->buttons()) {
        // The cast holds because the constructor puts nothing but OrvaneButtons into the group.
        auto* button = static_cast<kit::OrvaneButton*>(b);
        const bool on = m_group->id(b) == index;
        // The group is exclusive, so checking the new button unchecks the old one. The role has no
        // such link and is set on each button here.
        button->setChecked(on);
        button->setRole(on ? kit::ButtonRole::Chosen : kit::ButtonRole::Quiet);
    }
}

// Gives -1 while no button is checked.
int SegmentedPicker::chosenIndex() const
{
    return m_group->checkedId();
}

// Gives null for an index that has no button.
QAbstractButton* SegmentedPicker::button(int index) const
{
    return m_group->button(index);
}

QComboBox* settingsMenu(const QStringList& labels, int width, const QString& name, QWidget* parent)
{
    auto* menu = new QComboBox(parent);
    menu->addItems(labels);
    menu->setFixedWidth(width);
    menu->setObjectName(name);
    // Heard by the setting's title its row gives it, its choice as its value.
    kit::nameByLabel(menu);
    return menu;
}

OutputBox::OutputBox(qreal pixels, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    m_label = kit::plainLabel(QString(), pixels, QFont::Normal, kit::colors::textSecondary(), this);
    QFont mono = m_label->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_label->setFont(mono);
    m_label->setWordWrap(true);
    // Lets the user select the printed text with mouse or keyboard and copy it.
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_label);
}

void OutputBox::setText(const QString& text)
{
    m_label->setText(text);
}

void OutputBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Without a pen the rounded rectangle is fill only; the outline is stroked afterwards so that
    // it lies on top of the fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::colors::raisedPanel().now());
    painter.drawRoundedRect(box, 10, 10);
    kit::strokeInside(painter, box, 10, kit::colors::line().now());
}

} // namespace orvane
