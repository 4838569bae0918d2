#pragma once

#include <QUuid>

namespace orvane {

// What the composer's next message means. Every case but `NewTask` names a backlog task;
// `taskID` is left null for `NewTask`, so the defaulted equality is the case plus the id.
struct ComposerIntent {
    enum class Kind { Instruct, Changes, Answer, FollowUp, NewTask };

    Kind kind = Kind::NewTask;
    QUuid taskID;

    [[nodiscard]] static ComposerIntent newTask() { return {}; }
    [[nodiscard]] static ComposerIntent forTask(Kind kind, const QUuid& taskID)
    {
        return kind == Kind::NewTask ? ComposerIntent{} : ComposerIntent{kind, taskID};
    }

    bool operator==(const ComposerIntent&) const = default;
};

} // namespace orvane
