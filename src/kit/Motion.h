#pragma once

#include <QDBusVariant>
#include <QEasingCurve>
#include <QObject>

#include <memory>

namespace orvane::kit {

// Whether the desktop asks to reduce motion; tests hand in their own.
class ReduceMotionSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual bool reduceMotion() const = 0;
signals:
    void changed();
};

// GNOME's "enable-animations" read through the freedesktop settings portal; no reduction
// when there is no portal or no such setting.
class PortalMotionSource final : public ReduceMotionSource {
    Q_OBJECT
public:
    explicit PortalMotionSource(QObject* parent = nullptr);
    [[nodiscard]] bool reduceMotion() const override { return m_reduce; }

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    bool m_reduce = false;
};

// The motion preference every window root resolves and every view reads: views move
// things on their own only while it is on; colour and fill changes animate regardless.
class Motion final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static Motion& shared();

    // On unless a source says to reduce motion (a view that nothing resolved animates).
    [[nodiscard]] bool enabled() const { return m_enabled; }
    // Follows the source from now on; none gives motion on.
    void resolveFrom(std::unique_ptr<ReduceMotionSource> source);

signals:
    void enabledChanged(bool enabled);

private:
    Motion() = default;
    void resolve();

    std::unique_ptr<ReduceMotionSource> m_source;
    bool m_enabled = true;
};

// One of the application's shared animations: a curve and how long it runs.
struct Animation {
    int durationMs = 0;
    QEasingCurve curve;

    // The ease-out curve (0.25, 0.46)-(0.45, 0.94) at several lengths.
    [[nodiscard]] static Animation quick();    // 0.15 s
    [[nodiscard]] static Animation standard(); // 0.25 s
    [[nodiscard]] static Animation scroll();   // 0.26 s
    [[nodiscard]] static Animation reveal();   // 0.28 s
    [[nodiscard]] static Animation slow();     // 0.34 s
    // A critically damped-ish spring: response 0.28 s, damping fraction 0.9.
    [[nodiscard]] static Animation settle();
    // (0.45, 0)-(0.55, 1) over 1 s, for repeating pulses.
    [[nodiscard]] static Animation pulse();

    // Where the spring is at a fraction of its run (0 to 1).
    [[nodiscard]] static qreal springProgress(qreal fraction);
};

} // namespace orvane::kit
