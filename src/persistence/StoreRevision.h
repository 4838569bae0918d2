#pragma once

#include <QtGlobal>

#include <atomic>

namespace orvane {

// A number no store of the process has had before: a store takes a new one on every change
// of its list, so a reader that kept something worked out from the list can tell that it
// is still the same list, even across stores that come and go.
[[nodiscard]] inline quint64 nextStoreRevision()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace orvane
