/*
 * Decides whether views may animate and supplies the curves and durations they use. The portal
 * source reads the desktop's setting once when it is made, then follows the change signal on the
 * session bus. The shared preference owns its source, works out its answer again on each change
 * and signals only when the answer differs. The animations are plain values: most run on Bezier
 * curves, one on a spring computed by formula.
 */
#include "kit/Motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointF>

#include <cmath>

namespace orvane::kit {

namespace {
const QString kMotionPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kMotionPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kMotionPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");

bool reduceFromPortal(QVariant value)
{
    // The value can arrive wrapped in several variants, so every layer is taken off before it is
    // read.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // The setting says whether animations are on, so a valid false means reduce, while a missing
    // value does not.
    return value.isValid() && !value.toBool();
}

// Spring constants: the undamped period is the response; the run is cut where what is left
// of the swing is far below a pixel.
constexpr double kSpringResponse = 0.28;
// Must stay below 1: at 1 the damped frequency in springProgress() is 0, and the formula divides
// by it.
constexpr double kSpringDamping = 0.9;
constexpr int kSpringRunMs = 380;

qreal springCurve(qreal fraction)
{
    return Animation::springProgress(fraction);
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1, 1));
    return curve;
}
} // namespace

PortalMotionSource::PortalMotionSource(QObject* parent)
    : ReduceMotionSource(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kMotionPortalService, kMotionPortalPath, kMotionPortalSettings,
                                                       QStringLiteral("Read"));
    call << kInterfaceGroup << kAnimationsKey;
    // Blocks the calling thread for up to a second; after an error or a timeout `m_reduce` stays
    // false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_reduce = reduceFromPortal(reply.arguments().constFirst());
    bus.connect(kMotionPortalService, kMotionPortalPath, kMotionPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalMotionSource::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The signal reports changes of other settings too.
    if (group != kInterfaceGroup || key != kAnimationsKey)
        return;
    const bool reduce = reduceFromPortal(value.variant());
    if (reduce == m_reduce)
        return;
    m_reduce = reduce;
    emit changed();
}

Motion& Motion::shared()
{
    static Motion motion;
    return motion;
}

void Motion::resolveFrom(std::unique_ptr<ReduceMotionSource> source)
{
    // Destroys the source held before, and its connection with it, so only the new one can trigger
    // resolve().
    m_source = std::move(source);
    if (m_source)
        connect(m_source.get(), &ReduceMotionSource::changed, this, &Motion::resolve);
    resolve();
}

void Motion::resolve()
{
    const bool enabled = !(m_source && m_source->reduceMotion());
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
}

Animation Animation::quick() { return {150, easeOut()}; }
Animation Animation::standard() { return {250, easeOut()}; }
Animation Animation::scroll() { return {260, easeOut()}; }
Animation Animation::reveal() { return {280, easeOut()}; }
Animation Animation::slow() { return {340, easeOut()}; }

Animation Animation::settle()
{
    QEasingCurve curve;
    curve.setCustomType(&springCurve);
    return {kSpringRunMs, curve};
}

Animation Animation::pulse()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.45, 0), QPointF(0.55, 1), QPointF(1, 1));
    return {1000, curve};
}

qreal Animation::springProgress(qreal fraction)
{
    if (fraction <= 0)
        return 0;
    // The formula gives about 1.0009 at the end of the run; the cut makes the animation land on
    // exactly 1.
    if (fraction >= 1)
        return 1;
    const double t = fraction * kSpringRunMs / 1000.0;
    const double omega = 2 * M_PI / kSpringResponse;
    const double decay = kSpringDamping * omega;
    const double damped = omega * std::sqrt(1 - kSpringDamping * kSpringDamping);
    // With damping below 1 the value passes 1 slightly before it settles, so callers must bear a
    // small overshoot.
    return 1 - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

} // namespace orvane::kit
