#pragma once

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace orvane {

struct BacklogTask;
struct WorkCopy;

// Whether a task's recorded work copy can still be worked in. "Unknown" is kept apart from
// "gone": a passing git failure (a lock, a time-out, a volume away) must never retire a copy
// that still holds the task's earlier work.
enum class CopyPresence { Live, Gone, Unknown };

struct CopyCheck {
    CopyPresence presence = CopyPresence::Unknown;
    QString reason; // why, for the log; empty when live

    bool operator==(const CopyCheck&) const = default;
};

// The check of a recorded copy against the work copies the application keeps and against git:
// a kept copy must be live, owned by the task, still a worktree with its branch checked out,
// and of the project's repository; an unkept folder must be of the project's repository.
//
// Blocking (git runs): call it on a worker thread, never the main thread. The app's own git
// probes run with core.fsmonitor off, so a cloned repository's hook never runs here.
class CardCopyCheck final {
public:
    static constexpr double kGitTimeout = 15;

    [[nodiscard]] static CopyCheck check(const QString& recordedPath, const QString& projectFolder,
                                         const BacklogTask& task, const std::vector<WorkCopy>& copies);
    // The same on the shared pool, answered on `context`'s thread (call it there).
    static void checkInBackground(const QString& recordedPath, const QString& projectFolder, const BacklogTask& task,
                                  const std::vector<WorkCopy>& copies, QObject* context,
                                  std::function<void(CopyCheck)> done);

    // Both folders in one repository (the same common git folder); the branch checked out in
    // `folder` must equal `expectedBranch` when that is not empty (a detached head never does).
    [[nodiscard]] static CopyCheck sameRepository(const QString& folder, const QString& projectFolder,
                                                  const QString& expectedBranch = {});
};

} // namespace orvane
