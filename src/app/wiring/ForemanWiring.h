#pragma once

#include "foreman/proposals/ForemanProposal.h"
#include "model/chat/Attachment.h"
#include "readiness/ReadinessRunner.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {
class AppModel;
class ChatArea;
class ForemanActions;
class ForemanArea;
class ForemanTurn;
class MissionDrafting;
class ModelRun;
class PlanDrafting;
class PlanFacts;
class PlanReconnaissance;
class ReadyDispatch;
class ReviewRecords;
class TaskAcceptance;
class TaskLaunch;
class UrgentWork;
} // namespace orvane

namespace orvane::app {

// The director's way to the foreman: the turn that answers each message, the actions it
// carries out and the proposals it waits on, over the application's launch, review and
// chats. Made by the work wiring, gone before it. Main thread only.
class ForemanWiring final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        ModelRun& run;
        QPointer<ChatArea> chats;
        ForemanArea& area;
        TaskLaunch& launch;
        ReviewRecords& records;
        TaskAcceptance& acceptance;
    };

    explicit ForemanWiring(Parts parts, QObject* parent = nullptr);
    ~ForemanWiring() override;

    // A director's message to the product's foreman.
    void sendToForeman(const QString& text, const QUuid& productID, const std::vector<Attachment>& attachments = {});
    // The product's waiting proposal, taken off the waiting ones; none when nothing waits.
    std::optional<ForemanProposal> takePendingProposal(const QUuid& productID);
    // Carries out a confirmed proposal (already taken off the waiting ones).
    void performForemanProposal(const ForemanProposal& proposal);
    // The open readiness checks a plan's folders are judged by; none are known until it is set.
    void setReadinessGaps(std::function<ReadinessGaps()> gaps) { m_readinessGaps = std::move(gaps); }

    [[nodiscard]] ForemanTurn& turn() const { return *m_turn; }
    [[nodiscard]] ForemanActions& actions() const { return *m_actions; }
    [[nodiscard]] ReadyDispatch& ready() const { return *m_ready; }
    [[nodiscard]] PlanDrafting& plans() const { return *m_plans; }

private:
    class Sides;
    class PlanSide;

    Parts m_parts;
    std::function<ReadinessGaps()> m_readinessGaps;
    std::unique_ptr<Sides> m_sides;
    std::unique_ptr<PlanSide> m_planSide;
    std::unique_ptr<MissionDrafting> m_drafting;
    std::unique_ptr<ForemanActions> m_actions;
    std::unique_ptr<ForemanTurn> m_turn;
    std::unique_ptr<PlanReconnaissance> m_reconnaissance;
    std::unique_ptr<PlanFacts> m_facts;
    std::unique_ptr<PlanDrafting> m_plans;
    std::unique_ptr<ReadyDispatch> m_ready;
    std::unique_ptr<UrgentWork> m_urgent;
};

} // namespace orvane::app
