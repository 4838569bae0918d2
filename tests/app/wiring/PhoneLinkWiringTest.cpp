// The phone link in the running application: one endpoint over the state folder that a test
// run does not bring up, and that knows the model's chats when a phone opens one.
#include "app/wiring/PhoneLinkWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(PhoneLinkWiring, TheEndpointStaysDownInATestRunAndOpensOnlyChatsThatExist)
{
    // Locals are destroyed in reverse order, so the session goes before the wiring whose link it
    // points to, and the wiring goes before the model it was built on.
    ModelFixture base(QStringLiteral("phone-wiring"));
    AppModel& model = base.open();
    app::PhoneLinkWiring wiring(model);
    MobileLink& link = wiring.link();
    EXPECT_EQ(link.folder(), QDir(Persistence::stateFolder()).filePath(QStringLiteral("mobile-link")));
    // Building the wiring alone must not start the server: the link has its folder and can perform
    // requests, yet its state is Stopped.
    EXPECT_EQ(link.serverState().kind, LinkServer::State::Kind::Stopped);

    const QUuid product = QUuid::createUuid();
    const QUuid chat = model.conversations().createChat(product).id;
    const QString device = link.devices().pair(QStringLiteral("Phone"), QStringLiteral("ios"), QStringLiteral("1"),
                                               QDateTime::currentDateTimeUtc()).deviceID;
    // There is no socket behind this session; setReady below stands in for the hello by naming a
    // device that was paired a moment before.
    LinkSession session(nullptr, QStringLiteral("127.0.0.1"), &link);
    session.setReady(device, LinkClientApp{});
    // The result has two layers. An empty optional means no answer came before perform returned,
    // and the Outcome inside tells success from refusal.
    const auto open = [&](const QUuid& id) {
        std::optional<MobileLink::Outcome> got;
        link.perform(LinkRequest{QStringLiteral("request"), QStringLiteral("1"), QStringLiteral("chat.open"),
                                 LinkJSON(QJsonObject{{QStringLiteral("chatID"), id.toString(QUuid::WithoutBraces)}})},
                     session, [&](MobileLink::Outcome o) { got = o; });
        return got;
    };
    const auto known = open(chat);
    ASSERT_TRUE(known);
    EXPECT_TRUE(known->has_value());
    // The id goes out in lower case, as QUuid::toString writes it, but the session is expected to
    // hold it in upper case.
    EXPECT_TRUE(session.openChats().contains(chat.toString(QUuid::WithoutBraces).toUpper()));
    const auto unknown = open(QUuid::createUuid());
    ASSERT_TRUE(unknown);
    ASSERT_FALSE(unknown->has_value());
    EXPECT_EQ(unknown->error().code, QStringLiteral("not_found"));
}

} // namespace
} // namespace orvane::test
