#pragma once

#include <QString>

#include <functional>

class QObject;

namespace orvane {

// Whether a folder has a commit to go back to. False only when git says the folder is not a
// repository, or the repository has no commit yet; any other failure of git counts as having
// commits, so a folder is never taken for a plain one by mistake. Main thread; the answer
// arrives on `context`'s thread.
class FolderCommits final {
public:
    static void hasCommits(const QString& folder, QObject* context, std::function<void(bool)> done);
};

} // namespace orvane
