// The link's DNS-SD service as Debian's own avahi-browse sees it, through a real Avahi daemon
// on a bus of the test's own (its pid file kept in a private /run by bubblewrap).
#include "phonelink/LinkAdvertiser.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using namespace orvane;
using orvane::test::u;

namespace {

// A message bus and an Avahi daemon that live as long as this object. A constructor cannot return
// a failure, so ask running() before using it; log() keeps what the daemon printed while starting,
// for the failure message.
class AvahiDaemon {
public:
    // The order matters: the settings are written first, then the bus starts, and Avahi starts
    // once the bus can be reached, because it connects to it during its own startup.
    AvahiDaemon()
    {
        const QString bus = m_folder.filePath(QStringLiteral("bus"));
        // The policy lets any user own names and exchange messages, so the daemon can take its
        // name and this test can call it. The %1 in the text is filled with the socket's path.
        writeText(QStringLiteral("bus.conf"), QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)").arg(bus));
        writeText(QStringLiteral("avahi.conf"), QStringLiteral("[server]\nuse-ipv4=yes\nuse-ipv6=no\nenable-dbus=yes\n"
                                                                "[wide-area]\nenable-wide-area=no\n"
                                                                "[publish]\npublish-hinfo=no\npublish-workstation=no\n"));
        m_address = QStringLiteral("unix:path=") + bus;
        // Without forking, dbus-daemon stays the process that m_bus holds, so the destructor can
        // end it.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + m_folder.filePath(QStringLiteral("bus.conf")), QStringLiteral("--nofork")});
        // A started process may not be listening yet; the socket file shows that it is. On failure
        // m_running keeps its false.
        if (!m_bus.waitForStarted() || !test::waitFor([&] { return QFile::exists(bus); }))
            return;
        // Later mounts cover earlier ones, so the empty /run must come after the bind of the whole
        // root. The settings and the bus socket stay visible through that bind, provided the
        // temporary folder is not under /run.
        QStringList sandbox = {QStringLiteral("--bind"), QStringLiteral("/"), QStringLiteral("/"),
                               QStringLiteral("--dev-bind"), QStringLiteral("/dev"), QStringLiteral("/dev"),
                               QStringLiteral("--proc"), QStringLiteral("/proc"),
                               QStringLiteral("--tmpfs"), QStringLiteral("/run")};
        // An ordinary user becomes uid 0 inside a user namespace, so the daemon sees itself as
        // root.
        if (geteuid() != 0)
            sandbox += {QStringLiteral("--unshare-user"), QStringLiteral("--uid"), QStringLiteral("0")};
        // Dropping root is turned off: a namespace that maps a single user has no other to change
        // to.
        sandbox += {QStringLiteral("avahi-daemon"), QStringLiteral("--no-drop-root"), QStringLiteral("--no-chroot"),
                    QStringLiteral("--no-rlimits"), QStringLiteral("-f"), m_folder.filePath(QStringLiteral("avahi.conf"))};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_avahi.setProcessEnvironment(environment);
        m_avahi.setProcessChannelMode(QProcess::MergedChannels);
        m_avahi.start(QStringLiteral("bwrap"), sandbox);
        m_avahi.waitForStarted();
        // Ends on the startup message or when the process exits, so a daemon that dies at once
        // does not cost the whole timeout. The second check tells the two apart. Output is
        // collected across rounds, since the message can arrive in pieces.
        m_running = test::waitFor([&] {
            m_log += m_avahi.readAll();
            return m_log.contains("Server startup complete") || m_avahi.state() == QProcess::NotRunning;
        }) && m_log.contains("Server startup complete");
    }

    ~AvahiDaemon()
    {
        // Avahi goes first, while its bus is still there.
        for (QProcess* process : {&m_avahi, &m_bus}) {
            process->terminate();
            // Ten seconds to leave politely, then killed. The last wait makes sure the process is
            // gone before its QProcess is destroyed; for one that never started, the waits return
            // at once.
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished();
        }
    }

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QByteArray log() const { return m_log; }
    [[nodiscard]] QString address() const { return m_address; }

    // avahi-browse's resolved lines ("=;iface;proto;name;type;domain;host;address;port;txt")
    // for the service type.
    [[nodiscard]] QStringList browse(const QString& type) const
    {
        QProcess browser;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        browser.setProcessEnvironment(environment);
        // The options ask for resolved services, in parsable form, and for an end once the known
        // ones are listed; without the last the browser would keep running.
        browser.start(QStringLiteral("avahi-browse"), {QStringLiteral("-rpt"), type});
        browser.waitForFinished(20000);
        QStringList resolved;
        for (const QString& line : QString::fromUtf8(browser.readAllStandardOutput()).split(u'\n')) {
            // Lines that begin with other signs report a service found or gone, without host, port
            // or text.
            if (line.startsWith(u"=;"))
                resolved.append(line);
        }
        return resolved;
    }

private:
    // Returns nothing because ASSERT_TRUE needs a void function. The file is closed on return, so
    // its text is on disk before a daemon reads it.
    void writeText(const QString& name, const QString& text)
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_folder;
    QString m_address;
    QProcess m_bus;
    QProcess m_avahi;
    QByteArray m_log;
    bool m_running = false;
};

// avahi-browse -p writes a name's bytes outside plain ASCII letters and digits as "\DDD".
QString parsableName(const QString& name)
{
    // Works on UTF-8 bytes, not characters: a space becomes \032, and "Ж", the bytes 208 and 150,
    // becomes \208\150.
    QString out;
    for (const char c : name.toUtf8()) {
        // A plain char can be negative from 128 up, which would spoil both the comparisons and the
        // number written.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-'
            || byte == '_')
            out += QChar(byte);
        else
            out += QStringLiteral("\\%1").arg(int(byte), 3, 10, QChar(u'0'));
    }
    return out;
}

class LinkAdvertiserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing tool skips the test instead of failing it. This comes before any daemon
        // starts, so TearDown then finds no daemon and leaves the environment alone.
        for (const char* tool : {"dbus-daemon", "avahi-daemon", "avahi-browse", "bwrap"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        }
        m_daemon = std::make_unique<AvahiDaemon>();
        ASSERT_TRUE(m_daemon->running()) << m_daemon->log().toStdString();
        m_before = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        // The browser gets the address for its own process; this one is for the advertiser, which
        // runs inside the test process.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_daemon->address().toUtf8());
    }

    void TearDown() override
    {
        if (m_daemon)
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_before);
    }

    // The resolved lines that name the service, once avahi-browse shows (or no longer shows) it.
    QStringList waitForService(const QString& name, bool shown)
    {
        QStringList found;
        // Each round browses anew and drops the earlier finds, so the result is the latest look.
        // On a timeout that look is returned as it is, and the caller's check fails on it.
        test::waitFor(shown ? "the service to be seen" : "the service to go", [&] {
            found.clear();
            for (const QString& line : m_daemon->browse(QStringLiteral("_orvane-link._tcp"))) {
                // Fields count from 0, so the name is field 3, compared in its escaped form.
                if (line.section(u';', 3, 3) == parsableName(name))
                    found.append(line);
            }
            // True when the list is non-empty and the service is wanted, or empty and it should be
            // gone.
            return found.isEmpty() != shown;
        }, std::chrono::seconds(60));
        return found;
    }

    std::unique_ptr<AvahiDaemon> m_daemon;
    QByteArray m_before;
};

// What a phone on the network finds: the computer's name, the link's port, its id and version;
// a name longer than DNS-SD allows is cut to 63 bytes on a character's edge (a Cyrillic name of
// 63 characters is 126 bytes), and a withdrawn service goes.
TEST_F(LinkAdvertiserTest, APhoneOnTheNetworkSeesTheServiceUntilItIsWithdrawn)
{
    struct Case {
        QString name;
        QString seen;
    };
    // Daemons of other test runs on this network see each other's services: this run's names
    // are its own.
    const QString own = QString::number(QCoreApplication::applicationPid()) + u' ';
    // The characters of two bytes that fit after the process id. With "12345 " that is (63 - 6) /
    // 2 = 28, giving 62 bytes: the spare byte stays unused, as filling it would split a character.
    // The prefix is ASCII, so its length is also its byte count.
    const int room = (63 - int(own.size())) / 2;
    const Case cases[] = {
        {own + u("Комп'ютер Олени"), own + u("Комп'ютер Олени")},
        {own + QString(63, QChar(0x0416)), own + QString(room, QChar(0x0416))}, // "Ж", two bytes each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Set up before the advertiser, so that what publishing logs is caught.
        test::LogCapture log("app.orvane.mobile-link");
        LinkAdvertiser advertiser;
        advertiser.publish(c.name, QStringLiteral("_orvane-link._tcp"), 41234,
                           {{QStringLiteral("id"), QStringLiteral("DESKTOP-1")}, {QStringLiteral("v"), QStringLiteral("1")}});
        // libdbus reads the system bus's address once a process: ctest runs each test alone.
        ASSERT_TRUE(log.startingWith(QStringLiteral("phone link: no Avahi daemon")).isEmpty())
            << "this process looked up the system bus before the test's daemon ran; run the test on its own";
        const QStringList seen = waitForService(c.seen, true);
        ASSERT_FALSE(seen.isEmpty()) << m_daemon->log().toStdString();
        // A service can show up once for each network interface; one line is enough to check.
        const QString line = seen.first();
        EXPECT_EQ(line.section(u';', 4, 4), QStringLiteral("_orvane-link._tcp"));
        EXPECT_EQ(line.section(u';', 8, 8), QStringLiteral("41234"));
        // Takes everything from field 9 on, since the text may itself contain semicolons. The
        // quotes make the match whole: "v=1" is not found in "v=12".
        EXPECT_TRUE(line.section(u';', 9).contains(u"\"id=DESKTOP-1\""_qs)) << line.toStdString();
        EXPECT_TRUE(line.section(u';', 9).contains(u"\"v=1\""_qs)) << line.toStdString();

        // Withdrawn while the advertiser still exists, so it is the call that removes the service
        // and not the destructor.
        advertiser.withdraw();
        EXPECT_TRUE(waitForService(c.seen, false).isEmpty());
    }
}

} // namespace
