#include "chat/repair/RepairCare.h"
#include "chat/repair/ResendWatch.h"
#include "engine/process/ProcessTreeStop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace orvane {
namespace {

using Phase = ChatRepair::Phase;
using Delivery = ConversationEntry::Delivery;
using namespace std::chrono_literals;

// Time that moves only when the test says so.
struct StepClock final : RepairClock {
    struct Due {
        qint64 at;
        QPointer<QObject> context;
        std::function<void()> then;
    };
    QDateTime start = test::kNow;
    qint64 ms = 0;
    std::vector<Due> due;

    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> then) override
    {
        due.push_back({ms + delay.count(), context, std::move(then)});
    }
    QDateTime now() const override { return start.addMSecs(ms); }
    void advance(qint64 by)
    {
        const qint64 until = ms + by;
        for (;;) {
            auto next = std::min_element(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
            if (next == due.end() || next->at > until)
                break;
            Due d = std::move(*next);
            due.erase(next);
            ms = d.at;
            if (d.context)
                d.then();
        }
        ms = until;
    }
};

// Chat sending, the delivery check and the notices as the test sets them.
struct Flow final : RepairCareNeighbours, ResendWatchNeighbours {
    StepClock steps;
    RepairSettings chosen;
    std::optional<FailedMessage> failed = FailedMessage{QUuid::createUuid(), false};
    bool errorRecorded = true;
    bool held = false;
    bool sending = false;
    QSet<QUuid> confirmed;
    std::optional<std::optional<Delivery>> mark = std::optional<Delivery>(Delivery::Failed);
    std::optional<QString> error;
    QList<ChatRepair> started;
    QList<QUuid> resent;
    QList<RepairIncident> incidents;
    QList<ToastMessage> toasts;
    QStringList dismissed;
    std::function<void()> onResend;
    QUuid chat = QUuid::createUuid();
    RepairCare care{*this};

    QString stateDir() const override { return {}; }
    std::optional<RepairProject> project(const QUuid&) const override { return RepairProject{"/work/app", "App"}; }
    std::shared_ptr<ProcessTreeStop> startAgent(const ChatRepair& r, const QString&) override
    {
        started << r;
        return std::make_shared<ProcessTreeStop>();
    }
    void resend(const QUuid& entryID) override
    {
        resent << entryID;
        if (onResend)
            onResend();
    }
    void postToast(ToastMessage toast) override { toasts << std::move(toast); }
    void dismissToasts(const QString& key) override { dismissed << key; }
    QDateTime now() const override { return steps.now(); }
    RepairSettings settings() const override { return chosen; }
    std::optional<FailedMessage> lastFailedUserEntry(const QUuid&) const override { return failed; }
    bool hasChatError(const QUuid&) const override { return errorRecorded; }
    bool chatIsHeld(const QUuid&) const override { return held; }
    void fileIncident(const RepairIncident& incident) override { incidents << incident; }
    RepairClock& clock() override { return steps; }
    ResendWatchNeighbours* watch() override { return this; }

    bool isSending(const QUuid&) const override { return sending; }
    std::optional<QString> chatError(const QUuid&) const override { return error; }
    bool isConfirmed(const QUuid& entryID) const override { return confirmed.contains(entryID); }
    void forgetConfirmation(const QUuid& entryID) override { confirmed.remove(entryID); }
    std::optional<std::optional<Delivery>> delivery(const QUuid&) const override { return mark; }

    void fail(bool mayHaveArrived = false, const QString& text = "context file could not be written")
    {
        care.repairDelivery(chat, text, RepairCare::Failure{"chat.context_failed", mayHaveArrived});
    }
    [[nodiscard]] ChatRepair current() const { return *care.repair(chat); }
    // A repair that is running, as the agent's outcome finds it.
    void running(bool resendable = true)
    {
        fail(!resendable);
        care.startRepair(chat);
        ASSERT_EQ(current().phase, Phase::running());
    }
};

RepairFinding finding(bool fixed, QString cause, QStringList changed = {}, QString summary = "Removed a stale lock.")
{
    return RepairFinding{fixed, std::move(cause), std::move(summary), std::move(changed), "", true};
}

TEST(ChatRepairStart, AFailureIsRecordedAndStartsByItselfOnlyWhenItMay)
{
    struct Case {
        const char* name;
        bool details;
        bool failedEntry;
        bool mayHaveArrived;
        bool autoRepair;
        bool share;
        bool record;
        bool starts;
        QStringList reports;
    };
    const std::vector<Case> cases{
        {"plain notice", false, true, false, true, true, false, false, {}},
        {"no failed message", true, false, false, true, true, false, false, {"not_attempted"}},
        {"may start", true, true, false, true, true, true, true, {}},
        {"may have arrived", true, true, true, true, true, true, false, {"not_attempted"}},
        {"auto repair off", true, true, false, false, true, true, false, {"not_attempted"}},
        {"sharing off", true, true, true, true, false, true, false, {}},
    };
    for (const Case& c : cases) {
        Flow flow;
        flow.chosen = {c.autoRepair, c.share};
        if (!c.failedEntry)
            flow.failed.reset();
        if (c.details)
            flow.fail(c.mayHaveArrived);
        else
            flow.care.repairDelivery(flow.chat, "boom", std::nullopt);
        EXPECT_EQ(flow.care.repair(flow.chat).has_value(), c.record) << c.name;
        flow.steps.advance(1199);
        EXPECT_TRUE(flow.started.isEmpty()) << c.name;
        flow.steps.advance(1);
        EXPECT_EQ(flow.started.size(), c.starts ? 1 : 0) << c.name;
        QStringList words;
        for (const RepairIncident& i : flow.incidents)
            words << i.outcome;
        EXPECT_EQ(words, c.reports) << c.name;
        if (c.record) {
            const ChatRepair r = flow.current();
            EXPECT_EQ(r.resendable, !c.mayHaveArrived) << c.name;
            EXPECT_EQ(r.entryID, flow.failed->entryID);
            if (!flow.incidents.isEmpty())
                EXPECT_EQ(flow.incidents[0].reportID, r.incidentID) << c.name;
        } else if (!flow.incidents.isEmpty()) {
            EXPECT_FALSE(flow.incidents[0].reportID.isNull());
        }
    }
}

TEST(ChatRepairStart, ThePauseLooksAgainBeforeItStarts)
{
    // Sent again meanwhile, or waiting at a start gate: no agent.
    for (const bool gate : {false, true}) {
        Flow flow;
        flow.fail();
        (gate ? flow.held : flow.errorRecorded) = gate ? true : false;
        flow.steps.advance(1200);
        EXPECT_TRUE(flow.started.isEmpty()) << gate;
        EXPECT_EQ(flow.current().phase, Phase::offered());
    }
    // Two failures within the pause: one agent, for the newer record.
    Flow flow;
    flow.fail(false, "first");
    flow.steps.advance(600);
    flow.fail(false, "second");
    flow.steps.advance(5000);
    ASSERT_EQ(flow.started.size(), 1);
    EXPECT_EQ(flow.started[0].error, "second");
    // A failure while the repair runs changes nothing.
    const ChatRepair runningNow = flow.current();
    flow.fail(false, "third");
    EXPECT_EQ(flow.current(), runningNow);
}

TEST(ChatRepairStart, TheSameFailureStartsByItselfAgainOnlyOnce1800SecondsHavePassed)
{
    Flow flow;
    flow.fail();
    flow.steps.advance(1200);
    ASSERT_EQ(flow.started.size(), 1);
    flow.care.finishRepair(flow.chat, flow.current().incidentID, RepairOutcome::failed("broke", ChatRepair::Agent::Codex));
    // 1200 ms after the failure the start was taken; 1799 s after it the same failure waits.
    flow.steps.advance(1799'000);
    flow.fail();
    flow.steps.advance(1200);
    EXPECT_EQ(flow.started.size(), 1);
    EXPECT_EQ(flow.current().phase, Phase::offered());
    EXPECT_TRUE(flow.incidents.size() == 1) << "the held-back start files no report";
    // Exactly 1800 s after the start is no longer recent.
    flow.steps.ms = 1200 + 1800'000;
    flow.fail();
    flow.steps.advance(1200);
    EXPECT_EQ(flow.started.size(), 2);
}

TEST(ChatRepairStart, TheToastNamesTheAgentThatRuns)
{
    for (const bool wall : {false, true}) {
        Flow flow;
        flow.failed->codexWall = wall;
        flow.fail();
        flow.care.startRepair(flow.chat);
        ASSERT_EQ(flow.toasts.size(), 1);
        EXPECT_TRUE(flow.toasts[0].text.startsWith(wall ? "Claude is looking" : "Codex is looking"));
        EXPECT_EQ(flow.current().agent, wall ? ChatRepair::Agent::Claude : ChatRepair::Agent::Codex);
    }
}

TEST(ChatRepairOutcome, EachOutcomeHasItsPhaseToastAndReport)
{
    using A = ChatRepair::Agent;
    struct Case {
        const char* name;
        bool resendable;
        RepairOutcome outcome;
        Phase phase;
        std::optional<QString> title;
        QStringList actions;
        QString report;
        QString agent;
        std::optional<QString> detail;
    };
    const QString notAnswered = "Neither Codex nor Claude answered. The readiness screen shows whether they are signed in.";
    const std::vector<Case> cases{
        {"cancelled", true, RepairOutcome::cancelled(), Phase::offered(), std::nullopt, {}, "", "", std::nullopt},
        {"unavailable", true, RepairOutcome::unavailable("no bwrap"), Phase::unavailable(notAnswered),
         QString("Orvane could not fix it"), {"Check readiness"}, "repair_unavailable", "none", QString("no bwrap")},
        {"failed", true, RepairOutcome::failed("tail", A::Claude),
         Phase::notFixed("The repair did not finish, so nothing was sent again."), QString("Orvane could not fix it"),
         {"Open the chat"}, "not_fixed", "claude", QString("tail")},
        {"needs user", true, RepairOutcome::answered(finding(true, "needs_user"), A::Codex),
         Phase::needsYou("Removed a stale lock."), QString("This one is yours to do"), {"Open the chat"}, "needs_user",
         "codex", std::nullopt},
        {"not fixed", true, RepairOutcome::answered(finding(false, "project", {}, ""), A::Codex),
         Phase::notFixed("The repair found nothing to change."), QString("Orvane could not fix it"), {"Open the chat"},
         "not_fixed", "codex", std::nullopt},
        {"fixed, not resendable", false, RepairOutcome::answered(finding(true, "project", {"a.txt"}), A::Codex),
         Phase::unconfirmed("Removed a stale lock.", ChatRepair::Unconfirmed::NotResent), QString("Fixed, not sent again"),
         {"Send again"}, "unverified", "codex", QString("Changed:\na.txt")},
    };
    for (const Case& c : cases) {
        Flow flow;
        flow.running(c.resendable);
        flow.toasts.clear();
        flow.incidents.clear();
        flow.steps.advance(30'000);
        flow.care.finishRepair(flow.chat, flow.current().incidentID, c.outcome);
        const ChatRepair r = flow.current();
        EXPECT_EQ(r.phase, c.phase) << c.name;
        EXPECT_EQ(r.detail, c.detail) << c.name;
        EXPECT_TRUE(flow.resent.isEmpty()) << c.name;
        if (c.title) {
            ASSERT_EQ(flow.toasts.size(), 1) << c.name;
            EXPECT_EQ(flow.toasts[0].title, c.title) << c.name;
            QStringList actions;
            for (const ToastAction& a : flow.toasts[0].actions)
                actions << a.title;
            EXPECT_EQ(actions, c.actions) << c.name;
        } else {
            EXPECT_TRUE(flow.toasts.isEmpty());
            EXPECT_EQ(flow.dismissed, QStringList{RepairCare::toastKey(flow.chat)});
        }
        if (c.report.isEmpty()) {
            EXPECT_TRUE(flow.incidents.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(flow.incidents.size(), 1) << c.name;
            EXPECT_EQ(flow.incidents[0].outcome, c.report);
            EXPECT_EQ(flow.incidents[0].agent, c.agent);
            EXPECT_EQ(flow.incidents[0].reportID, r.incidentID);
            EXPECT_EQ(flow.incidents[0].duration, 30);
        }
    }
    // An outcome of a replaced repair is dropped.
    Flow flow;
    flow.running();
    const ChatRepair before = flow.current();
    flow.care.finishRepair(flow.chat, QUuid::createUuid(), RepairOutcome::unavailable("x"));
    EXPECT_EQ(flow.current(), before);
    EXPECT_TRUE(flow.incidents.isEmpty());
}

TEST(ChatRepairOutcome, AFixedResendableRepairSendsAgainAndTheWatchDecides)
{
    struct Case {
        const char* name;
        std::function<void(Flow&)> afterResend;
        Phase phase;
        QString report;
    };
    const QString s = "Removed a stale lock.";
    const std::vector<Case> cases{
        {"confirmed", [](Flow& f) { f.confirmed << f.failed->entryID; }, Phase::fixed(s), "fixed"},
        {"replaced", [](Flow& f) { f.mark = std::optional<Delivery>(Delivery::Replaced); }, Phase::fixed(s), "fixed"},
        {"queued", [](Flow& f) { f.mark = std::optional<Delivery>(Delivery::Queued); },
         Phase::unconfirmed(s, ChatRepair::Unconfirmed::Queued), "unverified"},
        {"no mark", [](Flow& f) { f.mark = std::optional<Delivery>(); },
         Phase::unconfirmed(s, ChatRepair::Unconfirmed::StillSending), "unverified"},
        {"entry gone", [](Flow& f) { f.mark.reset(); }, Phase::unconfirmed(s, ChatRepair::Unconfirmed::StillSending),
         "unverified"},
        {"held", [](Flow& f) { f.held = true; },
         Phase::needsYou("Fixed. The message now waits for your answer under it."), "needs_user"},
        {"failed mark", [](Flow&) {}, Phase::notFixed(s + "\nThe message still did not go through."), "not_fixed"},
        {"error beats confirmation",
         [](Flow& f) {
             f.confirmed << f.failed->entryID;
             f.error = "session could not be released";
         },
         Phase::notFixed(s + "\nThe message still did not go through."), "not_fixed"},
    };
    for (const Case& c : cases) {
        Flow flow;
        flow.running();
        flow.onResend = [&flow, &c] { c.afterResend(flow); };
        flow.care.finishRepair(flow.chat, flow.current().incidentID,
                               RepairOutcome::answered(finding(true, "project", {"a", "b"}), ChatRepair::Agent::Codex));
        EXPECT_EQ(flow.current().phase, Phase::verifying(s)) << c.name;
        EXPECT_EQ(flow.resent, QList<QUuid>{flow.failed->entryID}) << c.name;
        flow.steps.advance(399);
        EXPECT_EQ(flow.current().phase.kind, Phase::Kind::Verifying) << c.name;
        flow.steps.advance(1);
        EXPECT_EQ(flow.current().phase, c.phase) << c.name;
        ASSERT_EQ(flow.incidents.size(), 1) << c.name;
        EXPECT_EQ(flow.incidents[0].outcome, c.report);
        if (c.phase.kind == Phase::Kind::NotFixed) {
            const QString reason = flow.error.value_or("The message was not delivered.");
            EXPECT_EQ(flow.current().detail, "Changed:\na\nb\n\n" + reason) << c.name;
        }
    }
    // The repair put away while the watch runs: sent again, but nothing follows.
    Flow flow;
    flow.running();
    flow.care.finishRepair(flow.chat, flow.current().incidentID,
                           RepairOutcome::answered(finding(true, "project"), ChatRepair::Agent::Codex));
    flow.care.dismissRepair(flow.chat);
    flow.toasts.clear();
    flow.steps.advance(400);
    EXPECT_FALSE(flow.care.repair(flow.chat));
    EXPECT_TRUE(flow.toasts.isEmpty() && flow.incidents.isEmpty());
}

struct WatchOnly final : ResendWatchNeighbours {
    bool sending = false;
    QSet<QUuid> confirmed;
    std::optional<std::optional<Delivery>> mark = std::optional<Delivery>(Delivery::Failed);
    int resends = 0;
    std::function<void()> onResend;
    bool isSending(const QUuid&) const override { return sending; }
    std::optional<QString> chatError(const QUuid&) const override { return std::nullopt; }
    bool isConfirmed(const QUuid& e) const override { return confirmed.contains(e); }
    void forgetConfirmation(const QUuid& e) override { confirmed.remove(e); }
    std::optional<std::optional<Delivery>> delivery(const QUuid&) const override { return mark; }
    bool chatIsHeld(const QUuid&) const override { return false; }
    void resend(const QUuid&) override
    {
        ++resends;
        if (onResend)
            onResend();
    }
};

TEST(ResendWatch, AMessageThatArrivedMeanwhileIsNotSentTwice)
{
    const QUuid entry = QUuid::createUuid();
    // Re-sent by the user and confirmed, or no longer marked failed: delivered, no second copy.
    for (const int variant : {0, 1}) {
        WatchOnly n;
        StepClock clock;
        QObject context;
        if (variant == 0)
            n.confirmed << entry;
        else
            n.mark = std::optional<Delivery>();
        std::optional<ResendOutcome> answer;
        ResendWatch::resendAndWatch(n, clock, &context, {}, entry, 300, [&](const ResendOutcome& o) { answer = o; });
        EXPECT_EQ(answer, ResendOutcome{ResendOutcome::Kind::Delivered}) << variant;
        EXPECT_EQ(n.resends, 0) << variant;
    }
}

TEST(ResendWatch, ItWaitsOutARunningSendThenLooksUntilTheDeadline)
{
    const QUuid entry = QUuid::createUuid();
    WatchOnly n;
    StepClock clock;
    QObject context;
    n.sending = true;
    std::optional<ResendOutcome> answer;
    ResendWatch::resendAndWatch(n, clock, &context, {}, entry, 10, [&](const ResendOutcome& o) { answer = o; });
    // 120 waits of 0.5 s, then the resend goes anyway.
    clock.advance(59'999);
    EXPECT_EQ(n.resends, 0);
    clock.advance(1);
    EXPECT_EQ(n.resends, 1);
    // Still sending: a look every 0.4 s until the first one at or after the 10 s deadline.
    clock.advance(9'999);
    EXPECT_FALSE(answer);
    clock.advance(1);
    EXPECT_EQ(answer, ResendOutcome{ResendOutcome::Kind::StillSending});

    // The context gone: no answer, no further looks.
    WatchOnly gone;
    StepClock clock3;
    std::optional<ResendOutcome> third;
    {
        QObject shortLived;
        gone.sending = true;
        ResendWatch::resendAndWatch(gone, clock3, &shortLived, {}, entry, 300, [&](const ResendOutcome& o) { third = o; });
    }
    clock3.advance(120'000);
    EXPECT_FALSE(third);
    EXPECT_EQ(gone.resends, 0);
}

} // namespace
} // namespace orvane
