#pragma once

#include "model/chat/ConversationBlock.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

struct BacklogTask;

// What a worker did on a task while nobody watched: its tool steps, read from the Claude
// Code session transcript of the task, and the last thing it said. Synchronous and blocking
// on file reads: call it off the main thread. Keeps no state; any thread.
class WorkerTrail final {
public:
    // Why there is no trail.
    enum class Miss { NoRecord, Ambiguous };

    // Which transcript belongs to a task.
    struct Pick {
        enum class Kind { One, None, Ambiguous };
        Kind kind = Kind::None;
        QString path; // of One
        bool operator==(const Pick&) const = default;
    };

    struct Trail {
        // One activity block per tool call, oldest first, at most kMaxBlocks.
        std::vector<ConversationBlock> blocks;
        // Tool calls seen but no longer among the blocks.
        int omitted = 0;
        std::optional<QString> lastSaid;
        std::optional<QString> source;
        std::optional<Miss> miss;
        bool operator==(const Trail&) const = default;
    };

    struct TranscriptFile {
        QString path;
        QDateTime modified;
        bool operator==(const TranscriptFile&) const = default;
    };

    static constexpr int kMaxBlocks = 200;
    static constexpr qint64 kReadChunk = 1'048'576;

    // The trail of a task: the picked transcript read from the task's dispatch on, or an
    // empty trail with the reason there is none.
    [[nodiscard]] static Trail trail(const BacklogTask& task);
    // The bound session's transcript in the first candidate folder that has it (work copy,
    // earlier work copies, project folder); else the one transcript changed since the
    // dispatch, told apart by canonical path; Ambiguous when there are several.
    [[nodiscard]] static Pick pick(const BacklogTask& task);
    // Folds a transcript into its trail; lines stamped before `since` are left out.
    [[nodiscard]] static Trail read(const QString& path, const std::optional<QDateTime>& since);
    // The "timestamp" of a transcript line, with or without fractional seconds.
    [[nodiscard]] static std::optional<QDateTime> timestamp(const QString& line);
    // The ".jsonl" files of a folder with their modification dates, in listing order; none
    // when the folder cannot be listed.
    [[nodiscard]] static std::vector<TranscriptFile> transcripts(const QString& folder);
};

} // namespace orvane
