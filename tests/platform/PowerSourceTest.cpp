/*
 * Checks how battery power is told from two places: a folder of supply files as the kernel lays
 * them out, and UPower on the bus. Temporary folders stand in for the kernel's, and a fake on a
 * private bus for UPower. UPower's answer replaces the kernel reading, which stands when the bus
 * or the service is missing; with nothing to read, the answer is mains. The fake lives on the
 * test's own thread, so it can reply only while that thread handles events.
 */
#include "PrivateBus.h"

#include "platform/PowerSource.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;
using test::u;

namespace {

// One supply's files; a null field means the file does not exist, which is not the same as an
// empty one.
struct Supply {
    const char* name;
    const char* type;
    const char* online;
    const char* status;
    const char* scope;
};

// Makes one subfolder per supply and returns their root. {"AC", "Mains", "1", nullptr, nullptr}
// becomes AC/type with "Mains" and AC/online with "1", each ending in a newline, and no status or
// scope file.
QString supplies(const QString& name, const std::vector<Supply>& list)
{
    const QString root = test::makeTempDir(name);
    for (const Supply& s : list) {
        const QString folder = root + u("/") + u(s.name);
        QDir().mkpath(folder);
        test::writeFile(folder + u("/type"), QByteArray(s.type) + "\n");
        if (s.online)
            test::writeFile(folder + u("/online"), QByteArray(s.online) + "\n");
        if (s.status)
            test::writeFile(folder + u("/status"), QByteArray(s.status) + "\n");
        if (s.scope)
            test::writeFile(folder + u("/scope"), QByteArray(s.scope) + "\n");
    }
    return root;
}

TEST(PowerSource, KernelSuppliesTable)
{
    struct Case {
        const char* name;
        std::vector<Supply> list;
        bool onBattery;
    };
    // The rows read as rules: an online Mains or USB supply outweighs a battery that reads
    // Discharging, a Full battery without a mains reading is not battery power, and a battery of
    // scope Device is left out, since it feeds a peripheral and not the computer.
    const std::vector<Case> cases = {
        {"no supplies (a desktop)", {}, false},
        {"mains online", {{"AC", "Mains", "1", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Charging", nullptr}}, false},
        {"mains online while the battery reads discharging",
         {{"AC", "Mains", "1", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Discharging", nullptr}},
         false},
        {"unplugged", {{"AC", "Mains", "0", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Discharging", nullptr}}, true},
        {"usb-c power", {{"ucsi", "USB", "1", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Discharging", nullptr}}, false},
        {"full battery, no mains reading", {{"BAT0", "Battery", nullptr, "Full", nullptr}}, false},
        {"only a mouse discharges", {{"hidpp", "Battery", nullptr, "Discharging", "Device"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::UPowerSource::onBatteryFromSupplies(supplies(u("supplies"), c.list)), c.onBattery) << c.name;
}

// UPower's OnBattery through the properties interface, and its change signal on demand.
class FakeUPower final : public QDBusVirtualObject {
public:
    bool onBattery = true;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != u("Get"))
            return false;
        // Get on the properties interface returns a variant, so the bool is wrapped: a bare one
        // would change the reply's signature.
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(onBattery))));
    }
    // Keeps the field in step with the signal, so a Get made afterwards gives the same answer. The
    // signal carries the interface, the changed values and the list of invalidated names, which is
    // sent even when empty because it is part of the signature.
    void announce(QDBusConnection& connection, bool value)
    {
        onBattery = value;
        QDBusMessage signal = QDBusMessage::createSignal(u("/org/freedesktop/UPower"), u("org.freedesktop.DBus.Properties"),
                                                         u("PropertiesChanged"));
        signal << u("org.freedesktop.UPower") << QVariantMap{{u("OnBattery"), value}} << QStringList();
        connection.send(signal);
    }
};

TEST(PowerSource, FollowsUPower)
{
    test::PrivateBus bus(u("upower"));
    ASSERT_TRUE(bus.running());
    QDBusConnection service = bus.connect(u("service"));
    FakeUPower fake;
    ASSERT_TRUE(service.registerVirtualObject(u("/org/freedesktop/UPower"), &fake));
    ASSERT_TRUE(service.registerService(u("org.freedesktop.UPower")));

    // The kernel would say mains; UPower's answer wins once it arrives.
    platform::UPowerSource source(bus.connect(u("client")), supplies(u("mains"), {{"AC", "Mains", "1", nullptr, nullptr}}));
    EXPECT_TRUE(test::waitFor("battery", [&] { return source.onBattery(); }));
    // Watched only from here, after the first switch to battery, so the count below covers the
    // announced change alone.
    QSignalSpy changed(&source, &platform::PowerSource::changed);
    fake.announce(service, false);
    EXPECT_TRUE(test::waitFor("mains", [&] { return !source.onBattery(); }));
    EXPECT_EQ(changed.count(), 1);
}

TEST(PowerSource, WithoutUPowerTheKernelAnswers)
{
    const QString unplugged =
        supplies(u("unplugged"), {{"AC", "Mains", "0", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "Discharging", nullptr}});
    platform::UPowerSource noBus(QDBusConnection(u("not-connected")), unplugged);
    EXPECT_TRUE(noBus.onBattery());

    test::PrivateBus bus(u("noupower"));
    ASSERT_TRUE(bus.running());
    platform::UPowerSource noService(bus.connect(u("client")), unplugged);
    // Checked without a wait: the kernel reading has to be there before this thread's event loop
    // runs again.
    EXPECT_TRUE(noService.onBattery());
    platform::UPowerSource missingFolder(QDBusConnection(u("not-connected")), u("/nonexistent/power_supply"));
    EXPECT_FALSE(missingFolder.onBattery()) << "unknown counts as mains";
}

} // namespace
