#pragma once

#include "readiness/PreflightCheck.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

// The checks of GitHub, the connected folders, Claude Code's trust in them, the old copy and
// the browser, built from what the probes found. Pure, except where a function says it reads.
class AccountFolderChecks final {
public:
    // "gh" from what "gh auth status" printed and its exit status.
    [[nodiscard]] static PreflightCheck gitHubCheck(int exitCode, const QString& output);

    // "folders": `folders` in product and resource order, repeats kept.
    [[nodiscard]] static PreflightCheck foldersCheck(const QStringList& folders,
                                                     const std::function<bool(const QString&)>& readable);

    // Claude Code's personal file as the trust probe found it.
    struct TrustFile {
        enum class State { Missing, Unreadable, Read };
        State state = State::Missing;
        QByteArray bytes = {};
    };
    // Reads it, regular files only and bounded: not on the main thread.
    [[nodiscard]] static TrustFile readTrustFile(const QString& personalFile);
    // The trust key of each folder Claude Code would ask about, without repeats, sorted; none
    // when that cannot be told. With no file, or a file without a "projects" table (as a
    // fresh set-up leaves it), every folder is one it would ask about. Reads the folders'
    // git roots: not on the main thread.
    [[nodiscard]] static std::optional<QStringList> untrustedRoots(const QStringList& folders, const TrustFile& file);
    // "folder-trust": none for roots that cannot be told.
    [[nodiscard]] static PreflightCheck folderTrustCheck(const std::optional<QStringList>& untrusted);

    // "old-copy" from the launchers found under the former and the present name.
    [[nodiscard]] static PreflightCheck oldCopyCheck(const std::optional<QString>& oldLauncher,
                                                     const std::optional<QString>& newLauncher);

    // A browser tool server: a name holding "chrome-devtools", or an "args" list one of
    // whose texts holds "chrome-devtools-mcp". Capitals count.
    [[nodiscard]] static bool isBrowserToolServer(const QString& name, const QJsonValue& value);
    // Whether the JSON of a Claude Code configuration declares one under "mcpServers".
    [[nodiscard]] static bool configHasBrowserServer(const QByteArray& bytes);

    struct OwnBrowser {
        int signedIn = 0;
        int sites = 0;
        // The browser program it drives (Chrome, or Chromium where that is what is installed).
        QString program;
    };
    // "browser": Orvane's own browser when it is on and has its browser (named `browserName`
    // when given, else Google Chrome), else the first installed browser by its name, with or
    // without a tool server for it.
    [[nodiscard]] static PreflightCheck browserCheck(const std::optional<OwnBrowser>& own,
                                                     const std::optional<QString>& browserName, bool toolServer);

    static constexpr int kGitHubEvidenceLength = 160;
    static constexpr int kUnreadableShown = 3;
};

} // namespace orvane
