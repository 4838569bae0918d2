/*
 * Checks an idle lock that lasts as long as a file descriptor received over D-Bus stays open. The
 * fake service hands out one end of a pipe and watches the other, so the test sees from outside
 * when the holder lets go. The answer to acquire() comes later, through the event loop: asking()
 * is true while it is pending and isHeld() once the lock is there. The cases cover a repeated
 * acquire, a release that overtakes the answer, a refusal, a missing service and no bus.
 */
#include "PrivateBus.h"

#include "platform/SleepInhibitor.h"

#include <QDBusVirtualObject>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

using namespace orvane;
using test::u;

namespace {

// logind's Inhibit as the fake hands it out: the write end of a pipe whose read end it keeps,
// so the test sees the lock end when every copy of the write end is closed.
class FakeLogind final : public QDBusVirtualObject {
public:
    QStringList lastArguments;
    // Stays -1 until a lock is first handed out, which also tells a test that the request has
    // arrived.
    int readEnd = -1;
    bool refuse = false;

    ~FakeLogind() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }

    // True once the holder let go.
    [[nodiscard]] bool released() const
    {
        // The zero timeout makes this a look, not a wait. Nothing is ever written to the pipe, so
        // an event here means the last write end was closed.
        pollfd p{readEnd, POLLIN, 0};
        return readEnd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLIN));
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != u("Inhibit"))
            return false;
        lastArguments.clear();
        for (const QVariant& argument : message.arguments())
            lastArguments.append(argument.toString());
        // Refused before a pipe is made, so readEnd keeps its value.
        if (refuse)
            return connection.send(message.createErrorReply(QDBusError::AccessDenied, u("not allowed")));
        int ends[2];
        if (::pipe(ends) != 0)
            return false;
        // Only the newest lock is watched; the read end of an earlier one is closed here.
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = ends[0];
        // QDBusUnixFileDescriptor duplicates the descriptor, so the original is closed at once:
        // left open in this process, it would keep the pipe from ever hanging up.
        const QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return connection.send(message.createReply(QVariant::fromValue(handed)));
    }
};

// The bus is declared first because the service connection is made from it during construction.
struct Logind {
    test::PrivateBus bus{u("logind")};
    QDBusConnection service = bus.connect(u("service"));
    FakeLogind fake;

    bool publish()
    {
        return service.registerVirtualObject(u("/org/freedesktop/login1"), &fake)
               && service.registerService(u("org.freedesktop.login1"));
    }
};

TEST(LogindInhibitor, HoldsTheDescriptorAndClosesItOnRelease)
{
    Logind logind;
    ASSERT_TRUE(logind.bus.running());
    ASSERT_TRUE(logind.publish());
    platform::LogindInhibitor lock(logind.bus.connect(u("client")));
    QSignalSpy held(&lock, &platform::SleepInhibitor::heldChanged);

    lock.acquire(u("Orvane is working"));
    // Asked again before the first answer can be handled: heldChanged must still come only once.
    lock.acquire(u("Orvane is working"));
    ASSERT_TRUE(test::waitFor("held", [&] { return lock.isHeld(); }));
    // Only the idle form: a suspend the user asks for is not refused.
    EXPECT_EQ(logind.fake.lastArguments, (QStringList{u("idle"), u("Orvane"), u("Orvane is working"), u("block")}));
    EXPECT_EQ(held.count(), 1);
    EXPECT_FALSE(logind.fake.released()) << "the lock lasts while the descriptor is open";

    lock.release();
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(test::waitFor("released", [&] { return logind.fake.released(); }));
}

TEST(LogindInhibitor, ReleaseBeforeTheAnswerDropsTheLock)
{
    Logind logind;
    ASSERT_TRUE(logind.bus.running());
    ASSERT_TRUE(logind.publish());
    platform::LogindInhibitor lock(logind.bus.connect(u("client")));
    lock.acquire(u("why"));
    lock.release();
    // The request reaches the fake although release() came first, so a descriptor nobody wants any
    // more is on its way and has to be closed on arrival.
    ASSERT_TRUE(test::waitFor("asked", [&] { return logind.fake.readEnd >= 0; }));
    EXPECT_TRUE(test::waitFor("released", [&] { return logind.fake.released(); }));
    EXPECT_FALSE(lock.isHeld());
}

TEST(LogindInhibitor, RefusedOrMissingServiceLeavesItUnheldAndRetries)
{
    Logind logind;
    ASSERT_TRUE(logind.bus.running());
    ASSERT_TRUE(logind.publish());
    logind.fake.refuse = true;
    platform::LogindInhibitor lock(logind.bus.connect(u("client")));
    lock.acquire(u("why"));
    ASSERT_TRUE(test::waitFor("refused", [&] { return !lock.asking(); }));
    EXPECT_FALSE(lock.isHeld());

    logind.fake.refuse = false;
    // The failed ask must leave nothing behind that stops a new one on the same object.
    lock.acquire(u("why"));
    EXPECT_TRUE(test::waitFor("held on the second ask", [&] { return lock.isHeld(); }));

    // No logind on the bus at all.
    test::PrivateBus empty(u("nologind"));
    ASSERT_TRUE(empty.running());
    platform::LogindInhibitor orphan(empty.connect(u("client")));
    QSignalSpy changed(&orphan, &platform::SleepInhibitor::heldChanged);
    orphan.acquire(u("why"));
    ASSERT_TRUE(test::waitFor("no service", [&] { return !orphan.asking(); }));
    EXPECT_FALSE(orphan.isHeld());
    // The lock was never held, so there was no change to report.
    EXPECT_EQ(changed.count(), 0);
}

TEST(LogindInhibitor, WithoutABusNothingIsHeld)
{
    platform::LogindInhibitor lock(QDBusConnection(u("not-connected")));
    lock.acquire(u("why"));
    EXPECT_FALSE(lock.isHeld());
    lock.release();
    EXPECT_FALSE(lock.isHeld());
}

} // namespace
