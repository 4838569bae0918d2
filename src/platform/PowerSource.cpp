/*
 * Tells whether the machine runs on battery, from UPower on the system bus when it has answered
 * and from the kernel's power supply folders until then. The constructor subscribes to property
 * changes and then asks once for the present value. Both paths store their result in m_upower,
 * which onBattery() prefers from then on, and emit changed() when the result differs from what
 * onBattery() said just before.
 */
#include "platform/PowerSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPower)

namespace orvane::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A missing or unreadable attribute gives an empty string, which matches none of the words
// compared below. Trimming takes off the line end the kernel adds.
QString word(const QString& folder, const char* name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Attribute files are a word or a number; nothing longer is worth reading.
    return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace

UPowerSource::UPowerSource(QObject* parent)
    : UPowerSource(QDBusConnection::systemBus(), QStringLiteral("/sys/class/power_supply"), parent)
{
}

UPowerSource::UPowerSource(const QDBusConnection& bus, QString supplyFolder, QObject* parent)
    : PowerSource(parent)
    , m_bus(std::make_unique<QDBusConnection>(bus))
    , m_supplyFolder(std::move(supplyFolder))
{
    if (!m_bus->isConnected()) {
        qCInfo(lcPower) << "no system bus: battery power is read from the kernel's power supplies";
        // m_upower stays empty, so each onBattery() call reads the folders afresh, and changed()
        // is not emitted.
        return;
    }
    // Subscribing comes before asking, so a change that happens while the answer is on its way is
    // not missed. The slot is found by its text, which has to match the signature of
    // propertiesChanged().
    m_bus->connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    ask();
}

UPowerSource::~UPowerSource() = default;

bool UPowerSource::onBattery() const
{
    return m_upower.value_or(onBatteryFromSupplies(m_supplyFolder));
}

// A connected supply settles the matter at once, while a discharging battery is only noted,
// because a supply listed later can still overrule it. A battery that is "Discharging" next to a
// mains entry with online 1 gives false in either order; with online 0 it gives true. A folder
// that is missing or empty gives false.
bool UPowerSource::onBatteryFromSupplies(const QString& supplyFolder)
{
    bool discharging = false;
    const QStringList supplies = QDir(supplyFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : supplies) {
        const QString folder = supplyFolder + QLatin1Char('/') + name;
        const QString type = word(folder, "type");
        if (type == QLatin1String("Mains") || type.startsWith(QLatin1String("USB"))) {
            if (word(folder, "online") == QLatin1String("1"))
                return false;
        } else if (type == QLatin1String("Battery")) {
            // A mouse or a headset reports a battery too; only the machine's own counts.
            if (word(folder, "scope") == QLatin1String("Device"))
                continue;
            if (word(folder, "status") == QLatin1String("Discharging"))
                discharging = true;
        }
    }
    return discharging;
}

// The call does not block; until the answer arrives onBattery() goes on with what it has. The
// watcher belongs to this object, so no answer reaches it after it is destroyed.
void UPowerSource::ask()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    call << kService << QStringLiteral("OnBattery");
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        // The watcher is still sending its signal here, so it may only be deleted later.
        done->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *done;
        if (reply.isError()) {
            qCInfo(lcPower).noquote() << "UPower does not answer (" + reply.error().name()
                                             + "); battery power is read from the kernel's power supplies";
            // m_upower keeps whatever it held, which is nothing if UPower has not answered before.
            return;
        }
        const QVariant value = reply.value().variant();
        if (value.typeId() != QMetaType::Bool)
            return;
        // Has to be read before m_upower is set. On the first answer it is the folders' verdict,
        // so if they said false and UPower says true, changed() goes out; if they agree, listeners
        // hear nothing.
        const bool before = onBattery();
        m_upower = value.toBool();
        if (before != *m_upower)
            emit changed();
    });
}

void UPowerSource::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    // The subscription covers the whole object, whose other interfaces announce their changes
    // through the same signal.
    if (interface != kService)
        return;
    const auto found = changed.constFind(QStringLiteral("OnBattery"));
    if (found != changed.constEnd() && found->typeId() == QMetaType::Bool) {
        const bool before = onBattery();
        m_upower = found->toBool();
        // The parameter hides the signal of the same name, hence the "this->".
        if (before != *m_upower)
            emit this->changed();
    } else if (invalidated.contains(QStringLiteral("OnBattery"))) {
        // An invalidated property is announced without its new value, so it has to be fetched.
        ask();
    }
}

} // namespace orvane::platform
