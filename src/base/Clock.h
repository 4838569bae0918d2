#pragma once

#include <QDateTime>

#include <functional>

namespace orvane {

// The wall clock a component reads, so tests can fix the time; an empty one is the system's.
using Clock = std::function<QDateTime()>;

// The clock's time, or the current UTC time when the clock is empty.
[[nodiscard]] QDateTime timeNow(const Clock& clock);

} // namespace orvane
