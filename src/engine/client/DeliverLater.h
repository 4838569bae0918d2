#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace orvane {

// Hands a result to `context`'s thread on a later turn of its event loop, never inside the
// call that produced it, and drops it when `context` is gone by then.
template <class F>
void deliverLater(QObject* context, F&& deliver)
{
    QMetaObject::invokeMethod(context, std::forward<F>(deliver), Qt::QueuedConnection);
}

} // namespace orvane
