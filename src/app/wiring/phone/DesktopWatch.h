#pragma once

#include <memory>

namespace orvane {
class AppModel;
class DesktopNotifications;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// Desktop notifications for what newly waits for the user, from the same list of attention
// the phones' home shows: looked at now, and again 0.4 s after anything it is built from
// changed. `notifications` null: the desktop's own service, except in a test run, which
// posts nothing. Lives as long as the link. Main thread only.
void watchDesktop(AppModel& model, MobileLink& link, std::unique_ptr<DesktopNotifications> notifications = nullptr);

} // namespace orvane::app::phone
