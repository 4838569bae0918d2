// The run and chat-copy operations reach the conversation view and Claude deliveries only
// once the automations area offers them, and only for the model it offered them to.
#include "chat/ChatState.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/gates/ChatHolds.h"
#include "chat/outcome/ConversationOperations.h"
#include "core/CoreTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Two fields are needed because an empty problem alone could mean either success or that no answer
// has come.
struct Answered {
    bool called = false;
    std::optional<QString> problem;
};

// The returned function keeps a reference, so the Answered object must live until the operation
// has answered.
ConversationOperations::Answer recordInto(Answered& a)
{
    return [&a](std::optional<QString> problem) {
        a.called = true;
        a.problem = std::move(problem);
    };
}

TEST(OfferedCopyOperations, TheConversationOperationsAskWhatTheAreaOffered)
{
    ChatState state;
    ModelFixture fixture{QStringLiteral("offered-actions")};
    AppModel& model = fixture.open();
    ModelFixture otherFixture{QStringLiteral("offered-other")};
    AppModel& other = otherFixture.open();
    const auto operations = ConversationOperations::ofModel(model, state, std::make_unique<ConversationOperationNeighbours>());
    const QUuid id = QUuid::createUuid();

    // With nothing offered, the operation still answers, and at once, so a caller is not left
    // waiting.
    Answered before;
    operations->mergeRunCopy(id, recordInto(before));
    EXPECT_TRUE(before.called);
    EXPECT_EQ(before.problem, QStringLiteral("This cannot be done from here yet."));

    QStringList calls;
    RunCopyActions actions;
    const auto recorded = [&calls](const char* name) {
        return [&calls, name](const QUuid& what, RunCopyActions::Answer answer) {
            calls.append(QString::fromLatin1(name) + u(" ") + what.toString(QUuid::WithoutBraces));
            // The string_view makes this a comparison of the text and not of two pointers. Only
            // discardChatCopy answers with a problem, which shows that a refusal is handed on.
            answer(name == std::string_view("discardChatCopy") ? std::optional(u("refused")) : std::nullopt);
        };
    };
    // mergeChatCopy gets no function, so one operation stays without an offer among the others.
    actions.mergeRunCopy = recorded("mergeRunCopy");
    actions.discardRunCopy = recorded("discardRunCopy");
    actions.markRunHandled = recorded("markRunHandled");
    actions.discardChatCopy = recorded("discardChatCopy");
    // The operations object was made before this offer and is still used below, so it must look up
    // the offered functions when it is called, not when it is created.
    ConversationOperations::offerRunCopyActions(model, actions);

    const QString idText = id.toString(QUuid::WithoutBraces);
    Answered merged, discarded, handled, chatMerged, chatDiscarded;
    operations->mergeRunCopy(id, recordInto(merged));
    operations->discardRunCopy(id, recordInto(discarded));
    operations->markRunHandled(id, recordInto(handled));
    operations->mergeChatCopy(id, recordInto(chatMerged));
    operations->discardChatCopy(id, recordInto(chatDiscarded));
    // Five operations are called but four names arrive, in the order of the calls. The missing one
    // is mergeChatCopy, which answers with the same text as before the offer.
    EXPECT_EQ(calls, (QStringList{u("mergeRunCopy ") + idText, u("discardRunCopy ") + idText,
                                  u("markRunHandled ") + idText, u("discardChatCopy ") + idText}));
    EXPECT_TRUE(merged.called && !merged.problem);
    EXPECT_TRUE(handled.called && !handled.problem);
    EXPECT_EQ(chatMerged.problem, QStringLiteral("This cannot be done from here yet.")) << "not offered";
    EXPECT_EQ(chatDiscarded.problem, u("refused"));

    // Another model's view is offered nothing.
    const auto others = ConversationOperations::ofModel(other, state, std::make_unique<ConversationOperationNeighbours>());
    // Shares the ChatState but not the model, so the refusal below shows that the offer belongs to
    // the model.
    Answered elsewhere;
    others->mergeRunCopy(id, recordInto(elsewhere));
    EXPECT_EQ(elsewhere.problem, QStringLiteral("This cannot be done from here yet."));
}

TEST(OfferedCopyOperations, DeliveriesUseTheOfferedCopiesAndOtherwiseTheFolderItself)
{
    ModelFixture fixture{QStringLiteral("offered-delivery")};
    AppModel& model = fixture.open();
    ChatHolds holds;
    ClaudeDeliveryNeighbours neighbours(model, holds);
    Project project;
    project.id = QUuid::createUuid();
    project.path = u("/work/app");
    Chat chat;
    chat.id = QUuid::createUuid();
    WorkCopy copy;
    copy.path = u("/copies/app-1");

    // The outer optional tells "no answer yet" apart from an answer, which itself is either a
    // project or a refusal.
    std::optional<std::expected<Project, ChatCopyRefusal>> resolved;
    // Before an offer the project comes back unchanged and before the call returns, so the
    // delivery works in the folder itself.
    neighbours.runCopyForContinuation(project, chat, nullptr, [&](auto r) { resolved = std::move(r); });
    EXPECT_EQ(resolved, std::optional(std::expected<Project, ChatCopyRefusal>(project)));
    // Without an offer there is no moved session for the copy.
    EXPECT_EQ(neighbours.sessionForChatCopy(ChatSessionBinding{}, copy), std::nullopt);

    QList<int> refusals;
    std::function<void(std::expected<Project, ChatCopyRefusal>)> held;
    RunCopyDelivery services;
    // Keeps the callback instead of answering, so the test decides when the answer comes and
    // whether the asker still exists by then.
    services.runCopyForContinuation = [&](const Project&, const Chat&, auto done) { held = std::move(done); };
    services.sessionForChatCopy = [](const std::optional<ChatSessionBinding>&, const WorkCopy& c) {
        ChatSessionBinding moved;
        moved.projectPath = c.path;
        return std::optional(moved);
    };
    services.runStartRefusal = [&](const Chat&, int status, const QString&) { refusals.append(status); };
    // The neighbours object already exists, so the offer must reach it through the model.
    ClaudeDeliveryNeighbours::offerRunCopies(model, services);

    EXPECT_EQ(neighbours.sessionForChatCopy(ChatSessionBinding{}, copy)->projectPath, copy.path);
    // The status passes through as given; 77 in, 77 recorded.
    neighbours.runStartRefusal(chat, 77, u("refused"));
    EXPECT_EQ(refusals, QList<int>{77});

    // A refusal comes back as it was given; none once the delivery that asked is gone.
    resolved.reset();
    // This object only stands for the lifetime of the delivery that asks.
    auto asker = std::make_unique<QObject>();
    neighbours.runCopyForContinuation(project, chat, asker.get(), [&](auto r) { resolved = std::move(r); });
    ASSERT_TRUE(held);
    held(std::unexpected(ChatCopyRefusal{u("This run has no copy to work in."), false, std::nullopt}));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->error().message, u("This run has no copy to work in."));
    resolved.reset();
    // Stores a new callback in held. The asker is destroyed before the answer, so even a good
    // project must not reach the lambda.
    neighbours.runCopyForContinuation(project, chat, asker.get(), [&](auto r) { resolved = std::move(r); });
    asker.reset();
    held(project);
    EXPECT_FALSE(resolved) << "the asker is gone";
}

} // namespace
} // namespace orvane::test
