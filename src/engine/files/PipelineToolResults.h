#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineValidation.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// What the engine's pipeline tool and sharing script give back, as values.
namespace orvane {

// One run of the pipeline tool: the exit status (-1 when it never started or there is no
// tool), the answer line (the last non-empty stdout line beginning with "{", untrimmed) and
// the text to show when something failed (stderr, else stdout).
struct PipelineToolRun {
    int exitStatus = -1;
    std::optional<QByteArray> answer;
    QString message;

    bool operator==(const PipelineToolRun&) const = default;
};

// One run of the sharing script: as above, with the answer parsed (it counts only as an
// object) and the message taken from its "error" text, else stderr (never stdout).
struct PipelineShareRun {
    int exitStatus = -1;
    std::optional<QJsonObject> answer;
    QString message;

    bool operator==(const PipelineShareRun&) const = default;
};

// The answer of "show".
struct PipelineDetail {
    // The tool's kind of pipeline ("builtin", ...); "user" when the answer names none.
    QString kind = QStringLiteral("user");
    PipelineDocument document;
    PipelineValidation validation;
    // False when the answer held no validation that reads: `validation` is then only the
    // empty stand-in, which must read as "not validated", never as "no issues".
    bool validated = true;

    bool operator==(const PipelineDetail&) const = default;
};

// The outcome of a save.
struct PipelineWriteResult {
    struct Saved {
        qint64 revision = 0;
        PipelineValidation validation;
        bool operator==(const Saved&) const = default;
    };
    // The expected revision sent with the save is no longer the engine's.
    struct Stale {
        qint64 revision = 0;
        bool operator==(const Stale&) const = default;
    };
    struct Refused {
        QString text;
        bool operator==(const Refused&) const = default;
    };

    std::variant<Saved, Stale, Refused> value;

    bool operator==(const PipelineWriteResult&) const = default;
};

// Why a tool operation that returns a value gave none.
struct PipelineToolError {
    struct Message {
        QString text;
        bool operator==(const Message&) const = default;
    };
    // The pipeline changed in the engine meanwhile.
    struct Stale {
        bool operator==(const Stale&) const = default;
    };

    std::variant<Message, Stale> value;

    [[nodiscard]] static PipelineToolError message(QString text) { return {Message{std::move(text)}}; }

    bool operator==(const PipelineToolError&) const = default;
};

// What a fetch found, waiting in the sharing script's quarantine.
struct PipelineImportPreview {
    // The handle passed back to install or discard.
    QString quarantine;
    // The audit's verdict; "REJECT" when the answer names none.
    QString verdict = QStringLiteral("REJECT");
    PipelineDocument document;
    PipelineValidation validation;
    std::vector<QString> skills;
    std::vector<QString> files;
    std::vector<QString> ignored;
    // The details of the audit's findings.
    std::vector<QString> findings;
    QString reviewVerdict = QStringLiteral("SKIP");
    QString reviewNotes;
    std::optional<QString> repo;
    std::optional<QString> path;
    std::optional<QString> ref;
    std::optional<QString> sha;

    // False when the answer held no validation that reads (see PipelineDetail::validated).
    bool validated = true;

    bool operator==(const PipelineImportPreview&) const = default;
};

// Why a fetch or an install gave no result.
struct PipelineImportFailure {
    struct Download {
        QString text;
        bool operator==(const Download&) const = default;
    };
    // The repository holds several pipelines: the folders to choose from.
    struct Several {
        std::vector<QString> candidates;
        bool operator==(const Several&) const = default;
    };
    struct Other {
        QString text;
        // A download the engine kept in quarantine that cannot be previewed: to be dropped.
        std::optional<QString> quarantine = std::nullopt;
        bool operator==(const Other&) const = default;
    };
    struct BadAddress {
        bool operator==(const BadAddress&) const = default;
    };
    struct NotFound {
        bool operator==(const NotFound&) const = default;
    };
    struct Rejected {
        bool operator==(const Rejected&) const = default;
    };

    std::variant<Download, Several, Other, BadAddress, NotFound, Rejected> value;

    bool operator==(const PipelineImportFailure&) const = default;
};

// The result of a dry-run patch.
struct PipelinePatchPreview {
    PipelineDocument document;
    PipelineValidation validation;
    // Errors the patch would introduce.
    std::vector<PipelineIssue> newErrors;
    // The revision the tool reports; 1 when it reports none.
    qint64 baseRevision = 1;

    bool operator==(const PipelinePatchPreview&) const = default;
};

} // namespace orvane
