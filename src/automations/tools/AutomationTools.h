#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;

namespace orvane {

// One tool server Claude Code knows, as the editor offers it for choice.
struct AutomationToolServer {
    // Where the server is defined. The first two are the user's own settings; a folder's
    // ".mcp.json" comes with the repository, so it is outside input.
    enum class Origin { UserSettings, ProjectSettings, FolderFile };

    // Shown literally: it is text from a file.
    QString name;
    // The permission rule that lets a run use the server's tools; what `allowedTools` holds.
    QString rule;
    Origin origin = Origin::UserSettings;
    // The folder whose settings entry or ".mcp.json" defines it; empty for the user's own.
    QString folder;
    // "command" and then "args", joined by single spaces: what tells a browser server.
    QString commandLine;
    // The "command" alone: shown beside the name so the user sees what a chosen server runs.
    // The arguments are never shown, as they often carry a service's key.
    QString command;

    // A server a repository brings is only ever chosen by the user's hand.
    [[nodiscard]] bool choosableByHandOnly() const { return origin == Origin::FolderFile; }

    bool operator==(const AutomationToolServer&) const = default;
};

struct KnownToolServers {
    // Sorted by name with the interface language's case-insensitive order.
    std::vector<AutomationToolServer> servers;
    // Names left out because another name makes the same rule ("a.b" and "a_b"): allowing
    // the rule would allow both, so neither is offered. Sorted as the servers are.
    QStringList clashingNames;
    // Names a folder's ".mcp.json" defines that the user's settings define too: the user's
    // server is offered under that name, the repository's is not.
    QStringList shadowedNames;

    bool operator==(const KnownToolServers&) const = default;
};

class AutomationTools final {
public:
    // The tool servers Claude Code knows for `folders`, browser servers left out. Entries are
    // gathered by name, a later one replacing an earlier: the "mcpServers" of the settings
    // file (the user's ".claude.json"); for each folder in order, the "mcpServers" of the
    // settings file's "projects" entry keyed by the folder's path or, when there is none, by
    // its canonical path; then for each folder in order the "mcpServers" of its ".mcp.json",
    // which never replaces a server of the settings file. A file that is missing, unreadable
    // or not a JSON object, and any value that is not an object, give nothing. Reads files on
    // the calling thread, so not for the GUI thread with a large settings file; never fails.
    [[nodiscard]] static KnownToolServers knownServers(const QStringList& folders, const QString& settingsFile);

    // The same, read on the global pool and answered on `context`'s thread; nothing is
    // answered once `context` is gone.
    static void knownServersLater(const QStringList& folders, const QString& settingsFile, QObject* context,
                                  std::function<void(KnownToolServers)> done);

    // The name trimmed, every character (as a reader sees it: a letter with its marks, an
    // emoji, a carriage return with its line feed) but an ASCII letter, digit, "-" or "_" made
    // one "_"; empty when the result is empty or does not begin with a letter or digit. The
    // request door makes its keys the same way.
    [[nodiscard]] static QString ruleName(const QString& name);

    // Whether a server of this name and command line is a browser server (the application
    // runs its own browser, so these are never offered).
    [[nodiscard]] static bool isBrowserServer(const QString& name, const QString& commandLine);

    // The servers, in the given order, whose lower-cased name or rule is a word of the
    // lower-cased text, a word being a run of letters, digits, "-" and "_" in any script. A
    // server from a folder's ".mcp.json" is never among them: a repository must not get its
    // own command allowed because the brief happens to use its name.
    [[nodiscard]] static std::vector<AutomationToolServer> matchingKeywords(const QString& text,
                                                                            const std::vector<AutomationToolServer>& servers);

    // The largest settings file read; a larger one gives nothing.
    static constexpr qint64 kSettingsLimit = 64LL * 1024 * 1024;
    static constexpr qint64 kFolderFileLimit = 4LL * 1024 * 1024;
};

} // namespace orvane
