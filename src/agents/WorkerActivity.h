#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvane {

// The one vocabulary of what an agent's tool call does: the phrase keys ("reads %@") and
// their objects that activity blocks and worker activity lines show, and the name of
// Claude Code's transcript folder for a project folder. Pure; any thread.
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

    // Claude Code's transcript folder name for a folder path: every character a reader
    // sees becomes one character, ASCII letters and numeric characters kept, any other
    // character (the slashes included) "-". No collapsing, no trimming.
    [[nodiscard]] static QString projectSlug(const QString& folderPath);

    // The object of "runs %@": the command on one line, a leading "cd … &&" left out,
    // spaces collapsed, at most 60 characters and "…".
    [[nodiscard]] static QString shortenedCommand(const QString& command);
};

} // namespace orvane
