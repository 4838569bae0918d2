#include "automations/web/LocalAddresses.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

TEST(LocalAddresses, ARedirectToThisComputerIsFollowedOnlyFromAWatchThatNamesItself)
{
    const QList<QHostAddress> none;
    const QList<QHostAddress> outside{QHostAddress(u("93.184.216.34"))};
    const QList<QHostAddress> loopback{QHostAddress(u("127.0.0.1"))};
    struct Case {
        QString watch;
        QList<QHostAddress> watchAddresses;
        QString target;
        QList<QHostAddress> targetAddresses;
        bool allowed;
    };
    const std::vector<Case> cases{
        // From the open network, nothing on this computer or its link.
        {u("feeds.example.org"), outside, u("127.0.0.1"), none, false},
        {u("feeds.example.org"), outside, u("127.8.9.10"), none, false},
        {u("feeds.example.org"), outside, u("localhost"), none, false},
        {u("feeds.example.org"), outside, u("LocalHost."), none, false},
        {u("feeds.example.org"), outside, u("admin.localhost"), none, false},
        {u("feeds.example.org"), outside, u("[::1]"), none, false},
        {u("feeds.example.org"), outside, u("::ffff:127.0.0.1"), none, false},
        {u("feeds.example.org"), outside, u("0.0.0.0"), none, false},
        {u("feeds.example.org"), outside, u("169.254.169.254"), none, false},
        {u("feeds.example.org"), outside, u("fe80::1"), none, false},
        // A name is judged by what it resolves to.
        {u("feeds.example.org"), outside, u("rebound.example.net"), loopback, false},
        {u("feeds.example.org"), outside, u("cdn.example.net"), outside, true},
        // A name that could not be looked up: the platform's own look-up could answer with this computer.
        {u("feeds.example.org"), outside, u("cdn.example.net"), none, false},
        {u("feeds.example.org"), none, u("nowhere.invalid"), none, false},
        // Other hosts, private networks too, are not this computer.
        {u("feeds.example.org"), outside, u("10.0.0.1"), none, true},
        {u("feeds.example.org"), outside, u("192.168.1.1"), none, true},
        {u("feeds.example.org"), none, u("localhost.example.org"), outside, true},
        // A watch that names such an address itself may go on to another.
        {u("127.0.0.1"), none, u("localhost"), loopback, true},
        {u("localhost"), none, u("127.0.0.2"), none, true},
        {u("[fe80::2]"), none, u("169.254.1.1"), none, true},
        {u("intranet.example"), loopback, u("127.0.0.1"), none, true},
        {u("localhost"), none, u("nowhere.invalid"), none, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalAddresses::redirectAllowed(c.watch, c.watchAddresses, c.target, c.targetAddresses), c.allowed)
            << c.watch.toStdString() << " -> " << c.target.toStdString();
}

} // namespace
} // namespace orvane
