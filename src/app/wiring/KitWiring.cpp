#include "app/wiring/KitWiring.h"

#include "core/AppModel.h"

#include <QPointer>

namespace orvane {

kit::ToastNeighbours toastNeighbours(AppModel& model)
{
    QPointer<AppModel> held(&model);
    kit::ToastNeighbours out;
    out.toasts = [held] { return held ? held->toasts() : QList<ToastMessage>(); };
    out.dismiss = [held](const QUuid& id) {
        if (held)
            held->dismissToast(id);
    };
    out.watch = [held](QObject* receiver, std::function<void()> changed) {
        if (held)
            QObject::connect(held, &AppModel::toastsChanged, receiver, std::move(changed));
    };
    return out;
}

} // namespace orvane
