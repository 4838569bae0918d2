#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"

#include <QString>

#include <variant>

namespace orvane {

// Taking a task or a work item out of the conversation without merging or approving it: the
// confirmation's title and message. Safe anywhere (plain values).
class CloseWork final {
public:
    using Target = std::variant<BacklogTask, WorkItem>;
    enum class Running { No, Yes };

    [[nodiscard]] static QString title(const Target& target);
    // The title cut for the confirmation: whole below 45 characters, else cut at the last
    // space among the first 44 when at least 19 stand before it, with "…".
    [[nodiscard]] static QString shortTitle(const QString& title);
    [[nodiscard]] static QString confirmationTitle(const Target& target);
    [[nodiscard]] static QString message(const Target& target, Running running);

    static constexpr qsizetype kShortLimit = 44;
    static constexpr qsizetype kShortestCut = 19;
};

} // namespace orvane
