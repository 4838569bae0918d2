/*
 * Keeps a checkbox in step with the login item, which is the only place the setting lives. A click
 * goes to setOpenAtLogin, which asks the item for the change, keeps the problem it returns and
 * then reads the state back into the box. Showing the row reads the state as well. The full
 * problem text stays in m_problem, and the label holds only the cut of it that fits.
 */
#include "automations/views/list/OpenAtLoginRow.h"

#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "platform/OpenAtLogin.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>

#include <algorithm>

namespace orvane {

OpenAtLoginRow::OpenAtLoginRow(std::shared_ptr<platform::LoginItem> item, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_box(new QCheckBox(this))
    , m_problemLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("openAtLoginRow"));
    m_box->setObjectName(QStringLiteral("openAtLogin"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_box->setFont(kit::fonts::captionText());
    row->addWidget(m_box);
    m_problemLabel->setObjectName(QStringLiteral("openAtLoginProblem"));
    m_problemLabel->setTextFormat(Qt::PlainText);
    m_problemLabel->setFont(kit::fonts::captionText());
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &OpenAtLoginRow::restyle);
    // Gives the labels their first colours; later calls come from the scheme signal.
    restyle();
    // One line, cut at the row's end.
    m_problemLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_problemLabel->hide();
    row->addWidget(m_problemLabel, 1);
    m_box->setText(uiText("Open Orvane when I log in"));
    // clicked comes from the user's action and not from setChecked, so showing a state cannot loop
    // back into a change of the login item.
    connect(m_box, &QCheckBox::clicked, this, &OpenAtLoginRow::setOpenAtLogin);
}

void OpenAtLoginRow::restyle()
{
    // now() yields a fixed colour for the current scheme, so the palettes have to be filled again
    // after each scheme change. Only the text role is replaced; the rest of each palette stays.
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::WindowText, kit::colors::textSecondary().now());
    m_box->setPalette(palette);
    QPalette amber = m_problemLabel->palette();
    amber.setColor(QPalette::WindowText, kit::colors::attention().now());
    m_problemLabel->setPalette(amber);
}

void OpenAtLoginRow::showEnabled(bool on)
{
    // setChecked would emit toggled, which listeners could take for a choice by the user.
    const QSignalBlocker block(m_box);
    m_box->setChecked(on);
}

void OpenAtLoginRow::refreshStatus()
{
    // The entry is one small file of the user's: read where it is asked for.
    showEnabled(m_item && m_item->enabled());
}

void OpenAtLoginRow::setOpenAtLogin(bool on)
{
    if (!m_item)
        return;
    // An empty result means success and clears the previous problem. If ticking the box fails, the
    // text appears and the box falls back to whatever enabled() then reports.
    m_problem = m_item->setEnabled(on);
    layoutProblem();
    // What the system reports afterwards, never the value clicked.
    showEnabled(m_item->enabled());
}

void OpenAtLoginRow::layoutProblem()
{
    m_problemLabel->setVisible(m_problem.has_value());
    if (!m_problem)
        return;
    m_problemLabel->setToolTip(QString());
    // Cut from the full text each time, never from what the label shows, so widening the row
    // brings words back.
    const QString elided =
        m_problemLabel->fontMetrics().elidedText(*m_problem, Qt::ElideRight, std::max(0, m_problemLabel->width()));
    // A label with no width yet gets the whole text; the next resize cuts it.
    m_problemLabel->setText(m_problemLabel->width() > 0 ? elided : *m_problem);
}

void OpenAtLoginRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window, and do not
    // read the entry again.
    if (!event->spontaneous())
        refreshStatus();
}

void OpenAtLoginRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutProblem();
}

void OpenAtLoginRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_box->setText(uiText("Open Orvane when I log in"));
    QWidget::changeEvent(event);
}

} // namespace orvane
