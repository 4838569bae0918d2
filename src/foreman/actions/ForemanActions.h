#pragma once

#include <memory>

namespace orvane {

class ActionNeighbours;
class ForemanModel;
class PlanTasks;
class ProposalExecution;
class ReviewFinalisation;
class ReviewRecords;
class StoppedRunQuestions;
class TaskAcceptance;
class TaskEvents;
class TerminalSupervision;
class WorkerRelay;

// The foreman's actions over one model, for whoever wires them: the relay, the terminal
// supervision, task events, plan tasks, review finalisation, proposal execution and the
// stopped runs' questions, each built once on the others. Main thread.
class ForemanActions final {
public:
    // Every argument outlives the actions.
    ForemanActions(ForemanModel& model, ActionNeighbours& neighbours, ReviewRecords& records, TaskAcceptance& acceptance);
    ~ForemanActions();

    [[nodiscard]] WorkerRelay& relay() const { return *m_relay; }
    [[nodiscard]] TerminalSupervision& supervision() const { return *m_supervision; }
    [[nodiscard]] TaskEvents& taskEvents() const { return *m_events; }
    [[nodiscard]] PlanTasks& plans() const { return *m_plans; }
    [[nodiscard]] ReviewFinalisation& finalisation() const { return *m_finalisation; }
    [[nodiscard]] ProposalExecution& execution() const { return *m_execution; }
    [[nodiscard]] StoppedRunQuestions& questions() const { return *m_questions; }

private:
    std::unique_ptr<WorkerRelay> m_relay;
    std::unique_ptr<TerminalSupervision> m_supervision;
    std::unique_ptr<TaskEvents> m_events;
    std::unique_ptr<PlanTasks> m_plans;
    std::unique_ptr<ReviewFinalisation> m_finalisation;
    std::unique_ptr<ProposalExecution> m_execution;
    std::unique_ptr<StoppedRunQuestions> m_questions;
};

} // namespace orvane
