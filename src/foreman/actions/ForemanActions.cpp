/*
 * Builds the foreman's actions and takes them down in reverse. Plans build on the task events,
 * finalisation on the relay, and execution on both plans and finalisation; the others need just
 * the model and neighbours.
 */
#include "foreman/actions/ForemanActions.h"

#include "foreman/actions/PlanTasks.h"
#include "foreman/actions/ProposalExecution.h"
#include "foreman/actions/ReviewFinalisation.h"
#include "foreman/actions/StoppedRunQuestions.h"
#include "foreman/actions/TaskEvents.h"
#include "foreman/actions/TerminalSupervision.h"
#include "foreman/actions/WorkerRelay.h"

namespace orvane {

// Members are built in the order the header declares them, whatever this list says. Declaring
// `m_events` after `m_plans` there would dereference an empty pointer here.
ForemanActions::ForemanActions(ForemanModel& model, ActionNeighbours& neighbours, ReviewRecords& records,
                               TaskAcceptance& acceptance)
    : m_relay(std::make_unique<WorkerRelay>(model, neighbours))
    , m_supervision(std::make_unique<TerminalSupervision>(model, neighbours))
    , m_events(std::make_unique<TaskEvents>(model, neighbours))
    , m_plans(std::make_unique<PlanTasks>(model, neighbours, *m_events))
    , m_finalisation(std::make_unique<ReviewFinalisation>(model, neighbours, *m_relay, records, acceptance))
    , m_execution(std::make_unique<ProposalExecution>(model, neighbours, *m_plans, *m_finalisation))
    , m_questions(std::make_unique<StoppedRunQuestions>(model, neighbours))
{
}

// The users of each part are destroyed before what they use.
ForemanActions::~ForemanActions()
{
    m_questions.reset();
    m_execution.reset();
    m_finalisation.reset();
    m_plans.reset();
    m_events.reset();
    m_supervision.reset();
    m_relay.reset();
}

} // namespace orvane
