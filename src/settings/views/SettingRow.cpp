/*
 * Lays out one setting as a row in which the texts take all the spare width and the control keeps
 * its own at the right. Two static helpers make the switch and the padded box that such rows are
 * commonly used with.
 */
#include "settings/views/SettingRow.h"

#include "kit/PlainLabel.h"
#include "kit/Switch.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

SettingRow::SettingRow(const QString& title, const std::optional<QString>& help, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_trailing(trailing)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = kit::plainLabel(title, 11.5, QFont::Medium, kit::colors::textPrimary(), this);
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    // Without a value m_help stays null. An empty string is still a value and gets a label, which
    // setHelp() can fill later.
    if (help) {
        m_help = kit::plainLabel(*help, 11, QFont::Normal, kit::colors::textTertiary(), this);
        m_help->setWordWrap(true);
        texts->addWidget(m_help);
    }
    // Takes up the spare height when the control is taller than the texts, keeping the title at
    // the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(10);
    if (trailing) {
        // The row takes over the control from whatever parent it was created with, and deletes it
        // along with itself.
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignTop | Qt::AlignRight);
        // The control takes the name of the setting it changes, unless it has one of its own.
        if (trailing->accessibleName().isEmpty())
            trailing->setAccessibleName(title);
    }
}

// A row built without an explanation has no label to fill, so the call then changes nothing.
void SettingRow::setHelp(const QString& help)
{
    if (m_help)
        m_help->setText(help);
}

kit::Switch* SettingRow::settingSwitch(const QString& name, QWidget* parent)
{
    auto* toggle = new kit::Switch(parent);
    toggle->setObjectName(name);
    return toggle;
}

// The box becomes the row's parent, so a row may be created without one, and the caller adds the
// returned box to its layout in place of the row.
QWidget* SettingRow::padded(QWidget* row, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(15, 11, 15, 11);
    layout->setSpacing(0);
    row->setParent(box);
    layout->addWidget(row);
    return box;
}

} // namespace orvane
