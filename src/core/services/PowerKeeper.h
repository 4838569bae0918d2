#pragma once

#include <QObject>

namespace orvane {

// Keeps the machine awake while work runs; built not holding.
class PowerKeeper final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] bool holding() const { return m_holding; }
    void hold(bool on)
    {
        if (m_holding == on)
            return;
        m_holding = on;
        emit holdingChanged();
    }

signals:
    void holdingChanged();

private:
    bool m_holding = false;
};

} // namespace orvane
