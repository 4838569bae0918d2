#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace orvane {

// What review, acceptance and closing ask of the areas above them: implemented by whoever
// wires the dispatch area, faked in tests. Main thread.
class ReviewNeighbours {
public:
    virtual ~ReviewNeighbours() = default;

    // One refresh of the engine state (not a full one); `done` runs once it has ended.
    virtual void refreshEngineState(std::function<void()> done) = 0;
    // The pull request's address in the user's browser.
    virtual void openInBrowser(const QUrl& address) = 0;
    // Stops the project's engine instance when the snapshot still holds it with a done result.
    virtual void stopTaskInstanceIfLive(const QString& projectPath) = 0;
};

} // namespace orvane
