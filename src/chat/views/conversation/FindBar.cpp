#include "chat/views/conversation/FindBar.h"

#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orvane {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_position(new QLabel(this))
    , m_mentions(new QLabel(this))
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_close(new kit::IconButton(kit::Symbol::XMark, 22, 10, kit::colors::textSecondary(), this))
{
    setObjectName(QStringLiteral("find.bar"));
    m_field->setPlaceholderText(uiText("Find in this chat…"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(220);
    m_field->installEventFilter(this);
    for (QLabel* label : {m_position, m_mentions}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(kit::fonts::captionText());
        label->hide();
    }
    m_position->setToolTip(uiText("Places this phrase appears in, in the order they were said"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setAutoRaise(true);
    m_previous->setToolTip(uiText("Previous result (Shift+Ctrl+G)"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setAutoRaise(true);
    m_next->setToolTip(uiText("Next result (Ctrl+G)"));
    m_close->setToolTip(uiText("Close the search (Esc)"));
    m_close->setAccessibleName(uiText("Close the search (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    row->addWidget(m_field);
    row->addWidget(m_position);
    row->addWidget(m_mentions);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_close);

    connect(m_field, &QLineEdit::textEdited, this, &FindBar::queryEdited);
    // The clear button changes the text without an edit signal.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            emit queryEdited(text);
    });
    connect(m_previous, &QToolButton::clicked, this, [this] { emit stepRequested(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit stepRequested(1); });
    connect(m_close, &QAbstractButton::clicked, this, &FindBar::closeRequested);
}

void FindBar::showSession(const FindSession& session)
{
    if (m_field->text() != session.query)
        m_field->setText(session.query);
    const bool searching = !session.query.isEmpty();
    m_position->setVisible(searching);
    if (searching) {
        if (session.places.empty()) {
            m_position->setText(uiText("Not found"));
        } else {
            const qsizetype index = session.placeIndex(session.activeID).value_or(0) + 1;
            m_position->setText(QStringLiteral("%1/%2").arg(index).arg(session.places.size()));
        }
    }
    const int mentions = session.mentions();
    const bool more = searching && mentions > static_cast<int>(session.places.size());
    m_mentions->setVisible(more);
    if (more)
        m_mentions->setText(uiText("%lld mentions", {QString::number(mentions)}));
}

QString FindBar::positionText() const
{
    return m_position->isHidden() ? QString() : m_position->text();
}

QString FindBar::mentionsText() const
{
    return m_mentions->isHidden() ? QString() : m_mentions->text();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit stepRequested(key->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
