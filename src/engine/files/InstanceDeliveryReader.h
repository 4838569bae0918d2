#pragma once

#include "model/snapshot/EngineInstance.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// What an instance folder says about delivery to its worker and the worker's own session:
// work still owed, Claude Code's session status, messages waiting, the queue wait, running
// peer consultations and dispatches. Reads files only; every failure gives the "nothing"
// value of the reader. Safe from any thread.
class InstanceDeliveryReader final {
public:
    // `stateDir` is the engine state folder; `homeFolder` holds Claude Code's ".claude/sessions"
    // unless CLAUDE_CONFIG_DIR moves that folder (ClaudeConfigFolder).
    InstanceDeliveryReader(QString stateDir, QString homeFolder);

    // A marker or a non-empty file says the instance still owes work, or messages wait.
    [[nodiscard]] bool owesWork(const QString& instanceFolder, const QString& slug, int pendingCount) const;
    // "busy", "idle" or "waiting" from the first Claude Code session file of the terminal
    // session whose process still runs Claude Code.
    [[nodiscard]] std::optional<QString> claudeSessionStatus(const QString& session) const;
    // What each of Claude Code's session files says, in listing order: read once for every
    // instance of a reading, not once an instance.
    struct ClaudeSessionFile {
        QString tmux;
        qint64 pid = 0; // 0: none that could be a process
        std::optional<QString> status;
    };
    [[nodiscard]] std::vector<ClaudeSessionFile> claudeSessionFiles() const;
    // The same answer as claudeSessionStatus, from files read before.
    [[nodiscard]] static std::optional<QString> claudeSessionStatus(const std::vector<ClaudeSessionFile>& files,
                                                                    const QString& session);
    // Files ending in ".json" whose name does not begin with "."; 0 when the folder is missing.
    [[nodiscard]] static int countJSONFiles(const QString& folder);
    // The "message_id" of each such file, taken in file-name order.
    [[nodiscard]] static std::vector<QUuid> pendingMessageIDs(const QString& folder);
    [[nodiscard]] static std::optional<QueueWait> queueWait(const QString& file);
    // A running peer; its output size counts only for a "partial" file inside the state folder.
    [[nodiscard]] std::optional<PeerWork> peerWork(const QString& file) const;
    // The same in two steps: what the peer's file says, and the work with its output's size now.
    struct PeerRecord {
        QDateTime startedAt;
        QString partial;
    };
    [[nodiscard]] static std::optional<PeerRecord> peerRecord(const QString& file);
    [[nodiscard]] PeerWork peerWork(const PeerRecord& record) const;
    [[nodiscard]] static std::optional<DispatchRecord> readDispatch(const QString& file);
    // Dispatches with a non-empty "<id>.done" answer, oldest finish first.
    [[nodiscard]] std::vector<DispatchRecord> finishedDispatches(const QString& folder) const;

    // The folder's entries in listing order (hidden ones included); empty when it cannot be listed.
    [[nodiscard]] static QStringList listNames(const QString& folder);
    // The text after the last "." of a name, when the name does not begin with that ".".
    [[nodiscard]] static QString extension(const QString& name);

private:
    QString m_stateDir;
    QString m_homeFolder;
};

} // namespace orvane
