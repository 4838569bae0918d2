#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace orvane::test {

// One entry of an engine state folder: a file with its content, or a folder; an optional
// modification time set after writing (so "newest" and "started" rules are exact).
struct StateEntry {
    QString path;                        // relative; "/" makes subfolders
    QByteArray content;                  // ignored for folders
    std::optional<QDateTime> modified;   // set with utimensat after writing
    bool folder = false;

    static StateEntry file(QString path, QByteArray content, std::optional<QDateTime> modified = {});
    static StateEntry json(QString path, const QJsonObject& object, std::optional<QDateTime> modified = {});
    static StateEntry dir(QString path, std::optional<QDateTime> modified = {});
};

// Writes engine state folders for tests and the benchmark: instance folders from a table of
// entries, and any other file of the state folder. No test framework inside, so the benchmark
// can use it too.
class EngineStateBuilder final {
public:
    explicit EngineStateBuilder(QString stateDir);

    [[nodiscard]] const QString& stateDir() const { return m_stateDir; }
    [[nodiscard]] QString instanceFolder(const QString& name) const;

    // "instances/<name>/" with the entries of the table (folders are written after the files
    // in them, so their times stay as given).
    QString instance(const QString& name, const std::vector<StateEntry>& entries);
    // Entries relative to the state folder itself.
    void write(const std::vector<StateEntry>& entries);
    void write(const QString& base, const std::vector<StateEntry>& entries);

    // Every file an instance can have, with plausible content: the benchmark's and the full
    // snapshot test's instance. `startedAt` dates "started-at"; `project` is the project folder.
    [[nodiscard]] static std::vector<StateEntry> everyFile(const QString& project, const QDateTime& startedAt);
    // The state-folder files that go with `everyFile` of an instance: undelivered copies and
    // the audit state of its session.
    [[nodiscard]] static std::vector<StateEntry> stateFilesFor(const QString& name);
    // One line of "decisions.jsonl": Codex answered the instance's question automatically.
    [[nodiscard]] static QByteArray decisionLogLine(const QString& name, const QDateTime& startedAt);

    static void setModified(const QString& path, const QDateTime& when);

private:
    QString m_stateDir;
};

} // namespace orvane::test
