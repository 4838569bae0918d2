#pragma once

#include "engine/files/InstanceDeliveryReader.h"
#include "model/snapshot/EngineInstance.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace orvane {

class EngineFileCache;
class InstanceMemo;

// Every engine instance of the state folder ("instances/<name>/"), read file by file into a
// `SupervisorInstance`. Only "project" is required; every other file that is missing,
// unreadable or malformed leaves its field empty and never stops the reading. Each call
// looks at every file again; with a cache, a file that did not change since an earlier call
// is not read again (EngineFileCache), and the reading is the same. Runs on the client's
// executor (it checks live processes through /proc and starts no child).
class InstanceReader final {
public:
    // `homeFolder` holds Claude Code's own session files (".claude/sessions") unless
    // CLAUDE_CONFIG_DIR moves them (ClaudeConfigFolder).
    // `cache`, when given, outlives the reader; so does `memo`, which keeps the readings of
    // instances whose files did not change (a listing then reads only their live parts).
    InstanceReader(QString stateDir, QString homeFolder, EngineFileCache* cache = nullptr, InstanceMemo* memo = nullptr);

    // One reading of the instances and whether it saw all of them: it did not when the
    // instances folder could not be listed, or when a folder in it could not be read (its
    // "project" there but unreadable or blank, as in the middle of a rewrite, or the folder
    // closed to us). A missing instances folder is a whole reading of none; so is a folder or
    // plain file without "project", which is no instance.
    struct Listing {
        std::vector<SupervisorInstance> instances;
        bool whole = true;
    };
    [[nodiscard]] Listing listing(const QDateTime& now) const;
    // Newest start first; instances without a start time last, in listing order. `now` dates
    // what the engine left undated.
    [[nodiscard]] std::vector<SupervisorInstance> instances(const QDateTime& now) const;
    // One instance folder, or nothing when its "project" file is missing, unreadable or blank.
    // `decisionLog` is the text of the state folder's "decisions.jsonl" (empty when unreadable);
    // `sessions` Claude Code's session files, read once for the whole reading (read here when none).
    [[nodiscard]] std::optional<SupervisorInstance> instance(
        const QString& name, const QString& decisionLog, const QDateTime& now,
        const std::vector<InstanceDeliveryReader::ClaudeSessionFile>* sessions = nullptr) const;

private:
    struct Live {
        std::optional<qint32> watchdogPid;
        bool pendingMessages = false;
        std::optional<qint64> pipelinePid;
        std::optional<InstanceDeliveryReader::PeerRecord> peerClaude;
        std::optional<InstanceDeliveryReader::PeerRecord> peerCodex;
    };
    [[nodiscard]] std::optional<SupervisorInstance> read(
        const QString& name, const QString& decisionLog, const QDateTime& now,
        const std::vector<InstanceDeliveryReader::ClaudeSessionFile>* sessions, Live& live) const;
    // Claude Code's session files, kept by the memo while their folder did not change. Under
    // the memo's lock.
    [[nodiscard]] std::vector<InstanceDeliveryReader::ClaudeSessionFile> claudeSessionFiles() const;
    // The parts of a kept reading that follow live processes, read again.
    void readLive(SupervisorInstance& i, const Live& live,
                  const std::vector<InstanceDeliveryReader::ClaudeSessionFile>& sessions) const;

    QString m_stateDir;
    QString m_homeFolder;
    EngineFileCache* m_cache;
    InstanceMemo* m_memo;
};

} // namespace orvane
