#pragma once

#include "model/snapshot/EngineInstance.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The engine's queue as read in one refresh: tasks waiting in "pending", and finished ones
// filed under "done" or "needs-user" with the queue's result word.
namespace orvane {

enum class QueueOutcome { Passed, Debt, NeedsUser, Handoff, Blocked, Timeout, Interrupted, Vanished, Gone, Startfail, Injectfail, Unknown };

// The title a task's status line shows for the word.
[[nodiscard]] QString title(QueueOutcome outcome);

struct QueuePendingEntry {
    QString dirName; // identity
    int number = 0;
    QString projectPath;
    QString task;

    // The whole number the folder name starts with, before its first "-"; 0 when that part
    // is not a whole number that fits.
    [[nodiscard]] static int numberFromDirName(QStringView dirName);

    bool operator==(const QueuePendingEntry&) const = default;
};

struct QueueDoneEntry {
    QString dirName; // identity
    QString projectPath;
    QString task;
    QueueOutcome outcome = QueueOutcome::Unknown;
    std::optional<QDateTime> finishedAt;
    std::optional<WorkerOutcome> workerOutcome{};

    // The text of the "result" file (absent when missing): trimmed and matched exactly;
    // anything else is unknown.
    [[nodiscard]] static QueueOutcome outcomeFromResult(const std::optional<QString>& resultText);

    bool operator==(const QueueDoneEntry&) const = default;
};

struct QueueState {
    bool runnerAlive = false;
    std::optional<QString> current;
    std::vector<QueuePendingEntry> pending;  // ascending folder names
    std::vector<QueueDoneEntry> done;       // most recently finished first
    std::vector<QueueDoneEntry> needsUser;  // most recently finished first
    bool stopRequested = false;

    bool operator==(const QueueState&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::QueueOutcome> {
    using E = orvane::QueueOutcome;
    static constexpr std::array table{
        EnumEntry<E>{E::Passed, "passed"},
        EnumEntry<E>{E::Debt, "debt"},
        EnumEntry<E>{E::NeedsUser, "needs-user"},
        EnumEntry<E>{E::Handoff, "handoff"},
        EnumEntry<E>{E::Blocked, "blocked"},
        EnumEntry<E>{E::Timeout, "timeout"},
        EnumEntry<E>{E::Interrupted, "interrupted"},
        EnumEntry<E>{E::Vanished, "vanished"},
        EnumEntry<E>{E::Gone, "gone"},
        EnumEntry<E>{E::Startfail, "startfail"},
        EnumEntry<E>{E::Injectfail, "injectfail"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};
