#pragma once

#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"

#include <QString>

#include <functional>

class QObject;

namespace orvane {

class AutomationStore;

// The copy-changes sheet's loads over the stored records: the copy's record read again by id
// (the empty status and text once it is gone), then git off the GUI thread. `done` runs on
// `context`'s thread and never once `context` is gone. Main thread only.
class StoredCopyLoads final {
public:
    static void status(const AutomationStore& store, const WorkCopy& copy, QObject* context,
                       std::function<void(WorkCopyStatus)> done);
    static void diff(const AutomationStore& store, const WorkCopy& copy, QObject* context,
                     std::function<void(QString)> done);
};

} // namespace orvane
