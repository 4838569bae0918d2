// The model as the dispatch area sees it: the snapshot it follows.
#include "core/AppModel.h"

namespace orvane {

QMetaObject::Connection AppModel::whenSnapshotChanged(const QObject* context, std::function<void()> then) const
{
    if (!context)
        return connect(this, &AppModel::snapshotChanged, std::move(then));
    return connect(this, &AppModel::snapshotChanged, context, std::move(then));
}

} // namespace orvane
