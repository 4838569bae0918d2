/*
 * Builds the find card and turns clicks and keys into signals, keeping no search state beyond what
 * its widgets show. Typing goes out as `queryEdited`, the arrows and Return as `stepRequested`
 * with 1 or -1, and the close button or Escape as `closeRequested`. Results come back through
 * `showSession`, which sets the texts, what is visible and which arrows are enabled. The widget is
 * larger than the painted card by the shadow's margins, which layout and painting both take from
 * `shadowRoom`, so the controls stay on the card.
 */
#include "chat/views/conversation/FindBar.h"

#include "kit/Buttons.h"
#include "kit/SoftShadow.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace orvane {
namespace {

constexpr qreal kRadius = 10;
constexpr qreal kNearBlur = 2;
constexpr QPointF kNearOffset{0, 1};
constexpr qreal kFarBlur = 26;
constexpr QPointF kFarOffset{0, 12};

// The room the wider of the two shadows takes around the card.
QMargins shadowRoom()
{
    return kit::shadowReach(kFarBlur, kFarOffset).toMargins();
}

// The magnifying glass in front of the field.
class FindGlyph final : public QWidget {
public:
    explicit FindGlyph(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
        // Mouse events over the glyph go to the bar beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(painter, kit::Symbol::MagnifyingGlass, QRectF(rect()), kit::colors::textFaint().now());
    }
};

} // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_result(new QWidget(this))
    , m_notFound(new QLabel(this))
    , m_position(new QLabel(m_result))
    , m_mentions(new QLabel(m_result))
    , m_previous(new kit::IconButton(kit::Symbol::ChevronUp, 22, 10, kit::colors::textSecondary(), this))
    , m_next(new kit::IconButton(kit::Symbol::ChevronDown, 22, 10, kit::colors::textSecondary(), this))
    , m_close(new kit::IconButton(kit::Symbol::XMark, 22, 10, kit::colors::textSecondary(), this))
{
    setObjectName(QStringLiteral("find.bar"));
    // The shadow is painted in the margin around the card, so that margin has to let what is
    // behind the bar show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_field->setObjectName(QStringLiteral("find.field"));
    m_field->setPlaceholderText(uiText("Find in this chat…"));
    // The placeholder goes once something is typed; the name stays.
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_field->setFont(kit::fonts::bodyText());
    m_field->setFixedWidth(190);
    // The field has the focus while the user types, so its keys are caught before it handles them
    // itself.
    m_field->installEventFilter(this);
    kit::ThemeInk::applyText(m_field, kit::colors::textPrimary());

    m_notFound->setObjectName(QStringLiteral("find.notFound"));
    m_notFound->setText(uiText("Not found"));
    m_position->setObjectName(QStringLiteral("find.position"));
    m_mentions->setObjectName(QStringLiteral("find.mentions"));
    for (QLabel* label : {m_notFound, m_position, m_mentions}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(kit::fonts::metaText());
    }
    kit::ThemeInk::applyText(m_notFound, kit::colors::textFaint());
    kit::ThemeInk::applyText(m_position, kit::colors::textSecondary());
    kit::ThemeInk::applyText(m_mentions, kit::colors::textFaint());
    m_notFound->hide();
    m_result->setObjectName(QStringLiteral("find.result"));
    m_result->setToolTip(uiText("Places this phrase appears in, in the order they were said"));
    auto* result = new QHBoxLayout(m_result);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(5);
    result->addWidget(m_position);
    result->addWidget(m_mentions);
    m_result->hide();

    m_previous->setObjectName(QStringLiteral("find.previous"));
    m_previous->setToolTip(uiText("Previous result (Shift+Ctrl+G)"));
    m_previous->setAccessibleName(uiText("Previous result (Shift+Ctrl+G)"));
    m_next->setObjectName(QStringLiteral("find.next"));
    m_next->setToolTip(uiText("Next result (Ctrl+G)"));
    m_next->setAccessibleName(uiText("Next result (Ctrl+G)"));
    m_close->setObjectName(QStringLiteral("find.close"));
    m_close->setToolTip(uiText("Close the search (Esc)"));
    m_close->setAccessibleName(uiText("Close the search (Esc)"));
    // Clicking a button leaves the focus in the field, so typing and Return go on working after a
    // step.
    for (kit::IconButton* button : {m_previous, m_next, m_close})
        button->setFocusPolicy(Qt::NoFocus);

    auto* steps = new QHBoxLayout;
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(1);
    steps->addWidget(m_previous);
    steps->addWidget(m_next);

    auto* row = new QHBoxLayout(this);
    // The shadow's room comes first, then the card's own padding: 11 on the left, 5 on the other
    // sides.
    row->setContentsMargins(shadowRoom() + QMargins(11, 5, 5, 5));
    row->setSpacing(8);
    row->addWidget(new FindGlyph(this));
    row->addWidget(m_field);
    row->addWidget(m_notFound);
    row->addWidget(m_result);
    row->addLayout(steps);
    row->addWidget(m_close);
    // The bar takes its layout's size hint at once, so it widens and narrows as the result texts
    // come and go.
    row->setSizeConstraint(QLayout::SetFixedSize);

    // `textEdited` fires for the user's edits only; with `textChanged`, the `setText` in
    // `showSession` would come back as a new query.
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::queryEdited);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { emit stepRequested(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { emit stepRequested(1); });
    connect(m_close, &QAbstractButton::clicked, this, &FindBar::closeRequested);
    // The texts follow the scheme through their ink; the painted glyph is drawn again.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] { update(); });
    // A default session sets the first state of the labels and arrows by the same path as later
    // ones.
    showSession({});
}

void FindBar::showSession(const FindSession& session)
{
    // Setting the same text again would still move the cursor to the end and clear the undo
    // history in the middle of typing.
    if (m_field->text() != session.query)
        m_field->setText(session.query);
    // An empty query without places shows neither "Not found" nor a position.
    const bool searching = !session.query.isEmpty();
    const bool found = !session.places.empty();
    m_notFound->setVisible(searching && !found);
    m_result->setVisible(found);
    if (found) {
        // Before any place is active the first one counts.
        const qsizetype index = session.placeIndex(session.activeID).value_or(0) + 1;
        // With 7 places and the active one at index 1 this reads "2/7"; with none active, 0 + 1
        // gives "1/7".
        m_position->setText(QStringLiteral("%1/%2").arg(index).arg(session.places.size()));
        const int mentions = session.mentions();
        // A place can count for several mentions: 3 places with 5 mentions add "5 mentions", while
        // 3 with 3 show the position alone.
        const bool more = mentions > static_cast<int>(session.places.size());
        m_mentions->setVisible(more);
        if (more)
            m_mentions->setText(uiText("%lld mentions", {QString::number(mentions)}));
    }
    m_previous->setEnabled(found);
    m_next->setEnabled(found);
}

// `isHidden` tells what `showSession` chose even while the bar itself is not on screen, where
// `isVisible` would be false for every label.
QString FindBar::positionText() const
{
    if (!m_notFound->isHidden())
        return m_notFound->text();
    return m_result->isHidden() ? QString() : m_position->text();
}

// Both are asked because `showSession` leaves the mentions label as it was when nothing is found;
// only its hidden parent then tells that its text is out of date.
QString FindBar::mentionsText() const
{
    return m_result->isHidden() || m_mentions->isHidden() ? QString() : m_mentions->text();
}

QMargins FindBar::shadowMargins()
{
    return shadowRoom();
}

// The half pixel puts the 1-wide border on whole pixels: with a left margin of 20 the edge is at
// 20.5 and the line covers 20 to 21.
QRectF FindBar::cardRect() const
{
    return QRectF(rect().marginsRemoved(shadowRoom())).adjusted(0.5, 0.5, -0.5, -0.5);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            // Returning true ends the event here, so it does not travel on to `keyPressEvent` and
            // ask for closing twice.
            return true;
        }
        // `Key_Enter` is the one on the numeric keypad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit stepRequested(key->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // Escape from anywhere else in the bar (the field's own Escape never gets here).
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        // An accepted key does not go on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is drawn after both shadows so that its fill and border lie on top of them.
    const QRectF card = cardRect();
    kit::paintSoftShadow(painter, card, kRadius, kit::ThemeColor::shadowTint(0.06).now(), kNearBlur, kNearOffset);
    kit::paintSoftShadow(painter, card, kRadius, kit::ThemeColor::shadowTint(0.17).now(), kFarBlur, kFarOffset);
    painter.setPen(QPen(kit::colors::line().now(), 1));
    painter.setBrush(kit::colors::raisedPanel().now());
    painter.drawRoundedRect(card, kRadius, kRadius);
}

} // namespace orvane
