#pragma once

#include "engine/client/PendingToolServer.h"
#include "engine/process/CommandResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ClientCore;
struct CommitPreview;
struct DirtyTree;
struct DirtyTreeChoice;
struct ElsewhereEvidence;
struct HeavyFiles;
struct RunSpec;
struct RunStrategy;

// The engine's sub-commands, its task queue and the concurrent dispatch.
//
// Every operation runs one child process through the process runner and hands its reduced
// answer to `done` on `context`'s thread (nothing when `context` is gone first). Call them on
// `context`'s thread, normally the main thread. Caller values travel as arguments, never
// inside the script text. Nothing here keeps state between calls.
class EngineCommands final {
public:
    explicit EngineCommands(ClientCore& client);

    // Where heavy-exclude writes the ignore rules: the project's ".gitignore", or git's local
    // exclude list of the folder (no file of the project changes).
    enum class HeavyRuleFile { Gitignore, LocalExclude };
    // The user's answer for the project's tool servers.
    enum class ToolServerChoice { Enable, Skip };

    // "allow-git": git may be created in the folder when work starts there.
    void allowGit(const QString& folder, QObject* context, std::function<void(const CommandResult&)> done) const;
    // "verify-elsewhere": the engine's check of another folder a run changed. Always three
    // arguments; an absent run id travels as the empty text.
    void verifyElsewhere(const QString& projectFolder, const QString& otherFolder, const std::optional<QString>& runID,
                         QObject* context, std::function<void(const ElsewhereEvidence&)> done) const;
    // "dirty-state", "commit-preview", "heavy-state": the decoded report after a clean exit, else none.
    void dirtyState(const QString& folder, QObject* context, std::function<void(const std::optional<DirtyTree>&)> done) const;
    void commitPreview(const QString& folder, QObject* context,
                       std::function<void(const std::optional<CommitPreview>&)> done) const;
    void heavyState(const QString& folder, QObject* context, std::function<void(const std::optional<HeavyFiles>&)> done) const;
    void heavyExclude(const QString& folder, HeavyRuleFile target, QObject* context,
                      std::function<void(const CommandResult&)> done) const;
    // "mcp-state": the tool servers still waiting for the user's decision, with what each runs
    // ("pending" and "servers" of the JSON object on the last output line); none after a failed
    // command or an unreadable answer.
    void mcpState(const QString& folder, QObject* context,
                  std::function<void(const std::optional<QList<PendingToolServer>>&)> done) const;
    // "mcp-decide": decides exactly the servers the user was shown, and only while each still
    // runs the command shown (the engine refuses the answer otherwise). Skipping with no server
    // skips every undecided one; enabling with none is refused here, before any engine call
    // (an answer that was not launched).
    void mcpDecide(const QString& folder, ToolServerChoice choice, const QList<PendingToolServer>& shown,
                   QObject* context, std::function<void(const CommandResult&)> done) const;
    // Gives a work copy the tool-server decisions of its source folder.
    void mcpCarry(const QString& sourceFolder, const QString& copyFolder, QObject* context,
                  std::function<void(const CommandResult&)> done) const;
    // "claude-sources.sh take": the user takes the project's Claude Code settings and tool
    // servers as they are now; every Claude Code started in the folder from then on reads them,
    // and the chats' notes of them go. Without the engine's script: a result that was not launched.
    void takeClaudeSources(const QString& folder, QObject* context, std::function<void(const CommandResult&)> done) const;
    void stopRun(const QString& projectFolder, QObject* context, std::function<void(const CommandResult&)> done) const;
    void stopAll(QObject* context, std::function<void(const CommandResult&)> done) const;
    // The longest mission passed as an argument; a longer one goes to the engine in a private
    // file named by SUPERVISOR_MISSION_FILE (one argument holds at most 128 KiB).
    static constexpr qsizetype kMissionArgumentLimit = 64 * 1024;
    // Adds a task to the engine's queue; no run environment (only the runner's start has one).
    void enqueueTask(const QString& folder, const QString& mission, QObject* context,
                     std::function<void(const CommandResult&)> done) const;
    void startQueueRunner(const RunStrategy& strategy, QObject* context, std::function<void(const CommandResult&)> done) const;

    // Starts one task at once through the engine's dispatch script. The run-spec file goes
    // to the engine as a file of its own in the private temporary folder (mode 0600), removed by the run
    // when it ends; a run-spec file that cannot be written is left out. Without
    // a dispatch script: a result that was not launched, "concurrent dispatch unavailable".
    // `sessionSecret`, when given, is the run's secret for the application's request doors: it
    // goes to the engine in the environment alone (ORVANE_CHAT_TURN, as a chat's does).
    void dispatchConcurrent(const QString& workFolder, const QString& mission, const std::optional<RunSpec>& runSpec,
                            const RunStrategy& strategy, const std::optional<QString>& reportKey,
                            const std::optional<QString>& dispatchID, const std::optional<DirtyTreeChoice>& dirtyChoice,
                            QObject* context, std::function<void(const CommandResult&)> done,
                            const std::optional<QString>& sessionSecret = std::nullopt) const;

private:
    ClientCore& m_client;
};

} // namespace orvane
