#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QDBusConnection;

namespace orvane::platform {

// Whether the machine runs on battery. Unknown counts as mains power. Main thread only.
class PowerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual bool onBattery() const = 0;

signals:
    // The answer may have changed.
    void changed();
};

// UPower's OnBattery, followed by its change signal; until UPower has answered, or without it,
// the kernel's power-supply folder: on battery when no mains supply is online and a system
// battery discharges.
class UPowerSource final : public PowerSource {
    Q_OBJECT
public:
    // On the system bus, with the kernel's folder.
    explicit UPowerSource(QObject* parent = nullptr);
    UPowerSource(const QDBusConnection& bus, QString supplyFolder, QObject* parent = nullptr);
    ~UPowerSource() override;

    [[nodiscard]] bool onBattery() const override;

    // The kernel's answer from a power-supply folder (one sub-folder per supply).
    [[nodiscard]] static bool onBatteryFromSupplies(const QString& supplyFolder);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void ask();

    std::unique_ptr<QDBusConnection> m_bus;
    QString m_supplyFolder;
    std::optional<bool> m_upower;
};

// The test double.
class FixedPowerSource final : public PowerSource {
    Q_OBJECT
public:
    using PowerSource::PowerSource;

    [[nodiscard]] bool onBattery() const override { return m_onBattery; }
    void setOnBattery(bool on)
    {
        m_onBattery = on;
        emit changed();
    }

private:
    bool m_onBattery = false;
};

} // namespace orvane::platform
