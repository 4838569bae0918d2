#pragma once

#include "foreman/proposals/ForemanProposal.h"
#include "foreman/routing/ForemanIntent.h"
#include "model/chat/Attachment.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "model/work/ForemanRounds.h"
#include "model/work/WorkPriority.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>
#include <vector>

namespace orvane {

class ForemanBrain;
class ForemanModel;
class ForemanTurnNeighbours;

// One turn of the foreman for a director's message to a product: a waiting proposal is
// answered first, then a live worker of the chat takes the words, then a numbered answer to
// stopped runs, "what do you need", the quick local answers, and last the routing agent, whose
// intent is carried out here. Every asynchronous step drops its result once a newer message
// reached the same product's foreman. Main thread only.
class ForemanTurn final : public QObject {
    Q_OBJECT

public:
    static constexpr double kRepeatSeconds = 6.0;
    static constexpr std::chrono::seconds kRouterTimeout{90};
    static constexpr std::chrono::seconds kAttachmentsTimeout{180};
    static constexpr int kListedInReview = 6;

    // What a message asked of the work it may start. Kept per product and taken into the
    // proposal made from that message, so one product's words never reach another's work.
    struct RequestModifiers {
        std::optional<WorkPriority> priority;
        std::optional<QDateTime> deadline;
        std::optional<int> variantCount;
        std::vector<Attachment> attachments;
        bool operator==(const RequestModifiers&) const = default;
    };

    ForemanTurn(ForemanModel& model, ForemanBrain& brain, ForemanTurnNeighbours& neighbours, QObject* parent = nullptr);

    // The one way a message reaches the foreman: recorded in the product's current chat, then
    // answered by a turn (after its readable attachments were retold, when it has any).
    void sendToForeman(const QString& text, const QUuid& productID, const std::vector<Attachment>& attachments = {});
    void foremanTurn(const QString& text, const QUuid& productID, const QUuid& chatID, const QDateTime& at);
    // The director wrote again in the chat (or stopped an answer): a proposal asked there lapses.
    void withdrawPendingProposals(const QUuid& chatID, const QUuid& productID);
    // The worker whose task the chat's latest foreman or question entry is about, while live.
    [[nodiscard]] std::optional<SupervisorInstance> liveWorkerForChat(const QUuid& productID,
                                                                      const std::optional<QUuid>& chatID) const;

    // Carries out the router's intent for the message.
    void routeForemanIntent(const ForemanIntent& intent, const QString& text, const QUuid& productID,
                            const std::optional<QUuid>& chatID, const QDateTime& at);
    // Stores the proposal as the product's only waiting one, with the product's request
    // modifiers, and asks the director to confirm it.
    void proposeForeman(ForemanProposal proposal, const QString& message, const QUuid& productID);

    [[nodiscard]] const QHash<QUuid, ForemanProposal>& pendingProposals() const { return m_pending; }
    [[nodiscard]] std::optional<ForemanProposal> pendingProposal(const QUuid& productID) const;
    // The product's waiting proposal, taken off the waiting ones (a button or the drive
    // answered it); none when nothing waits.
    std::optional<ForemanProposal> takePendingProposal(const QUuid& productID);
    [[nodiscard]] RequestModifiers modifiers(const QUuid& productID) const { return m_modifiers.value(productID); }
    [[nodiscard]] const ForemanRounds& rounds() const { return m_rounds; }
    [[nodiscard]] std::optional<QUuid> conversationTarget() const { return m_conversationTarget; }
    // The tasks of the stopped runs last listed to the product's director, in list order.
    [[nodiscard]] std::vector<QUuid> lastListedDecisions(const QUuid& productID) const
    {
        return m_listed.value(productID);
    }

    // The intent used when the router gave nothing readable.
    [[nodiscard]] static ForemanIntent clarifyFallback();
    // Intents that only answer or report, still carried out when a newer message came.
    [[nodiscard]] static bool survivesNewerMessage(ForemanIntent::Action action);
    [[nodiscard]] static QString confirmationQuestion(const QString& label);
    // The one task the target names (the only task without a target); none when several fit.
    [[nodiscard]] static std::optional<BacklogTask> pickTask(const std::optional<QString>& target,
                                                             const std::vector<BacklogTask>& tasks);

signals:
    void pendingProposalsChanged();

private:
    void listNeedsFromYou(const QUuid& productID, qint64 round);
    void routeThroughRouter(const QString& text, const QUuid& productID, const QUuid& chatID, const QDateTime& at,
                            qint64 round);
    void revisePendingPlan(const ForemanProposal& proposal, const QString& text, const QUuid& productID);
    bool takeNumberedAnswer(const QString& text, const QUuid& productID);
    void removePending(const QUuid& productID);
    void post(const QUuid& productID, const QString& text) const;
    void routeLook(const ForemanIntent& intent, const QString& text, const QUuid& productID,
                   const std::optional<QUuid>& chatID, const QDateTime& at);
    void routeApprove(const ForemanIntent& intent, const QUuid& productID);
    void routeRelay(const ForemanIntent& intent, const QString& text, const QUuid& productID);
    [[nodiscard]] bool live() const;

    ForemanModel& m_model;
    ForemanBrain& m_brain;
    ForemanTurnNeighbours& m_neighbours;
    ForemanRounds m_rounds;
    QHash<QUuid, ForemanProposal> m_pending;
    QHash<QUuid, RequestModifiers> m_modifiers;
    QHash<QUuid, std::vector<QUuid>> m_listed;
    std::optional<QUuid> m_conversationTarget;
};

} // namespace orvane
