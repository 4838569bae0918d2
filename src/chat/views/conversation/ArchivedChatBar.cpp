/*
 * Shows the read-only notice of an archived chat: a rounded card with an icon, two texts and a
 * button that hands the chat's id to ChatOpening::unarchive. The fade and the card's shadows are
 * painted by a separate sibling widget, since the bar masks itself to the card and can paint
 * nothing outside it. placeBackdrop keeps that sibling on the bar's geometry, just below the bar;
 * it runs from the bar's own events and from an event filter on the card.
 */
#include "chat/views/conversation/ArchivedChatBar.h"

#include "chat/ChatOpening.h"
#include "kit/Buttons.h"
#include "kit/SoftShadow.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {
namespace {

constexpr qreal kCardRadius = 14;
constexpr QPointF kNearShadowOffset{0, 1};
constexpr qreal kNearShadowBlur = 2;
constexpr QPointF kFarShadowOffset{0, 12};
constexpr qreal kFarShadowBlur = 26;

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setTextColor(QLabel* label, const kit::ThemeColor& color)
{
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
}

// The "archivebox" symbol: a lid over a box with a handle slot.
class ArchiveBoxMark final : public QWidget {
public:
    explicit ArchiveBoxMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(kit::colors::textSecondary().now(), 1.4);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The lid runs from x 2 to 16 and the box from 3 to 15, so the lid stands out by 1 on
        // either side; they meet at y 7, where the lid (3 + 4) ends and the box begins.
        painter.drawRoundedRect(QRectF(2, 3, 14, 4), 1, 1);
        painter.drawRoundedRect(QRectF(3, 7, 12, 8), 1, 1);
        painter.drawLine(QPointF(7, 10), QPointF(11, 10));
    }
};

} // namespace

// The card: panel fill at 92 % (Widgets has no blur to put under it), a strong hairline
// inside its edge and two soft shadows.
class ArchivedChatBar::CardFrame final : public QWidget {
public:
    explicit CardFrame(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QColor fill = kit::colors::panel().now();
        // Scales the theme's own alpha instead of replacing it: an opaque panel gets 0.92, one at
        // 0.5 gets 0.46.
        fill.setAlphaF(fill.alphaF() * 0.92);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, kCardRadius, kCardRadius);
        kit::strokeInside(painter, box, kCardRadius, kit::colors::lineStrong().now());
    }
};

// The gradient and the card's shadows, a sibling stacked under the bar that takes no
// pointer events, so entries under the faded part stay clickable.
class ArchivedChatBar::Backdrop final : public QWidget {
public:
    explicit Backdrop(ArchivedChatBar* bar)
        : QWidget(nullptr)
        , m_bar(bar)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("chat.archivedBar.backdrop"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_bar)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor clear = kit::colors::field().now();
        clear.setAlphaF(0);
        QLinearGradient backdrop(0, 0, 0, height());
        backdrop.setColorAt(0, clear);
        backdrop.setColorAt(1, kit::colors::field().now());
        painter.fillRect(rect(), backdrop);
        // The card's geometry is in bar coordinates; it fits here unconverted because
        // placeBackdrop gives this widget the bar's exact geometry.
        const QRectF card = QRectF(m_bar->m_card->geometry());
        kit::paintSoftShadow(painter, card, kCardRadius, kit::ThemeColor::shadowTint(0.06).now(), kNearShadowBlur,
                             kNearShadowOffset);
        kit::paintSoftShadow(painter, card, kCardRadius, kit::ThemeColor::shadowTint(0.17).now(), kFarShadowBlur,
                             kFarShadowOffset);
    }

private:
    QPointer<ArchivedChatBar> m_bar;
};

ArchivedChatBar::ArchivedChatBar(ChatModel& model, Chat chat, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chat(std::move(chat))
    , m_card(new CardFrame(this))
    , m_button(new kit::OrvaneButton(uiText("Unarchive"), kit::ButtonRole::Primary, m_card))
{
    setObjectName(QStringLiteral("chat.archivedBar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(30, 34, 30, 18);
    outer->addStretch(0);
    outer->addWidget(m_card, 1);
    outer->addStretch(0);
    // The side margins take 30 + 30, so in a bar of 820 the card reaches 760. In a wider bar it
    // stays at 760 and the stretches beside it take the rest.
    m_card->setMaximumWidth(kMaximumWidth - 60);

    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new ArchiveBoxMark(m_card), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont titleFont = kit::fonts::bodyText();
    titleFont.setWeight(QFont::DemiBold);
    QLabel* title = plainLabel(uiText("This chat is archived"), titleFont, m_card);
    title->setObjectName(QStringLiteral("chat.archivedBar.title"));
    setTextColor(title, kit::colors::textPrimary());
    QLabel* message = plainLabel(uiText("You can read it. Unarchive it to write here again."), kit::fonts::captionText(), m_card);
    message->setObjectName(QStringLiteral("chat.archivedBar.message"));
    message->setWordWrap(true);
    setTextColor(message, kit::colors::textSecondary());
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    m_button->setObjectName(QStringLiteral("chat.archivedBar.unarchive"));
    m_button->setToolTip(uiText("Return this chat to the list and write in it again"));
    m_button->setAccessibleName(uiText("Unarchive"));
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QAbstractButton::clicked, this, &ArchivedChatBar::unarchive);

    m_backdrop = new Backdrop(this);
    m_card->installEventFilter(this);
    // Painted colours are asked for at each paint, so update() is enough for them, while the
    // labels get their ink applied again. The backdrop is no child of the bar and needs an update
    // of its own.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this, title, message] {
        setTextColor(title, kit::colors::textPrimary());
        setTextColor(message, kit::colors::textSecondary());
        update();
        if (m_backdrop)
            m_backdrop->update();
    });
}

void ArchivedChatBar::unarchive()
{
    ChatOpening::unarchive(m_model, m_chat.id);
}

ArchivedChatBar::~ArchivedChatBar()
{
    // The backdrop is parentless or a child of the host, so Qt would not delete it along with the
    // bar. If the host has already deleted it, the QPointer is null and the delete does nothing.
    delete m_backdrop.data();
}

void ArchivedChatBar::placeBackdrop()
{
    if (!m_backdrop)
        return;
    QWidget* host = parentWidget();
    // Shown without a parent, the backdrop would become a window of its own.
    if (!host) {
        m_backdrop->hide();
        return;
    }
    // setParent hides a widget, so it runs only when the host changed, and setVisible below shows
    // it again. stackUnder works only between siblings and therefore comes later.
    if (m_backdrop->parentWidget() != host)
        m_backdrop->setParent(host);
    m_backdrop->setGeometry(geometry());
    m_backdrop->stackUnder(this);
    m_backdrop->setVisible(isVisible());
    m_backdrop->update();
    // Limits the bar to the card for both painting and the pointer. The mask has to follow the
    // card's place, or part of the card would be cut off.
    setMask(QRegion(m_card->geometry()));
}

bool ArchivedChatBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange: {
        // The base class handles the event first, so placeBackdrop works from the state it leaves.
        const bool handled = QWidget::event(event);
        placeBackdrop();
        return handled;
    }
    default:
        return QWidget::event(event);
    }
}

bool ArchivedChatBar::eventFilter(QObject* watched, QEvent* event)
{
    // The layout places the card at a time of its own, so following the bar's events alone could
    // leave the mask and the shadows at the old place. The event is only watched here, not held
    // back.
    if (watched == m_card && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBackdrop();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
