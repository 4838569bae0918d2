/*
 * Eases numbers, container heights and the looks of widgets, while the state behind them changes
 * at once. EasedValue is the clock for looks: it drives AppearingEffect, which draws an incoming
 * widget, and VanishingPicture, which draws a grabbed pixmap of an outgoing one. Heights go
 * through a HeightTransition, a child object of the container that is found again by its object
 * name and restores the container's limits when it ends. The free functions read the old state
 * first, then make the change, then start the easing. Clean-up hangs on the end of each easing, so
 * a jump must report its end too.
 */
#include "kit/Transitions.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

namespace orvane::kit {

namespace {

// A duration of zero or less counts as motion switched off, so callers take their immediate path.
bool motionFor(const Animation& animation)
{
    return Motion::shared().enabled() && animation.durationMs > 0;
}

// Scales a painter about the centre of `box` for a mark that grows from nothing.
void scaleAbout(QPainter& painter, const QRectF& box, qreal progress)
{
    // Progress 0 gives 0.00001 rather than 0, which keeps the transform invertible; progress 1
    // gives exactly full size.
    const qreal scale = VanishingPicture::kSmallestScale + (1 - VanishingPicture::kSmallestScale) * progress;
    const QPointF centre = box.center();
    // The last call applies to points first: the centre goes to the origin, the scaling happens
    // there, and the centre goes back. At scale 0.5 in a box from 0 to 100, the point 0 lands on
    // 25.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

// Draws the widget it sits on faded (and scaled) by how far it has come in.
class AppearingEffect final : public QGraphicsEffect {
public:
    AppearingEffect(Appearance appearance, QObject* parent)
        : QGraphicsEffect(parent)
        , m_appearance(appearance)
        , m_presence(new EasedValue(0, this))
    {
        connect(m_presence, &EasedValue::valueChanged, this, [this] { update(); });
    }
    [[nodiscard]] EasedValue* presence() const { return m_presence; }

protected:
    void draw(QPainter* painter) override
    {
        // An easing curve may overshoot its end values, and an opacity outside 0 to 1 has no
        // meaning.
        const qreal progress = std::clamp(m_presence->value(), 0.0, 1.0);
        if (progress <= 0)
            return;
        QPoint offset;
        // The offset tells where the pixmap's top-left corner lies in the widget's coordinates;
        // padding can put it outside the widget, so both the scaling box and the drawing must use
        // it.
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        painter->save();
        // Multiplied, not set, so an opacity the painter already carries is kept.
        painter->setOpacity(painter->opacity() * progress);
        if (m_appearance == Appearance::ScaleAndFade)
            scaleAbout(*painter, QRectF(offset, picture.deviceIndependentSize()), progress);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    Appearance m_appearance;
    EasedValue* m_presence;
};

// The height a container's content asks for at its present width.
int naturalHeight(const QWidget* container)
{
    // The container must have a layout; easeHeightFrom turns away those without one before a
    // transition is made.
    QLayout* layout = container->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(container->width())
                                       : layout->totalSizeHint().height();
}

// Holds a container at the height it eases through, and gives its layout back its say at the
// end. The content's height is read again on every step, so content that settles late (a
// wrapped text, a list filled by the change) is still where the transition lands.
class HeightTransition final : public QObject {
public:
    // The constraint and maximum height are read here, before start() overwrites them. A restart
    // reuses the same object, so the values finish() restores are the container's own and not ones
    // held mid-way.
    explicit HeightTransition(QWidget* container)
        : QObject(container)
        , m_container(container)
        , m_constraint(container->layout()->sizeConstraint())
        , m_maximum(container->maximumHeight())
        , m_animation(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("kit.heightTransition"));
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        // From 100 toward a content height of 200, a quarter of the way holds 125. If the content
        // has grown to 240 by then, the same step holds 135.
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { hold(m_from + (naturalHeight(m_container) - m_from) * v.toReal()); });
        connect(m_animation, &QVariantAnimation::finished, this, &HeightTransition::finish);
    }

    void start(int from, const Animation& animation)
    {
        // Mid-way the container may not have taken the height it is held at yet.
        if (m_animation->state() == QAbstractAnimation::Running)
            from = m_held;
        // Stopping before the end emits no finished signal, so a restart does not run finish().
        m_animation->stop();
        m_from = from;
        // Without this the layout would hold the container at least as high as the content.
        m_container->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // Pins the old height right after the change, before the container can be laid out at its
        // new one.
        hold(from);
        m_animation->setDuration(animation.durationMs);
        m_animation->setEasingCurve(animation.curve);
        m_animation->start();
    }

    // Reached from the animation's end, or directly from easeHeightFrom when a later change is not
    // to be eased.
    void finish()
    {
        m_animation->stop();
        m_container->setMaximumHeight(m_maximum);
        m_container->setMinimumSize(0, 0);
        m_container->layout()->setSizeConstraint(m_constraint);
        m_container->layout()->invalidate();
        // Deletion is deferred, because this may run inside a signal of the animation this object
        // owns. Detaching first keeps runningTransition from finding an object that is already on
        // its way out.
        setParent(nullptr);
        deleteLater();
    }

private:
    void hold(qreal height)
    {
        // Rounded to whole pixels, so 124.6 holds 125, and a curve that undershoots below zero
        // holds 0. The result is also the height a restart continues from.
        const int h = std::max(0, int(std::lround(height)));
        m_held = h;
        m_container->setMinimumSize(0, h);
        m_container->setMaximumHeight(h);
    }

    QWidget* m_container;
    QLayout::SizeConstraint m_constraint;
    int m_maximum;
    QVariantAnimation* m_animation;
    int m_from = 0;
    int m_held = 0;
};

HeightTransition* runningTransition(const QWidget* container)
{
    // Direct children only, so a transition on a nested container is not taken for this one's.
    return container->findChild<HeightTransition*>(QStringLiteral("kit.heightTransition"), Qt::FindDirectChildrenOnly);
}

} // namespace

// ---- EasedValue ----------------------------------------------------------------------

EasedValue::EasedValue(qreal value, QObject* parent)
    : QObject(parent)
    , m_value(value)
    , m_target(value)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { set(v.toReal()); });
    // Lands on the exact target before telling that the value has settled; listeners may delete or
    // detach things on that signal.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        set(m_target);
        emit settled(m_target);
    });
}

bool EasedValue::running() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

int EasedValue::durationMs() const
{
    return m_animation->duration();
}

QEasingCurve EasedValue::curve() const
{
    return m_animation->easingCurve();
}

void EasedValue::animateTo(qreal target, const Animation& animation)
{
    if (!motionFor(animation)) {
        // The jump still emits settled, so whoever waits for it to clean up is served with motion
        // off as well.
        jumpTo(target);
        return;
    }
    // An easing cut short here emits no settled for its old target.
    m_animation->stop();
    m_target = target;
    // qFuzzyCompare is relative and of no use next to zero, so both sides are moved up by 1. There
    // is nothing to ease then, but settled is still due.
    if (qFuzzyCompare(m_value + 1, target + 1)) {
        set(target);
        emit settled(target);
        return;
    }
    m_animation->setDuration(animation.durationMs);
    m_animation->setEasingCurve(animation.curve);
    // A value at 0.4 on its way to 1 that is sent to 0 runs from 0.4 to 0 over the full duration.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

void EasedValue::jumpTo(qreal target)
{
    m_animation->stop();
    m_target = target;
    set(target);
    emit settled(target);
}

void EasedValue::set(qreal value)
{
    // An exact comparison: repeated values cause no signal and so no repaint.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

// ---- Heights -------------------------------------------------------------------------

void animateHeight(QWidget* container, const Animation& animation, const std::function<void()>& change)
{
    // Both must be read before the change, which may alter them.
    const bool shown = container->isVisible();
    const int from = container->height();
    change();
    easeHeightFrom(container, from, shown, animation);
}

void easeHeightFrom(QWidget* container, int from, bool wasShown, const Animation& animation)
{
    HeightTransition* running = runningTransition(container);
    // Without a visible old height there is nothing to ease from. A transition still running is
    // ended, so the container does not stay pinned to a height from an earlier change.
    if (!motionFor(animation) || !container->layout() || !wasShown || !container->isVisible()) {
        if (running)
            running->finish();
        return;
    }
    if (!running)
        running = new HeightTransition(container);
    // When a transition is already running, start() ignores this height and goes on from the one
    // it holds.
    running->start(from, animation);
}

bool heightAnimating(const QWidget* container)
{
    return runningTransition(container) != nullptr;
}

// ---- Appearing and vanishing ---------------------------------------------------------

namespace {

// Leaves a picture of the widget's present look where it is, fading out above it.
void leavePicture(QWidget* widget, const Animation& animation, Appearance appearance)
{
    if (!widget->isVisible() || widget->size().isEmpty())
        return;
    // The grab must come before the widget is hidden or changed. The picture becomes a sibling of
    // the widget, so the widget's geometry fits it unchanged; callers make sure through animatesIn
    // that there is a parent.
    auto* picture = new VanishingPicture(widget->grab(), appearance, widget->parentWidget());
    picture->setGeometry(widget->geometry());
    // A child created under a parent already on screen stays hidden until it is shown.
    picture->show();
    picture->raise();
    picture->run(animation);
}

void dropEntrance(QWidget* widget)
{
    // Only an entrance of ours is removed, which also deletes it; a shadow or other effect stays.
    if (dynamic_cast<AppearingEffect*>(widget->graphicsEffect()))
        widget->setGraphicsEffect(nullptr);
}

void comeIn(QWidget* widget, const Animation& animation, Appearance appearance)
{
    // A widget with an effect of its own (a shadow) just appears.
    if (widget->graphicsEffect())
        return;
    auto* effect = new AppearingEffect(appearance, widget);
    widget->setGraphicsEffect(effect);
    QPointer<QWidget> guard(widget);
    // Queued: dropping the effect deletes the value that is still sending.
    QObject::connect(
        effect->presence(), &EasedValue::settled, effect,
        [guard, effect] {
            // By the time the queued call runs, the widget may be gone or carry another effect. If
            // the effect itself was deleted, the call is dropped with it.
            if (guard && guard->graphicsEffect() == effect)
                guard->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    effect->presence()->animateTo(1, animation);
}

bool animatesIn(const QWidget* widget, const Animation& animation)
{
    // A top-level widget has no parent to hold the picture, and under a hidden parent nothing
    // would be seen.
    return motionFor(animation) && widget->parentWidget() && widget->parentWidget()->isVisible();
}

} // namespace

void setVisibleAnimated(QWidget* widget, bool visible, const Animation& animation, Appearance appearance)
{
    // isHidden tells the widget's own state. isVisible would also be false for a shown widget on a
    // hidden page.
    if (widget->isHidden() != visible) {
        // Already so; this still pins a widget not yet shown with its parent to hidden.
        widget->setVisible(visible);
        return;
    }
    const bool animate = animatesIn(widget, animation);
    if (!visible) {
        if (animate)
            leavePicture(widget, animation, appearance);
        // An effect left from an unfinished entrance would make comeIn return early if the widget
        // is shown again soon.
        dropEntrance(widget);
        widget->hide();
        return;
    }
    widget->show();
    if (animate)
        comeIn(widget, animation, appearance);
}

void crossFade(QWidget* widget, const Animation& animation, const std::function<void()>& change)
{
    if (!animatesIn(widget, animation) || !widget->isVisible()) {
        change();
        return;
    }
    // Dropped before the picture is taken and before comeIn, which does nothing on a widget that
    // still has an effect.
    dropEntrance(widget);
    leavePicture(widget, animation, Appearance::Fade);
    change();
    // The change may have hidden the widget; then only the old picture fades.
    if (widget->isVisible())
        comeIn(widget, animation, Appearance::Fade);
}

// ---- VanishingPicture ----------------------------------------------------------------

VanishingPicture::VanishingPicture(const QPixmap& picture, Appearance appearance, QWidget* parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_appearance(appearance)
    , m_presence(new EasedValue(1, this))
{
    setObjectName(QStringLiteral("kit.vanishingPicture"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_presence, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
    // Holds for a jump as well, so a picture run with motion off goes away too. Nobody should keep
    // a plain pointer to it after run().
    connect(m_presence, &EasedValue::settled, this, &QObject::deleteLater);
}

void VanishingPicture::run(const Animation& animation)
{
    m_presence->animateTo(0, animation);
}

qreal VanishingPicture::progress() const
{
    return m_presence->value();
}

void VanishingPicture::paintEvent(QPaintEvent*)
{
    const qreal progress = std::clamp(m_presence->value(), 0.0, 1.0);
    if (progress <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(progress);
    // The same scaling as for an entrance, so a widget shrinks along the path it grew.
    if (m_appearance == Appearance::ScaleAndFade)
        scaleAbout(painter, QRectF(rect()), progress);
    painter.drawPixmap(QPointF(0, 0), m_picture);
}

} // namespace orvane::kit
