#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

// The enumerations of a backlog task. They are stored as their raw values; parsing is exact
// and case-sensitive, and any other value is a decoding error of the record that holds it.
namespace orvane {

enum class TaskState {
    NeedsClarification,
    Ready,
    Researching,
    Planning,
    Executing,
    Verifying,
    Finalizing,
    Blocked,
    Review,
    Approved,
    Merged,
    Failed,
    Closed,
};

// Stored as an integer. The enumerators' values are the raw values, so the built-in
// comparisons order priorities by urgency: P0 < P3, and P0 comes first when sorting.
enum class Priority : int { P0 = 0, P1 = 1, P2 = 2, P3 = 3 };

enum class TaskType { Feature, Bug, Design, Research, Content, Refactor, Chore, Idea };

enum class RunMode { Patch, Remediation, Audit, Broad };

enum class VerificationProfile { Standard, LocalVisual, BuildOnly, Full };

template <>
struct EnumTraits<TaskState> {
    static constexpr std::array table{
        EnumEntry<TaskState>{TaskState::NeedsClarification, "needsClarification"},
        EnumEntry<TaskState>{TaskState::Ready, "ready"},
        EnumEntry<TaskState>{TaskState::Researching, "researching"},
        EnumEntry<TaskState>{TaskState::Planning, "planning"},
        EnumEntry<TaskState>{TaskState::Executing, "executing"},
        EnumEntry<TaskState>{TaskState::Verifying, "verifying"},
        EnumEntry<TaskState>{TaskState::Finalizing, "finalizing"},
        EnumEntry<TaskState>{TaskState::Blocked, "blocked"},
        EnumEntry<TaskState>{TaskState::Review, "review"},
        EnumEntry<TaskState>{TaskState::Approved, "approved"},
        EnumEntry<TaskState>{TaskState::Merged, "merged"},
        EnumEntry<TaskState>{TaskState::Failed, "failed"},
        EnumEntry<TaskState>{TaskState::Closed, "closed"},
    };
};

template <>
struct EnumTraits<TaskType> {
    static constexpr std::array table{
        EnumEntry<TaskType>{TaskType::Feature, "feature"},   EnumEntry<TaskType>{TaskType::Bug, "bug"},
        EnumEntry<TaskType>{TaskType::Design, "design"},     EnumEntry<TaskType>{TaskType::Research, "research"},
        EnumEntry<TaskType>{TaskType::Content, "content"},   EnumEntry<TaskType>{TaskType::Refactor, "refactor"},
        EnumEntry<TaskType>{TaskType::Chore, "chore"},       EnumEntry<TaskType>{TaskType::Idea, "idea"},
    };
};

template <>
struct EnumTraits<RunMode> {
    static constexpr std::array table{
        EnumEntry<RunMode>{RunMode::Patch, "patch"},
        EnumEntry<RunMode>{RunMode::Remediation, "remediation"},
        EnumEntry<RunMode>{RunMode::Audit, "audit"},
        EnumEntry<RunMode>{RunMode::Broad, "broad"},
    };
};

template <>
struct EnumTraits<VerificationProfile> {
    static constexpr std::array table{
        EnumEntry<VerificationProfile>{VerificationProfile::Standard, "standard"},
        EnumEntry<VerificationProfile>{VerificationProfile::LocalVisual, "local_visual"},
        EnumEntry<VerificationProfile>{VerificationProfile::BuildOnly, "build_only"},
        EnumEntry<VerificationProfile>{VerificationProfile::Full, "full"},
    };
};

// The English label of a state; it is also the key of its localized text.
[[nodiscard]] const char* englishLabel(TaskState state);
// The label in the active interface language (the English label when there is no entry).
[[nodiscard]] QString localizedLabel(TaskState state);
// The states from which a task may be dispatched.
[[nodiscard]] bool isDispatchableState(TaskState state);

inline constexpr std::array kAllPriorities{Priority::P0, Priority::P1, Priority::P2, Priority::P3};

[[nodiscard]] constexpr int priorityRaw(Priority priority) { return static_cast<int>(priority); }
// Exactly the integers 0 to 3.
[[nodiscard]] std::optional<Priority> priorityFromRaw(qint64 raw);

} // namespace orvane

// A priority is a JSON number; a text (even "p1" or "1") or a number outside 0 to 3 is unreadable.
template <>
struct orvane::json::Codec<orvane::Priority> {
    static std::optional<orvane::Priority> decode(const QJsonValue& v)
    {
        const auto raw = Codec<qint64>::decode(v);
        if (!raw)
            return std::nullopt;
        return orvane::priorityFromRaw(*raw);
    }
    static QJsonValue encode(orvane::Priority p) { return orvane::priorityRaw(p); }
};
