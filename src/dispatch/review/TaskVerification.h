#pragma once

#include "model/work/BacklogTask.h"

#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

class DispatchModel;
class ReviewRecords;

// Has the engine's verifier build and test a finished task once more, outside the worker,
// and records the evidence it produces for the task's review. Main thread.
class TaskVerification final {
public:
    TaskVerification(DispatchModel& model, ReviewRecords& records);

    // Returns at once; the result is told in a notice.
    void verifyTask(const BacklogTask& task);

    // The task's bound session id when it names a folder (see FolderIds), else "app-verify-"
    // and the first 8 characters of its id.
    [[nodiscard]] static QString runKey(const BacklogTask& task);
    // Where the checks run: the task's own copy when it has one (its changes are there, not in
    // the project folder), else the project folder.
    [[nodiscard]] static std::optional<QString> verifiedFolder(const BacklogTask& task);

private:
    DispatchModel& m_model;
    ReviewRecords& m_records;
    // Answers of work still running when this goes are dropped with it.
    QObject m_context;
};

} // namespace orvane
