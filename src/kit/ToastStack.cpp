/*
 * Keeps a column of cards in step with a list of notices and animates their coming and going.
 * sync() reads the list, updates or creates cards, sends off those whose notice is gone, and hands
 * over to relayout(), which places the cards, the stack and its shadows. enter() and leave() pass
 * state to relayout() through dynamic properties of the card: "slide" is its sideways offset,
 * "leaving" marks a card that m_cards gives up but that still fades out as a child. The shadows
 * are a sibling widget below the stack, as they reach beyond its edges.
 */
#include "kit/ToastStack.h"

#include "kit/Motion.h"
#include "kit/SoftShadow.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

namespace orvane::kit {

namespace {
constexpr int kTopPadding = 12;
constexpr int kSidePadding = 14;
constexpr int kCardSpacing = 8;
constexpr qreal kNearBlur = 2;
constexpr QPointF kNearOffset{0, 1};
constexpr qreal kFarBlur = 26;
constexpr QPointF kFarOffset{0, 12};
} // namespace

// Paints the cards' two shadows under the stack; it takes no clicks.
class ToastShadows final : public QWidget {
public:
    explicit ToastShadows(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    QList<QPointer<ToastCard>> cards;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (const auto& card : std::as_const(cards)) {
            if (!card || !card->isVisible())
                continue;
            // The cast relies on enter() and leave(), which give cards no other kind of effect.
            // Scaling by the opacity fades the shadow with its card: at 0.5 the far tint drops
            // from 0.17 to 0.085.
            const qreal opacity = card->graphicsEffect()
                ? static_cast<QGraphicsOpacityEffect*>(card->graphicsEffect())->opacity()
                : 1.0;
            const QRectF r(card->mapTo(parentWidget(), QPoint(0, 0)) - pos(), QSizeF(card->size()));
            QColor near = ThemeColor::shadowTint(0.06 * opacity).now();
            QColor far = ThemeColor::shadowTint(0.17 * opacity).now();
            paintSoftShadow(painter, r, 12, far, kFarBlur, kFarOffset);
            paintSoftShadow(painter, r, 12, near, kNearBlur, kNearOffset);
        }
    }
};

ToastStack::ToastStack(ToastNeighbours neighbours, QWidget* host, ToastTimings timings)
    : QWidget(host)
    , m_neighbours(std::move(neighbours))
    , m_host(host)
    , m_timings(timings)
    , m_shadows(new ToastShadows(host))
{
    setAttribute(Qt::WA_NoSystemBackground);
    host->installEventFilter(this);
    if (m_neighbours.watch)
        m_neighbours.watch(this, [this] { sync(); });
    connect(&Theme::shared(), &Theme::schemeChanged, m_shadows, qOverload<>(&QWidget::update));
    sync();
}

QList<ToastCard*> ToastStack::cards() const
{
    QList<ToastCard*> ordered;
    for (const QUuid& id : m_order)
        ordered.append(m_cards.value(id));
    return ordered;
}

bool ToastStack::eventFilter(QObject* watched, QEvent* event)
{
    // A child added to the host lands above the stack, so relayout() raises the stack again; a
    // resize moves the right edge it hangs on.
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        relayout();
    return QWidget::eventFilter(watched, event);
}

void ToastStack::sync()
{
    const QList<ToastMessage> toasts = m_neighbours.toasts ? m_neighbours.toasts() : QList<ToastMessage>();
    QList<QUuid> order;
    for (const ToastMessage& toast : toasts) {
        order.append(toast.id);
        if (ToastCard* existing = m_cards.value(toast.id)) {
            existing->setToast(toast);
            continue;
        }
        auto* card = new ToastCard(m_neighbours.dismiss, toast, m_timings, this);
        m_cards.insert(toast.id, card);
        enter(card);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!order.contains(it.key())) {
            leave(it.value());
            // From here on the card is known just by its "leaving" property. If the same id comes
            // back during the fade, it gets a new card.
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    // relayout() uses the pointers from cards() unchecked, and an id erased above would give a
    // null one, so the order is replaced first.
    m_order = order;
    relayout();
}

void ToastStack::enter(ToastCard* card)
{
    auto* fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0);
    card->setGraphicsEffect(fade);
    // Transparent and offset before show(), so that the card does not flash at its final place.
    // With motion off it fades in without sliding.
    card->setProperty("slide", Motion::shared().enabled() ? qreal(ToastCard::kWidth) : 0.0);
    card->show();
    const Animation settle = Animation::settle();
    auto* in = new QVariantAnimation(card);
    in->setObjectName(QStringLiteral("toastEnter"));
    in->setDuration(settle.durationMs);
    in->setEasingCurve(settle.curve);
    in->setStartValue(0.0);
    in->setEndValue(1.0);
    const qreal from = card->property("slide").toReal();
    connect(in, &QVariantAnimation::valueChanged, card, [this, card, fade, from](const QVariant& v) {
        fade->setOpacity(std::clamp(v.toReal(), 0.0, 1.0));
        card->setProperty("slide", from * (1.0 - v.toReal()));
        relayout();
    });
    // The effect goes once the card is opaque; a later leave() finds none and starts from 1.0.
    connect(in, &QVariantAnimation::finished, card, [card, fade] {
        if (card->graphicsEffect() == fade)
            card->setGraphicsEffect(nullptr);
    });
    in->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastStack::leave(ToastCard* card)
{
    // It stays where it is while it fades (and, with motion, slides) out, then goes.
    card->setEnabled(false);
    card->setProperty("leaving", true);
    // A card that leaves while it still enters fades out from where it got to.
    qreal from = 1.0;
    if (auto* entering = card->findChild<QVariantAnimation*>(QStringLiteral("toastEnter"))) {
        // Stopped midway, an animation does not emit finished, so the effect stays on the card and
        // its opacity can be read below.
        entering->stop();
        delete entering;
    }
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
    if (fade) {
        from = fade->opacity();
    } else {
        fade = new QGraphicsOpacityEffect(card);
        card->setGraphicsEffect(fade);
    }
    const bool slide = Motion::shared().enabled();
    const QPoint start = card->pos();
    const Animation settle = Animation::settle();
    auto* out = new QVariantAnimation(card);
    out->setDuration(settle.durationMs);
    out->setEasingCurve(settle.curve);
    out->setStartValue(0.0);
    out->setEndValue(1.0);
    connect(out, &QVariantAnimation::valueChanged, card, [this, card, fade, slide, start, from](const QVariant& v) {
        fade->setOpacity(std::clamp(from * (1.0 - v.toReal()), 0.0, 1.0));
        if (slide)
            card->move(start + QPoint(int(ToastCard::kWidth * v.toReal()), 0));
        // relayout() does not move leaving cards, so the shadows have to be told of the new
        // position and opacity here.
        m_shadows->update();
    });
    connect(out, &QVariantAnimation::finished, card, &QObject::deleteLater);
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastStack::relayout()
{
    const int width = kSidePadding + ToastCard::kWidth + kSidePadding;
    // Cards 60 and 80 px high land at y 12 and 80; y ends at 168, and without the last gap the
    // stack is 160 high.
    int y = kTopPadding;
    int leavingBottom = 0;
    for (QObject* child : children()) {
        auto* card = qobject_cast<ToastCard*>(child);
        if (card && card->property("leaving").toBool())
            leavingBottom = std::max(leavingBottom, card->geometry().bottom() + 1);
    }
    QList<QPointer<ToastCard>> shadowed;
    for (ToastCard* card : cards()) {
        const int height = card->height();
        // With motion, an entering card starts 368 px to the right, where the stack, 396 px wide,
        // cuts off all but 14 px of it.
        card->setGeometry(kSidePadding + int(card->property("slide").toReal()), y, ToastCard::kWidth, height);
        y += height + kCardSpacing;
        shadowed.append(card);
    }
    for (QObject* child : children()) {
        if (auto* card = qobject_cast<ToastCard*>(child); card && card->property("leaving").toBool())
            shadowed.append(card);
    }
    // The stack must still reach down to the lowest leaving card, or its fade would be cut off.
    const int height = std::max(m_order.isEmpty() ? 0 : y - kCardSpacing, leavingBottom);
    setGeometry(m_host->width() - width, 0, width, height);
    setVisible(height > 0);
    raise();

    const QMarginsF reach = shadowReach(kFarBlur, kFarOffset);
    m_shadows->setGeometry(geometry().marginsAdded(reach.toMargins()));
    m_shadows->cards = shadowed;
    m_shadows->setVisible(height > 0);
    // Comes after raise(), so that the shadows also rise above the host's other children and end
    // up just below the stack.
    m_shadows->stackUnder(this);
    m_shadows->update();
}

} // namespace orvane::kit
