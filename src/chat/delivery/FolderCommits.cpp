#include "chat/delivery/FolderCommits.h"

#include "engine/process/Background.h"
#include "workcopies/BranchUpkeep.h"

namespace orvane {

void FolderCommits::hasCommits(const QString& folder, QObject* context, std::function<void(bool)> done)
{
    // The work-copy question blocks on git, so it runs on the pool.
    runInBackground(nullptr, context, [folder] { return WorkCopies::hasCommits(folder); },
                    [done = std::move(done)](bool has) { done(has); });
}

} // namespace orvane
