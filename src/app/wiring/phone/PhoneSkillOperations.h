#pragma once

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// The phone's skills listing ("skills.get"): the agents' skills and tool servers, with the
// update and delete of a skill through the desktop's own skill actions. Main thread only.
void registerSkillOperations(AppModel& model, MobileLink& link);

} // namespace orvane::app::phone
