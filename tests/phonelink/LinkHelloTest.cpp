#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace orvane;
using orvane::test::u;

namespace {

LinkHello helloWith(qint64 version, qint64 minimum)
{
    LinkHello hello;
    hello.type = u("hello");
    hello.protocolVersion = version;
    hello.minimumVersion = minimum;
    hello.app = LinkClientApp{u("ios"), u("1"), u("Phone"), std::nullopt};
    return hello;
}

std::unique_ptr<MobileLink> helloLink(const char* name, QDateTime& now)
{
    MobileLinkOptions options;
    options.clock = [&now] { return now; };
    auto link = std::make_unique<MobileLink>(QDir(test::makeTempDir(u(name))).filePath(u("mobile-link")), options);
    link->setModelReady(true);
    return link;
}

} // namespace

// A phone that speaks another version has not guessed anything: it does not count against
// its address.
TEST(LinkHello, VersionRefusalsDoNotCountAgainstThePeer)
{
    QDateTime now = test::kNow;
    auto link = helloLink("hello-versions", now);
    for (const auto& [version, minimum] : {std::pair{0, 5}, {-1, 1}, {1, 2}, {7, 9}, {0, 0}, {1, 3}}) {
        LinkSession session(nullptr, u("10.0.0.5"), link.get());
        link->handleHello(session, helloWith(version, minimum));
        EXPECT_TRUE(session.helloAnswered()) << version << " " << minimum;
        EXPECT_NE(session.phase(), LinkSession::Phase::Ready);
    }
    EXPECT_EQ(link->recentFailures(u("10.0.0.5")), 0);
}

// Connections opened before the limit was reached guess no more once it is: a good code
// offered on one of them is not spent.
TEST(LinkHello, APeerAtTheLimitIsRefusedInTheHelloToo)
{
    QDateTime now = test::kNow;
    auto link = helloLink("hello-limit", now);
    link->devices().setPairing(LinkDevices::PairingCode{u("token-of-the-offer"), now.addSecs(300)});
    const auto pairingHello = [&] {
        LinkHello hello = helloWith(1, 1);
        hello.pairing = LinkHello::Pairing{u("token-of-the-offer")};
        return hello;
    };
    LinkSession early(nullptr, u("10.0.0.7"), link.get());
    for (int i = 0; i < 5; ++i)
        link->recordFailedHandshake(u("10.0.0.7"));
    link->handleHello(early, pairingHello());
    EXPECT_NE(early.phase(), LinkSession::Phase::Ready);
    EXPECT_TRUE(link->devices().devices().empty());
    ASSERT_TRUE(link->devices().pairing()) << "the code is still there for the real phone";
    EXPECT_EQ(link->recentFailures(u("10.0.0.7")), 6);

    // Another address is not held back.
    LinkSession other(nullptr, u("10.0.0.8"), link.get());
    link->handleHello(other, pairingHello());
    EXPECT_EQ(other.phase(), LinkSession::Phase::Ready);
    EXPECT_EQ(link->devices().devices().size(), 1u);

    // A minute later the first address may try again.
    now = now.addSecs(61);
    EXPECT_EQ(link->recentFailures(u("10.0.0.7")), 0);
}

// One answer per connection: a second hello on a refused or welcomed session is not read.
TEST(LinkHello, ASecondHelloOnOneConnectionIsNotRead)
{
    QDateTime now = test::kNow;
    auto link = helloLink("hello-twice", now);
    const auto paired = link->devices().pair(u("Phone"), u("ios"), u("1"), now);
    LinkHello wrong = helloWith(1, 1);
    wrong.credential = LinkCredential{paired.deviceID, u("not-the-secret")};
    LinkHello right = helloWith(1, 1);
    right.credential = LinkCredential{paired.deviceID, paired.secret};

    LinkSession session(nullptr, u("10.0.0.9"), link.get());
    link->handleHello(session, wrong);
    link->handleHello(session, right);
    EXPECT_NE(session.phase(), LinkSession::Phase::Ready);
    EXPECT_EQ(link->recentFailures(u("10.0.0.9")), 1);

    LinkSession good(nullptr, u("10.0.0.9"), link.get());
    link->handleHello(good, right);
    ASSERT_EQ(good.phase(), LinkSession::Phase::Ready);
    // A known phone coming back gets a republish soon.
    EXPECT_TRUE(link->refreshScheduled());
}
