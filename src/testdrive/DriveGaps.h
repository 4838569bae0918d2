#pragma once

#include <QJsonObject>

namespace orvane {

class AppModel;
class TestDrive;

// The gaps probe: counts the main thread's gaps over 16 and 33 ms while something happens.
// "while": "stream" opens the chat whose title contains "title" and streams an answer into it,
// a chunk every "every" ms (50 unless told) for "seconds" (8 unless told). One reply,
// "gaps stream: C chunks; <tally>; goal met" (or "missed": no gap over 33 ms, at most one over
// 16 ms a second). A measurement, not a check. Main thread.
class DriveGaps final {
public:
    static void probe(TestDrive& drive, AppModel& model, const QJsonObject& action);
};

} // namespace orvane
