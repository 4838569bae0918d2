#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>
#include <variant>
#include <vector>

namespace orvane {

// One run of an automation, as kept in "automation-runs.json", with the copies of the
// automation's settings it was started with.
struct AutomationRun {
    enum class State { AwaitingApproval, AwaitingAway, Preparing, Running, Finished, Skipped, Failed };
    enum class Result { Changes, Done, NoChange, Report, Unverified, NeedsYou, Failed };
    enum class Handoff { Waiting, Merged, Discarded };

    // Why the run started.
    struct Reason {
        // A scheduled occurrence begun in time; the date is its due time.
        struct Scheduled {
            QDateTime due;
            bool operator==(const Scheduled&) const = default;
        };
        // An occurrence caught up late.
        struct CaughtUp {
            QDateTime due;
            bool operator==(const CaughtUp&) const = default;
        };
        struct Manual {
            bool operator==(const Manual&) const = default;
        };
        // A watch found `count` new items.
        struct Changed {
            int count = 0;
            bool operator==(const Changed&) const = default;
        };
        struct Event {
            int count = 0;
            bool operator==(const Event&) const = default;
        };
        std::variant<Scheduled, CaughtUp, Manual, Changed, Event> value = Manual{};

        [[nodiscard]] static std::expected<Reason, json::DecodeError> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Reason&) const = default;
    };

    QUuid id;
    QUuid automationID;
    QString occurrence;
    Reason reason;
    QDateTime createdAt;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    State state = State::Failed;
    std::optional<Result> result;
    std::optional<QString> summary;
    std::optional<QString> note;
    std::optional<QUuid> chatID;
    QUuid entryID;
    int briefRevision = 1;
    std::vector<WatchItem> items;
    std::optional<QUuid> workspaceID;
    std::optional<Handoff> handoff;
    std::optional<QString> mergedInto;
    bool seen = false;
    bool stoppedByHand = false;
    std::optional<bool> retryOwed;
    std::optional<QString> brief;
    std::optional<QUuid> projectID;
    std::optional<QString> baseBranch;
    std::optional<bool> reportAsked;
    std::optional<bool> checkOnly;
    std::optional<bool> job;
    std::optional<bool> writesReport;
    std::optional<QString> settledTip;
    // Keys this version does not know and values it could not read (an unknown word, a
    // date with a fraction, an items list with one bad item), written back unchanged
    // while their fields keep the fallbacks they took.
    json::Unread unread;

    [[nodiscard]] static bool isEnded(State state);
    [[nodiscard]] bool isFailure() const;
    [[nodiscard]] bool needsAttention() const;
    [[nodiscard]] bool isQuiet() const;

    // Fails only when the value is not an object or `id` or `automationID` is missing or
    // not a UUID. Other fields fall back on their own: `occurrence` to the id's text,
    // `reason` to manual, `createdAt` to `now`, `state` to failed, `entryID` to a fresh id,
    // `items` to none, the switches to false, the rest to absent (an unknown word
    // included). What fell back is written back as it was read.
    [[nodiscard]] static std::expected<AutomationRun, json::DecodeError> fromJson(const QJsonValue& value,
                                                                                 const QDateTime& now);
    [[nodiscard]] static std::expected<AutomationRun, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AutomationRun&) const = default;
};

template <>
struct EnumTraits<AutomationRun::State> {
    static constexpr std::array table{
        EnumEntry<AutomationRun::State>{AutomationRun::State::AwaitingApproval, "awaitingApproval"},
        EnumEntry<AutomationRun::State>{AutomationRun::State::AwaitingAway, "awaitingAway"},
        EnumEntry<AutomationRun::State>{AutomationRun::State::Preparing, "preparing"},
        EnumEntry<AutomationRun::State>{AutomationRun::State::Running, "running"},
        EnumEntry<AutomationRun::State>{AutomationRun::State::Finished, "finished"},
        EnumEntry<AutomationRun::State>{AutomationRun::State::Skipped, "skipped"},
        EnumEntry<AutomationRun::State>{AutomationRun::State::Failed, "failed"},
    };
};

template <>
struct EnumTraits<AutomationRun::Result> {
    static constexpr std::array table{
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::Changes, "changes"},
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::Done, "done"},
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::NoChange, "noChange"},
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::Report, "report"},
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::Unverified, "unverified"},
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::NeedsYou, "needsYou"},
        EnumEntry<AutomationRun::Result>{AutomationRun::Result::Failed, "failed"},
    };
};

template <>
struct EnumTraits<AutomationRun::Handoff> {
    static constexpr std::array table{
        EnumEntry<AutomationRun::Handoff>{AutomationRun::Handoff::Waiting, "waiting"},
        EnumEntry<AutomationRun::Handoff>{AutomationRun::Handoff::Merged, "merged"},
        EnumEntry<AutomationRun::Handoff>{AutomationRun::Handoff::Discarded, "discarded"},
    };
};

} // namespace orvane
