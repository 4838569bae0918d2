#include "agents/WorkerActivity.h"
#include "model/common/Json.h"

#include "base/FilePaths.h"
#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

namespace orvane {

namespace {

using json::key;

std::optional<QString> textOf(const QJsonObject& input, const char* name)
{
    const QJsonValue v = input.value(key(name));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// Space, tab and the other Unicode space separators; never a line break.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start)))
        ++start;
    while (end > start && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A text on one line with its spaces collapsed, at most 60 characters and "…".
QString oneLine(const QString& text)
{
    return UserCharacters::capped(text.simplified(), 60, u"…");
}

// The first question an AskUserQuestion call puts to the human.
std::optional<QString> firstQuestion(const QJsonObject& input)
{
    const QJsonArray questions = input.value(key("questions")).toArray();
    for (const QJsonValue& question : questions) {
        if (auto text = textOf(question.toObject(), "question"); text && !text->trimmed().isEmpty())
            return text;
    }
    return std::nullopt;
}

// The argument that says most about a call of an unknown tool: the first of the usual
// names that holds text, else the only text the input holds; empty when there is none.
QString mainArgument(const QJsonObject& input)
{
    static const char* const usual[] = {"description", "command", "query", "prompt", "url", "file_path",
                                        "path",        "pattern", "title", "name",   "task_id", "text"};
    for (const char* name : usual) {
        if (const auto text = textOf(input, name); text && !text->trimmed().isEmpty())
            return oneLine(*text);
    }
    QStringList texts;
    for (auto it = input.begin(); it != input.end(); ++it) {
        if (it.value().isString() && !it.value().toString().trimmed().isEmpty())
            texts.append(it.value().toString());
    }
    return texts.size() == 1 ? oneLine(texts.first()) : QString();
}

bool isNumericCharacter(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    const char32_t first = cluster.size() > 1 && cluster.at(0).isHighSurrogate() && cluster.at(1).isLowSurrogate()
        ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
        : cluster.at(0).unicode();
    return QChar::isNumber(first);
}

} // namespace

QString WorkerActivity::serverPhrase(const QString& serverName)
{
    const auto has = [&](const char* part) { return serverName.contains(QLatin1String(part)); };
    if (has("appium"))
        return key("drives the app on a device");
    if (has("chrome") || has("playwright"))
        return key("drives the browser");
    if (has("imagegen") || has("image"))
        return key("generates an image");
    if (has("deploy") || has("ftp"))
        return key("deploys");
    return key("works with %@");
}

QString WorkerActivity::shortenedCommand(const QString& command)
{
    QString text = command;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.startsWith(QLatin1String("cd ")) && text.contains(QLatin1String("&&")))
        text = text.mid(text.indexOf(QLatin1String("&&")) + 2);
    text = trimHorizontal(text);
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return UserCharacters::capped(text, 60, u"…");
}

WorkerActivity::Phrase WorkerActivity::phrase(const QString& toolName, const QJsonObject& input)
{
    if (toolName.startsWith(QLatin1String("mcp__"))) {
        const QString rest = toolName.mid(5);
        const qsizetype end = rest.indexOf(QLatin1String("__"));
        const QString server = end < 0 ? rest : rest.left(end);
        QString phraseKey = serverPhrase(server);
        if (phraseKey == QLatin1String("works with %@"))
            return {std::move(phraseKey), server};
        return {std::move(phraseKey), std::nullopt};
    }

    const auto is = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (toolName == QLatin1String(name))
                return true;
        }
        return false;
    };

    if (is({"Read", "NotebookRead"})) {
        if (const auto path = textOf(input, "file_path"))
            return {key("reads %@"), FilePaths::lastComponent(*path)};
        return {key("reads %@"), textOf(input, "notebook_path")};
    }
    if (is({"Edit", "Write", "NotebookEdit", "MultiEdit"})) {
        const auto path = textOf(input, "file_path");
        return {key("edits %@"), path ? FilePaths::lastComponent(*path) : QString()};
    }
    if (is({"Grep", "Glob"}))
        return {key("searches the code"), textOf(input, "pattern")};
    if (is({"Bash", "BashOutput"})) {
        const QString description = textOf(input, "description").value_or(QString()).trimmed();
        if (!description.isEmpty())
            return {key("described %@"), description};
        return {key("runs %@"), shortenedCommand(textOf(input, "command").value_or(QString()))};
    }
    if (is({"Task", "Agent"}))
        return {key("started a sub-agent"), textOf(input, "description")};
    if (is({"Skill"}))
        return {key("applies %@"), textOf(input, "skill")};
    if (is({"WebFetch", "WebSearch"}))
        return {key("reads documentation"), std::nullopt};
    if (is({"TodoWrite", "ExitPlanMode"}))
        return {key("plans the next step"), std::nullopt};
    if (is({"EnterPlanMode"}))
        return {key("starts planning"), std::nullopt};
    if (is({"TaskOutput"}))
        return {key("reads the output of a background task"), std::nullopt};
    if (is({"AskUserQuestion"})) {
        if (auto question = firstQuestion(input))
            return {key("asks you: %@"), oneLine(*question)};
        return {key("asks you a question"), std::nullopt};
    }
    // A tool this table does not know yet still says what it is and what it works on.
    const QString argument = mainArgument(input);
    return {key("uses %@"), argument.isEmpty() ? toolName : toolName + QStringLiteral(" (") + argument + QLatin1Char(')')};
}

QStringList WorkerActivity::phraseKeys()
{
    return {key("reads %@"),          key("edits %@"),
            key("searches the code"), key("described %@"),
            key("runs %@"),           key("started a sub-agent"),
            key("applies %@"),        key("reads documentation"),
            key("plans the next step"), key("starts planning"),
            key("reads the output of a background task"), key("asks you: %@"),
            key("asks you a question"), key("uses %@"),
            key("drives the app on a device"), key("drives the browser"),
            key("generates an image"), key("deploys"),
            key("works with %@")};
}

QString WorkerActivity::wording(const Phrase& phrase)
{
    const QByteArray english = phrase.key.toUtf8();
    return uiText(english.constData(), {phrase.object.value_or(QString())});
}

QString WorkerActivity::projectSlug(const QString& folderPath)
{
    QString slug;
    slug.reserve(folderPath.size());
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, folderPath);
    qsizetype start = 0;
    while (start < folderPath.size()) {
        qsizetype end = clusters.toNextBoundary();
        if (end <= start)
            end = folderPath.size();
        const QStringView cluster = QStringView(folderPath).mid(start, end - start);
        const QChar first = cluster.at(0);
        const bool asciiLetter = cluster.size() == 1 && first.unicode() < 128 && first.isLetter();
        if (asciiLetter || isNumericCharacter(cluster))
            slug.append(cluster);
        else
            slug.append(QLatin1Char('-'));
        start = end;
    }
    return slug;
}

} // namespace orvane
