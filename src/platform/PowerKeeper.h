#pragma once

#include "platform/SleepInhibitor.h"

#include <QObject>
#include <QPointer>


namespace orvane {

// What decides after each refresh whether the machine is kept awake, when the application
// has its own rule (the shell's, which knows the power source). Main thread.
class PowerKeeperNeighbours {
public:
    virtual ~PowerKeeperNeighbours() = default;

    virtual void refreshPowerKeeping() = 0;
};

// Keeps the machine awake while work runs; built not holding. With a platform lock set,
// `holding` is true only while the lock is really held: a refused lock leaves it false, and
// the next refresh that still wants it asks again.
class PowerKeeper final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    enum class Awake { No, Yes };

    [[nodiscard]] bool holding() const { return m_holding; }
    void hold(Awake awake)
    {
        if (!m_lock) {
            setHolding(awake == Awake::Yes);
            return;
        }
        if (awake == Awake::Yes)
            m_lock->acquire(m_reason);
        else
            m_lock->release();
    }

    // The platform's lock and the reason it names; the keeper only records its wish without one.
    void setLock(platform::SleepInhibitor* lock, QString reason)
    {
        m_lock = lock;
        m_reason = std::move(reason);
        if (m_lock)
            connect(m_lock, &platform::SleepInhibitor::heldChanged, this, &PowerKeeper::setHolding);
    }

    // What decides after each refresh; the refresh's own rule when none is set. The keeper
    // outlives the shell that sets it, so the shell takes it back (null) before it goes.
    void setNeighbours(PowerKeeperNeighbours* neighbours) { m_neighbours = neighbours; }
    [[nodiscard]] PowerKeeperNeighbours* neighbours() const { return m_neighbours; }

signals:
    void holdingChanged();

private:
    void setHolding(bool on)
    {
        if (m_holding == on)
            return;
        m_holding = on;
        emit holdingChanged();
    }

    bool m_holding = false;
    QPointer<platform::SleepInhibitor> m_lock;
    QString m_reason;
    PowerKeeperNeighbours* m_neighbours = nullptr;
};

} // namespace orvane
