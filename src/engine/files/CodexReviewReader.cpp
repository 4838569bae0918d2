#include "engine/files/CodexReviewReader.h"

#include "base/UserCharacters.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/InstanceDeliveryReader.h"
#include "model/common/Json.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/common/UiText.h"

#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>

namespace orvane {

namespace {

using json::key;

constexpr qint64 kBeforeStartSeconds = 60;

QString stringOrEmpty(const QJsonObject& object, const char* name)
{
    const QJsonValue v = object.value(key(name));
    return v.isString() ? v.toString() : QString();
}

// "Not earlier than a minute before the start."
bool nearStart(const QDateTime& at, const QDateTime& start)
{
    return at >= start.addSecs(-kBeforeStartSeconds);
}

QString questionBlock(const QStringList& questions)
{
    if (questions.isEmpty())
        return {};
    QString block = QStringLiteral("Питання Claude:\n\n");
    if (questions.size() == 1) {
        QString quoted = questions.front();
        quoted.replace(u'\n', QStringLiteral("\n> "));
        return block + QStringLiteral("> ") + quoted + QStringLiteral("\n\n");
    }
    QStringList numbered;
    for (qsizetype i = 0; i < questions.size(); ++i)
        numbered << QString::number(i + 1) + QStringLiteral(". ") + questions.at(i);
    return block + numbered.join(u'\n') + QStringLiteral("\n\n");
}

} // namespace

CodexReviewReader::CodexReviewReader(QString stateDir)
    : m_stateDir(std::move(stateDir))
{
}

QString CodexReviewReader::decisionLogPath() const
{
    return m_stateDir + QStringLiteral("/decisions.jsonl");
}

std::vector<CodexReviewArtifact> CodexReviewReader::peerReviewNotes(const QString& file)
{
    const auto text = enginefiles::readUtf8(file);
    if (!text)
        return {};
    const QString note = text->trimmed();
    if (note.isEmpty())
        return {};
    const auto at = enginefiles::modificationDate(file);
    if (!at)
        return {};
    CodexReviewArtifact artifact;
    artifact.key = QStringLiteral("position:") + QString::number(at->toSecsSinceEpoch()) + u':' +
                   QString::number(UserCharacters::count(note));
    artifact.kind = CodexReviewArtifact::Kind::Position;
    artifact.at = *at;
    artifact.text = QStringLiteral("## ") + uiText("Codex read this too") + QStringLiteral("\n\n") + note;
    return {artifact};
}

std::vector<CodexReviewArtifact> CodexReviewReader::withoutEchoedPositions(std::vector<CodexReviewArtifact> list)
{
    const auto body = [](const CodexReviewArtifact& a) { return CodexReviewArtifact::bodyOf(a.text); };
    QSet<QString> reviewed;
    for (const CodexReviewArtifact& a : list) {
        if (a.kind == CodexReviewArtifact::Kind::Review)
            reviewed.insert(body(a));
    }
    std::erase_if(list, [&](const CodexReviewArtifact& a) {
        return a.kind == CodexReviewArtifact::Kind::Position && reviewed.contains(body(a));
    });
    return list;
}

std::optional<CodexReviewArtifact> CodexReviewReader::review(const QString& reportsFolder,
                                                             const std::optional<QString>& sessionID, const QDateTime& now)
{
    const QString file = reportsFolder + QStringLiteral("/review.json");
    const auto object = enginefiles::readObject(file);
    if (!object)
        return std::nullopt;
    const QJsonValue session = object->value(key("session_id"));
    if (!session.isString())
        return std::nullopt;
    if (sessionID && *sessionID != session.toString())
        return std::nullopt;
    const QString state = stringOrEmpty(*object, "state");
    const QString verdict = stringOrEmpty(*object, "verdict");
    const QString verifier = stringOrEmpty(*object, "verify_status");
    const QString findings = stringOrEmpty(*object, "findings").trimmed();
    if (state.isEmpty() && verdict.isEmpty() && findings.isEmpty())
        return std::nullopt;
    QString body = findings;
    if (body.isEmpty()) {
        QStringList lines;
        if (!state.isEmpty())
            lines << QStringLiteral("STATE: ") + state;
        if (!verdict.isEmpty())
            lines << QStringLiteral("VERDICT: ") + verdict;
        if (!verifier.isEmpty())
            lines << QStringLiteral("Verifier: ") + verifier;
        body = lines.join(u'\n');
    }
    const QJsonValue atValue = object->value(key("at"));
    std::optional<QDateTime> at =
        enginefiles::parseEngineDate(atValue.isString() ? std::optional<QString>(atValue.toString()) : std::nullopt);
    if (!at)
        at = enginefiles::modificationDate(file);
    CodexReviewArtifact artifact;
    artifact.key = QStringLiteral("review:") + session.toString() + u':' + body;
    artifact.kind = CodexReviewArtifact::Kind::Review;
    artifact.at = at.value_or(now);
    artifact.text = QStringLiteral("## Codex review\n\n") + body;
    return artifact;
}

std::vector<CodexReviewArtifact> CodexReviewReader::codexReviewArtifacts(
    const QString& reportsFolder, const QString& slug, const std::optional<QString>& runID,
    const std::optional<QString>& sessionID, const std::optional<QDateTime>& startedAt, bool auditRunning,
    const QDateTime& now) const
{
    const QString log = enginefiles::readUtf8(decisionLogPath()).value_or(QString());
    return codexReviewArtifacts(log, reportsFolder, slug, runID, sessionID, startedAt, auditRunning, now);
}

std::vector<CodexReviewArtifact> CodexReviewReader::codexReviewArtifacts(
    const QString& decisionLogText, const QString& reportsFolder, const QString& slug,
    const std::optional<QString>& runID, const std::optional<QString>& sessionID,
    const std::optional<QDateTime>& startedAt, bool auditRunning, const QDateTime& now)
{
    std::vector<CodexReviewArtifact> list = decisionLog(decisionLogText, slug, runID, startedAt, now);
    if (auto artifact = review(reportsFolder, sessionID, now))
        list.push_back(std::move(*artifact));
    if (!auditRunning) {
        for (const QString& name : InstanceDeliveryReader::listNames(reportsFolder)) {
            if (!name.startsWith(QLatin1StringView("audit-")) || InstanceDeliveryReader::extension(name) != QLatin1StringView("md"))
                continue;
            const QString file = reportsFolder + u'/' + name;
            const auto at = enginefiles::modificationDate(file);
            if (!at)
                continue;
            if (startedAt && !nearStart(*at, *startedAt))
                continue;
            const auto text = enginefiles::readUtf8(file);
            if (!text || text->trimmed().isEmpty())
                continue;
            CodexReviewArtifact artifact;
            artifact.key = QStringLiteral("audit:") + name + u':' + *text;
            artifact.kind = CodexReviewArtifact::Kind::Audit;
            artifact.at = *at;
            artifact.text = QStringLiteral("## Codex audit\n\n") + *text;
            list.push_back(std::move(artifact));
        }
    }
    listorder::reviewArtifacts(list);
    return list;
}

std::vector<CodexReviewArtifact> CodexReviewReader::decisionLog(const QString& slug, const std::optional<QString>& runID,
                                                                const std::optional<QDateTime>& startedAt,
                                                                const QDateTime& now) const
{
    const auto text = enginefiles::readUtf8(decisionLogPath());
    if (!text)
        return {};
    return decisionLog(*text, slug, runID, startedAt, now);
}

std::vector<CodexReviewArtifact> CodexReviewReader::decisionLog(const QString& logText, const QString& slug,
                                                                const std::optional<QString>& runID,
                                                                const std::optional<QDateTime>& startedAt,
                                                                const QDateTime& now)
{
    std::vector<CodexReviewArtifact> list;
    for (const QStringView line : QStringView(logText).split(u'\n', Qt::SkipEmptyParts)) {
        if (auto artifact = decisionLogEntry(line, slug, runID, startedAt, now))
            list.push_back(std::move(*artifact));
    }
    return list;
}

std::optional<CodexReviewArtifact> CodexReviewReader::decisionLogEntry(QStringView line, const QString& slug,
                                                                       const std::optional<QString>& runID,
                                                                       const std::optional<QDateTime>& startedAt,
                                                                       const QDateTime& now)
{
    // Most lines belong to other instances: skip them before parsing. A slug is made of ASCII
    // letters, digits and "-", which JSON writers never escape.
    if (!line.contains(slug))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue kind = o.value(key("kind"));
    const QJsonValue decision = o.value(key("decision"));
    const QJsonValue lineSlug = o.value(key("slug"));
    // "auto": Codex answered in the user's place; "timeout": nobody answered in time and the
    // worker went on by itself, which is worded apart so it never reads as Codex's choice.
    const bool byCodex = decision.isString() && decision.toString() == QLatin1StringView("auto");
    const bool timedOut = decision.isString() && decision.toString() == QLatin1StringView("timeout");
    if (!kind.isString() || kind.toString() != QLatin1StringView("answer") || !(byCodex || timedOut) ||
        !lineSlug.isString() || lineSlug.toString() != slug)
        return std::nullopt;
    const bool haveRun = runID && !runID->isEmpty();
    if (haveRun && stringOrEmpty(o, "run_id") != *runID)
        return std::nullopt;
    const QJsonValue atValue = o.value(key("at"));
    std::optional<QDateTime> at = atValue.isString() ? json::parseDate(atValue.toString()) : std::nullopt;
    if (!at)
        at = startedAt;
    const QDateTime when = at.value_or(now);
    if (!haveRun && startedAt && !nearStart(when, *startedAt))
        return std::nullopt;
    QString answer;
    if (o.value(key("answer")).isString())
        answer = o.value(key("answer")).toString();
    else if (o.value(key("summary")).isString())
        answer = o.value(key("summary")).toString();
    answer = answer.trimmed();
    if (answer.isEmpty())
        return std::nullopt;
    QStringList questions;
    for (const QJsonValue& item : o.value(key("questions")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonValue q = item.toObject().value(key("question"));
        if (!q.isString())
            continue;
        const QString text = q.toString().trimmed();
        if (!text.isEmpty())
            questions << text;
    }
    QString id;
    if (const auto toolUse = enginefiles::jsonNonEmptyString(o, key("tool_use_id")))
        id = *toolUse;
    else
        id = stringOrEmpty(o, "at") + u':' + answer;
    CodexReviewArtifact artifact;
    artifact.key = QStringLiteral("decision:") + id;
    artifact.kind = CodexReviewArtifact::Kind::Decision;
    artifact.at = when;
    if (byCodex)
        artifact.text = questionBlock(questions) + QStringLiteral("**Codex обрав:**\n\n") + answer;
    else
        artifact.text = questionBlock(questions) + QStringLiteral("**") +
                        uiText("Nobody answered in time: the worker went on with the option it recommends.") +
                        QStringLiteral("**");
    return artifact;
}

} // namespace orvane
