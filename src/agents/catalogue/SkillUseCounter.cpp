#include "agents/catalogue/SkillUseCounter.h"

#include "agents/WorkerActivity.h"
#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "engine/files/ClaudeConfigFolder.h"
#include "persistence/WorkCopies.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <vector>

namespace orvane {

namespace {

// Checked in slices so a large transcript is never held twice (bytes and UTF-16) in memory.
bool isTranscriptUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    constexpr qsizetype kSlice = 1024 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kSlice) {
        (void)decoder.decode(bytes.sliced(at, std::min(kSlice, bytes.size() - at)));
        if (decoder.hasError())
            return false;
    }
    (void)decoder.decode(QByteArrayView());
    return !decoder.hasError();
}

// The skill a Skill call names: "skill" in current Claude Code, "command" in the 2.0 series.
std::optional<QString> calledSkill(const QJsonObject& object)
{
    if (object.value(QLatin1String("name")) != QJsonValue(QLatin1String("Skill")))
        return std::nullopt;
    const QJsonValue input = object.value(QLatin1String("input"));
    if (!input.isObject())
        return std::nullopt;
    const QJsonObject fields = input.toObject();
    for (const char* key : {"skill", "command"}) {
        const QJsonValue value = fields.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
        if (!value.isUndefined())
            return std::nullopt;
    }
    return std::nullopt;
}

bool isRecordOfCalls(const QJsonObject& line)
{
    const QJsonValue type = line.value(QLatin1String("type"));
    return type == QJsonValue(QLatin1String("call-started")) || type == QJsonValue(QLatin1String("api-request"))
        || type == QJsonValue(QLatin1String("api-request-blob")) || type == QJsonValue(QLatin1String("api-request-shape"));
}

} // namespace

QStringList SkillUseCounter::transcriptFolders(const QString& projectPath, const Places& places)
{
    const QString projects = places.projectsFolder.value_or(ClaudeConfigFolder::path() + QStringLiteral("/projects"));
    const QString canonical = CanonicalPaths::canonicalPath(projectPath);
    const QString folderName = FilePaths::lastComponent(canonical);

    const QString exactName = WorkerActivity::projectSlug(canonical);
    const QString worktreeMark = QLatin1Char('-') + WorkerActivity::projectSlug(folderName) + QLatin1Char('-');
    // A copy of the folder lives at "<copies root>/copies/<slug>-<id>"; its transcript folder
    // begins with the slug of that path up to the id.
    const QString copiesFolder =
        CanonicalPaths::canonicalPath(places.copiesRoot.value_or(Persistence::copiesRoot())) + QStringLiteral("/copies/");
    const QString copyPrefix =
        WorkerActivity::projectSlug(copiesFolder) + WorkerActivity::projectSlug(WorkCopies::slug(folderName)) + QLatin1Char('-');

    QStringList entries = QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    std::sort(entries.begin(), entries.end());
    QStringList kept;
    for (const QString& entry : std::as_const(entries)) {
        const bool own = entry == exactName;
        const bool worktree = entry.contains(QLatin1String("corvathane-worktrees")) && entry.contains(worktreeMark);
        const bool copy = entry.startsWith(copyPrefix);
        if (own || worktree || copy)
            kept.append(projects + QLatin1Char('/') + entry);
    }
    return kept;
}

SkillUseInProject SkillUseCounter::count(const QString& projectPath, const Places& places)
{
    SkillUseInProject result;
    for (const QString& folder : transcriptFolders(projectPath, places)) {
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                         QDir::Name);
        for (const QString& name : names) {
            if (!name.endsWith(QLatin1String(".jsonl")))
                continue;
            ++result.transcripts;
            const auto bytes = BoundedFile::read(folder + QLatin1Char('/') + name, kMaxTranscriptBytes);
            if (!bytes || !isTranscriptUtf8(*bytes))
                continue;
            tally(*bytes, result.uses, result.lastUsed);
        }
    }
    result.counted = true;
    return result;
}

void SkillUseCounter::tally(QByteArrayView transcript, std::map<QString, qint64>& uses,
                            std::map<QString, QString>& lastUsed)
{
    static constexpr QByteArrayView kNeedle("\"Skill\"");
    qsizetype start = 0;
    while (start < transcript.size()) {
        qsizetype end = transcript.indexOf('\n', start);
        if (end < 0)
            end = transcript.size();
        const QByteArrayView line = transcript.sliced(start, end - start);
        start = end + 1;
        // The cheap test first: most lines are never parsed.
        if (line.isEmpty() || line.indexOf(kNeedle) < 0)
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || document.isNull())
            continue;
        // Claude Code also records each call as it starts and each request it sends: the same
        // calls again, not more of them.
        if (document.isObject() && isRecordOfCalls(document.object()))
            continue;
        const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const std::optional<QString> lineDay = day(value);
        for (const QString& name : skillNames(value)) {
            ++uses[name];
            if (!lineDay)
                continue;
            const auto it = lastUsed.find(name);
            if (it == lastUsed.end() || it->second < *lineDay)
                lastUsed[name] = *lineDay;
        }
    }
}

QStringList SkillUseCounter::skillNames(const QJsonValue& line)
{
    QStringList names;
    std::vector<QJsonValue> stack{line};
    while (!stack.empty()) {
        const QJsonValue value = stack.back();
        stack.pop_back();
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            if (const auto skill = calledSkill(object))
                names.append(*skill);
            for (auto it = object.begin(); it != object.end(); ++it)
                stack.push_back(it.value());
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            for (const QJsonValue& element : array)
                stack.push_back(element);
        }
    }
    return names;
}

std::optional<QString> SkillUseCounter::day(const QJsonValue& line)
{
    const QJsonValue stamp = line.toObject().value(QLatin1String("timestamp"));
    if (!stamp.isString() || stamp.toString().size() < 10)
        return std::nullopt;
    return stamp.toString().left(10);
}

} // namespace orvane
