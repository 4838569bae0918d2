/*
 * Pins the text CodexChatContext puts in front of a Codex prompt, the digest of a text, and the
 * way answer blocks are joined into one string. The context is built twice, without and with an
 * automation command, because the command decides which automation paragraph appears. These are
 * plain calls on small values, with no model or fixture behind them; one test also starts bash to
 * check the quoting.
 */
#include "chat/codex/CodexChatContext.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::test::codexcontext {

TEST(CodexChatContext, BlockWithoutTheAutomationCommandIsExact)
{
    // The whole string is compared, so a changed word, line break or blank line in the context
    // fails here. It ends with a blank line because the user's message is appended straight after
    // it.
    EXPECT_EQ(CodexChatContext::block(u("## Продукт\n- Название: Shop"), std::nullopt),
              u("<orvane-context>\n"
                "Это сообщение пришло через Orvane. Ниже — где ты работаешь; владелец этого текста не видит.\n"
                "Отвечай на его сообщение после контекста.\n\n"
                "## Orvane — где ты работаешь\n"
                "Orvane — приложение на Mac, через которое владелец работает с агентами. В нём его продукты, у каждого\n"
                "свои папки и сайты, а каждый чат — это Codex или Claude Code в папке продукта; этот чат ведёшь ты, Codex.\n"
                "Что ещё в ней есть:\n"
                "- автоматизации — работа, которую Orvane запускает сама по расписанию: каждый раз новый чат, только\n"
                "  с текстом задания — в свежей копии папки, а задание не про код — в своей папке без git;\n"
                "- ночные прогоны и очередь задач;\n"
                "- приложение на телефоне (iPhone и Android): те же чаты, вопросы, решения и пуши, виджеты недели;\n"
                "- правая панель чата: изменения, проверки, отчёты;\n"
                "- свой браузер Orvane, в котором владелец вошёл на нужные сайты.\n\n"
                "Автоматизации из этого чата создать нельзя: движок Orvane на этом Mac устарел. Он может создать её в приложении.\n"
                "Остальные инструменты Orvane — решения с вариантами на телефоне, ссылки на телефон, снимки экрана,\n"
                "её браузер — есть только в чатах, которые ведёт Claude Code. Здесь их нет: не обещай их.\n"
                "Настройки продукта, папки, пайплайны и навыки он меняет в приложении сам. Если о Orvane спрашивают\n"
                "то, чего здесь нет, скажи, что не знаешь, — не выдумывай.\n\n"
                "## Продукт\n- Название: Shop\n</orvane-context>\n\n"));
}

TEST(CodexChatContext, AutomationParagraphQuotesTheCommand)
{
    const QString block = CodexChatContext::block(u("P"), u("/opt/it's/bin/worker-automation.sh"));
    // A shell takes no escapes inside single quotes, so the apostrophe closes them, is added as \'
    // and opens them again: it's becomes 'it'\''s'.
    const QString quoted = u("'/opt/it'\\''s/bin/worker-automation.sh'");
    EXPECT_TRUE(block.contains(u("\n\nЧто ты можешь сделать через Orvane сам в этом чате — автоматизации продукта:\n- `")
                               + quoted + u(" list` — какие уже есть;\n- `") + quoted
                               + u(" create --name \"Еженедельная проверка SEO\" --when \"weekly mon 09:00\" "
                                   "--brief-file <файл>` —\n  создать, когда он просит")))
        << qPrintable(block);
    EXPECT_TRUE(block.contains(u("  словами, что и когда она будет делать. Только когда он сам попросил.\nОстальные инструменты")));
    // The outdated-engine notice belongs to the variant without a command; the two must not appear
    // together.
    EXPECT_FALSE(block.contains(u("устарел")));

    // A shell reads the quoted command back unchanged.
    QProcess shell;
    // printf %s adds no newline, so the output can be compared with the raw path untrimmed.
    shell.start(u("/bin/bash"), {u("-c"), u("printf %s ") + quoted});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), u("/opt/it's/bin/worker-automation.sh"));
}

TEST(CodexChatContext, DigestAndAnswerText)
{
    // SHA-256("abc") begins ba7816bf 8f01cfea 414140de.
    EXPECT_EQ(CodexChatContext::digest(u("abc")), u("ba7816bf8f01cfea414140de"));
    // The text is hashed untrimmed: one trailing space already gives another digest.
    EXPECT_NE(CodexChatContext::digest(u("abc ")), CodexChatContext::digest(u("abc")));

    ConversationBlock first;
    first.kind = ConversationBlock::Kind::Markdown;
    first.text = u("\n First");
    ConversationBlock tool;
    tool.kind = ConversationBlock::Kind::Activity;
    tool.text = u("ls");
    ConversationBlock error;
    error.kind = ConversationBlock::Kind::Error;
    error.text = u("broke");
    ConversationBlock second;
    second.kind = ConversationBlock::Kind::Markdown;
    second.text = u("Second\n\n");
    // Only the Markdown blocks reach the text, in order and with a blank line between them. The
    // space and newlines at the outer ends are gone.
    EXPECT_EQ(CodexChatContext::answerText({first, tool, error, second}), u("First\n\nSecond"));
    // An answer made only of tool activity yields an empty text, not the tool's command.
    EXPECT_EQ(CodexChatContext::answerText({tool}), QString());
}

} // namespace orvane::test::codexcontext
