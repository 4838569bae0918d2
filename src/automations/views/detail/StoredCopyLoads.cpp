/*
 * Answers the sheet's two questions about a work copy, its status and its diff, from the record as
 * it is stored now and not from the caller's possibly older one.
 */
#include "automations/views/detail/StoredCopyLoads.h"

#include "engine/process/Background.h"
#include "persistence/AutomationStore.h"
#include "workcopies/CopyState.h"

namespace orvane {

void StoredCopyLoads::status(const AutomationStore& store, const WorkCopy& copy, QObject* context,
                             std::function<void(WorkCopyStatus)> done)
{
    const std::optional<WorkCopy> current = store.workCopy(copy.id);
    if (!current) {
        // Answered before the call returns, unlike the background path below.
        done(WorkCopyStatus::missing());
        return;
    }
    // The worker holds its own copy of the record and does not read the store.
    runInBackground(nullptr, context, [c = *current] { return WorkCopies::copyState(c); }, std::move(done));
}

void StoredCopyLoads::diff(const AutomationStore& store, const WorkCopy& copy, QObject* context,
                           std::function<void(QString)> done)
{
    const std::optional<WorkCopy> current = store.workCopy(copy.id);
    if (!current) {
        done(QString());
        return;
    }
    runInBackground(nullptr, context, [c = *current] { return WorkCopies::diff(c).text; }, std::move(done));
}

} // namespace orvane
