/*
 * Drives ChatReportRequests over a model kept in a temporary state folder, with the neighbours it
 * talks to played by the test, so no report turn is really run. A request goes in through
 * requestChatReport, the neighbour stores the turn's arguments and its callback, and the test
 * later calls that callback with a page path or a failure. What follows is read from the notices,
 * the opened reports, the chat's session and the GeneratingReport mark in ChatState. The restart
 * tests build a second and third set of requests over the same state folder, so there a request
 * must survive through what was saved on disk.
 */
#include "chat/ChatState.h"
#include "chat/phase/DirectChatPhase.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/reports/PendingChatReports.h"
#include "core/CoreTestSupport.h"
#include "persistence/AutomationStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Action = OutcomeAction::Kind;

// One recorded postNotice call. Recording fills it by position, so the fields must stay in the
// order of that method's parameters.
struct PostedReportNotice {
    QUuid chatID;
    QString text;
    std::optional<QString> key;
    int mode = 2;
    std::optional<QUuid> entryID;
};

// The neighbour reads the settable fields below at each call, so a test can change the phase, busy
// mark, engine folder or refusal between two calls on the same requests object.
class ChatReportRequestsTest : public ::testing::Test {
protected:
    ChatState state;
    ModelFixture fixture{QStringLiteral("chat-reports")};
    // Bound while the fixture is constructed, so it must stay below the fixture member: members
    // are initialised in the order they are declared.
    AppModel& model = fixture.open();
    std::vector<PostedReportNotice> notices;
    std::vector<ChatReportTurn::Arguments> asked;
    // Callbacks of the turns asked for, in step with the asked list: pending[0] ends the turn
    // described by asked[0].
    std::vector<std::function<void(const ChatReportTurn::Result&)>> pending;
    std::vector<std::pair<QString, QString>> opened;
    std::vector<QUuid> stoppedRuns;
    std::optional<QString> engineRoot = QStringLiteral("/opt/engine");
    DirectChatPhase::Kind phase = DirectChatPhase::Kind::Ready;
    bool busy = false;
    std::optional<QString> stillWorking;
    // Declared last so that it is destroyed first, while the model, the state and the lists its
    // neighbour writes to still exist.
    std::unique_ptr<ChatReportRequests> reports;

    // Every neighbour played by the test: notices, openings, turns asked and runs stopped
    // recorded; the engine folder, phase, busy mark and refusal as the test sets them.
    class Recording final : public ChatReportNeighbours {
    public:
        explicit Recording(ChatReportRequestsTest& t)
            : m_t(t)
        {
        }
        void postNotice(const QUuid& chat, const QString& text, const std::optional<QString>& key, int mode,
                        const std::optional<QUuid>& entry) override
        {
            m_t.notices.push_back({chat, text, key, mode, entry});
        }
        void openReport(const QString& path, const QString& title) override { m_t.opened.emplace_back(path, title); }
        // A locale name, not a language name: the test of a successful report expects it to reach
        // the turn as "Ukrainian".
        QString activeLanguage() const override { return QStringLiteral("uk_UA"); }
        std::optional<QString> engineRoot() const override { return m_t.engineRoot; }
        // Keeps the callback instead of calling it, which leaves the report "being written" until
        // the test decides how the turn ends.
        void requestTurn(ChatReportTurn::Arguments arguments, QObject*, TurnDone done) override
        {
            m_t.asked.push_back(std::move(arguments));
            m_t.pending.push_back(std::move(done));
        }
        // Goes by the run id stored on the chat it is handed, so a chat that never passed through
        // attachRun has no run here.
        std::optional<AutomationRun> automationRunOfChat(const Chat& chat) override
        {
            return chat.automationRunID ? m_t.model.automations().run(*chat.automationRunID) : std::nullopt;
        }
        // Reports the stop as done before returning, so whatever waits for it has happened by the
        // time the test makes its next check.
        void stopRunAnswering(const AutomationRun& run, std::function<void()> done) override
        {
            m_t.stoppedRuns.push_back(run.id);
            done();
        }
        std::optional<QString> stillWorkingRefusal(const AutomationRun&) override { return m_t.stillWorking; }
        DirectChatPhase phase(const QUuid&) override { return DirectChatPhase::of(m_t.phase); }
        bool isChatBusy(const QUuid&) override { return m_t.busy; }
        QString stateFolder() const override { return m_t.fixture.stateFolder; }

    private:
        ChatReportRequestsTest& m_t;
    };

    void SetUp() override
    {
        // The requests object owns the neighbour, while the neighbour only refers back to this
        // fixture.
        reports = std::make_unique<ChatReportRequests>(model, state, std::make_unique<Recording>(*this));

    }

    // Makes a chat that can be reported on: it has a project folder, a session id, a branch and a
    // run id. The change function edits the binding before it is stored, which lets a test take
    // out or add just the field it is about.
    Chat chatWith(std::function<void(ChatSessionBinding&)> change)
    {
        const Chat chat = model.conversations().createChat(QUuid::createUuid());
        model.conversations().renameChat(chat.id, QStringLiteral("Fix the login page"));
        ChatSessionBinding binding;
        binding.projectPath = makeTempDir(QStringLiteral("chat-reports-folder"));
        binding.claudeSessionID = QStringLiteral("session-1");
        binding.branch = QStringLiteral("work/login");
        binding.activeRunID = QStringLiteral("run-1");
        binding.startedAt = kNow;
        // Passing {} gives an empty std::function, and calling that would throw, hence the check.
        if (change)
            change(binding);
        model.conversations().setSession(binding, chat.id);
        // Read again from the store, because the copy returned by createChat was taken before the
        // chat had its title and session.
        return *model.conversations().chat(chat.id);
    }

    // Adds a finished run with fresh ids. Values in extra replace the defaults of the same name,
    // so extra may also set another state.
    AutomationRun addRun(const QJsonObject& extra)
    {
        QJsonObject json{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                         {QStringLiteral("automationID"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                         {QStringLiteral("state"), QStringLiteral("finished")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            json.insert(it.key(), it.value());
        // The result is dereferenced unchecked, so extra must leave the JSON readable as a run.
        const AutomationRun run = *AutomationRun::fromJson(json, kNow);
        model.automations().addRunOnce(run);
        return run;
    }

    // Adds an active work copy whose folder exists. The base ref is what the merge action is later
    // expected to name: "main" here gives merge("main").
    WorkCopy addCopy(QString baseRef)
    {
        WorkCopy copy;
        copy.id = QUuid::createUuid();
        copy.path = makeTempDir(QStringLiteral("chat-reports-copy"));
        copy.sourcePath = copy.path;
        copy.state = WorkCopy::State::Active;
        copy.baseRef = std::move(baseRef);
        copy.createdAt = kNow;
        model.automations().saveWorkCopy(copy);
        return copy;
    }

    // Ties a chat to a run without leaving it a work copy. Attaching under a made-up copy id
    // records the run on the chat, and clearing the copy afterwards takes away only the copy.
    void attachRun(const Chat& chat, const AutomationRun& run)
    {
        model.conversations().attachWorkCopy(chat.id, run.id, QUuid::createUuid(), chat.session);
        model.conversations().setWorkCopy(std::nullopt, chat.id);
    }
};

TEST_F(ChatReportRequestsTest, RefusedRequestsExplainOnlyWhenAsked)
{
    // Three chats for the refusals: one bound but without a session id, one with no binding at
    // all, and one in order, which can be refused only for want of the engine folder.
    const Chat noSession = chatWith([](ChatSessionBinding& b) { b.claudeSessionID.reset(); });
    const Chat unbound = model.conversations().createChat(QUuid::createUuid());
    const Chat good = chatWith({});
    using Asked = ChatReportRequests::Asked;
    for (const Asked explain : {Asked::ByApplication, Asked::ByUser}) {
        notices.clear();
        reports->requestChatReport(QUuid::createUuid(), explain);
        reports->requestChatReport(unbound.id, explain);
        reports->requestChatReport(noSession.id, explain);
        // Taken away for this single request and put back below, so that the second round of the
        // loop starts from the same conditions as the first.
        engineRoot.reset();
        reports->requestChatReport(good.id, explain);
        engineRoot = QStringLiteral("/opt/engine");
        EXPECT_TRUE(asked.empty());
        // Four requests are refused in each round: an unknown chat, an unbound chat, a chat
        // without a session id and a missing engine folder. Asked by the user they give four
        // notices, asked by the application none.
        EXPECT_EQ(notices.size(), explain == Asked::ByUser ? 4u : 0u);
        for (const PostedReportNotice& n : notices) {
            EXPECT_EQ(n.text, QStringLiteral("This chat does not have a resumable Corvathane session yet."));
            EXPECT_EQ(n.mode, 2);
            EXPECT_FALSE(n.key.has_value());
        }
    }
    // A refused request must not leave the mark behind, since the chat would then show a report as
    // being written with no turn to end it.
    EXPECT_TRUE(state.chats(ChatState::Mark::GeneratingReport).isEmpty());
}

TEST_F(ChatReportRequestsTest, AReportIsAskedOnceRecordedAndOpened)
{
    // An outcome together with a completed turn that was never reported makes the chat's report
    // stale, so the checks after the turn can show that writing the report ends the staleness.
    const Chat chat = chatWith([](ChatSessionBinding& b) {
        b.outcomeAt = kNow;
        b.lastCompletedTurnKey = QStringLiteral("turn#2");
    });
    reports->requestChatReport(chat.id, ChatReportRequests::Asked::ByUser);
    ASSERT_EQ(asked.size(), 1u);
    // Refers into the vector, so it may be read only until another turn is asked for; the checks
    // on it all come before the second request.
    const ChatReportTurn::Arguments& a = asked[0];
    EXPECT_EQ(a.projectPath, chat.session->projectPath);
    EXPECT_EQ(a.engineFolder, QStringLiteral("/opt/engine"));
    EXPECT_EQ(a.claudeSessionID, QStringLiteral("session-1"));
    EXPECT_EQ(a.branch, QStringLiteral("work/login"));
    EXPECT_EQ(a.runID, QStringLiteral("run-1"));
    EXPECT_EQ(a.language, QStringLiteral("Ukrainian")) << "both settings \"system\": the active language";
    EXPECT_EQ(a.chatTitle, QStringLiteral("Fix the login page"));
    EXPECT_EQ(a.deliveredLimit, 1200);
    // The mark is set as soon as the turn is asked for, and availability then ends with
    // WritingReport.
    EXPECT_TRUE(state.chats(ChatState::Mark::GeneratingReport).contains(chat.id));
    EXPECT_EQ(reports->chatReportAvailability(chat.id).back(), OutcomeAction::of(Action::WritingReport));

    reports->requestChatReport(chat.id, ChatReportRequests::Asked::ByUser);
    EXPECT_EQ(asked.size(), 1u) << "a second request while one is written is refused";
    // The one notice belongs to the refused second request, as the accepted first one posts
    // nothing.
    ASSERT_EQ(notices.size(), 1u);

    pending[0](QStringLiteral("/tmp/report/index.html"));
    // Fetched anew because the chat held above is a copy from before the report and would still
    // show the old session.
    const ChatSessionBinding binding = *model.conversations().chat(chat.id)->session;
    EXPECT_EQ(binding.reportPaths, std::vector<QString>{QStringLiteral("/tmp/report/index.html")});
    // The completed turn's key is copied to the reported one: with both at "turn#2" and the
    // outcome time cleared, the report is no longer stale.
    EXPECT_EQ(binding.lastReportedTurnKey, QStringLiteral("turn#2"));
    EXPECT_FALSE(binding.outcomeAt.has_value());
    EXPECT_FALSE(reports->chatReportIsStale(chat.id));
    EXPECT_EQ(opened, (std::vector<std::pair<QString, QString>>{{QStringLiteral("/tmp/report/index.html"),
                                                                  QStringLiteral("Fix the login page")}}));
    EXPECT_FALSE(state.chats(ChatState::Mark::GeneratingReport).contains(chat.id));
    EXPECT_TRUE(stoppedRuns.empty()) << "an ordinary chat has no run to stop";
}

// The model's neighbours open an explained report in the viewer, as every report opens.
TEST_F(ChatReportRequestsTest, TheModelsNeighboursOpenTheReportInTheViewer)
{
    const QString path = makeTempDir(QStringLiteral("explained-report")) + QStringLiteral("/index.html");
    // The page is really written, so the viewer is given a path to an existing file.
    writeFile(path, "<html></html>");
    ModelChatReportNeighbours neighbours(model);
    neighbours.openReport(path, QStringLiteral("Fix the login page"));
    ASSERT_TRUE(model.reportViewer());
    EXPECT_EQ(model.reportViewer()->title, QStringLiteral("Fix the login page"));
    EXPECT_EQ(model.reportViewer()->htmlURL, QUrl::fromLocalFile(path));
}

// The conversation's "Create report" asks the running chats' requests, so a refusal is told
// in the chat; the operations' own requests tell nobody.
TEST_F(ChatReportRequestsTest, TheConversationsReportButtonAsksTheChatsRequests)
{
    // Hands the operations the fixture's own requests. The pointer does not own them; they belong
    // to the fixture and outlive the operations object made below.
    struct Running final : ConversationOperationNeighbours {
        ChatReportRequests* theirs = nullptr;
        ChatReportRequests* reports() override { return theirs; }
    };
    auto running = std::make_unique<Running>();
    running->theirs = reports.get();
    const Chat unbound = model.conversations().createChat(QUuid::createUuid());
    // No Asked value is passed here, yet a notice is expected, so the button's request has to
    // reach the chat's requests as one made by the user.
    ConversationOperations::ofModel(model, state, std::move(running))->requestChatReport(unbound.id);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("This chat does not have a resumable Corvathane session yet."));
}

TEST_F(ChatReportRequestsTest, AFailedReportIsNoticedWithItsKeyAndNeverResendsAMessage)
{
    const Chat chat = chatWith({});
    const AutomationRun run = addRun({});
    attachRun(chat, run);
    // Asked by the application, which keeps refusals silent. A turn that was started and then
    // failed is still told in the chat, as the notice below shows.
    reports->requestChatReport(chat.id, ChatReportRequests::Asked::ByApplication);
    ASSERT_EQ(pending.size(), 1u);
    pending[0](std::unexpected(ChatReportFailure{ChatReportFailure::TimedOut{}}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("Could not generate the report."));
    // The key ends in the kind of failure, here the timeout, while the text stays general.
    EXPECT_EQ(notices[0].key, QStringLiteral("chat.report_failed.timed_out"));
    // A failure is posted with mode 0, unlike a refusal, which is posted with mode 2.
    EXPECT_EQ(notices[0].mode, 0);
    EXPECT_FALSE(notices[0].entryID.has_value());
    EXPECT_FALSE(state.chats(ChatState::Mark::GeneratingReport).contains(chat.id));
    EXPECT_TRUE(opened.empty());
    // The run is stopped although the turn failed: letting its session go depends on the turn
    // having ended, not on a page having come.
    EXPECT_EQ(stoppedRuns, std::vector<QUuid>{run.id}) << "a run's chat stops answering after its report";
}

TEST_F(ChatReportRequestsTest, Staleness)
{
    // A report is stale when there is an outcome, there is a completed turn, and the last reported
    // key differs from the completed one. Completed "t#2" against reported "t#1" is stale, "t#2"
    // against "t#2" is not, and leaving out either the outcome or the completed turn gives false.
    struct Case {
        const char* name;
        std::optional<QDateTime> outcomeAt;
        std::optional<QString> completed;
        std::optional<QString> reported;
        bool stale;
    };
    const std::vector<Case> cases{
        {"never reported", kNow, QStringLiteral("t#1"), std::nullopt, true},
        {"reported an older turn", kNow, QStringLiteral("t#2"), QStringLiteral("t#1"), true},
        {"reported this turn", kNow, QStringLiteral("t#2"), QStringLiteral("t#2"), false},
        {"a completed turn but no outcome", std::nullopt, QStringLiteral("t#1"), std::nullopt, false},
        {"an outcome but no completed turn", kNow, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A new chat for each case, so that no case inherits keys from the one before.
        const Chat chat = chatWith([&](ChatSessionBinding& b) {
            b.outcomeAt = c.outcomeAt;
            b.lastCompletedTurnKey = c.completed;
            b.lastReportedTurnKey = c.reported;
        });
        EXPECT_EQ(reports->chatReportIsStale(chat.id), c.stale) << c.name;
    }
    EXPECT_FALSE(reports->chatReportIsStale(std::nullopt));
}

TEST_F(ChatReportRequestsTest, AvailabilityOfAnOrdinaryChat)
{
    const WorkCopy copy = addCopy(QStringLiteral("main"));
    // Two earlier reports and an unreported turn: the first show which page is offered for
    // opening, the second why a new report is offered as well.
    const Chat chat = chatWith([](ChatSessionBinding& b) {
        b.outcomeAt = kNow;
        b.lastCompletedTurnKey = QStringLiteral("t#1");
        b.reportPaths = {QStringLiteral("/r/one.html"), QStringLiteral("/r/two.html")};
    });
    model.conversations().setWorkCopy(copy.id, chat.id);
    // The order is part of the contract, since the lists are compared whole: merge, discard,
    // create, open. The page offered is the last in reportPaths, "/r/two.html", which is the
    // newest because a finished report is added to that list.
    EXPECT_EQ(reports->chatReportAvailability(chat.id),
              (QList<OutcomeAction>{OutcomeAction::merge(QStringLiteral("main")), OutcomeAction::of(Action::Discard),
                                    OutcomeAction::of(Action::CreateReport),
                                    OutcomeAction::openReport(QStringLiteral("/r/two.html"))}));
    // A busy chat loses merge and discard, so creating a report moves up to first place.
    busy = true;
    EXPECT_EQ(reports->chatReportAvailability(chat.id).first(), OutcomeAction::of(Action::CreateReport));
    busy = false;
    phase = DirectChatPhase::Kind::Working;
    EXPECT_TRUE(reports->chatReportAvailability(chat.id).isEmpty()) << "not even the report";
    phase = DirectChatPhase::Kind::Ready;
    // The phase is Ready again by now, so the empty list can come only from the chat being
    // archived.
    model.conversations().setArchived(chat.id, true);
    EXPECT_TRUE(reports->chatReportAvailability(chat.id).isEmpty());
    EXPECT_TRUE(reports->chatReportAvailability(std::nullopt).isEmpty());
}

// What a run's chat offers depends on the run's result, its handoff, whether the copy named by
// workspaceID is there, whether the run was seen, and the still-working refusal.
TEST_F(ChatReportRequestsTest, AvailabilityOfAnAutomationRunsChat)
{
    const WorkCopy live = addCopy(QStringLiteral("develop"));
    struct Case {
        const char* name;
        QJsonObject run;
        std::optional<QString> stillWorking;
        QList<OutcomeAction> actions;
    };
    const QString liveID = live.id.toString(QUuid::WithoutBraces);
    // Waiting changes offer a merge only if workspaceID names an existing copy. With a random id
    // there is nothing to merge from, so MarkDone takes that place while Discard stays. A refusal
    // empties the list even for a live copy, and merged changes or an unverified run already seen
    // leave nothing to decide.
    const std::vector<Case> cases{
        {"changes waiting in a live copy",
         {{"result", "changes"}, {"handoff", "waiting"}, {"workspaceID", liveID}},
         std::nullopt,
         {OutcomeAction::merge(QStringLiteral("develop")), OutcomeAction::of(Action::Discard)}},
        {"changes waiting, copy removed",
         {{"result", "changes"}, {"handoff", "waiting"}, {"workspaceID", QUuid::createUuid().toString(QUuid::WithoutBraces)}},
         std::nullopt,
         {OutcomeAction::of(Action::MarkDone), OutcomeAction::of(Action::Discard)}},
        {"changes waiting, chat still answering",
         {{"result", "changes"}, {"handoff", "waiting"}, {"workspaceID", liveID}},
         QStringLiteral("still working"),
         {}},
        {"changes merged", {{"result", "changes"}, {"handoff", "merged"}}, std::nullopt, {}},
        {"unverified, not seen", {{"result", "unverified"}}, std::nullopt, {OutcomeAction::of(Action::MarkReviewed)}},
        {"unverified, seen", {{"result", "unverified"}, {"seen", true}}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Set before availability is asked for, and set in every case, so the refusal of the third
        // case does not carry over to the fourth.
        stillWorking = c.stillWorking;
        const Chat chat = chatWith({});
        attachRun(chat, addRun(c.run));
        // The run decides alone: the chat's own live copy is not looked at.
        model.conversations().setWorkCopy(live.id, chat.id);
        EXPECT_EQ(reports->chatReportAvailability(chat.id), c.actions) << c.name;
    }
}

// The chat area as the application starts it over one state folder: the turns it asks for
// recorded, every other neighbour answering as for a ready chat.
struct RestartedArea {
    // Overrides only what these tests need. The language and the questions about runs stay at the
    // base class's answers, which is enough because the chats here have no run.
    class Turns final : public ChatReportNeighbours {
    public:
        Turns(RestartedArea& area)
            : m_area(area)
        {
        }
        void postNotice(const QUuid&, const QString& text, const std::optional<QString>&, int,
                        const std::optional<QUuid>&) override
        {
            m_area.notices.append(text);
        }
        void openReport(const QString& path, const QString&) override { m_area.opened.append(path); }
        std::optional<QString> engineRoot() const override { return QStringLiteral("/opt/engine"); }
        void requestTurn(ChatReportTurn::Arguments arguments, QObject*, TurnDone done) override
        {
            m_area.asked.push_back(std::move(arguments));
            m_area.pending.push_back(std::move(done));
        }
        DirectChatPhase phase(const QUuid&) override { return DirectChatPhase::of(DirectChatPhase::Kind::Ready); }
        bool isChatBusy(const QUuid&) override { return false; }
        // Points at the fixture's real folder, where unfinished requests are kept. That shared
        // folder is what lets one area pick up a request made by another.
        QString stateFolder() const override { return m_area.fixture.stateFolder; }

    private:
        RestartedArea& m_area;
    };

    ModelFixture& fixture;
    ChatState state;
    std::vector<ChatReportTurn::Arguments> asked;
    std::vector<std::function<void(const ChatReportTurn::Result&)>> pending;
    QStringList notices;
    QStringList opened;
    // Must stay the last member. Its constructor already asks for the turns left unfinished, which
    // lands in the lists above through Turns, so those have to be constructed first.
    ChatReportRequests reports;

    // The fixture's model must be open by now, because it is dereferenced here.
    explicit RestartedArea(ModelFixture& f)
        : fixture(f)
        , reports(*f.model, state, std::make_unique<Turns>(*this))
    {
    }
};

// The application quits while a chat's report is being written. Started again over the same
// state folder, the chat still says "Writing the report…", and the request made before is
// waited for under its id, not sent again; once its page comes it is the chat's report, and
// a later start waits for nothing.
TEST(ChatReportRestart, AReportBeingWrittenIsStillBeingWrittenAfterARestart)
{
    using Stage = ChatReportTurn::Arguments::Stage;
    ModelFixture fixture(QStringLiteral("chat-reports-restart"));
    fixture.open();
    // A real product, unlike the random product ids used elsewhere, as this chat has to be found
    // again after the model is closed and reopened.
    const QUuid product = fixture.model->products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    const QUuid chatID = fixture.model->conversations().createChat(product).id;
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(QStringLiteral("chat-reports-restart-folder"));
    binding.claudeSessionID = QStringLiteral("session-1");
    binding.startedAt = kNow;
    fixture.model->conversations().setSession(binding, chatID);
    // A chat with nothing said in it does not outlive a restart.
    ConversationEntry said;
    said.id = QUuid::createUuid();
    // The same product and chat ids as above, which is what makes the entry count as something
    // said in this chat.
    said.productID = product;
    said.chatID = chatID;
    said.kind = ConversationEntry::Kind::User;
    said.at = kNow;
    said.text = QStringLiteral("Fix the login page");
    fixture.model->conversations().append(said);

    QUuid requestID;
    {
        // Scoped so that the first area is gone before the model it refers to is reset.
        RestartedArea first(fixture);
        first.reports.requestChatReport(chatID, ChatReportRequests::Asked::ByUser);
        ASSERT_EQ(first.asked.size(), 1u);
        EXPECT_EQ(first.asked[0].stage, Stage::New);
        // Kept outside the block to be compared with the id used after the restart.
        requestID = first.asked[0].requestID;
        ASSERT_FALSE(requestID.isNull());
    }
    // The model goes first, then the writes still held back are forced out, and only then is the
    // folder opened again. Without the flush the new model could read a state older than the
    // request.
    fixture.model.reset();
    CoalescedWrites::shared().flushAll();
    // Started again a while later.
    fixture.clockNow = kNow.addSecs(1000);
    fixture.open();

    {
        // No request is made in this block: constructing the area alone restores the mark and asks
        // for the turn.
        RestartedArea again(fixture);
        EXPECT_TRUE(again.state.has(ChatState::Mark::GeneratingReport, chatID));
        EXPECT_EQ(again.reports.chatReportAvailability(chatID).back(), OutcomeAction::of(Action::WritingReport));
        ASSERT_EQ(again.asked.size(), 1u);
        EXPECT_EQ(again.asked[0].requestID, requestID);
        // Delivered rather than New is what tells the turn to wait for the earlier request instead
        // of sending another.
        EXPECT_EQ(again.asked[0].stage, Stage::Delivered);
        EXPECT_EQ(again.asked[0].projectPath, binding.projectPath);
        EXPECT_EQ(again.asked[0].deliveredLimit, ChatReportRequests::kReportWaitSeconds - 1000)
            << "the wait goes on from when it was asked for";

        again.pending[0](QStringLiteral("/tmp/report/index.html"));
        EXPECT_FALSE(again.state.has(ChatState::Mark::GeneratingReport, chatID));
        // The page is recorded on the chat as after an uninterrupted request, even though the
        // object that made the request no longer exists.
        EXPECT_EQ(fixture.model->conversations().chat(chatID)->session->reportPaths,
                  std::vector<QString>{QStringLiteral("/tmp/report/index.html")});
        // Nobody who asked is there to see it open: it waits among the chat's reports.
        EXPECT_TRUE(again.opened.isEmpty());
    }
    fixture.model.reset();
    CoalescedWrites::shared().flushAll();
    fixture.open();
    // The page's arrival also removed the saved request, so this start finds nothing to wait for.
    // Declared after the fixture, the area is destroyed before it.
    RestartedArea third(fixture);
    EXPECT_TRUE(third.asked.empty());
    EXPECT_FALSE(third.state.has(ChatState::Mark::GeneratingReport, chatID));
}

// What is left of the wait after a restart counts from when the report was asked for.
TEST(ChatReportRestart, TheWaitAfterARestartCountsFromTheRequest)
{
    struct Case {
        const char* name;
        QDateTime askedAt;
        double left;
    };
    // Time left is the full wait less the time since asking, held between zero and the full wait.
    // Asked 60 seconds ago leaves the wait minus 60; a day ago would go below zero and gives 0;
    // asked 600 seconds ahead would give 600 too many and is cut to the full wait. An invalid time
    // also gives the full wait.
    const std::vector<Case> cases{
        {"asked a minute ago", kNow.addSecs(-60), ChatReportRequests::kReportWaitSeconds - 60},
        {"asked long ago: nothing left", kNow.addDays(-1), 0},
        // Written by a version that kept no time.
        {"asked at an unknown time", QDateTime(), ChatReportRequests::kReportWaitSeconds},
        {"asked after now: the clock went back", kNow.addSecs(600), ChatReportRequests::kReportWaitSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own state folder, so exactly one saved request is found in it.
        ModelFixture fixture(QStringLiteral("chat-reports-left"));
        fixture.open();
        const QUuid chatID = fixture.model->conversations().createChat(QUuid::createUuid()).id;
        ChatSessionBinding binding;
        binding.projectPath = makeTempDir(QStringLiteral("chat-reports-left-folder"));
        binding.claudeSessionID = QStringLiteral("session-1");
        binding.startedAt = kNow;
        fixture.model->conversations().setSession(binding, chatID);
        // Written straight to the saved requests, before the area exists, to stand for what an
        // earlier start left behind. The model stays open throughout, so the chat needs no entry
        // to be kept.
        PendingChatReports(fixture.stateFolder)
            .add(PendingChatReport{chatID, QUuid::createUuid(), binding.projectPath, c.askedAt});
        RestartedArea area(fixture);
        ASSERT_EQ(area.asked.size(), 1u);
        EXPECT_EQ(area.asked[0].deliveredLimit, c.left);
    }
}

// A request whose chat is gone by the next start is dropped, not waited for.
TEST(ChatReportRestart, ARequestOfAChatThatIsGoneIsDropped)
{
    ModelFixture fixture(QStringLiteral("chat-reports-gone"));
    fixture.open();
    // The chat id is random and matches no chat in the model.
    PendingChatReports(fixture.stateFolder)
        .add(PendingChatReport{QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("/nowhere"), kNow});
    {
        RestartedArea area(fixture);
        EXPECT_TRUE(area.asked.empty());
    }
    // Read back from the folder to show that the request was removed from what is saved, not
    // merely skipped at this start; otherwise every later start would meet it again.
    EXPECT_TRUE(PendingChatReports(fixture.stateFolder).all().empty());
}

} // namespace
} // namespace orvane::test
