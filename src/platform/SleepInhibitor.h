#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;

namespace orvane::platform {

// A lock that keeps the machine from sleeping on its own while the user is idle. Taking it
// may answer later; `heldChanged` tells the outcome. Main thread only.
class SleepInhibitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for the lock, naming why. Asking again while it is held or asked for does nothing;
    // a refusal leaves it not held, and the next ask tries again.
    virtual void acquire(const QString& why) = 0;
    // Lets the lock go, or drops an ask still under way.
    virtual void release() = 0;
    [[nodiscard]] bool isHeld() const { return m_held; }

signals:
    void heldChanged(bool held);

protected:
    void setHeld(bool held);

private:
    bool m_held = false;
};

// logind's idle inhibitor: the machine does not go to sleep on its own while the user is
// idle, but a suspend the user asks for (the menu, the power key, the lid) still happens, as
// it does for a video player; a sleep inhibitor would refuse those too. The lock is a file
// descriptor that logind hands out and that lasts until it is closed, so a crash can never
// leave the machine awake. Without a system bus or logind the lock is never held, said once
// in the log, and nothing else changes.
class LogindInhibitor final : public SleepInhibitor {
    Q_OBJECT
public:
    // On the system bus.
    explicit LogindInhibitor(QObject* parent = nullptr);
    explicit LogindInhibitor(const QDBusConnection& bus, QObject* parent = nullptr);
    ~LogindInhibitor() override;

    void acquire(const QString& why) override;
    void release() override;
    // An ask is on its way to logind.
    [[nodiscard]] bool asking() const { return m_asking; }

private:
    void unavailable(const QString& reason);

    struct Bus;
    std::unique_ptr<Bus> m_bus;
    bool m_asking = false;
    bool m_wanted = false;
    bool m_toldUnavailable = false;
};

// The test double: answers at once, or refuses, and counts what it was asked.
class RecordingSleepInhibitor final : public SleepInhibitor {
    Q_OBJECT
public:
    using SleepInhibitor::SleepInhibitor;

    void acquire(const QString& why) override;
    void release() override;

    bool refuse = false;
    int acquisitions = 0;
    int releases = 0;
    QString lastReason;
};

} // namespace orvane::platform
