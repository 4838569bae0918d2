#pragma once

#include "model/common/RawEnum.h"

#include <QString>

#include <optional>

namespace orvane {

// What the routing agent read in one message of the director. Not stored.
struct ForemanIntent {
    // Fixed order: raw values are searched in it.
    enum class Action {
        Answer,
        Status,
        Done,
        Blocked,
        Review,
        Capacity,
        Activity,
        RunQueue,
        StopAll,
        DispatchReady,
        CreateTask,
        Look,
        Watch,
        Approve,
        Relay,
        Clarify,
        Unknown,
    };

    Action action = Action::Unknown;
    std::optional<QString> target;
    QString reply;
    std::optional<QString> taskTitle;
    // The change is about looks: acceptance then asks for a before/after frame.
    bool visual = false;

    // The agent's answer read leniently: prose around one JSON object is tolerated; no
    // action, an unknown word and "unknown" itself give nothing. Pure; any thread.
    [[nodiscard]] static std::optional<ForemanIntent> parse(const QString& answer);
    // Exact, case-sensitive match of a raw value.
    [[nodiscard]] static std::optional<Action> actionFromRaw(const QString& raw);

    bool operator==(const ForemanIntent&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ForemanIntent::Action> {
    using E = orvane::ForemanIntent::Action;
    static constexpr std::array table{
        EnumEntry<E>{E::Answer, "answer"},
        EnumEntry<E>{E::Status, "status"},
        EnumEntry<E>{E::Done, "done"},
        EnumEntry<E>{E::Blocked, "blocked"},
        EnumEntry<E>{E::Review, "review"},
        EnumEntry<E>{E::Capacity, "capacity"},
        EnumEntry<E>{E::Activity, "activity"},
        EnumEntry<E>{E::RunQueue, "run_queue"},
        EnumEntry<E>{E::StopAll, "stop_all"},
        EnumEntry<E>{E::DispatchReady, "dispatch_ready"},
        EnumEntry<E>{E::CreateTask, "create_task"},
        EnumEntry<E>{E::Look, "look"},
        EnumEntry<E>{E::Watch, "watch"},
        EnumEntry<E>{E::Approve, "approve"},
        EnumEntry<E>{E::Relay, "relay"},
        EnumEntry<E>{E::Clarify, "clarify"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};
