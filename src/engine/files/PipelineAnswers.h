#pragma once

#include "engine/process/CommandResult.h"
#include "engine/files/PipelineToolResults.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/run/RunEvent.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// How the outputs of the engine's pipeline tool and sharing script become results. Pure:
// no files, no processes; any thread.
class PipelineAnswers final {
public:
    // The last non-empty line of `stdout` (cut at line feeds) whose first character is "{",
    // as UTF-8 bytes. No trimming: a line beginning with a blank does not count.
    [[nodiscard]] static std::optional<QByteArray> answerLine(const QString& stdout);

    [[nodiscard]] static PipelineToolRun toolRun(const CommandResult& result);
    [[nodiscard]] static PipelineShareRun shareRun(const CommandResult& result);

    // "list": exit status 0 and an answer object whose "pipelines" is an array. Rows that do
    // not decode are left out one by one (and logged), so one bad row never empties the library.
    [[nodiscard]] static std::optional<std::vector<PipelineSummary>> library(const PipelineToolRun& run);
    // "registry": the answer line itself; the exit status is not looked at.
    [[nodiscard]] static std::optional<PipelineRegistry> registry(const PipelineToolRun& run);
    // "show": exit status 0 and a decodable "pipeline".
    [[nodiscard]] static std::optional<PipelineDetail> detail(const PipelineToolRun& run);
    // "duplicate": the copy's id, or the answer's "error", else the run's message.
    [[nodiscard]] static std::expected<QString, PipelineToolError> duplicated(const PipelineToolRun& run);
    // "save": exit status 0, 6 (stale) or anything else (refused). `sentRevision` stands in
    // when a successful answer names no revision.
    [[nodiscard]] static PipelineWriteResult saved(const PipelineToolRun& run, qint64 sentRevision);

    // "fetch" by exit status: 0 preview, 1 download, 2 bad address, 3 not found, 9 several,
    // anything else other.
    [[nodiscard]] static std::expected<PipelineImportPreview, PipelineImportFailure> fetched(const PipelineShareRun& run);
    // "install": 0 gives `newID`, 8 rejected, anything else other. The answer is not read.
    [[nodiscard]] static std::expected<QString, PipelineImportFailure> installed(const PipelineShareRun& run,
                                                                                const QString& newID);
    // "export": the written folder's path; 8 is the fixed access-key sentence.
    [[nodiscard]] static std::expected<QString, PipelineToolError> exported(const PipelineToolRun& run);
    // "publish": exit status 0 with a "url" that is an http(s) address with a host.
    [[nodiscard]] static std::expected<QUrl, PipelineToolError> published(const PipelineShareRun& run);
    // "validate": the answer line as a validation, whatever the exit status.
    [[nodiscard]] static std::optional<PipelineValidation> validation(const CommandResult& result);
    // "patch --dry-run": a decodable "pipeline" wins whatever the exit status; else 6 is stale.
    [[nodiscard]] static std::expected<PipelinePatchPreview, PipelineToolError> patched(const PipelineToolRun& run);
    // "default-prompt": the "prompt" text, else empty.
    [[nodiscard]] static QString defaultPrompt(const PipelineToolRun& run);

    // The events of one event-log text, in file order: lines that do not begin with "{" or
    // do not decode are passed over.
    [[nodiscard]] static std::vector<RunEvent> runEvents(const QString& text);

    // The empty validation: nothing unset, no lists.
    [[nodiscard]] static PipelineValidation emptyValidation() { return {}; }

    // The one sentence shown when an export carries something like an access key.
    [[nodiscard]] static QString accessKeySentence();
};

} // namespace orvane
