#pragma once

#include "foreman/proposals/ForemanProposal.h"

#include <functional>

namespace orvane {

class ActionNeighbours;
class ForemanModel;
class PlanTasks;
class ReviewFinalisation;

// Carries out a proposal the director confirmed: says what it does in the proposal's own
// product conversation, then hands over to what does the work. Main thread.
class ProposalExecution final {
public:
    ProposalExecution(ForemanModel& model, ActionNeighbours& neighbours, PlanTasks& plans, ReviewFinalisation& finalisation);

    // `done` once the work it handed over has ended (at once for the queue and the workers).
    void performForemanProposal(const ForemanProposal& proposal, std::function<void()> done = {});

private:
    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    PlanTasks& m_plans;
    ReviewFinalisation& m_finalisation;
};

} // namespace orvane
