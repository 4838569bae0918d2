#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/common/RawEnum.h"
#include "model/run/RunEvent.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace orvane {

enum class RunNodeState {
    Queued,
    Running,
    Delivered,
    Done,
    Verified,
    Failed,
    Retrying,
    Waiting,
    Skipped,
    Unavailable,
    Cancelled,
    Parked,
};

template <>
struct EnumTraits<RunNodeState> {
    static constexpr std::array table{
        EnumEntry<RunNodeState>{RunNodeState::Queued, "queued"},
        EnumEntry<RunNodeState>{RunNodeState::Running, "running"},
        EnumEntry<RunNodeState>{RunNodeState::Delivered, "delivered"},
        EnumEntry<RunNodeState>{RunNodeState::Done, "done"},
        EnumEntry<RunNodeState>{RunNodeState::Verified, "verified"},
        EnumEntry<RunNodeState>{RunNodeState::Failed, "failed"},
        EnumEntry<RunNodeState>{RunNodeState::Retrying, "retrying"},
        EnumEntry<RunNodeState>{RunNodeState::Waiting, "waiting"},
        EnumEntry<RunNodeState>{RunNodeState::Skipped, "skipped"},
        EnumEntry<RunNodeState>{RunNodeState::Unavailable, "unavailable"},
        EnumEntry<RunNodeState>{RunNodeState::Cancelled, "cancelled"},
        EnumEntry<RunNodeState>{RunNodeState::Parked, "parked"},
    };
};

// The engine's state word as a node state: "passed" reads as verified, and any word the
// engine may add later (the empty word included) as queued.
[[nodiscard]] RunNodeState parseRunNodeState(QStringView word);
[[nodiscard]] bool isComplete(RunNodeState state); // done, verified
[[nodiscard]] bool isActive(RunNodeState state);   // running, delivered, retrying

struct RunNodeStatus {
    RunNodeState state = RunNodeState::Queued;
    std::optional<QString> note;  // kept while the state stays the same
    std::optional<qint64> round;
    std::optional<qint64> max;
    std::optional<qint64> findings; // kept while the state stays the same
    std::optional<QDateTime> at;

    bool operator==(const RunNodeStatus&) const = default;
};

// The state of a run as a whole.
struct RunOverall {
    struct NotStarted {
        bool operator==(const NotStarted&) const = default;
    };
    struct Preparing {
        bool operator==(const Preparing&) const = default;
    };
    struct Working {
        bool operator==(const Working&) const = default;
    };
    struct Checking {
        bool operator==(const Checking&) const = default;
    };
    // A review sent the work back; max is 0 when no limit was given.
    struct Returned {
        qint64 round = 1;
        qint64 max = 0;
        bool operator==(const Returned&) const = default;
    };
    struct WaitingForYou {
        std::optional<QString> note;
        bool operator==(const WaitingForYou&) const = default;
    };
    struct WaitingForCodex {
        bool operator==(const WaitingForCodex&) const = default;
    };
    struct WaitingForLimit {
        bool operator==(const WaitingForLimit&) const = default;
    };
    // verdict is "passed" or "debt"
    struct Finished {
        QString verdict;
        bool operator==(const Finished&) const = default;
    };
    struct Failed {
        std::optional<QString> note;
        bool operator==(const Failed&) const = default;
    };
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };

    using Value = std::variant<NotStarted, Preparing, Working, Checking, Returned, WaitingForYou, WaitingForCodex,
                               WaitingForLimit, Finished, Failed, Cancelled>;

    Value value;

    RunOverall() = default;
    template <class Case>
        requires std::is_constructible_v<Value, Case>
    RunOverall(Case c) // NOLINT: a case reads as the overall state
        : value(std::move(c))
    {
    }

    template <class Case>
    [[nodiscard]] bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case>
    [[nodiscard]] const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const RunOverall&) const = default;
};

// One message's run: its events folded, with the document the run executes, into node
// states and an overall state.
struct RunGraph {
    QString messageID;
    std::optional<QString> pipeline;
    std::optional<QString> snapshot;
    std::map<QString, RunNodeStatus> nodes; // only nodes some event changed
    RunOverall overall;
    std::vector<RunEvent> events;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> lastEventAt;

    // Folds the events of one message, in file order, from an empty graph. Pure: events it
    // does not understand change nothing, and without a document there are no node roles.
    [[nodiscard]] static RunGraph apply(const std::vector<RunEvent>& events, const QString& messageID,
                                        const PipelineDocument* document);

    // The message id of the last event (scanning from the end) that belongs to one of the
    // given messages; ids compare exactly.
    [[nodiscard]] static std::optional<QString> lastEventInSet(const std::vector<RunEvent>& events,
                                                               const QStringList& messageIDs);

    // The node's status, or the default (queued, nothing else) for a node without an entry.
    [[nodiscard]] RunNodeStatus nodeStatus(const QString& nodeID) const;

    bool operator==(const RunGraph&) const = default;
};

// A chat's run and the document it executes.
struct ChatRun {
    RunGraph graph;
    std::optional<PipelineDocument> document;

    bool operator==(const ChatRun&) const = default;
};

} // namespace orvane
