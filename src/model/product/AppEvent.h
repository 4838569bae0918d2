#pragma once

#include "model/common/AppLink.h"
#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>

namespace orvane {

// One line of the application's own record of what happened. An element without a readable
// "id" and "at" is not an event; every other key is read on its own, and a value that
// cannot be read takes the field's default and is written back as it was.
struct AppEvent {
    enum class Kind {
        TaskCreated,
        TaskEdited,
        TaskDeleted,
        TaskDispatched,
        TaskStateChanged,
        DispatchedBatch,
        AnswerSent,
        DecisionSent,
        ChangesRequested,
        Approved,
        Merged,
        PrOpened,
        ClosedOut,
        ReviewRejected,
        QueueRun,
        QueueStopped,
        WorkersStopped,
        WorkerStarted,
        WorkerAsked,
        WorkerAwaiting,
        WorkerFinished,
        WorkerStuck,
        ReportReady,
        WorkerOffline,
        WorkerBackOnline,
        // A kind this version does not know.
        Unknown,
    };
    // Every event the application records is `Director`; `Corvathane` is what an event
    // stored without a readable origin reads as.
    enum class Origin { Director, Corvathane };
    enum class Severity { Info, Good, Attention, Problem };

    QUuid id;
    QDateTime at;
    Kind kind = Kind::Unknown;
    Origin origin = Origin::Corvathane;
    Severity severity = Severity::Info;
    QString title;
    std::optional<QString> detail;
    // The last component of the project folder's path.
    std::optional<QString> projectName;
    std::optional<QUuid> taskID;
    // Absent also when the stored link cannot be read.
    std::optional<AppLink> link;

    [[nodiscard]] static std::expected<AppEvent, json::DecodeError> fromJson(const QJsonValue& value);
    // Always id, at, kind, origin, severity and title; the rest only when present.
    [[nodiscard]] QJsonObject toJson() const;
    // Keys this version does not know and values it could not read, written back unchanged.
    json::Unread unread;

    // The ten fields only: what is kept for writing back makes no difference.
    bool operator==(const AppEvent& other) const;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::AppEvent::Kind> {
    using E = orvane::AppEvent::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::TaskCreated, "taskCreated"},
        EnumEntry<E>{E::TaskEdited, "taskEdited"},
        EnumEntry<E>{E::TaskDeleted, "taskDeleted"},
        EnumEntry<E>{E::TaskDispatched, "taskDispatched"},
        EnumEntry<E>{E::TaskStateChanged, "taskStateChanged"},
        EnumEntry<E>{E::DispatchedBatch, "dispatchedBatch"},
        EnumEntry<E>{E::AnswerSent, "answerSent"},
        EnumEntry<E>{E::DecisionSent, "decisionSent"},
        EnumEntry<E>{E::ChangesRequested, "changesRequested"},
        EnumEntry<E>{E::Approved, "approved"},
        EnumEntry<E>{E::Merged, "merged"},
        EnumEntry<E>{E::PrOpened, "prOpened"},
        EnumEntry<E>{E::ClosedOut, "closedOut"},
        EnumEntry<E>{E::ReviewRejected, "reviewRejected"},
        EnumEntry<E>{E::QueueRun, "queueRun"},
        EnumEntry<E>{E::QueueStopped, "queueStopped"},
        EnumEntry<E>{E::WorkersStopped, "workersStopped"},
        EnumEntry<E>{E::WorkerStarted, "workerStarted"},
        EnumEntry<E>{E::WorkerAsked, "workerAsked"},
        EnumEntry<E>{E::WorkerAwaiting, "workerAwaiting"},
        EnumEntry<E>{E::WorkerFinished, "workerFinished"},
        EnumEntry<E>{E::WorkerStuck, "workerStuck"},
        EnumEntry<E>{E::ReportReady, "reportReady"},
        EnumEntry<E>{E::WorkerOffline, "workerOffline"},
        EnumEntry<E>{E::WorkerBackOnline, "workerBackOnline"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};

template <>
struct orvane::EnumTraits<orvane::AppEvent::Origin> {
    using E = orvane::AppEvent::Origin;
    static constexpr std::array table{
        EnumEntry<E>{E::Director, "director"},
        EnumEntry<E>{E::Corvathane, "corvathane"},
    };
};

template <>
struct orvane::EnumTraits<orvane::AppEvent::Severity> {
    using E = orvane::AppEvent::Severity;
    static constexpr std::array table{
        EnumEntry<E>{E::Info, "info"},
        EnumEntry<E>{E::Good, "good"},
        EnumEntry<E>{E::Attention, "attention"},
        EnumEntry<E>{E::Problem, "problem"},
    };
};
