#pragma once

#include "engine/files/RelayResult.h"
#include "model/snapshot/EngineInstance.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace orvane {

// Why a report request ended without a report.
struct ChatReportFailure {
    // The delivery script did not take the message (any tier but live, resumed or queued).
    struct NotAccepted {
        RelayTier tier = RelayTier::Error;
        bool operator==(const NotAccepted&) const = default;
    };
    struct NoRequest {
        bool operator==(const NoRequest&) const = default;
    };
    struct TimedOut {
        bool operator==(const TimedOut&) const = default;
    };
    // The engine lists the message among those it failed to deliver.
    struct NotDelivered {
        bool operator==(const NotDelivered&) const = default;
    };

    std::variant<NotAccepted, NoRequest, TimedOut, NotDelivered> value;

    bool operator==(const ChatReportFailure&) const = default;
};

// The two clocks of the wait for a report, counted in rounds (one look a second), not time:
// rounds while the message still waits in the engine's queue count against one day, rounds
// after it left the queue against the caller's limit.
struct ChatReportWait {
    static constexpr int kQueuedRounds = 86'400;

    int afterQueue = 0;
    int inQueue = 0;

    // Whether another round may follow a look that found the message `queued` (or not); the
    // round is counted when it may.
    [[nodiscard]] bool another(bool queued, double deliveredLimitSeconds);
};

// One report-only turn of a chat's worker: the request file that sets out the contract, the
// short message that points the worker at it, and where the finished page must appear.
// Paths are plain file paths without a trailing "/".
struct ChatReportRequest {
    enum class DeliveryState { Failed, Queued, Unknown };

    // Also the message id handed to the delivery script.
    QUuid id;
    // "<project>/artifacts/.requests/<id in lower case>"
    QString directory;
    // "REPORT-REQUEST.md" in `directory`
    QString instructionFile;
    // "artifact-path" in `directory`: where the worker names the finished page.
    QString artifactPointer;
    // "<project>/artifacts"
    QString artifactsRoot;
    QString relayMessage;

    // Writes the request file from the engine's report directive. Nothing when the project
    // folder is missing, the directive cannot be read or has no "{{DIR}}", or the file cannot
    // be written (the folder is then removed again).
    [[nodiscard]] static std::optional<ChatReportRequest> prepare(const QString& projectPath, const QString& engineFolder,
                                                                  const QString& language, const QString& chatTitle,
                                                                  const QString& firstMessage, const QUuid& id);

    // A request prepared before (by an earlier run of the application) for the project and
    // id, to be waited for again; nothing when its request file is gone. Its relay message is
    // not made again: it was delivered then.
    [[nodiscard]] static std::optional<ChatReportRequest> existing(const QString& projectPath, const QUuid& id);

    // Whether a prompt is the message this request types into the worker: the app's own
    // words, never the user's.
    [[nodiscard]] static bool isRelayMessage(const QString& text);

    // "chat.report_failed.<...>", the stable code of a failure.
    [[nodiscard]] static QString failureCode(const ChatReportFailure& failure);

    // The two strings of the request text that run care looks for to match a lost report:
    // the chat's title line and the first message inside <director-request> tags.
    [[nodiscard]] static QStringList directorRequest(const QString& chatTitle, const QString& firstMessage);

    // The whole request text around a filled directive.
    [[nodiscard]] static QString requestText(const QString& artifactsRoot, const QStringList& director,
                                             const QString& filledDirective, const QString& directory,
                                             const QString& projectFolder);

    // The command the worker runs when the page is ready, every path single-quoted so no
    // folder name can change what the worker's shell runs.
    [[nodiscard]] static QString finishingCommand(const QString& directory, const QString& projectFolder);
    // A word for a POSIX shell: in single quotes, a quote inside as '\''.
    [[nodiscard]] static QString shellQuoted(const QString& text);

    // The finished page the worker named: a non-empty regular "index.html" whose real path
    // lies inside the real artifacts root. Nothing otherwise.
    [[nodiscard]] std::optional<QString> finishedReport() const;

    // Removes the request folder, walked by descriptor from ".requests" opened without
    // following a link there: the worker can swap the folder for a link while it goes,
    // and nothing outside it is ever removed. True when it is gone.
    bool discard() const;

    // What the engine says about the request's message: failed, still queued, or not known.
    [[nodiscard]] DeliveryState deliveryState(const QString& projectPath, const std::vector<SupervisorInstance>& instances) const;

    bool operator==(const ChatReportRequest&) const = default;
};

} // namespace orvane
