#pragma once

#include <QJsonObject>

#include <vector>

namespace orvane {

class AppModel;
class TestDrive;

// The frames probe: opens the chat whose title contains "title", then scrolls it page by page
// (up from the end), by clicks in the scroll bar's trough above its handle (up), by jumps of the
// scroll bar (top to end), by a drag of its handle with the mouse (held through every step, to
// the far end) and by wheel notches over the middle of the thread, delivered as the window
// system's are (towards the far end, as the drag goes), "steps" of each (60 unless told); "modes"
// (["page", "trough", "bar", "drag", "wheel"]) names fewer. Each step
// is timed on the main thread (the value set, the posted events sent, the viewport repainted),
// and a precise 1 ms timer notes every gap between its ticks while the mode runs, the work
// left after a step included. One reply for the open, one a mode (with how far the view moved
// and how many steps moved it not at all), then "frames: done". A measurement, not a check:
// nothing is compared with a limit. Main thread.
class DriveFrames final {
public:
    static void probe(TestDrive& drive, AppModel& model, const QJsonObject& action);

    // "median M ms, 99th P ms, worst W ms, N over 16 ms" of durations in milliseconds.
    [[nodiscard]] static QString spread(std::vector<double> ms);
};

} // namespace orvane
