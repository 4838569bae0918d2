#pragma once

#include "model/work/BacklogTask.h"

#include <QString>

#include <vector>

namespace orvane {

// What a task offers in the conversation (its card's buttons), and carrying one out; handed
// in by the task side. Without it the cards offer nothing. Main thread.
class TaskActionPort {
public:
    struct Action {
        enum class Emphasis { Primary, Secondary, Quiet, Danger };
        QString id;
        QString title; // in the interface language
        Emphasis emphasis = Emphasis::Quiet;
    };

    virtual ~TaskActionPort() = default;
    [[nodiscard]] virtual std::vector<Action> taskActions(const BacklogTask& task) const = 0;
    // Carries out the action of that id as the task offers it now; nothing when it offers none.
    virtual void performTaskAction(const BacklogTask& task, const QString& actionID) = 0;
};

} // namespace orvane
