#pragma once

#include "model/snapshot/WorkerActivityLine.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvane {

// The one vocabulary of what an agent's tool call does: the phrase keys ("reads %@") and
// their objects that activity blocks and worker activity lines show, the name of Claude
// Code's transcript folder for a project folder, and the newest step of a worker read from
// its transcript. Keeps no state; any thread (the transcript readers block on file reads).
class WorkerActivity final {
public:
    struct Phrase {
        // English phrase and string-table key, with at most one "%@" that `object` fills.
        QString key;
        std::optional<QString> object;
        bool operator==(const Phrase&) const = default;
    };

    // The activity phrase of one tool call; there is always a key. A tool without a phrase
    // of its own reads as "uses %@" with its name and main argument.
    [[nodiscard]] static Phrase phrase(const QString& toolName, const QJsonObject& input);
    // Every key `phrase` and `serverPhrase` can give: the interface texts of activity lines.
    [[nodiscard]] static QStringList phraseKeys();
    // The phrase in the interface language, its object in place of "%@".
    [[nodiscard]] static QString wording(const Phrase& phrase);
    // The phrase of a call into a tool server, by the server's name.
    [[nodiscard]] static QString serverPhrase(const QString& serverName);

    // Claude Code's transcript folder name for a folder path, as Claude Code makes it: each
    // UTF-16 unit becomes one character, ASCII letters and digits kept, anything else (the
    // slashes, "_", ".", spaces, every non-ASCII unit) "-". No collapsing, no trimming. A name
    // longer than 200 units is cut there and ends in "-" and the path's hash (the 32-bit
    // string hash of its UTF-16 units, made positive, in base 36). The one slug of transcript
    // folders: everything that looks for a transcript uses it.
    [[nodiscard]] static QString projectSlug(const QString& folderPath);
    // Claude Code's transcript folder of a project folder: "projects/<slug>" in its
    // configuration folder.
    [[nodiscard]] static QString transcriptFolder(const QString& folderPath);

    struct Transcript {
        QString path;
        QDateTime modified;
        bool operator==(const Transcript&) const = default;
    };
    // How recent a transcript must be to say what a worker does now (inclusive).
    static constexpr qint64 kRecentSeconds = 480;
    // How much of a transcript's end the activity reaction reads.
    static constexpr qint64 kTailBytes = 256'000;
    // The newest ".jsonl" of the folder's transcript folder modified at most kRecentSeconds
    // before `now` (a later date counts); of equal dates the first listed. Nothing when the
    // folder cannot be listed or holds no recent transcript.
    [[nodiscard]] static std::optional<Transcript> latestTranscript(const QString& folderPath, const QDateTime& now);
    // The last `bytes` of a regular file, invalid UTF-8 (a tail cut inside a character)
    // replaced by U+FFFD. Nothing when it cannot be read.
    [[nodiscard]] static std::optional<QString> readTail(const QString& path, qint64 bytes);
    // The newest tool call of transcript text as a line stamped `at`: lines from the last,
    // items of a line from the last. Lines that are not transcript JSON (a cut first line)
    // are passed over.
    [[nodiscard]] static std::optional<WorkerActivityLine> latestToolLine(const QString& text, const QDateTime& at);

    // The object of "runs %@": the command on one line, a leading "cd … &&" left out,
    // spaces collapsed, at most 60 characters and "…".
    [[nodiscard]] static QString shortenedCommand(const QString& command);
};

} // namespace orvane
