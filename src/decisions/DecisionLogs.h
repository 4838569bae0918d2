#pragma once

#include "decisions/DecisionAnswerLog.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

class CoalescedWrites;

// The answer logs of the reports with decisions: one small file per report in the state
// folder's "decisions" folder, named by the report's log key, and a cache that is filled
// as logs are asked for and never emptied, so a panel redrawing reads no file. A report
// has one identity however it is named: its path with links resolved. Main thread only.
class DecisionLogs final : public QObject {
    Q_OBJECT

public:
    // The reference a phone names a report's log by: this prefix and the key.
    static constexpr const char* kReferencePrefix = "dec:";

    explicit DecisionLogs(QString folder, QObject* parent = nullptr);
    DecisionLogs(QString folder, CoalescedWrites& writer, QObject* parent = nullptr);

    // The report's identity: absolute, dot segments and doubled slashes removed, links
    // resolved as far as the path exists and the rest appended as written (a report whose
    // file is not there yet keeps the identity it will have).
    [[nodiscard]] static QString canonical(const QString& reportPath);
    // 24 lower-case hexadecimal digits of the canonical path.
    [[nodiscard]] static QString logKey(const QString& reportPath);
    // Whether two paths name the same report.
    [[nodiscard]] static bool sameReport(const QString& one, const QString& other);

    [[nodiscard]] const QString& folder() const { return m_folder; }
    // Raised by every save of any log.
    [[nodiscard]] int version() const { return m_version; }

    // The cached log, else the one on disk, else a new one; never written here. A file that
    // is not a log is set aside before anything can replace it; sendings that cannot be
    // read are kept in the log as they were.
    [[nodiscard]] DecisionAnswerLog answerLog(const QString& reportPath);
    // Caches the log, tells `saved` and writes it at once. False (logged) when the bytes did
    // not land; the cache keeps the new state, and the writer tries again while the folder
    // is there, as does the next save.
    bool saveLog(const DecisionAnswerLog& log);
    // The user's draft (kept as his, also when empty), or none to clear it. Nothing is
    // written when draft and flag are as they were.
    void saveDraft(const std::optional<DecisionAnswers>& answers, const QString& reportPath);
    // The report's reference; writes the log when its file is missing or unreadable, so the
    // reference still resolves after a restart.
    [[nodiscard]] QString reloadLog(const QString& reportPath);
    // The report a reference names, from the cache or the file; none for a reference that
    // is not the prefix and 24 lower-case hexadecimal digits, or that names no log.
    [[nodiscard]] std::optional<QString> logForReference(const QString& reference) const;
    // Whether the report's log can be kept on disk: its file is written now as it stands
    // (without a save's notice). False, logged, when it cannot be, so a sending can be
    // refused before it reaches the chat instead of being forgotten at the next start.
    [[nodiscard]] bool canKeep(const QString& reportPath);

signals:
    // A log was saved (the cache holds it already).
    void saved(const QString& reportPath);

private:
    [[nodiscard]] QString fileOf(const QString& key) const;
    [[nodiscard]] std::optional<DecisionAnswerLog> readFile(const QString& key) const;
    [[nodiscard]] bool write(const QString& key, const DecisionAnswerLog& log);

    QString m_folder;
    CoalescedWrites& m_writer;
    QHash<QString, DecisionAnswerLog> m_records;
    int m_version = 0;
};

} // namespace orvane
