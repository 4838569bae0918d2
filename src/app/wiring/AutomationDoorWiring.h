#pragma once

#include <memory>

namespace orvane {
class AppModel;
class AutomationDoorNeighbours;
class AutomationRequests;
} // namespace orvane

namespace orvane::app {

// The automation request folder in the running application: its requests answered over the
// model, with the chats' folders and engine instances found through the chat area. It
// follows the model's door as the model's run starts and stops it. Goes before the model.
// Main thread only.
class AutomationDoorWiring final {
public:
    explicit AutomationDoorWiring(AppModel& model);
    ~AutomationDoorWiring();
    AutomationDoorWiring(const AutomationDoorWiring&) = delete;
    AutomationDoorWiring& operator=(const AutomationDoorWiring&) = delete;

    [[nodiscard]] AutomationRequests& requests() const { return *m_requests; }

private:
    std::unique_ptr<AutomationDoorNeighbours> m_neighbours;
    std::unique_ptr<AutomationRequests> m_requests;
};

} // namespace orvane::app
