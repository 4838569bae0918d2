/*
 * Checks how long the user has been away, as read from two desktop bus services and from X11, and
 * that a missing reading counts as zero seconds. Each bus case starts a private bus, puts one fake
 * service on it under the name a desktop would use, and asks through a second connection. The fake
 * answers in milliseconds while the expected results are whole seconds. The bus cases pass false
 * as the second argument of systemIdleTime() and the X11 case passes true.
 */
#include "platform/IdleTime.h"

#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace orvane::idle_time_test {
namespace {

// A desktop's idle-time service on the test's own bus, answering from a thread of its own so
// the blocking call of the source under test is answered.
class FakeIdleService final : public QDBusVirtualObject {
public:
    FakeIdleService(QString method, qint64 ms)
        : m_method(std::move(method))
        , m_ms(ms)
    {
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False tells QtDBus the call was not handled, so the caller gets an error reply and not a
        // number.
        if (message.member() != m_method)
            return false;
        // The D-Bus type is part of the reply: GetIdletime gives a 64-bit unsigned number, the
        // other method a 32-bit one, which has room for about 49 days of milliseconds.
        const QVariant value = m_method == QLatin1String("GetIdletime") ? QVariant::fromValue(quint64(m_ms.load()))
                                                                           : QVariant::fromValue(uint(m_ms.load()));
        return connection.send(message.createReply(value));
    }

private:
    QString m_method;
    std::atomic<qint64> m_ms;
};

struct Served {
    QThread thread;
    std::unique_ptr<FakeIdleService> service;
    // The thread has to stop before the members go: a QThread destroyed while running aborts the
    // program, and the fake could otherwise be deleted in the middle of a call.
    ~Served()
    {
        thread.quit();
        thread.wait();
    }
};

void serve(Served& served, QDBusConnection bus, const QString& name, const QString& path, const QString& method, qint64 ms)
{
    served.service = std::make_unique<FakeIdleService>(method, ms);
    served.thread.start();
    // QtDBus hands calls to the thread the object lives in, so the move comes before the object is
    // registered.
    served.service->moveToThread(&served.thread);
    ASSERT_TRUE(bus.registerVirtualObject(path, served.service.get(), QDBusConnection::SingleNode));
    // The name is claimed last, so whoever sees it on the bus also finds the object behind it.
    ASSERT_TRUE(bus.registerService(name));
}

TEST(IdleTime, NoSourceCountsAsPresent)
{
    FixedIdleTime unknown;
    EXPECT_EQ(secondsAway(unknown), 0);
    unknown.set(901);
    EXPECT_EQ(secondsAway(unknown), 901);

    test::PrivateBus bus(QStringLiteral("idle-none"));
    ASSERT_TRUE(bus.running());
    const auto source = systemIdleTime(bus.connect(QStringLiteral("client")), false);
    EXPECT_EQ(source->secondsSinceInput(), std::nullopt) << "a bus without either service tells nothing";
    EXPECT_EQ(secondsAway(*source), 0);
}

TEST(IdleTime, TheScreenSaverServiceThenMuttersMonitor)
{
    {
        test::PrivateBus bus(QStringLiteral("idle-ss"));
        ASSERT_TRUE(bus.running());
        Served served;
        serve(served, bus.connect(QStringLiteral("service")), QStringLiteral("org.freedesktop.ScreenSaver"),
              QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("GetSessionIdleTime"), 930'500);
        // 930'500 ms is 930.5 s: the half second is dropped.
        EXPECT_EQ(systemIdleTime(bus.connect(QStringLiteral("client")), false)->secondsSinceInput(), 930);
    }
    {
        test::PrivateBus bus(QStringLiteral("idle-mutter"));
        ASSERT_TRUE(bus.running());
        Served served;
        serve(served, bus.connect(QStringLiteral("service")), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
              QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), QStringLiteral("GetIdletime"), 21'600'000);
        EXPECT_EQ(systemIdleTime(bus.connect(QStringLiteral("client")), false)->secondsSinceInput(), 21'600);
    }
}

// Under a display (xvfb-run), X11's screen-saver extension answers before any bus service.
TEST(IdleTime, X11AnswersOnADisplay)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    test::PrivateBus bus(QStringLiteral("idle-x11"));
    ASSERT_TRUE(bus.running());
    const auto seconds = systemIdleTime(bus.connect(QStringLiteral("client")), true)->secondsSinceInput();
    ASSERT_TRUE(seconds.has_value());
    EXPECT_GE(*seconds, 0);
}

} // namespace
} // namespace orvane::idle_time_test
