#pragma once

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// The phone's registrations and choices: its push and Live Activity tokens (kept in its
// device record), and a chat's or the defaults' model and effort, accepted only while the
// composer still offers them. Main thread only.
void registerDeviceOperations(AppModel& model, MobileLink& link);

} // namespace orvane::app::phone
