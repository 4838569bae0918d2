// What a chat shows of the engine's notes about work that waits or goes on in a reduced way,
// read from the fixtures the engine's own test holds its files to (tests/fixtures/engine):
// the work being prepared while Claude Code reads in Codex's place, the note of a reduced run,
// messages in line while the worker waits for the network, and messages an older engine holds.

#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "core/CoreTestSupport.h"
#include "engine/files/InstanceReader.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/TimeWords.h"
#include "support/EngineFixtures.h"

#include "../../engine/FakeProcess.h"

#include <QDir>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A chat bound to the instance the engine's files describe, as the snapshot reads it.
struct NotesChat {
    // The members are initialised in the order they are declared: model comes from base, and texts
    // takes both model and words. Moving one above what it uses would read it before it exists.
    ModelFixture base{QStringLiteral("engine-notes")};
    AppModel* model = base.model ? base.model.get() : &base.open();
    // Locale, time zone and clock are all fixed, so that the texts compared below do not depend on
    // the machine or the hour.
    TimeWords words{QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc(), [] { return kNow; }};
    PhaseTexts texts{*model, &words};
    QString state = makeTempDir(QStringLiteral("engine-notes-state"));
    QString folder = makeTempDir(QStringLiteral("engine-notes-folder"));
    QUuid chatID;

    // FILES: name and content in the instance folder.
    void bind(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        // The last part of this path is the slug given to the reader below; the two have to stay
        // the same.
        const QString instance = state + QStringLiteral("/instances/notes-000000000000/");
        QDir().mkpath(instance);
        writeFile(instance + QStringLiteral("project"), folder.toUtf8());
        // The same id goes into the chat's binding further down, together with the folder. The
        // chat finds this instance through the two of them.
        writeFile(instance + QStringLiteral("claude-session-id"), "s1");
        for (const auto& [name, content] : files) {
            // Names may contain a subfolder, as pending/ does, and it has to exist before the file
            // is written.
            QDir().mkpath(QFileInfo(instance + name).path());
            writeFile(instance + name, content);
        }
        auto read = InstanceReader(state, makeTempDir(QStringLiteral("engine-notes-home"))).instance(QStringLiteral("notes-000000000000"), QString(), kNow);
        // A failed ASSERT returns from bind() only, which is also why bind() returns void; the
        // test that called it goes on.
        ASSERT_TRUE(read);
        // No watchdog runs for these files, so the live state is set by hand. With a dead one the
        // phases would be judged by other rules than those the tests are about.
        read->watchdogAlive = true;
        read->startedAt = kNow.addSecs(-3600);
        const Product product = model->products().createProduct(QStringLiteral("Shop"), {}, {});
        chatID = model->conversations().createChat(product.id).id;
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.claudeSessionID = QStringLiteral("s1");
        binding.startedAt = kNow;
        model->conversations().setSession(binding, chatID);
        SupervisorSnapshot snapshot;
        snapshot.instances = {*read};
        model->setSnapshot(snapshot);
    }
    DirectChatPhase phase() const { return ChatPhase(*model).directChatPhase(chatID); }
};

// A pipeline's checks after the worker's turn keep the chat busy, named as the checking they
// are, with the marks the engine's test sees its checks step write.
TEST(EngineNotesPhase, APipelinesChecksKeepTheChatBusyWhileTheyRun)
{
    NotesChat f;
    // The two empty files count by being there. The stage text names the checking, and
    // review-active is needed beside it, since a verifying stage counts only while a review is
    // active.
    f.bind({{QStringLiteral("review-active"), QByteArray()},
            {QStringLiteral("review-stage"), engineFixture("review-stage.checks")},
            {QStringLiteral("pipeline-gate"), QByteArray()}});
    const DirectChatPhase phase = f.phase();
    EXPECT_EQ(phase.kind, DirectChatPhase::Kind::Verifying);
    EXPECT_EQ(f.texts.phaseTitle(phase), QStringLiteral("Checking…"));
    EXPECT_TRUE(ChatPhase(*f.model).isChatBusy(f.chatID));
}

TEST(EngineNotesPhase, ClaudeReadingInCodexsPlaceShowsWhileTheWorkIsPrepared)
{
    NotesChat f;
    // The preparation file below carries the pid of this process. It is kept in a local variable
    // so that it is still running when bind() reads the files.
    const FakeProcess pipeline(QStringLiteral("/engine/bin/pipeline.sh begin notes"));
    // The running note refers to Claude's partial review by its full path. The path lies in this
    // test's temporary state folder, so it has to be put into the fixture at run time, and the
    // file itself is written first.
    const QString partial = f.state + QStringLiteral("/runs/run-1/codex/review.claude.md");
    QDir().mkpath(QFileInfo(partial).path());
    writeFile(partial, "STATE: done\n");
    f.bind({{QStringLiteral("pipeline-active.json"), engineFixtureWith("pipeline-active.json", "pid", double(pipeline.pid()))},
            {QStringLiteral("peer-claude.running"), engineFixtureWith("peer-claude.running", "partial", partial)},
            {QStringLiteral("peer-codex.unavailable"), "Codex is signed out.\n"}});
    const DirectChatPhase phase = f.phase();
    // The reading details belong to the Preparing phase, so the test stops here if it is another
    // one.
    ASSERT_EQ(phase.kind, DirectChatPhase::Kind::Preparing);
    const QDateTime since = QDateTime::fromSecsSinceEpoch(1798707600, Qt::UTC);
    // The two readers are reported separately: Claude has a start and is not out, Codex has no
    // start and is out.
    EXPECT_EQ(phase.reading.claudeSince, since);
    EXPECT_FALSE(phase.reading.codexSince);
    EXPECT_TRUE(phase.reading.codexOut);
    EXPECT_FALSE(phase.reading.claudeOut);
    // The time is worded by the same sinceText the title uses, so the test fixes the sentence
    // around it and not the form of the time.
    const QString line = QStringLiteral("Claude is reading this · %1 — Codex is not taking part").arg(f.texts.sinceText(since));
    EXPECT_EQ(f.texts.phaseTitle(phase), line);
    // The hint in the composer has to repeat the title word for word, reading time included.
    EXPECT_EQ(f.texts.composerHint(f.chatID), line);
    EXPECT_TRUE(ChatPhase(*f.model).isChatBusy(f.chatID));
}

TEST(EngineNotesPhase, ClaudeCodeThatCouldNotReadIsOutOfThePreparation)
{
    NotesChat f;
    const FakeProcess pipeline(QStringLiteral("/engine/bin/pipeline.sh begin notes"));
    // The preparation is the same as in the test above, but Claude's note now says unavailable
    // instead of running, so claudeOut is set and there is no start time.
    f.bind({{QStringLiteral("pipeline-active.json"), engineFixtureWith("pipeline-active.json", "pid", double(pipeline.pid()))},
            {QStringLiteral("peer-claude.unavailable"), engineFixture("peer-claude.unavailable")}});
    const DirectChatPhase phase = f.phase();
    ASSERT_EQ(phase.kind, DirectChatPhase::Kind::Preparing);
    EXPECT_TRUE(phase.reading.claudeOut);
    EXPECT_FALSE(phase.reading.claudeSince);
    EXPECT_EQ(f.texts.chatStatusNote(f.chatID), QStringLiteral("Claude Code could not do it either."));
}

TEST(EngineNotesPhase, AReducedRunIsTheChatsStatusNote)
{
    NotesChat f;
    f.bind({{QStringLiteral("degraded.md"), engineFixture("degraded.md")}});
    EXPECT_EQ(f.texts.chatStatusNote(f.chatID), QStringLiteral("Claude Code reviewed this work in Codex's place."));
    // A second chat without any notes, to show that the status note above comes from degraded.md
    // and is not there by default.
    NotesChat plain;
    plain.bind({});
    EXPECT_EQ(plain.texts.chatStatusNote(plain.chatID), std::nullopt);
}

TEST(EngineNotesPhase, SettingsLeftOutOfClaudeCodeAreTheChatsStatusNoteBeforeAnyOther)
{
    NotesChat f;
    // The last two files each produce a status note when they stand alone, as the tests above
    // show. With all three present, only the order of precedence can explain which text appears.
    f.bind({{QStringLiteral("claude-sources.md"), engineFixture("claude-sources.md")},
            {QStringLiteral("degraded.md"), engineFixture("degraded.md")},
            {QStringLiteral("peer-claude.unavailable"), engineFixture("peer-claude.unavailable")}});
    const std::optional<QString> note = f.texts.chatStatusNote(f.chatID);
    // The note is optional, so its presence is settled before it is dereferenced.
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->startsWith(QStringLiteral("Claude Code started without the project's own settings"))) << note->toStdString();
    EXPECT_TRUE(note->contains(QStringLiteral(".claude/settings.json"))) << note->toStdString();
}

TEST(EngineNotesPhase, MessagesWaitingForTheNetworkAreInLine)
{
    NotesChat f;
    // Two things make up this state: the reason for the wait and a message in line. The message's
    // file name joins its queued_at with nine more digits, here zeros, and its message_id.
    f.bind({{QStringLiteral("queue-wait.json"), engineFixture("queue-wait.json")},
            {QStringLiteral("pending/1798707600000000000-6F9619FF-8B86-D011-B42D-00C04FC964FF.json"),
             R"({"message_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"and the tests","queued_at":1798707600})"}});
    const DirectChatPhase phase = f.phase();
    EXPECT_EQ(phase.kind, DirectChatPhase::Kind::Queued);
    EXPECT_EQ(f.texts.phaseTitle(phase), QStringLiteral("In line — the current answer has to finish first"));
}

// Messages held by an engine older than the one the application ships want the user: the
// engine must be reinstalled.
TEST(EngineNotesPhase, MessagesHeldByAnOlderEngineAskForItsReinstallation)
{
    NotesChat f;
    // The waiting message is the same as in the test above. Only the wait file differs, and it
    // turns Queued, which is busy, into EngineMismatch, which asks for attention.
    f.bind({{QStringLiteral("queue-wait.json"), engineFixture("queue-wait-engine-mismatch.json")},
            {QStringLiteral("pending/1798707600000000000-6F9619FF-8B86-D011-B42D-00C04FC964FF.json"),
             R"({"message_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","text":"and the tests","queued_at":1798707600})"}});
    const DirectChatPhase phase = f.phase();
    EXPECT_EQ(phase.kind, DirectChatPhase::Kind::EngineMismatch);
    EXPECT_TRUE(phase.wantsAttention());
    EXPECT_EQ(f.texts.phaseTitle(phase),
              QStringLiteral("The installed engine is older than this app — reinstall it in Settings"));
}

} // namespace
} // namespace orvane::test
