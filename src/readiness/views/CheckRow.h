#pragma once

#include "readiness/PreflightCheck.h"
#include "readiness/ReadinessScreenRules.h"

#include <QWidget>

#include <optional>

class QLabel;
class QMessageBox;

namespace orvane::kit {
class OrvaneButton;
}

namespace orvane {

class ReadinessScreenNeighbours;

// One readiness check: its mark, title, detail, note, evidence and the control that clears
// it. Kept alive per check id and updated in place. Main thread.
class CheckRow final : public QWidget {
    Q_OBJECT

public:
    CheckRow(ReadinessScreenNeighbours& neighbours, QWidget* parent = nullptr);

    void setCheck(const PreflightCheck& check, const ReadinessScreenRules::EngineWork& engine);
    [[nodiscard]] const PreflightCheck& check() const { return m_check; }
    // The control, none when the row has none.
    [[nodiscard]] kit::OrvaneButton* control() const;
    // The confirmation the control opened, while it is open.
    [[nodiscard]] QMessageBox* confirmation() const { return m_confirmation; }

    // Evidence is shown up to this many lines.
    static constexpr int kEvidenceLines = 3;

private:
    class CheckMark;
    void act();
    void carryOut(ReadinessScreenRules::Control::Action action);

    ReadinessScreenNeighbours& m_neighbours;
    PreflightCheck m_check;
    std::optional<ReadinessScreenRules::Control> m_control;
    CheckMark* m_mark;
    QLabel* m_title;
    QLabel* m_detail;
    QLabel* m_note;
    QLabel* m_evidence;
    kit::OrvaneButton* m_button = nullptr;
    QMessageBox* m_confirmation = nullptr;
};

} // namespace orvane
