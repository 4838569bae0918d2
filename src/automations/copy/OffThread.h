#pragma once

#include "engine/process/Background.h"

#include <functional>

namespace orvane::automations {

// `work` on a worker thread, then `then` with its answer on `context`'s thread; nothing when
// `context` is gone by then. `then` may end `context` itself: the run is no child of it by then.
template <class T>
void offThread(QObject* context, std::function<T()> work, std::function<void(T)> then)
{
    runInBackground(nullptr, context, std::move(work), std::move(then));
}

} // namespace orvane::automations
