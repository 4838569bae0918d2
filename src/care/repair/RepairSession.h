#pragma once

#include "chat/repair/ChatRepair.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace orvane {

class ProcessTreeStop;

// One unattended run of a coding agent that looks for why a chat message was not delivered
// and fixes what it safely can: Codex first with Claude Code as the fallback, or Claude Code
// alone. The agent is unattended and may write, so it never runs unfenced: bubblewrap shows
// it the file system read-only with every home hidden, and only the project folder, the
// project's state folder, its own configuration and a scratch folder writable. It sees an
// allow-list of the environment, reads its prompt on standard input (never in an argument,
// where any local user could read it) and cannot reach git's --output or --ext-diff.
// Pure functions any thread; `run` and `cancel` on the main thread.
namespace RepairSession {

using Finding = RepairFinding;
using Agent = ChatRepair::Agent;

struct Request {
    QString errorText;
    QString operation;
    QString folder;
    std::optional<QString> stateFolder;
    QStringList readOnly;
    QString languageName = QStringLiteral("English");
    bool preferClaude = false;
};

using Outcome = RepairOutcome;

// What a run takes from the machine; the defaults read this process.
struct Host {
    // The PATH the agent is found on and runs with; empty asks the login PATH.
    QString pathValue;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString home;
    // Where the scratch folder is made; empty is the system's temporary folder.
    QString tempRoot;
};

struct Limits {
    double hard = 600;
    double idle = 300;
};

inline constexpr int kErrorCut = 6000;
inline constexpr int kTailCut = 600;
// Why nothing runs on a machine without the fence.
[[nodiscard]] QString noFenceReason();

// The answer schema: nine lines joined by line feeds, and the one-line form Claude Code takes.
[[nodiscard]] QString schema();
[[nodiscard]] QString schemaOneLine();
[[nodiscard]] QString prompt(const Request& request);
[[nodiscard]] std::optional<Finding> parseFinding(const QString& text);
[[nodiscard]] std::optional<Finding> findingInClaudeOutput(const QString& stdout);

// The agents' arguments after the program; both read the prompt on standard input. Codex's
// begin "exec --ignore-user-config": the user's settings follow (see agentScript).
[[nodiscard]] QStringList codexArguments(const std::optional<QString>& stateFolder, const QString& schemaPath,
                                         const QString& answerPath);
[[nodiscard]] QStringList claudeArguments(const std::optional<QString>& stateFolder);
// Claude Code's allowed tools: reading, editing and three git commands that only read.
[[nodiscard]] QString claudeTools();

// The writable and readable places of one agent's fence.
struct Fence {
    QString home;
    QString project;
    std::optional<QString> stateFolder;
    QStringList readOnly;
    // The run's scratch folder (writable) and the folder of the git guard inside it (not).
    QString scratch;
    QString guardFolder;
    // The agent program as the PATH finds it.
    QString program;
    // The agent's own configuration and sessions (writable), and its install (readable).
    QStringList agentWritable;
    QStringList agentReadable;
    // Folders hidden under an empty tmpfs besides the homes, /tmp and the mounts.
    QStringList hidden{};
};
// bubblewrap's arguments up to and including "--".
[[nodiscard]] QStringList fenceArguments(const Fence& fence);
// The names of the variables the agent may see (PATH is set apart).
[[nodiscard]] QStringList allowedNames(const QProcessEnvironment& environment, Agent agent);
// The git that refuses --output and --ext-diff (any abbreviation of them), then runs `realGit`.
[[nodiscard]] QString gitGuardScript(const QString& realGit);
// The script that records the agent's pid and start time, leaves at once when the run was
// stopped meanwhile, enters the folder (97 when it cannot), drops every variable outside the
// allow-list and becomes the fenced agent, with the user's Codex settings (CodexExec) after the
// first $4 words of argv. $1 pid file, $2 folder, $3 kept names, $4 that count, then argv.
[[nodiscard]] QString agentScript();

using Done = std::function<void(const Outcome&)>;
// Runs the agents and hands the outcome to `done` on `context`'s thread. `stop` ends the
// running agent's whole process tree, also before the agent has written its pid file.
void run(const Request& request, const QString& pidFile, Limits limits, std::shared_ptr<ProcessTreeStop> stop,
         QObject* context, Done done, Host host = {});
// Leaves the cancel marker and ends the run: through `stop` (the wrapper the runner holds)
// when given, and the pid from the file only while it still names the recorded process.
void cancel(const QString& pidFile, const std::shared_ptr<ProcessTreeStop>& stop);

} // namespace RepairSession

} // namespace orvane
