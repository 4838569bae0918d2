#pragma once

#include <QDBusConnection>

#include <memory>
#include <optional>

namespace orvane {

// How long the user has been away from the keyboard and mouse.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Seconds since the last keyboard or mouse input; none when no source can tell.
    [[nodiscard]] virtual std::optional<qint64> secondsSinceInput() = 0;
};

// The seconds away, 0 when no source tells: a user nobody can see counts as present, so
// nothing that waits for the user to step away starts early.
[[nodiscard]] qint64 secondsAway(IdleTime& idle);

// The desktop's own sources, tried in order on every reading: X11's screen-saver extension on
// $DISPLAY (libXss, loaded when installed), then on the session bus
// org.freedesktop.ScreenSaver.GetSessionIdleTime, then GNOME's Mutter idle monitor (Wayland).
// Each bus call waits at most half a second.
[[nodiscard]] std::unique_ptr<IdleTime> systemIdleTime();
// The same over a given bus, with or without the X11 source (tests).
[[nodiscard]] std::unique_ptr<IdleTime> systemIdleTime(const QDBusConnection& bus, bool withX11);

// A source that says what it is told (tests, and wherever no desktop is wanted).
class FixedIdleTime final : public IdleTime {
public:
    explicit FixedIdleTime(std::optional<qint64> seconds = std::nullopt)
        : m_seconds(seconds)
    {
    }
    void set(std::optional<qint64> seconds) { m_seconds = seconds; }
    [[nodiscard]] std::optional<qint64> secondsSinceInput() override { return m_seconds; }

private:
    std::optional<qint64> m_seconds;
};

} // namespace orvane
