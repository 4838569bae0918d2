// The project settings a chat's Claude Code was started without: the card that says so under
// the conversation, idle or working, and its button that takes them through the engine.

#include "ConversationTestSupport.h"
#include "chat/ChatState.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/outcome/LeftOutSettings.h"
#include "chat/views/conversation/LeftOutSettingsRow.h"
#include "core/CoreTestSupport.h"
#include "engine/files/InstanceReader.h"
#include "engine/process/CommandResult.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/EngineCopy.h"
#include "support/EngineFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Names the folder under instances/ and is also the id given to InstanceReader and to the engine's
// script, so all of them mean the same instance.
const QString kInstance = QStringLiteral("shop-000000000000");

// A chat bound to an instance of the engine's state folder, as the snapshot reads it; the
// chat is idle (no worker status, nothing in line).
struct SourcesChat {
    // The order of these members matters: model comes from base, and instance is put together from
    // stateDir. All of them are ready before the constructor body writes its files.
    ModelFixture base{QStringLiteral("left-out-settings")};
    AppModel& model = base.open();
    ChatState state;
    QString stateDir = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    // Symbolic links are resolved here, because tests later compare this path with the folder the
    // card reports and with the path in the engine's error text. The folder must exist already,
    // since canonicalFilePath gives an empty string for a missing one.
    QString folder = QFileInfo(makeTempDir(QStringLiteral("left-out-project"))).canonicalFilePath();
    QString instance = stateDir + QStringLiteral("/instances/") + kInstance;
    QUuid chatID;

    SourcesChat()
    {
        QDir().mkpath(instance);
        writeFile(instance + QStringLiteral("/project"), folder.toUtf8());
        // The session id and the folder written here are the same values as in the binding below;
        // the chat and the instance have these two in common.
        writeFile(instance + QStringLiteral("/claude-session-id"), "s1");
        const Product product = model.products().createProduct(QStringLiteral("Shop"), {}, {});
        chatID = model.conversations().createChat(product.id).id;
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.claudeSessionID = QStringLiteral("s1");
        binding.startedAt = kNow;
        model.conversations().setSession(binding, chatID);
    }
    // Each SourcesChat uses the same instance name, so a note left behind in the same state folder
    // would show up in the next test.
    ~SourcesChat() { orvane::test::removeTree(instance); }

    // The instance as the snapshot reads it from the state folder now.
    void read()
    {
        // The home folder is a new temporary one on each read, so nothing from the user's own home
        // gets in.
        auto read = InstanceReader(stateDir, makeTempDir(QStringLiteral("left-out-home"))).instance(kInstance, QString(), kNow);
        // A failed ASSERT leaves only this helper, not the test that called it, and the model then
        // keeps its earlier snapshot.
        ASSERT_TRUE(read);
        // No real worker runs here, so the instance is made to look alive and started an hour
        // before kNow.
        read->watchdogAlive = true;
        read->startedAt = kNow.addSecs(-3600);
        SupervisorSnapshot snapshot;
        snapshot.instances = {*read};
        // The snapshot is replaced as a whole. The row is brought up to date separately, with
        // setChat() or refresh().
        model.setSnapshot(snapshot);
    }
    void note(const QByteArray& text)
    {
        // The file is written before the read, so the model's snapshot already holds the new note
        // when this returns.
        writeFile(instance + QStringLiteral("/claude-sources.md"), text);
        read();
    }
};

TEST(LeftOutSettings, TheFilesOfTheEnginesNote)
{
    struct Case {
        const char* note;
        QStringList files;
    };
    // The first note lists its files in parentheses. The list does not end at the bracket that
    // closes "(gone)", and its last entry keeps the count as "and 3 more". The notes about a Codex
    // turn name the files between "changed" and ", and nothing", so the comma inside the list
    // separates two files while the one before "and nothing" ends it.
    const std::vector<Case> cases{
        {"Claude Code started without the project's own settings, skills and tool servers: what it would load is not "
         "what you took (.claude/skills/tidy/SKILL.md, scripts/hello.sh (gone), and 3 more), and nothing a confined "
         "agent may have written runs before you have looked at it. To take them as they are now: bash x take y.",
         {".claude/skills/tidy/SKILL.md", "scripts/hello.sh (gone)", "and 3 more"}},
        // Left out while a Codex turn works there: nothing to name.
        {"Claude Code started without the project's own settings, skills and tool servers: a Codex turn was at work "
         "in /home/me/app, and nothing a confined agent may have written runs before you have looked at it.",
         {}},
        // An older engine's words.
        {"Claude Code started without the project's own settings and tool servers: a Codex turn changed "
         ".claude/settings.local.json, .mcp.json, and nothing a confined agent wrote runs before you have looked at it.",
         {".claude/settings.local.json", ".mcp.json"}},
        {"… a Codex turn changed .claude/settings.json, and nothing …", {".claude/settings.json"}},
        // Worded otherwise: the project files it names.
        {"Left out: .mcp.json and .claude/settings.json", {".claude/settings.json", ".mcp.json"}},
        {"Claude Code started without the project's own settings.", {}},
    };
    // With the note worded otherwise the result does not follow the text: .mcp.json is named first
    // there, yet .claude/settings.json leads the list. An empty list is a normal answer for a note
    // that names no file.
    for (const Case& c : cases)
        EXPECT_EQ(LeftOutSettings::filesNamed(QString::fromUtf8(c.note)), c.files) << c.note;
}

TEST(LeftOutSettings, ATakeThatFailedSaysWhy)
{
    // Launched, ended by exiting and exit code 0 together give no problem, which is nullopt.
    CommandResult done;
    done.launched = true;
    done.exitCode = 0;
    done.endedBy = CommandEnd::exited();
    EXPECT_EQ(LeftOutSettings::takeProblem(done), std::nullopt);
    // Differs from the good result only in its exit code and error text, so the words after the
    // prefix come from stderr.
    CommandResult bad = done;
    bad.exitCode = 2;
    bad.stderr = QStringLiteral("claude-sources.sh: /gone is not a folder");
    EXPECT_EQ(LeftOutSettings::takeProblem(bad), QStringLiteral("Could not take the changes: claude-sources.sh: /gone is not a folder"));
    // Nothing but stderr is set here, as for a command that never ran. The message is built the
    // same way, and no exit code appears in it.
    CommandResult missing;
    missing.stderr = QStringLiteral("engine not found");
    EXPECT_EQ(LeftOutSettings::takeProblem(missing), QStringLiteral("Could not take the changes: engine not found"));
}

// The row is given the model and the operations by reference, so it is declared last: it is built
// after them and destroyed before them.
class LeftOutSettingsRowTest : public ::testing::Test {
protected:
    SourcesChat m_chat;
    ScriptedOperations m_operations;
    LeftOutSettingsRow m_row{m_chat.model, m_operations};
};

TEST_F(LeftOutSettingsRowTest, AnIdleChatWithTheNoteShowsTheCardAndOneWithoutShowsNone)
{
    // The instance is in the snapshot but has no note yet, so the row hides and asks for no
    // height, leaving no gap in a layout.
    m_chat.read();
    m_row.setChat(m_chat.chatID);
    EXPECT_TRUE(m_row.isHidden());
    EXPECT_TRUE(m_row.texts().isEmpty());
    EXPECT_EQ(m_row.heightForWidth(500), 0);

    m_chat.note(engineFixture("claude-sources.md"));
    // The note is already in the model's snapshot; this call makes the row look at it again for
    // the same chat.
    m_row.refresh();
    EXPECT_FALSE(m_row.isHidden());
    EXPECT_EQ(m_row.texts(),
              (QStringList{"A Codex turn changed the project's Claude Code settings", ".claude/settings.json",
                           "Claude Code in this chat runs without them until you take them. What they name runs as "
                           "you, so look at them first.",
                           "Take the changes"}));
    // Laid out at the height it asks for at a column's width, no line is cut.
    for (const int width : {900, 420}) {
        // The height follows from the width through heightForWidth, so it has to be asked again
        // for each width. At 420 the texts wrap into more lines than at 900 or as many.
        m_row.resize(width, m_row.heightForWidth(width));
        m_row.show();
        // Lets the pending show and layout events run, since the labels have their final sizes
        // only afterwards.
        QCoreApplication::processEvents();
        for (const QLabel* label : m_row.findChildren<QLabel*>()) {
            // Only visible labels that wrap have a height that depends on their width.
            if (label->isVisible() && label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << width << " " << label->text().toStdString();
        }
    }
    // Stops the test here when no card is shown, because the next line reads through the result.
    ASSERT_TRUE(m_row.shown());
    EXPECT_EQ(m_row.shown()->folder, m_chat.folder);

    // Another chat, and none: nothing shows.
    const Chat other = m_chat.model.conversations().createChat(m_chat.model.products().products().front().id);
    // The new chat has no session binding, so the instance with the note, which is still in the
    // snapshot, does not belong to it.
    m_row.setChat(other.id);
    EXPECT_TRUE(m_row.isHidden());
    m_row.setChat(std::nullopt);
    EXPECT_TRUE(m_row.isHidden());
}

TEST_F(LeftOutSettingsRowTest, ThePressTakesTheFolderOnceAndAFailureStays)
{
    m_chat.note(engineFixture("claude-sources.md"));
    m_row.setChat(m_chat.chatID);
    QAbstractButton* take = m_row.takeButton();
    QTest::mouseClick(take, Qt::LeftButton);
    // The first press disables the button until an answer comes, so this click does nothing and a
    // single call is recorded.
    QTest::mouseClick(take, Qt::LeftButton);
    EXPECT_EQ(m_operations.calls, QStringList{QStringLiteral("take ") + m_chat.folder});
    EXPECT_FALSE(take->isEnabled());
    EXPECT_EQ(take->text(), QStringLiteral("Taking the changes…"));

    // ScriptedOperations holds the answer back until this call, which is why the waiting state
    // could be checked above.
    m_operations.answer(QStringLiteral("Could not take the changes: the record could not be written"));
    EXPECT_FALSE(m_row.isHidden());
    EXPECT_TRUE(m_row.texts().contains(QStringLiteral("Could not take the changes: the record could not be written")));
    // After a failure the button works again under its first text, so the user can retry from the
    // same card.
    EXPECT_TRUE(take->isEnabled());
    EXPECT_EQ(take->text(), QStringLiteral("Take the changes"));

    // Again, and it goes through: the card goes before the engine's note is read again.
    QTest::mouseClick(take, Qt::LeftButton);
    // The old error goes at the press itself, before the second attempt has an answer.
    EXPECT_FALSE(m_row.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Could not")));
    // An answer without a problem means the take succeeded.
    m_operations.answer(std::nullopt);
    EXPECT_TRUE(m_row.isHidden());
    // The snapshot still holds the old note at this point. The row has to remember that it was
    // taken, or this refresh would bring the card back.
    m_row.refresh();
    EXPECT_TRUE(m_row.isHidden());
    // The refused press and the one that went through; the refreshes add no call.
    EXPECT_EQ(m_operations.calls.size(), 2);

    // The note gone, a later one shows again, even in the same words.
    QFile::remove(m_chat.instance + QStringLiteral("/claude-sources.md"));
    // The row has to see the instance once without a note. That ends its memory of the taken one,
    // so an identical note counts as new afterwards.
    m_chat.read();
    m_row.refresh();
    EXPECT_TRUE(m_row.isHidden());
    m_chat.note(engineFixture("claude-sources.md"));
    m_row.refresh();
    EXPECT_FALSE(m_row.isHidden());
}

// The engine's own script, through the model's conversation operations.
class LeftOutSettingsEngineTest : public ::testing::Test {
protected:
    // Runs a function of the engine's lib/claude-sources.sh; its standard output.
    QString engine(const QString& call, const QStringList& values = {})
    {
        QProcess bash;
        // With "bash -c" the first argument after the script becomes $0, here "_", and the engine
        // folder becomes $1. The shift removes that folder, so the call sees its own values from
        // $1 on: for nextStart(), $1 is the instance and $2 the project folder. Passing them as
        // arguments keeps spaces and quotes in a path from being read as shell code.
        bash.start(QStringLiteral("bash"),
                   QStringList{QStringLiteral("-c"),
                               QStringLiteral("ENGINE_DIR=\"$1\"; shift; source \"$ENGINE_DIR/lib/engine-common.sh\"; "
                                              "source \"$ENGINE_DIR/lib/claude-sources.sh\"; ") + call,
                               QStringLiteral("_"), EngineCopy::folder()} + values);
        // EXPECT is used because ASSERT needs a function that returns void. After a failure the
        // caller still gets whatever was printed.
        EXPECT_TRUE(bash.waitForFinished(120'000)) << call.toStdString();
        EXPECT_EQ(bash.exitCode(), 0) << call.toStdString() << bash.readAllStandardError().toStdString();
        return QString::fromUtf8(bash.readAllStandardOutput());
    }
    // The Claude Code command line the engine writes for the chat's next start.
    QString nextStart()
    {
        // The engine writes the command into the instance's folder instead of printing it, so the
        // file is read back below.
        engine(QStringLiteral("worker_command_write \"$1\" \"$2\" claude --settings=x"), {kInstance, m_chat.folder});
        // The arguments in the file are separated by NUL characters; spaces in their place let the
        // tests search it as one line of text.
        return QString::fromUtf8(readFile(m_chat.instance + QStringLiteral("/worker-command"))).replace(QChar(0), QChar(' '));
    }

    // Comes first, so it exists before SourcesChat reads the state folder from the environment,
    // and it is destroyed last.
    EngineLink m_engine;
    SourcesChat m_chat;
    // These are the model's real operations, so a press on the row starts the engine's script and
    // the answer arrives later. The row below refers to this object and must stay declared after
    // it.
    std::unique_ptr<ConversationOperations> m_operations =
        ConversationOperations::ofModel(m_chat.model, m_chat.state, std::make_unique<ConversationOperationNeighbours>());
    LeftOutSettingsRow m_row{m_chat.model, *m_operations};
};

TEST_F(LeftOutSettingsEngineTest, TakingThemGivesTheNextStartTheProjectsSettings)
{
    // A Codex turn changes the project's settings; the engine writes the chat's start and note.
    QDir(m_chat.folder).mkpath(QStringLiteral(".claude"));
    writeFile(m_chat.folder + QStringLiteral("/.claude/settings.json"), "{}\n");
    // The order of these steps matters. The engine is called while the file holds "{}", then the
    // file gets a hook, and only then is the engine asked to settle, so there is a change for it
    // to find.
    engine(QStringLiteral("claude_sources_note \"$1\""), {m_chat.folder});
    writeFile(m_chat.folder + QStringLiteral("/.claude/settings.json"), R"({"hooks":{"SessionStart":[]}})");
    engine(QStringLiteral("claude_sources_settle \"$1\""), {m_chat.folder});
    // Shows the starting state: until the changes are taken, the next start is limited to the
    // user's settings.
    ASSERT_TRUE(nextStart().contains(QStringLiteral("--setting-sources user")));
    m_chat.read();
    m_row.setChat(m_chat.chatID);
    ASSERT_FALSE(m_row.isHidden());
    EXPECT_TRUE(m_row.texts().contains(QStringLiteral(".claude/settings.json")));

    QTest::mouseClick(m_row.takeButton(), Qt::LeftButton);
    // The row hides once the operation has answered, so this also waits for the script to finish.
    ASSERT_TRUE(waitFor("the take to go through", [&] { return m_row.isHidden(); }));
    // The take removes the note from the disk as well, not just the card from the view.
    EXPECT_FALSE(QFileInfo::exists(m_chat.instance + QStringLiteral("/claude-sources.md")));
    EXPECT_EQ(engine(QStringLiteral("claude_sources changed \"$1\""), {m_chat.folder}), QString());
    const QString start = nextStart();
    // The whole option must be gone, not just its value. The search cannot match "--settings=x" by
    // mistake, because the two differ right after "--setting".
    EXPECT_FALSE(start.contains(QStringLiteral("--setting-sources"))) << start.toStdString();
    // The caller's own argument must come through the rewritten command unchanged.
    EXPECT_TRUE(start.contains(QStringLiteral("--settings=x"))) << start.toStdString();
    // The snapshot is read anew, so the card now stays hidden because the note file is gone, not
    // merely because the row remembers the press.
    m_chat.read();
    m_row.refresh();
    EXPECT_TRUE(m_row.isHidden());
}

TEST_F(LeftOutSettingsEngineTest, AFailedTakeSaysSoAndKeepsTheCard)
{
    m_chat.note(engineFixture("claude-sources.md"));
    m_row.setChat(m_chat.chatID);
    ASSERT_FALSE(m_row.isHidden());
    // The project folder is gone: the engine refuses the take.
    orvane::test::removeTree(m_chat.folder);
    QTest::mouseClick(m_row.takeButton(), Qt::LeftButton);
    // The press disables the button, so seeing it enabled again means that the answer has come.
    ASSERT_TRUE(waitFor("the refusal", [&] { return m_row.takeButton()->isEnabled(); }));
    EXPECT_FALSE(m_row.isHidden());
    const QString shown = m_row.texts().join(QLatin1Char('\n'));
    // The script's own error text reaches the card behind the fixed prefix, with the path of the
    // folder it refused.
    EXPECT_TRUE(shown.contains(QStringLiteral("Could not take the changes: claude-sources.sh: ") + m_chat.folder
                               + QStringLiteral(" is not a folder")))
        << shown.toStdString();
    // A refused take leaves the note in place, so the settings still count as left out.
    EXPECT_TRUE(QFileInfo::exists(m_chat.instance + QStringLiteral("/claude-sources.md")));
}

} // namespace
} // namespace orvane::test
