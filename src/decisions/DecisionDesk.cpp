#include "decisions/DecisionDesk.h"

#include "decisions/DecisionCenter.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/DecisionRequests.h"

namespace orvane {

DecisionDesk::DecisionDesk(DecisionCenter& service, ConversationStore& conversations,
                           std::unique_ptr<DecisionNeighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_conversations(conversations)
    , m_neighbours(std::move(neighbours))
    , m_logs(std::make_unique<DecisionLogs>(service.recordsFolder()))
    , m_sending(std::make_unique<DecisionSending>(*m_logs, conversations, *m_neighbours))
    , m_requests(std::make_unique<DecisionRequests>(conversations, service, *m_logs, *m_neighbours))
{
}

DecisionDesk::~DecisionDesk() = default;

} // namespace orvane
