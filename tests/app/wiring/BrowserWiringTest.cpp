// The runs the browser is told of in the running application: each engine instance is titled
// by the first chat whose binding leads to it.
#include "app/wiring/BrowserWiring.h"

#include "app/wiring/PhoneLinkWiring.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "phonelink/MobileLink.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

SupervisorInstance browserWiringInstance(const QString& slug, const QString& folder, std::optional<QString> runID,
                                         std::optional<QString> sessionID = std::nullopt)
{
    SupervisorInstance instance;
    instance.slug = slug;
    instance.projectPath = folder;
    instance.runID = std::move(runID);
    instance.sessionID = std::move(sessionID);
    instance.watchdogAlive = true;
    return instance;
}

Chat browserWiringChat(const QString& title, const QString& folder, std::optional<QString> runID,
                       std::optional<QString> sessionID = std::nullopt)
{
    Chat chat;
    chat.id = QUuid::createUuid();
    chat.productID = QUuid::createUuid();
    chat.title = title;
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = std::move(runID);
    binding.claudeSessionID = std::move(sessionID);
    chat.session = binding;
    return chat;
}

TEST(BrowserWiring, EachInstanceIsTitledByTheFirstChatBoundToIt)
{
    const QString folder = makeTempDir(QStringLiteral("browser-wiring"));
    // The same folder by another name: the binding still leads to the instance.
    const QString linked = makeTempDir(QStringLiteral("browser-wiring-link")) + QStringLiteral("/project");
    ASSERT_TRUE(QFile::link(folder, linked));

    std::vector<SupervisorInstance> instances{
        browserWiringInstance(QStringLiteral("first"), folder, QStringLiteral("run-1")),
        browserWiringInstance(QStringLiteral("second"), folder, QStringLiteral("run-2")),
        browserWiringInstance(QStringLiteral("by-session"), folder, std::nullopt, QStringLiteral("session-9")),
        browserWiringInstance(QStringLiteral("lonely"), folder, QStringLiteral("run-3"))};
    instances[3].watchdogAlive = false;
    instances[3].doneResult = QStringLiteral("done");

    Chat unbound;
    unbound.id = QUuid::createUuid();
    unbound.title = QStringLiteral("No session");
    const QList<Chat> chats{unbound,
                            browserWiringChat(QStringLiteral("Second, through the link"), linked, QStringLiteral("run-2")),
                            browserWiringChat(QStringLiteral("First"), folder, QStringLiteral("run-1")),
                            browserWiringChat(QStringLiteral("First again"), folder, QStringLiteral("run-1")),
                            browserWiringChat(QStringLiteral("Elsewhere"), makeTempDir(QStringLiteral("browser-wiring-x")),
                                              QStringLiteral("run-3")),
                            browserWiringChat(QStringLiteral("By session"), folder, std::nullopt, QStringLiteral("session-9"))};

    const std::vector<AccountBrowser::Instance> made = app::browserInstances(instances, chats);
    ASSERT_EQ(made.size(), 4u);
    const std::vector<std::pair<QString, std::optional<QString>>> expected{
        {QStringLiteral("first"), QStringLiteral("First")},
        {QStringLiteral("second"), QStringLiteral("Second, through the link")},
        {QStringLiteral("by-session"), QStringLiteral("By session")},
        {QStringLiteral("lonely"), std::nullopt}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(made[i].slug, expected[i].first);
        EXPECT_EQ(made[i].chatTitle, expected[i].second);
        EXPECT_EQ(made[i].projectPath, folder);
    }
    EXPECT_TRUE(made[0].watchdogAlive);
    EXPECT_FALSE(made[0].hasDoneResult);
    EXPECT_FALSE(made[3].watchdogAlive);
    EXPECT_TRUE(made[3].hasDoneResult);
}

// The application's own knowledge of a run, not its agent-writable run file, says whether the
// user works in it: only an instance bound to a chat the user works in is attended.
TEST(BrowserWiring, OnlyAChatTheUserWorksInMakesARunAttended)
{
    const QString folder = makeTempDir(QStringLiteral("browser-wiring-kind"));
    const std::vector<SupervisorInstance> instances{
        browserWiringInstance(QStringLiteral("chat"), folder, QStringLiteral("run-1")),
        browserWiringInstance(QStringLiteral("automation"), folder, QStringLiteral("run-2")),
        browserWiringInstance(QStringLiteral("task"), folder, QStringLiteral("run-3"))};
    Chat automation = browserWiringChat(QStringLiteral("Nightly"), folder, QStringLiteral("run-2"));
    automation.automationRunID = QUuid::createUuid();
    const QList<Chat> chats{browserWiringChat(QStringLiteral("Mine"), folder, QStringLiteral("run-1")), automation};
    const std::vector<AccountBrowser::Instance> made = app::browserInstances(instances, chats);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[0].userChat);
    EXPECT_FALSE(made[1].userChat);
    EXPECT_EQ(made[1].chatTitle, std::optional<QString>(QStringLiteral("Nightly")));
    EXPECT_FALSE(made[2].userChat);
}

TEST(BrowserWiring, ASignInAskedOrAnsweredIsShownToThePhonesSoon)
{
    ModelFixture base(QStringLiteral("browser-phones"));
    AppModel& model = base.open();
    app::PhoneLinkWiring phones(model);
    app::wireBrowserRuns(model, &phones.link());
    ASSERT_FALSE(phones.link().refreshScheduled());
    model.browser().dismissSignInRequest();
    EXPECT_TRUE(phones.link().refreshScheduled());
}

} // namespace
} // namespace orvane::test
