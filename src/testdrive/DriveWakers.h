#pragma once

#include <QJsonObject>

namespace orvane {

class TestDrive;

// The wakers probe: for "seconds" (60 unless told) names what wakes the main thread, a timer
// (its interval and the objects it sits in), a socket, a call queued from another thread or a
// window-system event, and counts the thread's sleeps the kernel saw beside it. One reply,
// "wakers: <tally>; the kernel counted K sleeps (R a second)". A measurement, not a check.
// Main thread.
class DriveWakers final {
public:
    static void probe(TestDrive& drive, const QJsonObject& action);
    // The memory probe: "memory: heap in use U MB, kept free F MB, mapped apart M MB", from the
    // allocator's own count, for `make memory` to say where resident memory grew.
    static void memory(TestDrive& drive);
};

} // namespace orvane
