#include "uncommitted/GatesTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Choice = EngineCommands::ToolServerChoice;
using RuleFile = EngineCommands::HeavyRuleFile;

// A card answers for its own message only: once the chat's block holds another message
// (it was replaced meanwhile), an answer from the old card reaches nobody.
TEST(HeldCardAnswers, AnAnswerForAnotherMessageLeavesTheBlockAlone)
{
    GatesFixture f(QStringLiteral("held-card-answers"));
    const QUuid held = f.heldMessage(QStringLiteral("held"));
    const QUuid other = QUuid::createUuid();
    HeavyFilesBlock heavy;
    heavy.entryID = held;
    heavy.folder = QStringLiteral("/w/shop");
    f.holds->setHeavyFilesBlocked(f.chat.id, heavy);
    const McpBlock mcp{held, QStringLiteral("/w/shop"), {{QStringLiteral("github"), QStringLiteral("npx gh-mcp")}}};
    f.holds->setMcpBlocked(f.chat.id, mcp);

    f.toolAnswers->answerHeavyFiles(f.chat.id, RuleFile::LocalExclude, other);
    f.toolAnswers->answerMcpBlock(f.chat.id, Choice::Enable, other);
    EXPECT_EQ(f.holds->heavyFilesBlocked().value(f.chat.id), heavy);
    EXPECT_EQ(f.holds->mcpBlocked().value(f.chat.id), mcp);
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);

    // Its own message's card is answered.
    f.engine.answer(QStringLiteral("corvathane.sh"), "", "", 1);
    f.toolAnswers->answerHeavyFiles(f.chat.id, RuleFile::LocalExclude, held);
    EXPECT_TRUE(f.holds->heavyFilesBlocked().value(f.chat.id).applying);
    ASSERT_TRUE(waitFor("the failure", [&] { return !f.holds->heavyFilesBlocked().value(f.chat.id).applying; }));
    f.toolAnswers->answerMcpBlock(f.chat.id, Choice::Skip, held);
    EXPECT_FALSE(f.holds->mcpBlocked().contains(f.chat.id));
    ASSERT_TRUE(waitFor("the block back", [&] { return f.holds->mcpBlocked().contains(f.chat.id); }));
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 2);
}

} // namespace
} // namespace orvane::test
