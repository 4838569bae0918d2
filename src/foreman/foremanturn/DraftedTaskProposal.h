#pragma once

#include "model/product/Project.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class AppModel;
class ForemanTurn;
class ForemanTurnNeighbours;

// The least new-task action: the director's request becomes one drafted task in the placed
// project, proposed for confirmation. Multi-step plans are drafted elsewhere. Main thread.
class DraftedTaskProposal final {
public:
    DraftedTaskProposal(AppModel& model, ForemanTurn& turn, ForemanTurnNeighbours& neighbours);

    void start(const QString& text, const std::optional<QString>& target, bool visual, const QString& reply,
               const QUuid& productID);

    [[nodiscard]] static QString nothingToWorkIn();

private:
    AppModel& m_model;
    ForemanTurn& m_turn;
    ForemanTurnNeighbours& m_neighbours;
};

} // namespace orvane
