#include "engine/files/PipelineAnswers.h"

#include "engine/process/ProcessRunner.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvane {

namespace {

std::optional<QJsonObject> answerObject(const std::optional<QByteArray>& answer)
{
    if (!answer)
        return std::nullopt;
    const auto parsed = json::parse(*answer);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed->toObject();
}

// A member decoded as a record: it must be an object or an array; anything else, or a value
// that does not decode, counts as missing.
template <class T>
std::optional<T> member(const QJsonObject& answer, const QString& key)
{
    const QJsonValue v = answer.value(key);
    if (!v.isObject() && !v.isArray())
        return std::nullopt;
    return json::decode<T>(v);
}

std::optional<QString> textMember(const std::optional<QJsonObject>& answer, const QString& key)
{
    if (!answer)
        return std::nullopt;
    const QJsonValue v = answer->value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// A JSON integer (no fraction), else nothing.
std::optional<qint64> integerMember(const std::optional<QJsonObject>& answer, const QString& key)
{
    if (!answer)
        return std::nullopt;
    return json::decode<qint64>(answer->value(key));
}

// An array made only of texts, else empty.
std::vector<QString> textList(const QJsonObject& o, const QString& key)
{
    return json::decode<std::vector<QString>>(o.value(key)).value_or(std::vector<QString>{});
}

} // namespace

std::optional<QByteArray> PipelineAnswers::answerLine(const QString& stdout)
{
    const QStringList pieces = stdout.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (it->startsWith(QLatin1Char('{')))
            return it->toUtf8();
    }
    return std::nullopt;
}

PipelineToolRun PipelineAnswers::toolRun(const CommandResult& result)
{
    PipelineToolRun run;
    run.exitStatus = result.launched ? result.exitCode : -1;
    run.answer = answerLine(result.stdout);
    run.message = ProcessRunner::trimTrailingNewlines(result.stderr);
    if (run.message.isEmpty())
        run.message = ProcessRunner::trimTrailingNewlines(result.stdout);
    return run;
}

PipelineShareRun PipelineAnswers::shareRun(const CommandResult& result)
{
    PipelineShareRun run;
    run.exitStatus = result.launched ? result.exitCode : -1;
    run.answer = answerObject(answerLine(result.stdout));
    run.message = textMember(run.answer, QStringLiteral("error"))
                      .value_or(ProcessRunner::trimTrailingNewlines(result.stderr));
    return run;
}

std::optional<std::vector<PipelineSummary>> PipelineAnswers::library(const PipelineToolRun& run)
{
    if (run.exitStatus != 0)
        return std::nullopt;
    const auto answer = answerObject(run.answer);
    if (!answer)
        return std::nullopt;
    const QJsonValue rows = answer->value(QStringLiteral("pipelines"));
    if (!rows.isArray())
        return std::nullopt;
    std::vector<PipelineSummary> library;
    const QJsonArray array = rows.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto row = PipelineSummary::fromJson(array.at(i));
        if (row) {
            library.push_back(std::move(*row));
            continue;
        }
        // One odd row must not empty the whole library: a row that still names its pipeline
        // stays, marked as one that cannot be read, so the user sees it and can delete it.
        const QJsonObject raw = array.at(i).toObject();
        const QJsonValue id = raw.value(QStringLiteral("id"));
        if (!id.isString() || id.toString().isEmpty()) {
            qCWarning(lcEngine, "pipeline library row %lld left out, it names no pipeline: %s", static_cast<long long>(i),
                      qUtf8Printable(row.error().text()));
            continue;
        }
        qCWarning(lcEngine, "pipeline library row %s kept as unreadable: %s", qUtf8Printable(id.toString()),
                  qUtf8Printable(row.error().text()));
        PipelineSummary broken;
        broken.id = id.toString();
        const QJsonValue kind = raw.value(QStringLiteral("kind"));
        broken.kind = kind.isString() ? kind.toString() : QStringLiteral("user");
        if (const QJsonValue name = raw.value(QStringLiteral("name")); name.isString())
            broken.name = name.toString();
        const QJsonValue reason = raw.value(QStringLiteral("broken"));
        broken.broken = reason.isString() ? reason.toString()
                                          : QStringLiteral("the library's entry cannot be read (%1)").arg(row.error().text());
        library.push_back(std::move(broken));
    }
    return library;
}

std::optional<PipelineRegistry> PipelineAnswers::registry(const PipelineToolRun& run)
{
    auto answer = answerObject(run.answer);
    if (!answer)
        return std::nullopt;
    // A module the application cannot read costs only itself: the registry keeps it as broken
    // and its steps show without module information, as any unknown module's do.
    auto registry = json::decode<PipelineRegistry>(*answer);
    if (registry) {
        for (const auto& [key, module] : registry->broken)
            qCWarning(lcEngine, "pipeline module %s cannot be read: %s", qUtf8Printable(key), qUtf8Printable(module.why));
    }
    return registry;
}

std::optional<PipelineDetail> PipelineAnswers::detail(const PipelineToolRun& run)
{
    if (run.exitStatus != 0)
        return std::nullopt;
    const auto answer = answerObject(run.answer);
    if (!answer)
        return std::nullopt;
    auto document = member<PipelineDocument>(*answer, QStringLiteral("pipeline"));
    if (!document)
        return std::nullopt;
    PipelineDetail detail;
    detail.kind = textMember(answer, QStringLiteral("kind")).value_or(QStringLiteral("user"));
    detail.document = std::move(*document);
    const auto validation = member<PipelineValidation>(*answer, QStringLiteral("validation"));
    detail.validation = validation.value_or(emptyValidation());
    detail.validated = validation.has_value();
    return detail;
}

std::expected<QString, PipelineToolError> PipelineAnswers::duplicated(const PipelineToolRun& run)
{
    const auto answer = answerObject(run.answer);
    if (run.exitStatus == 0) {
        if (auto id = textMember(answer, QStringLiteral("id")))
            return *id;
    }
    if (auto error = textMember(answer, QStringLiteral("error")))
        return std::unexpected(PipelineToolError::message(*error));
    return std::unexpected(PipelineToolError::message(run.message));
}

PipelineWriteResult PipelineAnswers::saved(const PipelineToolRun& run, qint64 sentRevision)
{
    const auto answer = answerObject(run.answer);
    if (run.exitStatus == 0) {
        if (!answer)
            return {PipelineWriteResult::Refused{run.message}};
        return {PipelineWriteResult::Saved{
            integerMember(answer, QStringLiteral("revision")).value_or(sentRevision),
            member<PipelineValidation>(*answer, QStringLiteral("validation")).value_or(emptyValidation())}};
    }
    if (run.exitStatus == 6)
        return {PipelineWriteResult::Stale{integerMember(answer, QStringLiteral("revision")).value_or(0)}};
    return {PipelineWriteResult::Refused{textMember(answer, QStringLiteral("error")).value_or(run.message)}};
}

std::expected<PipelineImportPreview, PipelineImportFailure> PipelineAnswers::fetched(const PipelineShareRun& run)
{
    switch (run.exitStatus) {
    case 0:
        break;
    case 1:
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::Download{run.message}});
    case 2:
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::BadAddress{}});
    case 3:
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::NotFound{}});
    case 9: {
        std::vector<QString> candidates;
        if (run.answer)
            candidates = textList(*run.answer, QStringLiteral("candidates"));
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::Several{std::move(candidates)}});
    }
    default:
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{run.message}});
    }

    const auto quarantine = textMember(run.answer, QStringLiteral("quarantine"));
    if (!quarantine)
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{run.message}});
    // The engine only checks that the download is an object with an id; what else makes it
    // unreadable here is said, or the sheet would go back to the form without a word.
    auto document = PipelineDocument::fromJson(run.answer->value(QStringLiteral("pipeline")));
    if (!document)
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{
            uiText("Its pipeline.json cannot be read as a pipeline (%@).", {document.error().text()}), *quarantine}});

    const QJsonObject& a = *run.answer;
    PipelineImportPreview preview;
    preview.quarantine = *quarantine;
    preview.document = std::move(*document);
    preview.verdict = textMember(run.answer, QStringLiteral("verdict")).value_or(QStringLiteral("REJECT"));
    const auto validation = member<PipelineValidation>(a, QStringLiteral("validation"));
    preview.validation = validation.value_or(emptyValidation());
    preview.validated = validation.has_value();
    preview.skills = textList(a, QStringLiteral("skills"));
    preview.files = textList(a, QStringLiteral("files"));
    preview.ignored = textList(a, QStringLiteral("ignored"));

    const QJsonValue audit = a.value(QStringLiteral("audit"));
    if (audit.isObject()) {
        const QJsonValue findings = audit.toObject().value(QStringLiteral("findings"));
        // Every finding that says what it found is shown: one odd entry must not hide the
        // others from the person deciding whether to install.
        for (const QJsonValue& finding : findings.toArray()) {
            const QJsonValue detail = finding.toObject().value(QStringLiteral("detail"));
            if (detail.isString())
                preview.findings.push_back(detail.toString());
        }
    }

    const QJsonValue review = a.value(QStringLiteral("review"));
    if (review.isObject()) {
        const std::optional<QJsonObject> r = review.toObject();
        preview.reviewVerdict = textMember(r, QStringLiteral("verdict")).value_or(QStringLiteral("SKIP"));
        preview.reviewNotes = textMember(r, QStringLiteral("notes")).value_or(QString());
    }

    const QJsonValue origin = a.value(QStringLiteral("origin"));
    if (origin.isObject()) {
        const std::optional<QJsonObject> o = origin.toObject();
        preview.repo = textMember(o, QStringLiteral("repo"));
        preview.path = textMember(o, QStringLiteral("path"));
        preview.ref = textMember(o, QStringLiteral("ref"));
        preview.sha = textMember(o, QStringLiteral("sha"));
    }
    return preview;
}

std::expected<QString, PipelineImportFailure> PipelineAnswers::installed(const PipelineShareRun& run, const QString& newID)
{
    if (run.exitStatus == 0)
        return newID;
    if (run.exitStatus == 8)
        return std::unexpected(PipelineImportFailure{PipelineImportFailure::Rejected{}});
    return std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{run.message}});
}

QString PipelineAnswers::accessKeySentence()
{
    return uiText("It carries something that looks like an access key. Take it out of the prompt first: everyone binds their own keys.");
}

std::expected<QString, PipelineToolError> PipelineAnswers::exported(const PipelineToolRun& run)
{
    const auto answer = answerObject(run.answer);
    if (run.exitStatus == 0) {
        if (auto dir = textMember(answer, QStringLiteral("dir")))
            return *dir;
    }
    if (run.exitStatus == 8)
        return std::unexpected(PipelineToolError::message(accessKeySentence()));
    if (auto error = textMember(answer, QStringLiteral("error")))
        return std::unexpected(PipelineToolError::message(*error));
    return std::unexpected(PipelineToolError::message(run.message));
}

std::expected<QUrl, PipelineToolError> PipelineAnswers::published(const PipelineShareRun& run)
{
    if (run.exitStatus == 0) {
        if (auto text = textMember(run.answer, QStringLiteral("url"))) {
            const QUrl url(*text, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty())
                return url;
        }
    }
    return std::unexpected(PipelineToolError::message(run.message));
}

std::optional<PipelineValidation> PipelineAnswers::validation(const CommandResult& result)
{
    const auto answer = answerObject(answerLine(result.stdout));
    if (!answer)
        return std::nullopt;
    return json::decode<PipelineValidation>(*answer);
}

std::expected<PipelinePatchPreview, PipelineToolError> PipelineAnswers::patched(const PipelineToolRun& run)
{
    const auto answer = answerObject(run.answer);
    if (!answer)
        return std::unexpected(PipelineToolError::message(run.message));
    if (auto document = member<PipelineDocument>(*answer, QStringLiteral("pipeline"))) {
        PipelinePatchPreview preview;
        preview.document = std::move(*document);
        preview.validation = member<PipelineValidation>(*answer, QStringLiteral("validation")).value_or(emptyValidation());
        preview.newErrors = member<std::vector<PipelineIssue>>(*answer, QStringLiteral("new_errors")).value_or(std::vector<PipelineIssue>{});
        preview.baseRevision = integerMember(answer, QStringLiteral("revision")).value_or(1);
        return preview;
    }
    if (run.exitStatus == 6)
        return std::unexpected(PipelineToolError{PipelineToolError::Stale{}});
    return std::unexpected(PipelineToolError::message(textMember(answer, QStringLiteral("error")).value_or(run.message)));
}

QString PipelineAnswers::defaultPrompt(const PipelineToolRun& run)
{
    return textMember(answerObject(run.answer), QStringLiteral("prompt")).value_or(QString());
}

std::vector<RunEvent> PipelineAnswers::runEvents(const QString& text)
{
    std::vector<RunEvent> events;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (auto event = RunEvent::fromLine(line))
            events.push_back(std::move(*event));
    }
    return events;
}

} // namespace orvane
