#include "FakeNotificationServer.h"
#include "platform/DesktopNotices.h"
#include "platform/FreedesktopNotifications.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(30000))
            return;
        waitFor([&] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; });
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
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

// An application that only records the window raised and the products opened.
class OpenedRecorder final : public DesktopNoticesNeighbours {
public:
    explicit OpenedRecorder(QStringList& opened)
        : m_opened(opened)
    {
    }
    bool isAppActive() const override { return false; }
    bool isAutomationChat(const QUuid&) const override { return false; }
    std::optional<QString> productName(const QUuid&) const override { return std::nullopt; }
    void activate() override { m_opened << QStringLiteral("activate"); }
    bool openChat(const QUuid&) override { return false; }
    bool openProduct(const QUuid&) override
    {
        m_opened << QStringLiteral("product");
        return true;
    }

private:
    QStringList& m_opened;
};

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address.isEmpty()) << "dbus-daemon did not start";
        m_serverBus = std::make_unique<QDBusConnection>(m_bus.connect(QStringLiteral("server")));
        ASSERT_TRUE(m_serverBus->isConnected());
    }

    void serve()
    {
        ASSERT_TRUE(m_serverBus->registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(m_serverBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_server,
                                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }

    static AttentionItem item(const QString& id, qint64 at, const QString& body)
    {
        AttentionItem i;
        i.id = id;
        i.productID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        i.kind = QStringLiteral("question");
        i.title = QStringLiteral("Title ") + id;
        i.body = body;
        i.atMs = at;
        return i;
    }

    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_serverBus;
    FakeNotificationServer m_server;
};

TEST_F(FreedesktopNotificationsTest, PostsInOrderReplacesAndRoutesClicksFromTheServiceOnly)
{
    serve();
    FreedesktopNotifications sink(m_bus.connect(QStringLiteral("client")));
    QStringList opened;
    OpenedRecorder neighbours(opened);
    DesktopNotices notices(sink, neighbours);
    notices.noteAttention({});
    std::vector<AttentionItem> items;
    // The bell ends its own literal: "\x07bell" would be read as the one escape \x07be.
    for (int i = 0; i < 5; ++i)
        items.push_back(item(QStringLiteral("i%1").arg(i), i, QStringLiteral("<b>x</b> & \x07" "bell")));
    notices.noteAttention(items);
    ASSERT_TRUE(waitFor([&] { return m_server.calls.size() == 4; }));
    EXPECT_EQ(m_server.calls[0].summary, QStringLiteral("Title i4"));
    EXPECT_EQ(m_server.calls[2].summary, QStringLiteral("Title i2"));
    EXPECT_EQ(m_server.calls[3].summary, QStringLiteral("Orvane"));
    EXPECT_EQ(m_server.calls[3].body, QStringLiteral("More waiting for you: 2."));
    // The server reads no markup: the text goes as it is, only the control character goes.
    EXPECT_EQ(m_server.calls[0].body, QStringLiteral("<b>x</b> & bell"));
    EXPECT_EQ(m_server.calls[0].actions.value(0), QStringLiteral("default"));
    EXPECT_EQ(m_server.calls[0].replaces, 0u);

    // Announced again: it replaces its own notification.
    notices.noteAttention({});
    notices.noteAttention({items[4]});
    ASSERT_TRUE(waitFor([&] { return m_server.calls.size() == 5; }));
    EXPECT_EQ(m_server.calls[4].replaces, 42u);

    // A signal from another sender on the bus is not a click.
    QDBusConnection stranger = m_bus.connect(QStringLiteral("stranger"));
    QDBusMessage spoof = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("ActionInvoked"));
    spoof << 42u << QStringLiteral("default");
    stranger.send(spoof);
    emit m_server.ActionInvoked(999u, QStringLiteral("default"));
    emit m_server.ActionInvoked(42u, QStringLiteral("default"));
    ASSERT_TRUE(waitFor([&] { return opened.size() >= 2; }));
    EXPECT_EQ(opened, (QStringList{"activate", "product"}));
}

TEST_F(FreedesktopNotificationsTest, EscapesOnlyForAMarkupServer)
{
    m_server.capabilities << QStringLiteral("body-markup");
    serve();
    FreedesktopNotifications sink(m_bus.connect(QStringLiteral("client")));
    sink.post({QStringLiteral("a"), QStringLiteral("<i>S</i>"), QStringLiteral("<img src=file:///x> & y"), true});
    ASSERT_TRUE(waitFor([&] { return m_server.calls.size() == 1; }));
    EXPECT_EQ(m_server.calls[0].body, QStringLiteral("&lt;img src=file:///x&gt; &amp; y"));
    EXPECT_EQ(m_server.calls[0].summary, QStringLiteral("<i>S</i>"));
}

TEST_F(FreedesktopNotificationsTest, WithoutAServerNothingShowsAndNothingBlocks)
{
    FreedesktopNotifications sink(m_bus.connect(QStringLiteral("client")));
    sink.post({QStringLiteral("a"), QStringLiteral("S"), QStringLiteral("B"), true});
    QObject done;
    bool finished = false;
    QTimer::singleShot(0, &done, [&] { finished = true; });
    EXPECT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(m_server.calls.isEmpty());
}

} // namespace
} // namespace orvane::test
