#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

struct BacklogTask;
struct SupervisorInstance;
struct WorkerActivityLine;

// What a task is doing at this moment: one sentence, an optional second line and an
// optional time at which the present state is expected to end.
struct NowLine {
    QString key; // English sentence and string-table key; may hold one "%@"
    std::optional<QString> detail;
    std::optional<QDateTime> until;
    std::optional<QString> object; // fills the "%@" of the sentence

    bool operator==(const NowLine&) const = default;

    // `instance` is the engine instance running the task, `activity` the worker activity
    // line kept for the task's project path; either may be null.
    [[nodiscard]] static std::optional<NowLine> forTask(const BacklogTask& task, const SupervisorInstance* instance,
                                                        const WorkerActivityLine* activity, const QDateTime& now);

    // The sentence in the interface language. The object is only ever an argument, never
    // a format of its own.
    [[nodiscard]] QString text() const;
};

} // namespace orvane
