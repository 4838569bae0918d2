// The work after a run as the running application offers it: the conversation view's copy
// operations and the deliveries' folder reach it once offered, and an area that is not there
// yet refuses instead of pretending.
#include "app/wiring/AfterRunWiring.h"

#include "automations/reports/RunReports.h"

#include "chat/ChatState.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/gates/ChatHolds.h"
#include "chat/outcome/ConversationOperations.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

std::optional<QString> answerOf(const std::function<void(ConversationOperations::Answer)>& operation)
{
    bool answered = false;
    std::optional<QString> answer;
    operation([&](std::optional<QString> text) {
        answer = std::move(text);
        answered = true;
    });
    EXPECT_TRUE(waitFor("the answer", [&] { return answered; }));
    return answer;
}

TEST(AfterRunWiring, TheConversationViewAndDeliveriesReachTheWorkAfterARun)
{
    ModelFixture base(QStringLiteral("after-run-wiring"));
    AppModel& model = base.open();
    const AfterRunWork work = app::AfterRunWiring::make(model, [] { return nullptr; }, [] { return nullptr; });
    QList<int> refusals;
    app::AfterRunWiring::offer(model, work, [&](const Chat&, int status, const QString&) { refusals.append(status); });

    ChatState state;
    const auto operations = ConversationOperations::ofModel(model, state, std::make_unique<ConversationOperationNeighbours>());
    const QUuid unknown = QUuid::createUuid();
    EXPECT_EQ(answerOf([&](auto done) { operations->mergeRunCopy(unknown, done); }),
              QStringLiteral("This run has no copy to merge."));
    EXPECT_EQ(answerOf([&](auto done) { operations->discardRunCopy(unknown, done); }), std::nullopt);
    EXPECT_EQ(answerOf([&](auto done) { operations->mergeChatCopy(unknown, done); }), std::nullopt) << "no copy";

    // A run's chat without a copy is refused at send time; an ordinary chat goes on in its folder.
    ChatHolds holds;
    ClaudeDeliveryNeighbours neighbours(model, holds);
    const Chat ordinary = model.conversations().createChat(QUuid::createUuid());
    Project project;
    project.id = QUuid::createUuid();
    project.path = QStringLiteral("/work/app");
    std::optional<std::expected<Project, ChatCopyRefusal>> resolved;
    neighbours.runCopyForContinuation(project, ordinary, nullptr, [&](auto r) { resolved = std::move(r); });
    ASSERT_TRUE(waitFor("the folder", [&] { return resolved.has_value(); }));
    EXPECT_EQ(*resolved, (std::expected<Project, ChatCopyRefusal>(project)));
    const Chat runChat = model.conversations().createChat(QUuid::createUuid());
    model.conversations().attachWorkCopy(runChat.id, QUuid::createUuid(), QUuid::createUuid(), std::nullopt);
    model.conversations().setWorkCopy(std::nullopt, runChat.id);
    resolved.reset();
    neighbours.runCopyForContinuation(project, *model.conversations().chat(runChat.id), nullptr,
                                      [&](auto r) { resolved = std::move(r); });
    ASSERT_TRUE(waitFor("the refusal", [&] { return resolved.has_value(); }));
    ASSERT_FALSE(resolved->has_value());
    EXPECT_EQ(resolved->error().message, QStringLiteral("This run has no copy to work in."));
    neighbours.runStartRefusal(runChat, 78, QStringLiteral("no"));
    EXPECT_EQ(refusals, QList<int>{78});

    // A run's report that cannot be opened is said in a notice, not a silent button.
    AutomationRun gone;
    gone.id = QUuid::createUuid();
    work.reports->openRunReport(gone);
    ASSERT_FALSE(model.toasts().isEmpty());
    EXPECT_EQ(model.toasts().last().text, QStringLiteral("This run's report is no longer there."));
}

} // namespace
} // namespace orvane::test
