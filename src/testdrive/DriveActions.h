#pragma once

#include <QJsonObject>

namespace orvane {

class AppModel;
class TestDrive;

// The dispatcher of the test drive: one action of the inbox, done through the same model
// operations the interface uses, its outcome replied. Actions of parts of the application
// not built yet are answered as unknown names. Main thread.
class DriveActions final {
public:
    static void perform(TestDrive& drive, AppModel& model, const QJsonObject& action);
};

} // namespace orvane
