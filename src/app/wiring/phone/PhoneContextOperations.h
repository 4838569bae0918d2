#pragma once

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// The phone's context of a product and its chat ("context.get") and the diff of one file it
// listed ("context.diff"). Main thread only.
void registerContextOperations(AppModel& model, MobileLink& link);

} // namespace orvane::app::phone
