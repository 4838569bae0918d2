#include "agents/WorkerActivity.h"
#include "model/common/Json.h"

#include "base/Blanks.h"
#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "base/UserCharacters.h"
#include "engine/files/ClaudeConfigFolder.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>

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
    text = Blanks::trimmed(text);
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
    constexpr qsizetype kLongest = 200;
    QString slug(folderPath.size(), QLatin1Char('-'));
    // The string hash Claude Code appends to a cut name: h = 31 h + unit, in 32 bits.
    std::uint32_t hash = 0;
    for (qsizetype i = 0; i < folderPath.size(); ++i) {
        const char16_t unit = folderPath.at(i).unicode();
        hash = hash * 31U + unit;
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9'))
            slug[i] = folderPath.at(i);
    }
    if (slug.size() <= kLongest)
        return slug;
    // Made positive as a signed 32-bit number would be, then written in base 36.
    const auto signedHash = std::int64_t(std::int32_t(hash));
    const auto positive = std::uint64_t(signedHash < 0 ? -signedHash : signedHash);
    return slug.left(kLongest) + QLatin1Char('-') + QString::number(positive, 36);
}

QString WorkerActivity::transcriptFolder(const QString& folderPath)
{
    return ClaudeConfigFolder::path() + QStringLiteral("/projects/") + projectSlug(folderPath);
}

std::optional<WorkerActivity::Transcript> WorkerActivity::latestTranscript(const QString& folderPath, const QDateTime& now)
{
    const QDir folder(transcriptFolder(folderPath));
    if (!folder.exists())
        return std::nullopt;
    // Listing order, so that of equal dates the first listed stays.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::optional<Transcript> kept;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".jsonl")))
            continue;
        const QFileInfo info(folder.filePath(name));
        const QDateTime modified = info.lastModified().toUTC();
        if (!modified.isValid())
            continue;
        if (modified.msecsTo(now) > kRecentSeconds * 1000)
            continue;
        if (!kept || modified > kept->modified)
            kept = Transcript{info.filePath(), modified};
    }
    return kept;
}

std::optional<QString> WorkerActivity::readTail(const QString& path, qint64 bytes)
{
    const auto tail = BoundedFile::readTail(path, bytes);
    if (!tail)
        return std::nullopt;
    return QString::fromUtf8(*tail);
}

std::optional<WorkerActivityLine> WorkerActivity::latestToolLine(const QString& text, const QDateTime& at)
{
    const QList<QStringView> lines = QStringView(text).split(u'\n', Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QJsonDocument document = QJsonDocument::fromJson(line->toUtf8());
        if (!document.isObject())
            continue;
        const QJsonValue message = document.object().value(key("message"));
        if (!message.isObject())
            continue;
        const QJsonValue content = message.toObject().value(key("content"));
        if (!content.isArray())
            continue;
        const QJsonArray items = content.toArray();
        bool allObjects = true;
        for (const QJsonValue& item : items)
            allObjects = allObjects && item.isObject();
        if (!allObjects)
            continue;
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const QJsonObject use = items.at(i).toObject();
            const QJsonValue name = use.value(key("name"));
            if (use.value(key("type")) != QLatin1String("tool_use") || !name.isString())
                continue;
            Phrase found = phrase(name.toString(), use.value(key("input")).toObject());
            return WorkerActivityLine{std::move(found.key), std::move(found.object), at};
        }
    }
    return std::nullopt;
}

} // namespace orvane
