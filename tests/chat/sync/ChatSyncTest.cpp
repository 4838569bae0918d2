#include "SyncTestSupport.h"

#include "agents/ChatTranscriptFeed.h"
#include "agents/ClaudeCodeConfig.h"
#include "model/common/UiText.h"
#include "agents/WorkerActivity.h"
#include "chat/sync/ChatRefreshNeighbours.h"
#include "chat/sync/DeliveryCheck.h"
#include "chat/sync/EngineEntries.h"
#include "chat/phase/ChatPhase.h"
#include "core/ChatFeeds.h"
#include "core/services/PreflightRunner.h"
#include "engine/files/InstanceReader.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

// A prompt of session `session` in `folder` as Claude Code writes it.
QByteArray promptLine(const QString& folder, const QString& session, const char* uuid, const char* time,
                      const QString& text)
{
    QJsonObject message{{u("role"), u("user")}, {u("content"), text}};
    QJsonObject line{{u("parentUuid"), QJsonValue()}, {u("isSidechain"), false}, {u("userType"), u("external")},
                     {u("cwd"), folder}, {u("sessionId"), session}, {u("version"), u("2.1.38")}, {u("type"), u("user")},
                     {u("message"), message}, {u("uuid"), QString::fromUtf8(uuid)}, {u("timestamp"), QString::fromUtf8(time)}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

class ChatSyncTest : public ::testing::Test {
protected:
    SyncFixture f{QStringLiteral("chat-sync")};
    QString folder = makeTempDir(QStringLiteral("chat-sync-folder"));

    ~ChatSyncTest() override
    {
        ChatFeeds::stopAll(f.feeds);
    }

    // The chat's session transcript holds these prompts, and the run follows it: its
    // follower has read it to the end.
    void hear(const Chat& chat, const QString& session, const QStringList& prompts)
    {
        QByteArray lines;
        for (const QString& prompt : prompts)
            lines += promptLine(folder, session, QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8().constData(),
                                "2026-02-10T21:00:00.000Z", prompt)
                + '\n';
        follow(chat, session, lines);
    }
    // The chat's session transcript holds these lines, read to their end.
    void follow(const Chat& chat, const QString& session, const QByteArray& lines)
    {
        const QString dir = WorkerActivity::transcriptFolder(folder);
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(session + u(".jsonl"));
        writeFile(path, lines);
        auto feed = std::make_shared<ChatTranscriptFeed>(chat.id, chat.productID, session, path, f.store(),
                                                         [this] { return f.fixture.clockNow; });
        feed->start();
        f.feeds.insert(chat.id, feed);
        ASSERT_TRUE(waitFor("the transcript read to its end", [&] { return feed->heardMessages(f.store()).has_value(); }));
    }
};

TEST_F(ChatSyncTest, BindingFollowsItsInstance)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("session-1"));
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), std::nullopt);
    instance.branch = u("work/one");
    instance.doneResult = u("done");
    instance.finishedAt = kNow.addSecs(-30);
    f.showSnapshot({instance});
    f.sync->sync();
    ChatSessionBinding binding = *f.store().chat(chat.id)->session;
    EXPECT_EQ(binding.branch, u("work/one"));
    EXPECT_EQ(binding.claudeSessionID, u("session-1")) << "an instance without a session keeps the binding's";
    EXPECT_EQ(binding.outcomeAt, kNow.addSecs(-30));

    // The engine resumed into a new Claude session; the outcome time stays the first one.
    instance.sessionID = u("session-2");
    instance.finishedAt = kNow.addSecs(-5);
    f.showSnapshot({instance});
    f.sync->sync();
    binding = *f.store().chat(chat.id)->session;
    EXPECT_EQ(binding.claudeSessionID, u("session-2"));
    EXPECT_EQ(binding.outcomeAt, kNow.addSecs(-30));

    // Without a finish time the outcome is dated now.
    const Chat other = f.boundChat(makeTempDir(u("chat-sync-other")), u("run-7"), std::nullopt);
    SupervisorInstance done = SyncFixture::instanceIn(other.session->projectPath, u("run-7"), std::nullopt);
    done.outcome = WorkerOutcome::SucceededChanges;
    f.showSnapshot({done});
    f.sync->sync();
    EXPECT_EQ(f.store().chat(other.id)->session->outcomeAt, kNow);
}

TEST_F(ChatSyncTest, DeliveryMarksFollowTheEnginesLists)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    struct Case {
        const char* name;
        Delivery before;
        bool queued;
        bool failed;
        bool confirmed;
        bool heard;
        std::optional<Delivery> after;
    };
    const std::vector<Case> cases{
        {"queued and listed as queued", Delivery::Queued, true, false, false, false, Delivery::Queued},
        {"queued and listed as failed", Delivery::Queued, false, true, false, false, Delivery::Failed},
        {"listed both ways counts as failed", Delivery::Queued, true, true, false, false, Delivery::Failed},
        {"queued, no longer listed, in the transcript: arrived", Delivery::Queued, false, false, false, true, std::nullopt},
        {"queued, no longer listed, confirmed by its relay", Delivery::Queued, false, false, true, false, std::nullopt},
        // Typed without a confirmation: not in the engine's queue, and not yet in the transcript.
        {"queued, not listed, not in the transcript: still queued", Delivery::Queued, false, false, false, false,
         Delivery::Queued},
        {"failed and listed as queued again", Delivery::Failed, true, false, false, false, Delivery::Queued},
        // Held by a gate or failed before the engine had it: the engine never lists it.
        {"failed and not listed stays failed", Delivery::Failed, false, false, false, false, Delivery::Failed},
        {"failed, not listed, confirmed by its relay", Delivery::Failed, false, false, true, false, std::nullopt},
    };
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), u("s"));
    std::vector<QUuid> ids;
    QSet<QUuid> confirmed;
    QStringList heard;
    for (const Case& c : cases) {
        const ConversationEntry entry = f.userMessage(chat, QString::fromUtf8(c.name), 10, c.before);
        ids.push_back(entry.id);
        if (c.queued)
            instance.queuedMessageIDs.push_back(entry.id);
        if (c.failed)
            instance.failedMessageIDs.push_back(entry.id);
        if (c.confirmed)
            confirmed.insert(entry.id);
        if (c.heard)
            heard.append(entry.text);
    }
    for (const QUuid& id : confirmed)
        f.state.confirmDelivery(QUuid(), id);
    hear(chat, u("s"), heard);
    f.showSnapshot({instance});
    f.sync->sync();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(f.mark(ids[i]), cases[i].after) << cases[i].name;
}

TEST_F(ChatSyncTest, AMessageTheTranscriptNeverHeardIsNotDeliveredOnceTheLostMessageTimeIsOver)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    // Typed into the session, not confirmed: the relay marked them queued.
    const ConversationEntry lost = f.userMessage(chat, u("rename the column"), 95, Delivery::Queued);
    const ConversationEntry young = f.userMessage(chat, u("and the index"), 60, Delivery::Queued);
    const ConversationEntry arrived = f.userMessage(chat, u("drop the view"), 95, Delivery::Queued);
    hear(chat, u("s"), {u("drop the view")});
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    for (int i = 0; i < 2; ++i)
        f.sync->sync();
    EXPECT_EQ(f.mark(lost.id), Delivery::Failed) << "never reached Claude Code: not delivered, with Send again";
    EXPECT_EQ(f.mark(young.id), Delivery::Queued) << "younger than the lost-message time";
    EXPECT_EQ(f.mark(arrived.id), std::nullopt);
    EXPECT_EQ(f.eventsContaining(chat.id, DeliveryCheck::untakenNotice(lost.text)), 1) << "its session lives";
    EXPECT_EQ(f.eventsContaining(chat.id, u("and the index")), 0);

    // A prompt that shows up later is no answer: the failed mark and its Send again stay.
    hear(chat, u("s"), {u("drop the view"), u("rename the column")});
    f.sync->sync();
    EXPECT_EQ(f.mark(lost.id), Delivery::Failed);
}

// Every message typed and not confirmed ends within the lost-message time of its typing:
// delivered when the transcript holds it, else not delivered with the reason that holds. A
// busy session's activity does not hold it back.
TEST_F(ChatSyncTest, AnUnconfirmedMessageEndsWithinTheLostMessageTimeOfItsTypingWithTheTrueReason)
{
    enum class Notice { None, Untaken, Gone };
    struct Case {
        const char* name;
        double age;
        bool busy;
        bool live;
        bool heard;
        std::optional<Delivery> after;
        Notice notice;
    };
    const std::vector<Case> cases{
        {"heard in a busy chat within the time", 30, true, true, true, std::nullopt, Notice::None},
        {"unheard in a busy chat, within the time", 60, true, true, false, Delivery::Queued, Notice::None},
        {"unheard in a busy chat, past the time", 91, true, true, false, Delivery::Failed, Notice::Untaken},
        {"unheard in a quiet chat, past the time", 91, false, true, false, Delivery::Failed, Notice::Untaken},
        {"unheard, its session gone, past the time", 91, false, false, false, Delivery::Failed, Notice::Gone},
        {"unheard, its session gone, within the time", 60, false, false, false, Delivery::Queued, Notice::None},
    };
    std::vector<SupervisorInstance> instances;
    std::vector<std::pair<Chat, ConversationEntry>> sent;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString run = u("run-") + QString::number(i);
        const QString session = u("s-") + QString::number(i);
        const Chat chat = f.boundChat(folder, run, session);
        const ConversationEntry entry = f.userMessage(chat, QString::fromUtf8(c.name), c.age, Delivery::Queued);
        hear(chat, session, c.heard ? QStringList{entry.text} : QStringList{});
        SupervisorInstance instance = SyncFixture::instanceIn(folder, run, session, c.live);
        instance.slug += QString::number(i);
        if (c.busy) {
            // Answering another message this very second.
            instance.workerStatus = u("busy");
            instance.lastActivity = kNow;
        }
        instances.push_back(instance);
        sent.emplace_back(chat, entry);
    }
    f.showSnapshot(instances);
    f.sync->sync();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& [chat, entry] = sent[i];
        EXPECT_EQ(f.mark(entry.id), c.after) << c.name;
        EXPECT_EQ(f.eventsContaining(chat.id, DeliveryCheck::untakenNotice(entry.text)), c.notice == Notice::Untaken ? 1 : 0)
            << c.name;
        EXPECT_EQ(f.eventsContaining(chat.id, ConversationStore::undeliveredNotice(entry.text)),
                  c.notice == Notice::Gone ? 1 : 0)
            << c.name;
    }
}

// A message waits in the engine's queue, or in its chat's delivery, before it is typed: its
// time counts from when it was last seen there.
TEST_F(ChatSyncTest, TheLostMessageTimeCountsFromWhenTheMessageLeftTheQueueAndNeedsTheTranscriptRead)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const ConversationEntry entry = f.userMessage(chat, u("rebuild"), 300, Delivery::Queued);
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), u("s"));

    // A transcript nobody reads says nothing either way.
    const QString dir = WorkerActivity::transcriptFolder(folder);
    QDir().mkpath(dir);
    writeFile(QDir(dir).filePath(u("s.jsonl")), "");
    f.showSnapshot({instance});
    f.sync->sync();
    EXPECT_EQ(f.mark(entry.id), Delivery::Queued) << "unread";

    // Read, without it; the engine still holds it in its queue.
    hear(chat, u("s"), {});
    instance.queuedMessageIDs = {entry.id};
    f.showSnapshot({instance});
    f.sync->sync();
    EXPECT_EQ(f.mark(entry.id), Delivery::Queued);

    // The pump typed it: the time runs from then.
    instance.queuedMessageIDs.clear();
    f.showSnapshot({instance});
    f.fixture.clockNow = kNow.addSecs(60);
    f.sync->sync();
    EXPECT_EQ(f.mark(entry.id), Delivery::Queued);
    f.fixture.clockNow = kNow.addSecs(90);
    f.sync->sync();
    EXPECT_EQ(f.mark(entry.id), Delivery::Failed);

    // A message that waited in its chat's delivery counts from the delivery's end.
    f.fixture.clockNow = kNow;
    const ConversationEntry behind = f.userMessage(chat, u("and then this"), 200, Delivery::Queued);
    f.model.setSendingChatIDs({chat.id});
    f.sync->sync();
    f.model.setSendingChatIDs({});
    f.fixture.clockNow = kNow.addSecs(89);
    f.sync->sync();
    EXPECT_EQ(f.mark(behind.id), Delivery::Queued);
    f.fixture.clockNow = kNow.addSecs(90);
    f.sync->sync();
    EXPECT_EQ(f.mark(behind.id), Delivery::Failed);

    // A session that never wrote a transcript heard nothing.
    f.fixture.clockNow = kNow;
    const Chat other = f.boundChat(folder, u("run-2"), u("never-written"));
    const ConversationEntry unheard = f.userMessage(other, u("hello"), 120, Delivery::Queued);
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-2"), u("never-written"))});
    f.sync->sync();
    EXPECT_EQ(f.mark(unheard.id), Delivery::Failed);
}

// A "!" message runs in Claude Code's shell mode; the transcript holds it as its shell input.
TEST_F(ChatSyncTest, AShellModeMessageThatRanIsDelivered)
{
    const QString session = u("8ac31f17-20c7-424c-9cda-abec09d53b22");
    const Chat chat = f.boundChat(folder, u("run-1"), session);
    const ConversationEntry bang = f.userMessage(chat, u("!echo hi-from-bang"), 95, Delivery::Queued);
    follow(chat, session, readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/chat/sync/fixtures/bang.jsonl")));
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), session)});
    f.sync->sync();
    EXPECT_EQ(f.mark(bang.id), std::nullopt) << "recorded from Claude Code 2.1.353";
    EXPECT_EQ(f.eventsContaining(chat.id, u("never reached the worker")), 0);
}

// A session seen live whose Claude Code went on its own while its newest message had no
// finished answer: the answer was cut, the chat says so and offers the message again.
TEST_F(ChatSyncTest, ASessionThatEndsMidAnswerSaysTheAnswerWasCutAndOffersTheMessageAgain)
{
    struct Case {
        const char* name;
        const char* text;
        bool seenLive;
        bool answered;
        bool stopped;
        bool confirmed;
        std::optional<Delivery> mark;
        bool cut;
    };
    const char* const longAnswer = "a long answer please";
    const std::vector<Case> cases{
        {"taken, no answer yet", longAnswer, true, false, false, false, std::nullopt, true},
        // The relay saw it taken: that confirmation must not give the mark back.
        {"taken as its relay confirmed, no answer yet", longAnswer, true, false, false, true, std::nullopt, true},
        {"answered before it ended", longAnswer, true, true, false, false, std::nullopt, false},
        {"stopped by the user", longAnswer, true, false, true, false, std::nullopt, false},
        {"never seen live", longAnswer, false, false, false, false, std::nullopt, false},
        {"never taken: the lost-message rule's", longAnswer, true, false, false, false, Delivery::Queued, false},
        // Claude Code's shell mode runs it without the model: no answer follows.
        {"a shell command", " !git status", true, false, false, true, std::nullopt, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString where = makeTempDir(u("chat-sync-cut"));
        const Chat chat = f.boundChat(where, u("run-1"), u("s"));
        const ConversationEntry earlier = f.userMessage(chat, u("first"), 300, std::nullopt);
        ConversationEntry answer;
        answer.id = QUuid::createUuid();
        answer.productID = chat.productID;
        answer.chatID = chat.id;
        answer.kind = ConversationEntry::Kind::Foreman;
        answer.at = earlier.at.addSecs(5);
        answer.text = u("the first answer");
        answer.turnFinished = true;
        f.store().append(answer);
        const ConversationEntry asked = f.userMessage(chat, QString::fromUtf8(c.text), 20, c.mark);
        if (c.confirmed)
            f.state.confirmDelivery(chat.id, asked.id);
        if (c.answered) {
            answer.id = QUuid::createUuid();
            answer.at = asked.at.addSecs(5);
            f.store().append(answer);
        }
        SupervisorInstance instance = SyncFixture::instanceIn(where, u("run-1"), u("s"));
        if (c.seenLive) {
            f.showSnapshot({instance});
            f.sync->sync();
        }
        instance.watchdogAlive = false;
        instance.directorStopped = c.stopped;
        f.showSnapshot({instance});
        const std::size_t before = f.posted.size();
        for (int pass = 0; pass < 3; ++pass)
            f.sync->sync();
        // Claude Code had the message: a cut answer leaves it delivered.
        EXPECT_EQ(f.mark(asked.id), c.mark);
        EXPECT_EQ(f.state.confirmedDeliveries().contains(asked.id), c.confirmed);
        ASSERT_EQ(f.posted.size(), before + (c.cut ? 1 : 0)) << "told once";
        if (c.cut) {
            EXPECT_EQ(f.posted.back().key, u("chat.answer_cut"));
            EXPECT_EQ(f.posted.back().entryID, asked.id);
            EXPECT_TRUE(f.posted.back().text.contains(u("cut off")));
            EXPECT_EQ(ChatPhase(f.model).directChatPhase(chat.id).kind, DirectChatPhase::Kind::Failed)
                << "not that Corvathane replied";
        }
        EXPECT_EQ(f.mark(earlier.id), std::nullopt);
    }
}

// The outcome on disk while a message goes in is the last turn's: the chat is not told that
// Corvathane replied to the message on its way.
TEST_F(ChatSyncTest, TheLastTurnsOutcomeIsNotTakenWhileAMessageGoesIn)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), u("s"));
    instance.outcome = WorkerOutcome::SucceededNoChange;
    f.showSnapshot({instance});
    f.model.setSendingChatIDs({chat.id});
    f.sync->sync();
    EXPECT_EQ(f.store().chat(chat.id)->session->outcomeAt, std::nullopt);
    f.model.setSendingChatIDs({});
    f.sync->sync();
    EXPECT_EQ(f.store().chat(chat.id)->session->outcomeAt, kNow) << "once the relay has answered";
}

TEST_F(ChatSyncTest, AChatStillSendingKeepsItsMarks)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    // worker-send still runs: the engine does not list the message yet.
    const ConversationEntry entry = f.userMessage(chat, u("still on its way"), 300, Delivery::Queued);
    f.model.setSendingChatIDs({chat.id});
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    f.sync->sync();
    EXPECT_EQ(f.mark(entry.id), Delivery::Queued);
    EXPECT_EQ(f.eventsContaining(chat.id, u("reached the agent")), 0);

    f.model.setSendingChatIDs({});
    hear(chat, u("s"), {u("still on its way")});
    f.sync->sync();
    EXPECT_EQ(f.mark(entry.id), std::nullopt);
}

TEST_F(ChatSyncTest, OnlyALateDeliveryGetsItsNoteAndOnlyOnce)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const ConversationEntry quick = f.userMessage(chat, u("quick"), 119, Delivery::Queued);
    const ConversationEntry late = f.userMessage(chat, u("late"), 125, Delivery::Queued);
    // Written in the same minute: its note reads the same and is not posted twice.
    f.userMessage(chat, u("late too"), 126, Delivery::Queued);
    hear(chat, u("s"), {u("quick"), u("late"), u("late too")});
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    for (int i = 0; i < 3; ++i)
        f.sync->sync();
    EXPECT_EQ(f.mark(quick.id), std::nullopt);
    EXPECT_EQ(f.mark(late.id), std::nullopt);
    const QString note = DeliveryCheck::lateNote(late.at, kNow);
    EXPECT_EQ(f.eventsContaining(chat.id, u("reached the agent")), 1);
    EXPECT_EQ(f.eventsContaining(chat.id, note), 1);
    for (const ConversationEntry& e : f.store().entriesInChat(chat.id)) {
        if (e.kind == ConversationEntry::Kind::Event) {
            EXPECT_EQ(e.shown, true);
            EXPECT_EQ(e.tone, ConversationEntry::Tone::Good);
        }
    }
}

TEST_F(ChatSyncTest, ANoticeOfALostMessageGoesWhenItArrivesAndOnlyThatOne)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const ConversationEntry lost = f.userMessage(chat, u("please rebuild the index"), 300, Delivery::Failed);
    const ConversationEntry still = f.userMessage(chat, u("and the cache"), 300, Delivery::Failed);
    // A short message delivered long ago, which the notice's own wording contains.
    f.userMessage(chat, u("it"), 400, std::nullopt);
    f.store().postEventToChat(ConversationStore::undeliveredNotice(lost.text), chat.productID, chat.id,
                              ConversationEntry::Tone::Problem);
    f.store().postEventToChat(ConversationStore::undeliveredNotice(still.text), chat.productID, chat.id,
                              ConversationEntry::Tone::Problem);
    f.state.confirmDelivery(chat.id, lost.id);

    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    f.sync->sync();
    EXPECT_EQ(f.mark(lost.id), std::nullopt);
    EXPECT_EQ(f.mark(still.id), Delivery::Failed);
    EXPECT_EQ(f.eventsContaining(chat.id, u("rebuild the index")), 0);
    EXPECT_EQ(f.eventsContaining(chat.id, u("and the cache")), 1);
}

TEST_F(ChatSyncTest, CodexReviewsAppearOnce)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), u("s"));
    instance.codexArtifacts = {
        {u("review:round-1"), CodexReviewArtifact::Kind::Review, kNow.addSecs(-60), u("Findings.\nVERDICT: FAIL")},
        {u("audit:final"), CodexReviewArtifact::Kind::Audit, kNow.addSecs(-10), u("VERDICT: PASS")},
    };
    f.showSnapshot({instance});
    f.sync->sync();
    f.sync->sync();
    std::vector<ConversationEntry> codex;
    for (const ConversationEntry& e : f.store().entriesInChat(chat.id)) {
        if (e.kind == ConversationEntry::Kind::Codex)
            codex.push_back(e);
    }
    ASSERT_EQ(codex.size(), 2u);
    EXPECT_EQ(codex[0].tone, ConversationEntry::Tone::Problem);
    EXPECT_EQ(codex[0].at, kNow.addSecs(-60).addMSecs(2));
    EXPECT_EQ(codex[0].id, ChatTranscriptFeed::entryID(chat.id, u("codex-review"), u("review:round-1")));
    EXPECT_EQ(codex[1].tone, ConversationEntry::Tone::Neutral);
    EXPECT_FALSE(codex[1].shown.has_value());
}

TEST_F(ChatSyncTest, PendingQuestionIsOneEntryThatFollowsTheInstance)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), u("s"));
    PendingUserQuestion question = SyncFixture::question(u("Which database?"));
    instance.pendingQuestion = question;
    EXPECT_EQ(EngineEntries::questionKey(instance), u("run-1:0:") + question.headline())
        << "no tool use, no asked time, no activity, no start: 0 seconds";

    f.showSnapshot({instance});
    f.sync->sync();
    f.sync->sync();
    auto questions = [&] {
        std::vector<ConversationEntry> list;
        for (const ConversationEntry& e : f.store().entriesInChat(chat.id))
            if (e.kind == ConversationEntry::Kind::Question)
                list.push_back(e);
        return list;
    };
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0].tone, ConversationEntry::Tone::Attention);
    EXPECT_TRUE(questions()[0].decision.has_value());

    question = SyncFixture::question(u("Which port?"));
    question.toolUseID = u("toolu_2");
    instance.pendingQuestion = question;
    f.showSnapshot({instance});
    f.sync->sync();
    ASSERT_EQ(questions().size(), 1u) << "a new question replaces the old one";
    EXPECT_EQ(questions()[0].id, ChatTranscriptFeed::entryID(chat.id, u("question"), u("toolu_2")));

    instance.pendingQuestion.reset();
    f.showSnapshot({instance});
    f.sync->sync();
    EXPECT_TRUE(questions().empty());
}

TEST_F(ChatSyncTest, StartingChatShowsItsInstancesScreenQuestion)
{
    const Chat chat = f.store().createChat(QUuid::createUuid());
    f.model.setStartingChats({{chat.id, folder}});
    SupervisorInstance instance = SyncFixture::instanceIn(folder, std::nullopt, std::nullopt);
    PendingUserQuestion question = SyncFixture::question(u("Trust this folder?"));
    instance.pendingQuestion = question;
    instance.screenWaitSince = kNow;
    f.showSnapshot({instance});
    f.sync->sync();
    auto count = [&] {
        int n = 0;
        for (const ConversationEntry& e : f.store().entriesInChat(chat.id))
            n += e.kind == ConversationEntry::Kind::Question ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(), 1);
    instance.screenWaitSince.reset();
    f.showSnapshot({instance});
    f.sync->sync();
    EXPECT_EQ(count(), 0);
}

TEST_F(ChatSyncTest, DispatchReportsAreRecordedOnceAndAskedForSparingly)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), u("s"));
    DispatchRecord found;
    found.id = u("d1");
    found.task = u("t");
    found.reportKey = u("key-found");
    DispatchRecord later = found;
    later.id = u("d2");
    later.reportKey = u("key-later");
    instance.finishedDispatches = {found, later};
    f.reportPages.insert(u("key-found"), folder + u("/artifacts/page/index.html"));
    f.showSnapshot({instance});
    for (int i = 0; i < 3; ++i)
        f.sync->sync();
    EXPECT_EQ(f.store().chat(chat.id)->session->reportPaths,
              std::vector<QString>{folder + u("/artifacts/page/index.html")});
    EXPECT_EQ(f.lookedUp, (std::vector<QString>{u("key-found"), u("key-later")}));

    f.fixture.clockNow = kNow.addSecs(DispatchReports::kRetrySeconds);
    f.sync->sync();
    EXPECT_EQ(f.lookedUp.back(), u("key-later")) << "a key without a page is asked again after a while";
    EXPECT_EQ(f.lookedUp.size(), 3u) << "a found page is not asked for again";
}

TEST_F(ChatSyncTest, AGoneReportIsHandedToRunCareSparingly)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    f.store().noteReportPosted(chat.id, folder + u("/gone.html"));
    f.sync->sync();
    f.sync->sync();
    EXPECT_EQ(f.healed, std::vector<QUuid>{chat.id});
    f.fixture.clockNow = kNow.addSecs(ChatSync::kHealSeconds);
    f.sync->sync();
    EXPECT_EQ(f.healed.size(), 2u);
}

TEST_F(ChatSyncTest, AGoneInstanceChecksQueuedMessagesUnlessADeliveryIsInFlight)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const Chat quiet = f.boundChat(makeTempDir(u("chat-sync-quiet")), u("run-2"), u("s2"));
    f.userMessage(chat, u("waiting"), 200, Delivery::Queued);
    f.userMessage(quiet, u("arrived"), 200, std::nullopt);
    f.showSnapshot({});
    f.model.setSendingChatIDs({chat.id});
    f.sync->sync();
    EXPECT_TRUE(f.lostChecks.empty());
    f.model.setSendingChatIDs({});
    f.sync->sync();
    EXPECT_EQ(f.lostChecks, std::vector<QUuid>{chat.id}) << "a chat without a queued message is not checked";
}

// A session that is no longer up, whose transcript exists but nobody follows: its queued
// message is handed to the lost-message check, as a gone session's is; a live one's is not.
TEST_F(ChatSyncTest, AStoppedSessionNobodyFollowsChecksItsQueuedMessages)
{
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    f.userMessage(chat, u("waiting"), 200, Delivery::Queued);
    const QString dir = WorkerActivity::transcriptFolder(folder);
    QDir().mkpath(dir);
    writeFile(QDir(dir).filePath(u("s.jsonl")), "");
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    f.sync->sync();
    EXPECT_TRUE(f.lostChecks.empty()) << "a live session tells its own messages apart";
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"), false)});
    f.sync->sync();
    EXPECT_EQ(f.lostChecks, std::vector<QUuid>{chat.id});
}

TEST_F(ChatSyncTest, NeighboursRunTheirInnerReactionsThenTheSync)
{
    struct Inner : RefreshNeighbours {
        std::vector<QString>* calls;
        explicit Inner(std::vector<QString>* c) : calls(c) {}
        void reviveStalledInstances(const SupervisorSnapshot&, const QDateTime&) override { calls->push_back(u("revive")); }
        void tickRunCopies(const QDateTime&, std::function<void()> done) override
        {
            calls->push_back(u("tick"));
            done();
        }
        void checkFollowedChats(const SupervisorSnapshot&) override { calls->push_back(u("check")); }
    };
    std::vector<QString> calls;
    const Chat chat = f.boundChat(folder, u("run-1"), u("s"));
    const ConversationEntry entry = f.userMessage(chat, u("hi"), 10, Delivery::Queued);
    hear(chat, u("s"), {u("hi")});
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), u("s"))});
    ChatRefreshNeighbours neighbours(*f.sync, std::make_unique<Inner>(&calls));
    bool ticked = false;
    neighbours.reviveStalledInstances(f.model.snapshot(), kNow);
    neighbours.tickRunCopies(kNow, [&] { ticked = true; });
    neighbours.checkFollowedChats(f.model.snapshot());
    EXPECT_TRUE(ticked);
    EXPECT_EQ(calls, (std::vector<QString>{u("revive"), u("tick"), u("check")}));
    EXPECT_EQ(f.mark(entry.id), std::nullopt);
}

// Codex's review and its latest position hold the same findings, and the engine writes the
// two files one after the other. A reading that falls between them, in either order, and the
// readings after it show the text once, as the review; a position of its own still shows.
TEST_F(ChatSyncTest, ACodexReviewShowsOnceWhateverReadingFallsBetweenItsTwoFiles)
{
    const QString findings = u("STATE: done\nVERDICT: FAIL\n- notes.txt: the note is wrong");
    const QString state = makeTempDir(u("chat-sync-engine"));
    const QString name = u("shop-0123456789ab");
    const QString instance = state + u("/instances/") + name + u("/");
    const auto write = [&](const QString& file, const QByteArray& content) {
        QDir().mkpath(QFileInfo(instance + file).path());
        writeFile(instance + file, content);
    };
    const QByteArray review = QJsonDocument(QJsonObject{{u("session_id"), u("s-1")}, {u("state"), u("done")},
                                                        {u("verdict"), u("FAIL")}, {u("findings"), findings},
                                                        {u("at"), u("2026-02-10 21:00:00")}})
                                  .toJson(QJsonDocument::Compact);
    const QByteArray position = findings.toUtf8() + "\n";
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> writes; // one reading after each
    };
    const std::vector<Case> cases{
        {"the position first", {{u("peer-codex.latest.md"), position}, {u("reports/review.json"), review}}},
        {"the review first", {{u("reports/review.json"), review}, {u("peer-codex.latest.md"), position}}},
    };
    for (const Case& c : cases) {
        orvane::test::removeTree(instance);
        write(u("project"), folder.toUtf8());
        write(u("claude-session-id"), "s-1\n");
        const Chat chat = f.boundChat(folder, std::nullopt, u("s-1"));
        for (const auto& [file, content] : c.writes) {
            write(file, content);
            for (int again = 0; again < 2; ++again) {
                auto read = InstanceReader(state, makeTempDir(u("chat-sync-home"))).instance(name, QString(), kNow);
                ASSERT_TRUE(read) << c.name;
                EngineEntries::postCodexReviews(f.store(), chat, *read);
            }
        }
        QStringList codex;
        for (const ConversationEntry& e : f.store().entriesInChat(chat.id))
            if (e.kind == ConversationEntry::Kind::Codex)
                codex << e.text;
        EXPECT_EQ(codex.join(u("\n----\n")).toStdString(), (u("## Codex review\n\n") + findings).toStdString()) << c.name;
    }

    // Codex's own view beside its review still shows.
    const Chat chat = f.boundChat(folder, std::nullopt, u("s-1"));
    write(u("peer-codex.latest.md"), "Another view.\n");
    auto read = InstanceReader(state, makeTempDir(u("chat-sync-home"))).instance(name, QString(), kNow);
    ASSERT_TRUE(read);
    EngineEntries::postCodexReviews(f.store(), chat, *read);
    int entries = 0;
    for (const ConversationEntry& e : f.store().entriesInChat(chat.id))
        entries += e.kind == ConversationEntry::Kind::Codex ? 1 : 0;
    EXPECT_EQ(entries, 2);
}

TEST(ChatSyncLoginPrompt, ClaudeCodesWordingOnly)
{
    struct Case {
        const char* text;
        bool login;
    };
    const std::vector<Case> cases{
        {"Invalid API key · Please run /login", true},
        {"  OAuth token has expired · Please run /login.\n", true},
        {"API Error · PLEASE RUN /LOGIN", true},
        {"Invalid API key - Please run /login", false},
        {"Invalid API key · Please run /login now", false},
        {"First line ·\nPlease run /login", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreflightRunner::isLoginPrompt(QString::fromUtf8(c.text)), c.login) << c.text;
    EXPECT_FALSE(PreflightRunner::isLoginPrompt(QString(121, QLatin1Char('x')) + QString::fromUtf8(" · please run /login")));
}

// The followers and the pass as the refresh runs them, over a real Claude Code transcript.
class ChatSyncTranscriptTest : public ChatSyncTest {
protected:
    const QString session = u("55604662-cf2a-4331-851a-ec234028f8ca");
    ChatFeeds::Feeds feeds;

    ~ChatSyncTranscriptTest() override { ChatFeeds::stopAll(feeds); }

    // Recorded real output, copied beside the tests.
    static QString fixture(const QString& name)
    {
        return qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/chat/sync/fixtures/") + name;
    }

    QString transcriptPath() const
    {
        const QString dir = WorkerActivity::transcriptFolder(folder);
        QDir().mkpath(dir);
        return QDir(dir).filePath(session + u(".jsonl"));
    }

    void refresh(const std::optional<QUuid>& shown = std::nullopt)
    {
        const Clock clock = [this] { return f.fixture.clockNow; };
        ChatFeeds::sync(feeds, ChatFeeds::wanted(f.store().chats(), f.model.snapshot(), shown), f.store(), clock);
        f.feeds = feeds;
        f.sync->sync();
    }

    void appendLines(const QList<QByteArray>& lines) const
    {
        QFile file(transcriptPath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        for (const QByteArray& line : lines)
            file.write(line + '\n');
    }

    QByteArray promptLine(const char* uuid, const char* time, const char* text) const
    {
        return QStringLiteral(R"({"parentUuid":null,"isSidechain":false,"userType":"external","cwd":"%1","sessionId":"%2","version":"2.1.38","type":"user","message":{"role":"user","content":"%3"},"uuid":"%4","timestamp":"%5"})")
            .arg(folder, session, QString::fromUtf8(text), QString::fromUtf8(uuid), QString::fromUtf8(time))
            .toUtf8();
    }

    // Claude Code's own answer when the request fails: a synthetic assistant message.
    QByteArray answerLine(const char* uuid, const char* time, const char* text, bool apiError) const
    {
        return QStringLiteral(R"({"parentUuid":null,"isSidechain":false,"userType":"external","cwd":"%1","sessionId":"%2","version":"2.1.38","type":"assistant","message":{"id":"msg_%4","model":"%6","type":"message","role":"assistant","content":[{"type":"text","text":"%3"}],"stop_reason":%7,"stop_sequence":null,"usage":{"input_tokens":0,"output_tokens":0}},%8"uuid":"%4","timestamp":"%5"})")
            .arg(folder, session, QString::fromUtf8(text), QString::fromUtf8(uuid), QString::fromUtf8(time),
                 apiError ? u("<synthetic>") : u("claude-opus-4-6"), apiError ? u("\"stop_sequence\"") : u("null"),
                 apiError ? u("\"isApiErrorMessage\":true,") : QString())
            .toUtf8();
    }

    // The line Claude Code writes once an answer is over.
    QByteArray closingLine(const char* uuid, const char* time) const
    {
        return QStringLiteral(R"({"parentUuid":null,"isSidechain":false,"type":"system","subtype":"turn_duration","durationMs":5100,"isMeta":false,"userType":"external","cwd":"%1","sessionId":"%2","version":"2.1.353","uuid":"%3","timestamp":"%4"})")
            .arg(folder, session, QString::fromUtf8(uuid), QString::fromUtf8(time))
            .toUtf8();
    }

    [[nodiscard]] std::vector<ConversationEntry> answers(const QUuid& chatID) const
    {
        std::vector<ConversationEntry> list;
        for (const ConversationEntry& e : f.store().entriesInChat(chatID))
            if (e.kind == ConversationEntry::Kind::Foreman)
                list.push_back(e);
        return list;
    }
};

TEST_F(ChatSyncTranscriptTest, ALiveChatFollowsItsTranscriptAndALoginPromptHoldsTheMessage)
{
    ASSERT_TRUE(QFile::copy(fixture(u("short.jsonl")), transcriptPath()));
    const Chat chat = f.boundChat(folder, u("run-1"), session);
    const ConversationEntry first = f.userMessage(chat, u("mix phx.server doesnt seem to start"), 200, Delivery::Queued);
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), session)});
    refresh();
    ASSERT_EQ(feeds.size(), 1);
    // Delivered once the follower has read the prompt.
    ASSERT_TRUE(waitFor("the prompt read", [&] {
        refresh();
        return f.mark(first.id) == std::nullopt;
    }));
    EXPECT_EQ(f.eventsContaining(chat.id, u("reached the agent")), 1);
    ASSERT_TRUE(waitFor("the recorded answer", [&] { return !answers(chat.id).empty(); }));
    EXPECT_TRUE(answers(chat.id).front().text.contains(u("Let me check the project structure")));

    const std::shared_ptr<ChatTranscriptFeed> follower = feeds.value(chat.id);
    refresh();
    EXPECT_EQ(feeds.value(chat.id), follower) << "the same transcript keeps its follower";

    // The sign-in ran out: Claude Code answers the next message with its login prompt, as a
    // message of its own in the answer's place, which the reading keeps as the answer's
    // failure, not its text.
    const ConversationEntry asked = f.userMessage(chat, u("try again"), 100, std::nullopt);
    appendLines({promptLine("a0000000-0000-4000-8000-000000000001", "2026-02-10T21:20:00.000Z", "try again"),
                 answerLine("a0000000-0000-4000-8000-000000000002", "2026-02-10T21:20:01.000Z",
                            "Invalid API key · Please run /login", true)});
    ASSERT_TRUE(waitFor("the login prompt", [&] { return answers(chat.id).size() == 2; }));
    refresh();
    refresh();
    const ConversationEntry prompt = answers(chat.id).back();
    EXPECT_EQ(prompt.hiddenNotice, true);
    EXPECT_EQ(f.mark(asked.id), Delivery::Failed);
    ASSERT_EQ(f.posted.size(), 1u) << "the prompt is handled once";
    EXPECT_EQ(f.posted[0].mode, 2);
    EXPECT_EQ(f.posted[0].entryID, asked.id);
    EXPECT_EQ(f.holds.signInBlocked().value(chat.id), (SignInBlock{prompt.id, asked.id}));
    EXPECT_TRUE(f.model.chatErrors().contains(chat.id));

    appendLines({promptLine("a0000000-0000-4000-8000-000000000003", "2026-02-10T21:30:00.000Z", "signed in, go on"),
                 answerLine("a0000000-0000-4000-8000-000000000004", "2026-02-10T21:30:02.000Z", "Starting the server now.",
                            false)});
    ASSERT_TRUE(waitFor("the real answer", [&] { return answers(chat.id).size() == 3; }));
    refresh();
    EXPECT_FALSE(f.holds.signInBlocked().contains(chat.id));
    EXPECT_FALSE(f.model.chatErrors().contains(chat.id));
}

TEST_F(ChatSyncTranscriptTest, ARefusedApiKeyIsNoExpiredSignInAndItsHeldMessageStaysFailed)
{
    const QString key = u("sk-ant-test-refused-0123456789");
    qputenv("ANTHROPIC_API_KEY", key.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("ANTHROPIC_API_KEY"); });
    // As Claude Code leaves it once its question about the key was answered No.
    writeFile(ClaudeCodeConfig::personalFile(),
              R"({"hasCompletedOnboarding":true,"customApiKeyResponses":{"approved":[],"rejected":[")"
                  + ClaudeCodeConfig::apiKeyTail(key)->toUtf8() + R"("]}})");
    const Chat chat = f.boundChat(folder, u("run-1"), session);
    // The relay saw the prompt in the transcript: a confirmed delivery.
    const ConversationEntry asked = f.userMessage(chat, u("hello"), 30, std::nullopt);
    f.state.confirmDelivery(chat.id, asked.id);
    appendLines({promptLine("b0000000-0000-4000-8000-000000000001", "2026-02-10T21:20:00.000Z", "hello"),
                 answerLine("b0000000-0000-4000-8000-000000000002", "2026-02-10T21:20:01.000Z",
                            "Not logged in · Please run /login", true)});
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), session)});
    refresh();
    ASSERT_TRUE(waitFor("the login prompt", [&] { return answers(chat.id).size() == 1; }));
    for (int i = 0; i < 3; ++i)
        refresh();

    const std::optional<SignInBlock> block = f.holds.signInBlocked(chat.id);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->cause, SignInBlock::Cause::KeyRefused);
    EXPECT_EQ(block->askedEntryID, asked.id);
    ASSERT_EQ(f.posted.size(), 1u);
    EXPECT_EQ(f.posted[0].text, uiText("Claude Code was told not to use the API key in its environment, so this was "
                                       "never answered. Let it use the key and send it again."));
    EXPECT_EQ(f.mark(asked.id), Delivery::Failed) << "the delivery check keeps the mark the notice asks to send again";
}

// An answer that ends just before its session does is no cut: not while the chat's follower
// is still behind its transcript (the chat on screen), nor once the run has stopped following
// the session with the answer's last lines unread.
TEST_F(ChatSyncTranscriptTest, AnAnswerStillUnreadWhenItsSessionEndsIsNoCut)
{
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen ? "on screen" : "not on screen");
        folder = makeTempDir(u("chat-sync-unread"));
        const Chat chat = f.boundChat(folder, u("run-1"), session);
        const std::optional<QUuid> shown = onScreen ? std::optional(chat.id) : std::nullopt;
        const ConversationEntry asked = f.userMessage(chat, u("a long answer please"), 20, std::nullopt);
        appendLines({promptLine("c0000000-0000-4000-8000-000000000001", "2026-02-10T21:40:00.000Z",
                                "a long answer please")});
        SupervisorInstance instance = SyncFixture::instanceIn(folder, u("run-1"), session);
        f.showSnapshot({instance});
        refresh(shown);
        ASSERT_TRUE(waitFor("the prompt read", [&] {
            const auto feed = feeds.value(chat.id);
            return feed && feed->heardMessages(f.store()).has_value();
        }));

        // The answer ends, and its session with it, between two reads of the follower.
        appendLines({answerLine("c0000000-0000-4000-8000-000000000002", "2026-02-10T21:40:05.000Z",
                                "Here it is, in full.", false),
                     closingLine("c0000000-0000-4000-8000-000000000003", "2026-02-10T21:40:05.100Z")});
        instance.watchdogAlive = false;
        f.showSnapshot({instance});
        const std::size_t before = f.posted.size();
        refresh(shown);
        EXPECT_EQ(f.mark(asked.id), std::nullopt) << "not judged before the answer's end is read";
        ASSERT_TRUE(waitFor("the end of the answer read", [&] {
            refresh(shown);
            const std::vector<ConversationEntry> said = answers(chat.id);
            return std::any_of(said.begin(), said.end(), [](const ConversationEntry& e) { return e.turnFinished == true; });
        }));
        refresh(shown);
        EXPECT_EQ(f.mark(asked.id), std::nullopt);
        EXPECT_EQ(f.posted.size(), before) << "no cut told";
        ChatFeeds::stopAll(feeds);
        f.feeds.clear();
    }
}

TEST_F(ChatSyncTranscriptTest, TheChatOnScreenIsFollowedWhileItShows)
{
    ASSERT_TRUE(QFile::copy(fixture(u("short.jsonl")), transcriptPath()));
    const Chat chat = f.boundChat(folder, u("run-1"), session);
    f.showSnapshot({SyncFixture::instanceIn(folder, u("run-1"), session, false)});
    refresh();
    EXPECT_TRUE(feeds.isEmpty()) << "not live and not on screen";
    refresh(chat.id);
    ASSERT_TRUE(feeds.contains(chat.id));
    ASSERT_TRUE(waitFor("the recorded answer", [&] { return !answers(chat.id).empty(); }));
    refresh();
    EXPECT_TRUE(feeds.isEmpty()) << "the user moved to another chat";

    // The engine resumed into another session: the follower moves to its transcript.
    SupervisorInstance resumed = SyncFixture::instanceIn(folder, u("run-1"), u("resumed-session"));
    f.showSnapshot({resumed});
    refresh();
    ASSERT_TRUE(feeds.contains(chat.id));
    EXPECT_EQ(feeds.value(chat.id)->sessionID(), u("resumed-session"));
}

} // namespace
} // namespace orvane::test
