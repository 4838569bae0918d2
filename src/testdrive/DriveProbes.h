#pragma once

#include <QJsonObject>

namespace orvane {

class AppModel;
class TestDrive;

// The probes: scripted questions put to the live interface, each answered by one reply line,
// at once or, for those that wait, from a later turn of the event loop (the main thread is
// never held). Probes of screens not built yet are answered as unknown names. Main thread.
class DriveProbes final {
public:
    static void probe(TestDrive& drive, AppModel& model, const QJsonObject& action);
};

} // namespace orvane
