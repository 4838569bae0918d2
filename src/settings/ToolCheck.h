#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace orvane {

struct CommandResult;
struct RunRequest;

// One line of the tool check: whether `command -v` found the tool on the PATH.
struct ToolStatus {
    QString name;
    bool ok = false;
    bool operator==(const ToolStatus&) const = default;
};

// Whether the tools the application relies on are found on the PATH every command runs
// with, and what the engine says about itself. Both run through the process runner with the
// login PATH, in no particular folder; their answers are only shown, never stored.
class ToolCheck final {
public:
    // The loop the check runs, the tool names its arguments.
    static constexpr const char* kScript =
        "for t in \"$@\"; do command -v \"$t\" >/dev/null 2>&1 && echo \"$t=1\" || echo \"$t=0\"; done";
    static constexpr const char* kEngineStatusScript = "corvathane status 2>&1";
    static constexpr double kCheckTimeout = 20;
    static constexpr double kStatusTimeout = 25;

    // "corvathane", "pelquist", "tmux", "git", "codex", "claude", in this order.
    [[nodiscard]] static const QStringList& tools();

    // The loop's lines "name=1" or "name=0" in order; a line that is not two non-empty pieces
    // around "=" is skipped. When no line counts, every tool of the list, missing.
    [[nodiscard]] static QList<ToolStatus> parse(const QString& output);

    // The two command lines as the process runner takes them.
    [[nodiscard]] static RunRequest checkRequest();
    [[nodiscard]] static RunRequest statusRequest();
    // What the status box shows for the command's result.
    [[nodiscard]] static QString statusText(const CommandResult& result);

    // Runs the loop; `done` gets the parsed lines on `context`'s thread.
    static void run(QObject* context, std::function<void(const QList<ToolStatus>&)> done);
    // Runs the engine's status command; `done` gets what it printed (both streams), or the
    // no-output notice when it printed nothing.
    static void engineStatus(QObject* context, std::function<void(const QString&)> done);
};

} // namespace orvane
