#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

class ResultOperations;

// One action offered on a task or on a finished result. Every surface that shows tasks (the
// task card, the conversation's task entries, the report view, the phone link) draws the same
// list and calls the same `perform`, so no surface skips a step another takes.
struct ResultAction {
    // At most one action of a list is primary; only dropping a task is danger.
    enum class Emphasis { Primary, Secondary, Quiet, Danger };

    QString id;       // stable within a list; the phone link decides by it how to offer the action
    QString titleKey; // the English title, looked up in the interface language by title()
    QString symbol;   // SF Symbol name
    Emphasis emphasis = Emphasis::Secondary;
    // Shown but not usable while set, with this reason.
    std::optional<QString> disabledReason;
    // Works on a copy of the task (and package or project) as it was when the list was built.
    std::function<void(ResultOperations&)> perform;
    // Filled into the looked-up title's placeholders ("%@"), in order.
    QStringList titleValues;

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool usable() const { return !disabledReason.has_value(); }
};

} // namespace orvane
