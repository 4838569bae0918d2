#pragma once

#include "decisions/DecisionSending.h"

#include <QObject>

#include <memory>

namespace orvane {

class ConversationStore;
class DecisionCenter;
class DecisionLogs;
class DecisionNeighbours;
class DecisionRequests;

// The decisions of reports, wired once: the answer logs (in the folder the decision service
// names), the sending of answers and the decision request folder, which follows the service as
// it starts and stops. Main thread only.
class DecisionDesk final : public QObject {
    Q_OBJECT

public:
    // `service` and `conversations` outlive the desk.
    DecisionDesk(DecisionCenter& service, ConversationStore& conversations, std::unique_ptr<DecisionNeighbours> neighbours,
                 QObject* parent = nullptr);
    ~DecisionDesk() override;

    [[nodiscard]] DecisionLogs& logs() const { return *m_logs; }
    [[nodiscard]] DecisionSending& sending() const { return *m_sending; }
    [[nodiscard]] DecisionRequests& requests() const { return *m_requests; }
    [[nodiscard]] ConversationStore& conversations() const { return m_conversations; }
    [[nodiscard]] DecisionNeighbours& neighbours() const { return *m_neighbours; }

private:
    ConversationStore& m_conversations;
    std::unique_ptr<DecisionNeighbours> m_neighbours;
    std::unique_ptr<DecisionLogs> m_logs;
    std::unique_ptr<DecisionSending> m_sending;
    std::unique_ptr<DecisionRequests> m_requests;
};

} // namespace orvane
