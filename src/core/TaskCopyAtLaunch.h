#pragma once

#include "core/CardCopyCheck.h"

#include <QString>

#include <functional>
#include <variant>

class QObject;

namespace orvane {

class BacklogStore;
struct BacklogTask;

// The first step of a task's launch: where its worker works. In the copy recorded on the
// task while that is live; a recorded copy that is gone is retired first; a continuing
// launch whose copy is gone is refused; otherwise a new copy when the run is isolated, else
// the project folder. When the copy cannot be checked now, the launch is refused with a text
// that asks to try again, and the copy stays recorded. Main thread.
class TaskCopyAtLaunch final {
public:
    struct InRecordedCopy {
        QString path;
        bool operator==(const InRecordedCopy&) const = default;
    };
    struct InProjectFolder {
        bool operator==(const InProjectFolder&) const = default;
    };
    // The launch makes a new copy owned by the task and goes on after it.
    struct NewCopy {
        bool operator==(const NewCopy&) const = default;
    };
    struct Refused {
        QString text;
        bool operator==(const Refused&) const = default;
    };
    using Decision = std::variant<InRecordedCopy, InProjectFolder, NewCopy, Refused>;

    enum class Isolated { No, Yes };
    enum class Continuing { No, Yes };

    // Asks whether the recorded copy is still the task's; answers once on `context`'s thread.
    using CheckCopy = std::function<void(const QString& recordedPath, const QString& projectFolder,
                                         const BacklogTask& task, QObject* context, std::function<void(CopyCheck)> done)>;

    // `task` is the task as the launch captured it; the store's task is retired by id when
    // the answer comes. `done` is called once, on `context`'s thread.
    static void decide(const BacklogTask& task, const QString& projectFolder, Isolated isolated, Continuing continuing,
                       BacklogStore& backlog, const CheckCopy& checkCopy, QObject* context,
                       std::function<void(Decision)> done);

    // The decision once the recorded copy's state is known (none: no copy recorded).
    [[nodiscard]] static Decision afterCheck(const std::optional<CopyCheck>& check, const QString& recordedPath,
                                             Isolated isolated, Continuing continuing);

    [[nodiscard]] static QString goneText();
    [[nodiscard]] static QString uncheckedText();
};

} // namespace orvane
