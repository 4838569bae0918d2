/*
 * Builds the text that goes in front of a Codex chat message and condenses it to a short digest
 * for comparison. The block is put together in a fixed order: the opening tag, where the agent
 * works, the automation part or a line saying there is none, the tools it lacks, the product
 * section, the closing tag. The digest covers the whole string, so a change of a single character
 * here gives existing threads a new digest and makes CodexChatTurns send them the context again.
 */
#include "chat/codex/CodexChatContext.h"

#include <QCryptographicHash>
#include <QStringList>

namespace orvane {

QString CodexChatContext::shellQuoted(const QString& text)
{
    QString inner = text;
    // A quote can't be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'. This runs before the outer quotes are
    // added, which would otherwise be rewritten too. Empty text gives ''.
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// The result depends on the two arguments alone. A time or an id put in here would change the
// digest on every turn, and the context would then be sent with every message.
QString CodexChatContext::block(const QString& productSection, const std::optional<QString>& automationCommand)
{
    QString text = QStringLiteral(
        "<orvane-context>\n"
        "Это сообщение пришло через Orvane. Ниже — где ты работаешь; владелец этого текста не видит.\n"
        "Отвечай на его сообщение после контекста.\n\n");
    text += QStringLiteral(
        "## Orvane — где ты работаешь\n"
        "Orvane — приложение на Mac, через которое владелец работает с агентами. В нём его продукты, у каждого\n"
        "свои папки и сайты, а каждый чат — это ");
    text += QStringLiteral("Codex или Claude Code в папке продукта; этот чат ведёшь ты, Codex");
    text += QStringLiteral(
        ".\nЧто ещё в ней есть:\n"
        "- автоматизации — работа, которую Orvane запускает сама по расписанию: каждый раз новый чат, только\n"
        "  с текстом задания — в свежей копии папки, а задание не про код — в своей папке без git;\n"
        "- ночные прогоны и очередь задач;\n"
        "- приложение на телефоне (iPhone и Android): те же чаты, вопросы, решения и пуши, виджеты недели;\n"
        "- правая панель чата: изменения, проверки, отчёты;\n"
        "- свой браузер Orvane, в котором владелец вошёл на нужные сайты.");
    text += QStringLiteral("\n\n");
    if (!automationCommand) {
        text += QStringLiteral(
            "Автоматизации из этого чата создать нельзя: движок Orvane на этом Mac устарел. Он может создать её в "
            "приложении.");
    } else {
        // Quoted because the agent pastes the command into a shell, where a space in the path
        // would split it.
        const QString quoted = shellQuoted(*automationCommand);
        text += QStringLiteral("Что ты можешь сделать через Orvane сам в этом чате — автоматизации продукта:\n");
        text += QStringLiteral("- `") + quoted + QStringLiteral(" list` — какие уже есть;\n");
        // The backtick opened here is closed inside the first of the lines below, which starts
        // with a space to part the command from its argument.
        text += QStringLiteral("- `") + quoted;
        const QStringList lines{
            QStringLiteral(" create --name \"Еженедельная проверка SEO\" --when \"weekly mon 09:00\" --brief-file <файл>` —"),
            QStringLiteral("  создать, когда он просит, чтобы что-то делалось само: каждый понедельник, каждое утро, раз в"),
            QStringLiteral("  несколько часов. Не отправляй его настраивать это в приложении и никогда не пиши файлы Orvane сам."),
            QStringLiteral("  Сначала `list`: одна автоматизация на одну задачу, второй с тем же именем не будет. `--when` —"),
            QStringLiteral("  `manual`, `hourly N`, `daily HH:MM`, `weekdays HH:MM`, `weekly mon,thu HH:MM` или `monthly D HH:MM`,"),
            QStringLiteral("  по его часам; в конце можно `away` — тогда запуск, когда он отошёл от Mac. `--check-only` — если"),
            QStringLiteral("  запуски должны только читать, проверять и сообщать; `--confirm-first` — если каждый запуск ждёт,"),
            QStringLiteral("  пока он его запустит. Каждый запуск — новый чат в свежей копии папки, который ничего не знает об"),
            QStringLiteral("  этом разговоре и получает только бриф: пиши его самодостаточным — что сделать и где, как понять,"),
            QStringLiteral("  что готово, что оставить ему. Бриф положи во временный файл (`$TMPDIR`), не в папку продукта."),
            QStringLiteral("  Автоматизация создаётся включённой, Orvane пишет об этом в чат и даёт ему её выключить; скажи ему"),
            QStringLiteral("  словами, что и когда она будет делать. Только когда он сам попросил."),
        };
        // The join leaves no newline after the last line; the next piece starts with one, which
        // serves both branches.
        text += lines.join(QLatin1Char('\n'));
    }
    text += QStringLiteral(
        "\nОстальные инструменты Orvane — решения с вариантами на телефоне, ссылки на телефон, снимки экрана,\n"
        "её браузер — есть только в чатах, которые ведёт Claude Code. Здесь их нет: не обещай их.\n");
    text += QStringLiteral(
        "Настройки продукта, папки, пайплайны и навыки он меняет в приложении сам. Если о Orvane спрашивают\n"
        "то, чего здесь нет, скажи, что не знаешь, — не выдумывай.");
    text += QStringLiteral("\n\n");
    text += productSection;
    // The blank line at the end parts the block from the owner's message, which runCodexTurn
    // appends directly.
    text += QStringLiteral("\n</orvane-context>\n\n");
    return text;
}

QString CodexChatContext::digest(const QString& block)
{
    const QByteArray hash = QCryptographicHash::hash(block.toUtf8(), QCryptographicHash::Sha256);
    // The cut is made on the raw bytes, before the hex form doubles the length.
    return QString::fromLatin1(hash.left(12).toHex());
}

QString CodexChatContext::answerText(const std::vector<ConversationBlock>& blocks)
{
    QStringList parts;
    for (const ConversationBlock& block : blocks) {
        // Blocks of other kinds are left out of the text: markdown "A", another kind, then
        // markdown "B" give "A", a blank line and "B". With no markdown at all the result is
        // empty.
        if (block.kind == ConversationBlock::Kind::Markdown)
            parts.append(block.text);
    }
    return parts.join(QStringLiteral("\n\n")).trimmed();
}

} // namespace orvane
