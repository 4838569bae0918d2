#pragma once

#include "model/work/WorkMilestone.h"

#include <QWidget>

class QVariantAnimation;

namespace orvane {

// One step of a task's way: its mark and its title. The current step's arc turns once every
// 1.6 s while it is on screen and motion is on; with motion off it stands still.
class MilestoneRow final : public QWidget {
    Q_OBJECT
public:
    explicit MilestoneRow(const WorkMilestone& milestone, QWidget* parent = nullptr);

    [[nodiscard]] const WorkMilestone& milestone() const { return m_milestone; }
    // The arc has been set turning (once on screen with motion on; never set back).
    [[nodiscard]] bool spin() const { return m_spin; }
    [[nodiscard]] bool turning() const;
    [[nodiscard]] qreal angle() const { return m_angle; }

    static constexpr int kTurnMs = 1600;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Arc;

    WorkMilestone m_milestone;
    bool m_spin = false;
    qreal m_angle = 0;
    Arc* m_arc = nullptr;
    QVariantAnimation* m_turn = nullptr;
};

} // namespace orvane
