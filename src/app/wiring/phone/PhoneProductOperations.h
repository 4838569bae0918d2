#pragma once

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// The phone's operations on products: rename, pin, remove, and add, by name or for a folder
// inside the home folder (never outside it, never a hidden or private folder of it, links
// resolved). Main thread only.
void registerProductOperations(AppModel& model, MobileLink& link);

} // namespace orvane::app::phone
