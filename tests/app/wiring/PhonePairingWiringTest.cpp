// Pairing needs only the code on offer, so the computer tells its user at once when a phone
// was paired, and lets them remove it from that very notice.
#include "app/wiring/PhoneLinkWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ToastMessage.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(PhonePairingWiring, APairedPhoneIsToldOnTheComputerWithAWayToRemoveIt)
{
    ModelFixture base(u("phone-pairing-notice"));
    AppModel& model = base.open();
    app::PhoneLinkWiring wiring(model);
    MobileLink& link = wiring.link();
    link.devices().setPairing(LinkDevices::PairingCode{u("token-of-the-offer"), QDateTime::currentDateTimeUtc().addYears(50)});
    LinkHello hello;
    hello.type = u("hello");
    hello.protocolVersion = 1;
    hello.minimumVersion = 1;
    hello.app = LinkClientApp{u("ios"), u("1"), u("Olena's phone"), std::nullopt};
    hello.pairing = LinkHello::Pairing{u("token-of-the-offer")};
    LinkSession session(nullptr, u("10.0.0.5"), &link);
    link.handleHello(session, hello);
    ASSERT_EQ(session.phase(), LinkSession::Phase::Ready);
    ASSERT_EQ(link.devices().devices().size(), 1u);

    const QList<ToastMessage> toasts = model.toasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().title, u("A phone was paired"));
    EXPECT_TRUE(toasts.first().text.contains(u("Olena's phone")));
    ASSERT_EQ(toasts.first().actions.size(), 1);
    EXPECT_EQ(toasts.first().actions.first().title, u("Remove the phone"));
    toasts.first().actions.first().perform();
    EXPECT_TRUE(link.devices().devices().empty()) << "removed from the notice";
}

} // namespace
} // namespace orvane::test
