#include "readiness/LinuxDesktopFacts.h"

#include "FakeAccessibilityStatus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QLibrary>
#include <QProcess>

#include <memory>
#include <optional>

using namespace orvane;
using namespace orvane::test;

namespace {

// A session bus of the test's own, so nothing of the machine's desktop is asked, and without
// the machine's service files, so no real desktop service is started by a question. The
// names in `startable` have service files of their own (whose program never runs here).
class ReadinessBus {
public:
    explicit ReadinessBus(const QStringList& startable = {})
    {
        const QString folder = makeTempDir(QStringLiteral("bus-") + QString::number(quintptr(this), 16));
        const QString config = folder + QStringLiteral("/session.conf");
        QDir().mkpath(folder + QStringLiteral("/services"));
        for (const QString& name : startable)
            writeFile(folder + QStringLiteral("/services/") + name + QStringLiteral(".service"),
                      QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/false\n").arg(name).toUtf8());
        writeFile(config, QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                         "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                                         "<servicedir>%1/services</servicedir>"
                                         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                              .arg(folder)
                              .toUtf8());
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(30000))
            return;
        waitFor([&] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; });
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~ReadinessBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(30000);
    }
    QDBusConnection connect(const QString& name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(address, name);
    }
    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

// Sets an environment variable for the test's span and puts the old value back.
class SessionType {
public:
    SessionType(const char* type, bool wayland)
        : m_type(qgetenv("XDG_SESSION_TYPE"))
        , m_wayland(qgetenv("WAYLAND_DISPLAY"))
        , m_hadType(qEnvironmentVariableIsSet("XDG_SESSION_TYPE"))
        , m_hadWayland(qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    {
        qputenv("XDG_SESSION_TYPE", type);
        if (wayland)
            qputenv("WAYLAND_DISPLAY", "wayland-0");
        else
            qunsetenv("WAYLAND_DISPLAY");
    }
    ~SessionType()
    {
        m_hadType ? qputenv("XDG_SESSION_TYPE", m_type) : qunsetenv("XDG_SESSION_TYPE");
        m_hadWayland ? qputenv("WAYLAND_DISPLAY", m_wayland) : qunsetenv("WAYLAND_DISPLAY");
    }

private:
    QByteArray m_type;
    QByteArray m_wayland;
    bool m_hadType;
    bool m_hadWayland;
};

template <class T>
std::optional<T> ask(const std::function<void(QObject*, std::function<void(T)>)>& question)
{
    QObject context;
    std::optional<T> answer;
    question(&context, [&](T value) { answer = value; });
    waitFor("the desktop's answer", [&] { return answer.has_value(); });
    return answer;
}

} // namespace

TEST(LinuxDesktopFactsTest, NotificationsAreThereOnlyWithTheServiceOnTheBus)
{
    ReadinessBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    LinuxDesktopFacts facts(bus.connect(QStringLiteral("client")));
    auto notifications = [&](QObject* context, std::function<void(bool)> done) { facts.notificationsAvailable(context, done); };
    EXPECT_EQ(ask<bool>(notifications), false);

    QDBusConnection server = bus.connect(QStringLiteral("notification-server"));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    EXPECT_EQ(ask<bool>(notifications), true);

    LinuxDesktopFacts noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    EXPECT_EQ(ask<bool>([&](QObject* context, std::function<void(bool)> done) { noBus.notificationsAvailable(context, done); }), false);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

TEST(LinuxDesktopFactsTest, AccessibilityIsReadFromAtSpiAndUnknownOnWayland)
{
    ReadinessBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    LinuxDesktopFacts facts(bus.connect(QStringLiteral("client")));
    using Answer = std::optional<bool>;
    auto enabledAsked = [&](QObject* context, std::function<void(Answer)> done) { facts.accessibilityEnabled(context, done); };
    // No answer at all reads as a plain no, which no case below expects.
    auto enabled = [&] { return ask<Answer>(enabledAsked).value_or(Answer(false)); };

    SessionType x11("x11", false);
    EXPECT_EQ(facts.session(), DesktopFacts::Session::X11);
    EXPECT_EQ(enabled(), Answer(std::nullopt)) << "no AT-SPI on the bus";

    FakeAccessibilityStatus status(true);
    QDBusConnection server = bus.connect(QStringLiteral("a11y"));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.a11y.Bus")));
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/a11y/bus"), &status, QDBusConnection::ExportAllProperties));
    EXPECT_EQ(enabled(), Answer(true));

    SessionType wayland("wayland", true);
    EXPECT_EQ(facts.session(), DesktopFacts::Session::Wayland);
    EXPECT_EQ(enabled(), Answer(std::nullopt));
}

TEST(LinuxDesktopFactsTest, AKeyringIsOnTheBusWhenItAnswersOrCanBeStarted)
{
    using Keyring = DesktopFacts::Keyring;
    const auto asked = [](LinuxDesktopFacts& facts) {
        return ask<Keyring>([&](QObject* context, std::function<void(Keyring)> done) { facts.keyring(context, done); });
    };
    // Whether libsecret loads is this machine's; the bus is the test's.
    const bool library = QLibrary(QStringLiteral("secret-1"), 0).load();

    ReadinessBus bare;
    ASSERT_FALSE(bare.address.isEmpty()) << "dbus-daemon did not start";
    LinuxDesktopFacts nothing(bare.connect(QStringLiteral("keyring-client")));
    EXPECT_EQ(asked(nothing), (Keyring{.library = library, .secretService = false, .wallet = false}));
    // The Secret Service running.
    QDBusConnection keyring = bare.connect(QStringLiteral("keyring-service"));
    ASSERT_TRUE(keyring.registerService(QStringLiteral("org.freedesktop.secrets")));
    EXPECT_EQ(asked(nothing), (Keyring{.library = library, .secretService = true, .wallet = false}));

    // Installed but not started yet: the bus starts it when asked.
    ReadinessBus startable({QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5")});
    ASSERT_FALSE(startable.address.isEmpty()) << "dbus-daemon did not start";
    // Connections are named process-wide: one name per bus.
    LinuxDesktopFacts installed(startable.connect(QStringLiteral("startable-client")));
    EXPECT_EQ(asked(installed), (Keyring{.library = library, .secretService = true, .wallet = true}));

    LinuxDesktopFacts noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-keyring-bus")));
    EXPECT_EQ(asked(noBus), (Keyring{.library = library, .secretService = false, .wallet = false}));

    // A KDE desktop, where the keychain asks the wallet first, is told as the keychain tells it.
    for (const char* desktop : {"KDE", "ubuntu:KDE"}) {
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        EXPECT_TRUE(asked(noBus).value_or(Keyring{}).kdeSession) << desktop;
    }
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_FALSE(asked(noBus).value_or(Keyring{}).kdeSession);
    qunsetenv("XDG_CURRENT_DESKTOP");
    QDBusConnection::disconnectFromBus(QStringLiteral("no-keyring-bus"));
}
