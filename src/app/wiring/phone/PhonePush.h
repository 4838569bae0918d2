#pragma once

namespace orvane {
class AppModel;
class MobileLink;
class PushWatch;
} // namespace orvane

namespace orvane::app::phone {

// Push watching over the model for the link's paired phones: attention, done and finished
// notifications and the Live Activities, through the push relay. Owned by the link; starts
// at once when a phone holds a token, and again whenever the paired phones change. Main thread.
PushWatch& watchPushes(AppModel& model, MobileLink& link);

} // namespace orvane::app::phone
