#include "agents/AgentConsult.h"

#include "agents/UserCharacters.h"
#include "model/UiText.h"

#include <QSet>

namespace orvane {

namespace {

// Words that may stand in front of the real command.
const QSet<QString>& commandPrefixes()
{
    static const QSet<QString> prefixes{
        QStringLiteral("env"),  QStringLiteral("nohup"), QStringLiteral("command"),
        QStringLiteral("timeout"), QStringLiteral("gtimeout"), QStringLiteral("time"),
        QStringLiteral("exec"), QStringLiteral("sudo"),  QStringLiteral("nice"),
    };
    return prefixes;
}

bool isSeparatorCharacter(QChar c)
{
    switch (c.unicode()) {
    case '\n':
    case '|':
    case ';':
    case '&':
    case '(':
    case ')':
    case '<':
    case '>':
    case '`':
        return true;
    default:
        return false;
    }
}

QString consultLastComponent(const QString& word)
{
    qsizetype end = word.size();
    while (end > 1 && word.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = word.left(end);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || trimmed == QLatin1String("/") ? trimmed : trimmed.mid(slash + 1);
}

bool isAllNumeric(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (auto it = word.cbegin(); it != word.cend(); ++it) {
        char32_t code = it->unicode();
        if (it->isHighSurrogate() && it + 1 != word.cend() && (it + 1)->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (!QChar::isNumber(code))
            return false;
    }
    return true;
}

QString trimSpacesAndTabs(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<AgentConsult> AgentConsult::recognise(const QString& toolName, const QJsonObject& input)
{
    if (toolName != QLatin1String("Bash") && toolName != QLatin1String("BashOutput"))
        return std::nullopt;
    const QJsonValue command = input.value(QStringLiteral("command"));
    const QString text = command.isString() ? command.toString() : QString();
    if (text.isEmpty())
        return std::nullopt;
    auto ask = codexAsk(text);
    if (!ask)
        return std::nullopt;
    return AgentConsult{QStringLiteral("Codex"), std::move(*ask)};
}

std::vector<AgentConsult::Token> AgentConsult::tokens(const QString& commandLine)
{
    std::vector<Token> out;
    QString word;
    bool quoted = false;
    QChar openQuote;
    bool inQuote = false;

    const auto endWord = [&] {
        if (!word.isEmpty())
            out.push_back(Token{Token::Kind::Word, word, quoted});
        word.clear();
        quoted = false;
    };

    for (const QChar c : commandLine) {
        if (inQuote) {
            if (c == openQuote)
                inQuote = false;
            else
                word.append(c);
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            openQuote = c;
            quoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            endWord();
        } else if (isSeparatorCharacter(c)) {
            endWord();
            if (out.empty() || out.back().kind != Token::Kind::Separator)
                out.push_back(Token{Token::Kind::Separator, QString(), false});
        } else {
            word.append(c);
        }
    }
    endWord();
    return out;
}

std::optional<QString> AgentConsult::codexAsk(const QString& commandLine)
{
    bool atCommand = true;
    bool inCodex = false;
    bool sawCodex = false;
    bool afterPrefix = false;
    bool optionValuePending = false;
    bool subCommandSeen = false;
    bool helpSeen = false;
    std::optional<QString> question;

    for (const Token& token : tokens(commandLine)) {
        if (token.kind == Token::Kind::Separator) {
            if (sawCodex)
                break;
            atCommand = true;
            afterPrefix = false;
            optionValuePending = false;
            continue;
        }
        const QString& w = token.text;
        if (inCodex) {
            if (w == QLatin1String("exec") || w == QLatin1String("resume") || w == QLatin1String("review")) {
                subCommandSeen = true;
            } else if (w == QLatin1String("--help") || w == QLatin1String("-h") || w == QLatin1String("--version")
                       || w == QLatin1String("-V")) {
                helpSeen = true;
            } else if (!w.startsWith(QLatin1Char('-')) && w.contains(QLatin1Char(' '))
                       && (token.quoted || UserCharacters::exceeds(w, 12))) {
                if (!question)
                    question = UserCharacters::head(w, kAskLength);
            }
            continue;
        }
        if (!atCommand)
            continue;
        if (commandPrefixes().contains(w)) {
            afterPrefix = true;
            continue;
        }
        if (w.contains(QLatin1Char('=')) && !w.startsWith(QLatin1Char('-')))
            continue;
        if (afterPrefix) {
            if (optionValuePending) {
                optionValuePending = false;
                continue;
            }
            if (w.startsWith(QLatin1Char('-'))) {
                optionValuePending = true;
                continue;
            }
            if (isAllNumeric(w))
                continue;
        }
        if (consultLastComponent(w) == QLatin1String("codex")) {
            inCodex = true;
            sawCodex = true;
        } else {
            atCommand = false;
            afterPrefix = false;
        }
    }

    if (!subCommandSeen || helpSeen)
        return std::nullopt;
    return question.value_or(QString());
}

AgentConsult::Outcome AgentConsult::outcome(const std::optional<QString>& output, bool isError)
{
    const QString trimmed = output.value_or(QString()).trimmed();
    const QString head = UserCharacters::head(trimmed, 400).toLower();
    if (head.startsWith(QLatin1String("command running in background with id")))
        return StartedInBackground{};
    if (head.startsWith(QLatin1String("error:")))
        return Failed{failureText(trimmed)};
    if (head.contains(QLatin1String("usage: codex")))
        return Failed{failureText(trimmed)};
    if (head.contains(QLatin1String("unexpected argument")) && head.contains(QLatin1String("for more information, try")))
        return Failed{failureText(trimmed)};
    if (head.contains(QLatin1String("run codex non-interactively"))
        || (head.contains(QLatin1String("commands:")) && head.contains(QLatin1String("options:"))))
        return Failed{uiText("Codex printed its usage instead of an answer.")};
    if (isError)
        return Failed{failureText(trimmed)};
    if (!trimmed.isEmpty())
        return Answered{trimmed};
    return Failed{uiText("It answered with nothing.")};
}

QString AgentConsult::failureText(const QString& output)
{
    const QStringList pieces = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QString line = trimSpacesAndTabs(piece);
        if (!line.isEmpty())
            return UserCharacters::head(line, 200);
    }
    return uiText("The call to Codex failed.");
}

} // namespace orvane

