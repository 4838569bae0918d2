// What automations answer for a run's chat through the report requests' run hooks, over
// neighbours that leave the run questions at their defaults (as the model's own do).
#include "chat/ChatState.h"
#include "chat/phase/DirectChatPhase.h"
#include "chat/reports/ChatReportRequests.h"
#include "core/CoreTestSupport.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Ends no turn by itself and ignores notices. Stopping a run and refusing its handoff are not
// overridden, so the test can see those answers come from the hooks.
class PlainReportNeighbours final : public ChatReportNeighbours {
public:
    explicit PlainReportNeighbours(std::vector<std::function<void(const ChatReportTurn::Result&)>>& pending)
        : m_pending(pending)
    {
    }
    void postNotice(const QUuid&, const QString&, const std::optional<QString>&, int, const std::optional<QUuid>&) override {}
    std::optional<QString> engineRoot() const override { return QStringLiteral("/opt/engine"); }
    // Drops the arguments and keeps only the callback, since the test is about what follows the
    // turn's end.
    void requestTurn(ChatReportTurn::Arguments, QObject*, TurnDone done) override { m_pending.push_back(std::move(done)); }
    DirectChatPhase phase(const QUuid&) override { return DirectChatPhase::of(DirectChatPhase::Kind::Ready); }
    bool isChatBusy(const QUuid&) override { return false; }

private:
    // Refers to the test's own list, which is therefore declared before the requests that own this
    // object.
    std::vector<std::function<void(const ChatReportTurn::Result&)>>& m_pending;
};

TEST(ChatReportRunHooks, ARunChatsReportLetsItsSessionGoAndItsRefusalHidesTheHandoff)
{
    ModelFixture fixture{QStringLiteral("chat-report-hooks")};
    AppModel& model = fixture.open();
    ChatState state;
    std::vector<std::function<void(const ChatReportTurn::Result&)>> pending;
    ChatReportRequests reports(model, state, std::make_unique<PlainReportNeighbours>(pending));

    // A finished run whose changes still wait for a decision, the state in which Discard can be
    // offered. No workspaceID is given, so no live copy is involved.
    const QJsonObject json{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {QStringLiteral("automationID"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {QStringLiteral("state"), QStringLiteral("finished")},
                           {QStringLiteral("result"), QStringLiteral("changes")},
                           {QStringLiteral("handoff"), QStringLiteral("waiting")}};
    const AutomationRun run = *AutomationRun::fromJson(json, kNow);
    model.automations().addRunOnce(run);
    const Chat chat = model.conversations().createChat(QUuid::createUuid());
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("chat-report-hooks-folder"));
    binding.claudeSessionID = QStringLiteral("session-1");
    binding.startedAt = kNow;
    model.conversations().setSession(binding, chat.id);
    // Attaching records the run on the chat, and the next line takes the made-up copy away again,
    // leaving only the link to the run.
    model.conversations().attachWorkCopy(chat.id, run.id, QUuid::createUuid(), binding);
    model.conversations().setWorkCopy(std::nullopt, chat.id);

    std::vector<QUuid> stopped;
    // The hook reads this variable at each call, so resetting it later changes the answer without
    // setting the hooks again.
    std::optional<QString> refusal = QStringLiteral("It is still working. Wait for it to finish.");
    reports.setRunHooks(ChatReportRequests::RunHooks{
        .stopRunAnswering = [&stopped](const AutomationRun& r, std::function<void()> done) {
            stopped.push_back(r.id);
            done();
        },
        .stillWorkingRefusal = [&refusal](const AutomationRun&) { return refusal; },
    });

    // Asks for availability anew on every call, which lets the same question be put before and
    // after the refusal is lifted. Discard suits the check because it is offered for waiting
    // changes with or without a live copy.
    const auto offers = [&](OutcomeAction::Kind kind) {
        const QList<OutcomeAction> actions = reports.chatReportAvailability(chat.id);
        return std::any_of(actions.begin(), actions.end(), [kind](const OutcomeAction& a) { return a.kind == kind; });
    };
    EXPECT_FALSE(offers(OutcomeAction::Kind::Discard)) << "its chat still answers";
    refusal.reset();
    EXPECT_TRUE(offers(OutcomeAction::Kind::Discard));

    reports.requestChatReport(chat.id, ChatReportRequests::Asked::ByApplication);
    ASSERT_EQ(pending.size(), 1u);
    // Asking for the report must not stop the run yet: the turn still needs its session, so the
    // stop has to wait for the result.
    EXPECT_TRUE(stopped.empty());
    // Ends the turn with a page. The hook calls done at once, so the stop is already recorded at
    // the next line.
    pending[0](QStringLiteral("/tmp/report/index.html"));
    EXPECT_EQ(stopped, std::vector<QUuid>{run.id}) << "the run's session is let go once its report is written";
}

} // namespace
} // namespace orvane::test
