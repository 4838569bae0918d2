#pragma once

#include <QPointer>

#include <memory>

namespace orvane {
class AppModel;
class ChatArea;
class DecisionDesk;
class ProseLinkServices;
class ReportReview;
} // namespace orvane

namespace orvane::app {

class SurfaceFactory;

// The decisions of reports in the running application: the desk over the model, its answers
// sent through the chats' sending door, the report viewer over the main window (also for
// reports without decisions) and report links in chat prose that open a report with
// decisions. Made after the chats and before the window is built; goes after the window and
// before the chats and the model, taking its viewer maker and its link handling with it.
// Main thread only.
class DecisionWiring final {
public:
    DecisionWiring(AppModel& model, QPointer<ChatArea> chats, SurfaceFactory& factory);
    ~DecisionWiring();
    DecisionWiring(const DecisionWiring&) = delete;
    DecisionWiring& operator=(const DecisionWiring&) = delete;

    [[nodiscard]] DecisionDesk& desk() const { return *m_desk; }
    // The task side of the viewers made from now on; without one they show no review.
    void setReportReview(ReportReview* review) { m_review = review; }

private:
    SurfaceFactory& m_factory;
    std::unique_ptr<DecisionDesk> m_desk;
    std::shared_ptr<ProseLinkServices> m_links;
    ReportReview* m_review = nullptr;
};

} // namespace orvane::app
