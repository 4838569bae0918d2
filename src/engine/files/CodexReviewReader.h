#pragma once

#include "model/snapshot/EngineInstance.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What Codex produced for an instance, as dated Markdown entries: its peer note, the review,
// the audits and the answers it gave in the user's place (the engine's decision log). Reads
// files only; whatever cannot be read is left out. `now` dates entries that carry no time.
class CodexReviewReader final {
public:
    explicit CodexReviewReader(QString stateDir);

    // Zero or one position entry from "peer-codex.latest.md".
    [[nodiscard]] static std::vector<CodexReviewArtifact> peerReviewNotes(const QString& file);
    // The artifacts without a position whose note is a review's own text: the engine keeps a
    // review's findings as Codex's latest position too, and the same text would show twice.
    [[nodiscard]] static std::vector<CodexReviewArtifact> withoutEchoedPositions(std::vector<CodexReviewArtifact> list);
    // The decision log's entries for the instance, its review and (unless an audit is
    // running) its audits, oldest first.
    [[nodiscard]] std::vector<CodexReviewArtifact> codexReviewArtifacts(const QString& reportsFolder, const QString& slug,
                                                                        const std::optional<QString>& runID,
                                                                        const std::optional<QString>& sessionID,
                                                                        const std::optional<QDateTime>& startedAt,
                                                                        bool auditRunning, const QDateTime& now) const;
    // The same with the decision log's text already read, so one reading serves every instance.
    [[nodiscard]] static std::vector<CodexReviewArtifact>
    codexReviewArtifacts(const QString& decisionLogText, const QString& reportsFolder, const QString& slug,
                         const std::optional<QString>& runID, const std::optional<QString>& sessionID,
                         const std::optional<QDateTime>& startedAt, bool auditRunning, const QDateTime& now);
    // "decisions.jsonl" of the state folder, filtered to the instance, in log order.
    [[nodiscard]] std::vector<CodexReviewArtifact> decisionLog(const QString& slug, const std::optional<QString>& runID,
                                                               const std::optional<QDateTime>& startedAt,
                                                               const QDateTime& now) const;
    // The same over the log's text.
    [[nodiscard]] static std::vector<CodexReviewArtifact> decisionLog(const QString& logText, const QString& slug,
                                                                      const std::optional<QString>& runID,
                                                                      const std::optional<QDateTime>& startedAt,
                                                                      const QDateTime& now);
    // One line of the log: an automatic answer of Codex for this instance, or nothing.
    [[nodiscard]] static std::optional<CodexReviewArtifact> decisionLogEntry(QStringView line, const QString& slug,
                                                                             const std::optional<QString>& runID,
                                                                             const std::optional<QDateTime>& startedAt,
                                                                             const QDateTime& now);

    // The review of "reports/review.json", when it belongs to the session.
    [[nodiscard]] static std::optional<CodexReviewArtifact> review(const QString& reportsFolder,
                                                                   const std::optional<QString>& sessionID,
                                                                   const QDateTime& now);

    [[nodiscard]] QString decisionLogPath() const;

private:
    QString m_stateDir;
};

} // namespace orvane
