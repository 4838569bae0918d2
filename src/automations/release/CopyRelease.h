#pragma once

#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"

#include <QDateTime>

#include <optional>

// Whether a work copy may be let go now, and how. A pure rule over what the caller found: the
// caller gathers the facts (the engine snapshot, the owner's records, and, only when asked
// for, the kept-folder ownership check and git's reading of the copy), applies the record
// change it is told, and hands a release to the one operation that closes or removes copies.
namespace orvane::CopyReleaseRules {

enum class BranchChoice { DeleteWhenMerged, Delete, Keep };

struct Release {
    bool force = false; // remove even a worktree with changes or a lock
    BranchChoice branch = BranchChoice::DeleteWhenMerged;
    bool operator==(const Release&) const = default;
};

struct RunFacts {
    bool ended = false; // finished, skipped or failed
    std::optional<AutomationRun::Result> result;
    std::optional<AutomationRun::Handoff> handoff;
    bool checkOnly = false;
    bool reportBeingMade = false; // its chat's report is being made
};
struct ChatFacts {
    bool archived = false;
    QDateTime updatedAt;
};
struct TaskFacts {
    bool finished = false;
    bool worktreeIsThisCopy = false; // the task's worktree is this copy's path
};

struct Facts {
    WorkCopy::State state = WorkCopy::State::Active;
    WorkCopy::Owner::Kind owner = WorkCopy::Owner::Kind::Run;
    // The owner's record, when it still exists (the one matching `owner`).
    std::optional<RunFacts> run;
    std::optional<ChatFacts> chat;
    std::optional<TaskFacts> task;
    // An engine instance works in the copy and still holds it (a live watchdog without a done
    // result, busy, or waiting for the user).
    bool engineHoldsCopy = false;
    // The copy lies in its automation's kept copy folder.
    bool inKeptFolder = false;
    // For a kept-folder copy: whether that folder still is the automation's copy. Absent: not
    // checked yet.
    std::optional<bool> keptFolderOwned;
    bool folderExists = true;
    // git's reading of the copy. Absent: not read yet.
    std::optional<WorkCopyStatus> status;
    QDateTime now;
};

// What the caller must still find out, or the answer.
struct Decision {
    enum class Needs { Nothing, KeptFolderOwnership, CopyStatus };
    enum class Record {
        None,
        MarkRemoved,                    // the folder is gone
        CheckOutsideMergeThenMarkRemoved, // a run's folder is gone: its waiting work may have been merged outside
        MarkWaiting,                    // an ended run's copy still holds work
    };
    Needs needs = Needs::Nothing;
    Record record = Record::None;
    std::optional<Release> release{};
    bool operator==(const Decision&) const = default;
};

inline constexpr qint64 kChatCopyKeepSeconds = 86400;

// Asked again with the missing fact filled in until `needs` is Nothing. A run's changes that
// were settled (merged, or marked handled) no longer keep the copy: it is let go without force
// and its branch kept, so a handled copy with commits is not kept for ever.
[[nodiscard]] Decision decide(const Facts& facts);

} // namespace orvane::CopyReleaseRules
