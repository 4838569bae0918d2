#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace orvane {

// What the week's numbers take from one Claude Code transcript (a JSON Lines file the agent
// appends to while its session runs), cached per file and read only from where the last read
// stopped. Claude Code is an outside program: only the keys read here matter, and anything
// else in its lines is ignored.
struct WeekTranscript {
    struct Turn {
        QString uuid;
        QDateTime start, end;
        bool operator==(const Turn&) const = default;
    };
    struct Answer {
        QString id;
        QDateTime at;
        QString model;
        qint64 input = 0, output = 0, cacheRead = 0, cacheWrite = 0;
        bool operator==(const Answer&) const = default;
    };
    struct Edit {
        QString uuid;
        QDateTime at;
        QString path;
        qint64 added = 0, removed = 0;
        bool operator==(const Edit&) const = default;
    };

    quint64 size = 0;
    // Just after the last line feed read.
    quint64 offset = 0;
    QDateTime modified;
    std::optional<QString> cwd;
    // A transcript of the application's own or the tests' sessions: read and cached, its
    // prices observed, but left out of the week.
    bool isService = false;
    bool isSubagent = false;
    std::optional<QString> session;
    std::vector<Turn> turns;
    std::vector<Answer> answers;
    std::vector<Edit> edits;
    // US dollars per weighted token, by model key, in line order.
    std::map<QString, std::vector<double>> prices;
};

namespace weekcollector {

// Reads the whole lines appended after the record's offset; an unfinished last line waits
// for its line feed. `since` is the first instant that counts. False, with the record as it
// was, when the file cannot be opened or read from the record's offset.
bool readTranscript(const QString& path, WeekTranscript& transcript, const QDateTime& since);
// A line of valid UTF-8 (the reader turns other bytes into replacement characters first).
void readTranscriptLine(QByteArrayView line, WeekTranscript& transcript, const QDateTime& since);
// The same through a parse of the whole line: what the reader does with a line that is not
// plain JSON, and what it must agree with on every other.
void readTranscriptLineWhole(const QByteArray& line, WeekTranscript& transcript, const QDateTime& since);
// Whether a line can add anything to the record: most of a transcript is tool output, which
// is skipped unparsed once the working folder and session are known.
bool mayGiveRecord(QByteArrayView line, const WeekTranscript& transcript);
// A project folder of Claude Code named after a test run's working folder.
[[nodiscard]] bool isServiceFolder(const QString& folderName);
// Whether a transcript's first working folder is one of the application's own runs: inside
// one of `ownFolders` (its private scratch folders). A user's session anywhere else counts,
// in /tmp too.
[[nodiscard]] bool isServiceWorkFolder(const QString& cwd, const QStringList& ownFolders);
// Whether an edited file counts in the week's lines and files; `home` is the user's home folder.
// A file under a temporary folder counts only inside the session's own working folder
// `cwd` (a user's project there), never as a scratch file elsewhere in it.
[[nodiscard]] bool countsEditPath(const QString& path, const QString& home, const std::optional<QString>& cwd = std::nullopt);
// The model name cut at its first "[": "claude-opus-4[1m]" is "claude-opus-4".
[[nodiscard]] QString modelKey(const QString& model);
// A JSON number's value; anything else is 0 (true and false are 1 and 0).
[[nodiscard]] double jsonNumber(const QJsonValue& value);
// input + 5 × output + 0.1 × cache read + 1.25 × cache write.
[[nodiscard]] double weightedTokens(double input, double output, double cacheRead, double cacheWrite);
// An internet date-time with its zone ("2026-12-29T10:00:00.123Z", with or without the
// fraction); none without a zone.
[[nodiscard]] std::optional<QDateTime> parseTimestamp(const QString& text);

} // namespace weekcollector

} // namespace orvane
