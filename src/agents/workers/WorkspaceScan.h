#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

struct CommandResult;
struct FolderConnection;

// What a folder is before it is connected to a product: a repository, or a folder holding
// repositories side by side that can each be connected on their own. Asks the engine's
// folder scan ("scan-folder") and turns its lines into a FolderConnection.
class WorkspaceScan final {
public:
    // What the engine found the folder to be. Every kind but Container is connected as the
    // folder itself.
    enum class Kind { Repo, Container, Plain, Storage, Inside, Unknown };

    // The engine's answer as printed: "kind=", "complete=", "why=" and "repo<TAB>path" lines.
    struct Answer {
        Kind kind = Kind::Unknown;
        QStringList repos;
        bool complete = true;
        QString why;
        // Whether a "kind=" line came at all.
        bool kindGiven = false;
        bool operator==(const Answer&) const = default;
    };

    static constexpr double kTimeLimitSeconds = 120;

    // Whether a folder that holds belongings (the root, the home) is looked through too:
    // only when the user asked for it.
    enum class Walk { No, Yes };

    // Scans a folder with the engine found now; `done` gets the connection on `context`'s
    // thread (dropped when `context` is gone). Never fails: a missing engine or a scan that
    // could not run gives the folder itself, marked incomplete with the reason.
    static void scan(const QString& folder, QObject* context, std::function<void(const FolderConnection&)> done);
    static void scan(const QString& folder, const std::optional<QString>& engineRoot, QObject* context,
                     std::function<void(const FolderConnection&)> done, Walk walk = Walk::No);
    // The same for a folder the user asked to have looked through whatever it holds.
    static void walk(const QString& folder, QObject* context, std::function<void(const FolderConnection&)> done);
    // Runs the engine's scan of a canonical folder path.
    static void ask(const QString& canonicalFolder, const std::optional<QString>& engineRoot, QObject* context,
                    std::function<void(const Answer&)> done, Walk walk = Walk::No);

    [[nodiscard]] static Answer parse(const QString& output);
    // The answer of a finished scan run: its output parsed, and incomplete with a reason when
    // the run did not end normally with status 0 or printed no "kind=" line, so a failed
    // scan never passes for a complete one.
    [[nodiscard]] static Answer judged(const CommandResult& result);
    [[nodiscard]] static FolderConnection connection(const QString& canonicalFolder, const Answer& answer);

    [[nodiscard]] static QString rawKind(Kind kind);
    // Unknown for any word that is not one of the five known kinds.
    [[nodiscard]] static Kind kindFromRaw(QStringView raw);
};

// One folder the user can connect.
struct ConnectableFolder {
    QString name;
    QString path;
    bool operator==(const ConnectableFolder&) const = default;
};

// What a folder offers to connect.
struct FolderConnection {
    // The scanned folder when it holds repositories.
    std::optional<QString> container;
    std::vector<ConnectableFolder> folders;
    // False when the engine did not look through everything; there may be more.
    bool complete = false;
    WorkspaceScan::Kind kind = WorkspaceScan::Kind::Unknown;
    QString incompleteReason;
    bool operator==(const FolderConnection&) const = default;
};

} // namespace orvane
