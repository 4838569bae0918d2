#pragma once

#include <memory>

namespace orvane {
class AppModel;
class ShareServer;
} // namespace orvane

namespace orvane::app {

// The share server of the run, handed to the model's share center, which starts it on
// demand; the projects and engine instances the center's request folder accepts, and the
// notice of each share an agent made. The server sits above the model's layer, so the wiring
// owns it; it goes before the model. Main thread only.
class ShareWiring final {
public:
    explicit ShareWiring(AppModel& model);
    ~ShareWiring();
    ShareWiring(const ShareWiring&) = delete;
    ShareWiring& operator=(const ShareWiring&) = delete;

    [[nodiscard]] ShareServer& server() const { return *m_server; }

private:
    AppModel& m_model;
    std::unique_ptr<ShareServer> m_server;
};

} // namespace orvane::app
