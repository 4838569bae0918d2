#include "decisions/DecisionDesk.h"

#include "core/AppModel.h"
#include "core/services/DecisionCenter.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/DecisionRequests.h"

namespace orvane {

DecisionDesk::DecisionDesk(AppModel& model, std::unique_ptr<DecisionNeighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_neighbours(std::move(neighbours))
    , m_logs(std::make_unique<DecisionLogs>(model.decisions().recordsFolder()))
    , m_sending(std::make_unique<DecisionSending>(*m_logs, model.conversations(), *m_neighbours))
    , m_requests(std::make_unique<DecisionRequests>(model, model.decisions(), *m_logs, *m_neighbours))
{
}

DecisionDesk::~DecisionDesk() = default;

} // namespace orvane
