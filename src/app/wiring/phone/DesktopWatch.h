#pragma once

#include <memory>

namespace orvane {
class AppModel;
class DesktopNotifications;
class MobileLink;
class Waits;
} // namespace orvane

namespace orvane::app::phone {

// Desktop notifications for what newly waits for the user, from the same list of attention
// the phones' home shows: looked at now, and again 0.4 s after anything it is built from
// changed, counting the time the machine sleeps. `notifications` null: the desktop's own
// service, except in a test run, which posts nothing. `waits` null: the system's timers;
// given, they must outlive the link. Lives as long as the link. Main thread only.
void watchDesktop(AppModel& model, MobileLink& link, std::unique_ptr<DesktopNotifications> notifications = nullptr,
                  Waits* waits = nullptr);

} // namespace orvane::app::phone
