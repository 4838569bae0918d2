#pragma once

#include "automations/views/detail/AutomationDetailNeighbours.h"
#include "automations/views/detail/RunRowRules.h"
#include "model/run/AutomationRun.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QMessageBox;

namespace orvane {

class AutomationStore;
class RunChangesSheet;
class DetailLabel;
class TimeWords;

namespace kit {
class Spinner;
class WrappingHStack;
} // namespace kit

// One run in a list of runs: its status pill, when and why it ran, the first line of what it
// reported, the buttons its state allows, a spinner while merging, discarding or marking it
// done, and the problem such an operation returned. Everything shown is worked out again from
// the run and the neighbours at each `setRun`; the row's own state (working, the problem, an
// open question or sheet) lives as long as the row, so the list keeps rows by run id. Main
// thread only.
class AutomationRunRow final : public QWidget {
    Q_OBJECT
public:
    AutomationRunRow(AutomationRun run, bool showsAutomationName, AutomationStore& store,
                     AutomationDetailNeighbours& neighbours, const TimeWords& words, QWidget* parent = nullptr);

    // The run as stored now; shows it again.
    void setRun(AutomationRun run);
    void refresh();
    [[nodiscard]] const AutomationRun& run() const { return m_run; }

    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<QString>& problem() const { return m_problem; }
    [[nodiscard]] const std::vector<RunRowRules::Action>& shownActions() const { return m_actions; }
    // The button of an action, when shown.
    [[nodiscard]] QWidget* actionButton(RunRowRules::Action action) const;
    [[nodiscard]] QMessageBox* discardQuestion() const;
    [[nodiscard]] RunChangesSheet* changesSheet() const;

private:
    [[nodiscard]] RunRowRules::Facts facts() const;
    void press(RunRowRules::Action action);
    void startOperation(void (AutomationDetailNeighbours::*operation)(const AutomationRun&,
                                                                     AutomationDetailNeighbours::Answer),
                        bool toastAfterMerge);
    void askDiscard();
    void showChanges();
    void setProblem(std::optional<QString> problem);
    void rebuildButtons(const RunRowRules::Facts& facts);

    AutomationRun m_run;
    bool m_showsName;
    AutomationStore& m_store;
    AutomationDetailNeighbours& m_neighbours;
    const TimeWords& m_words;
    bool m_working = false;
    std::optional<QString> m_problem;
    std::vector<RunRowRules::Action> m_actions;
    QStringList m_buttonLabels;

    QWidget* m_pillSlot;
    QWidget* m_pill = nullptr;
    DetailLabel* m_name;
    DetailLabel* m_time;
    DetailLabel* m_reason;
    kit::Spinner* m_spinner;
    DetailLabel* m_detail;
    QWidget* m_buttons;
    kit::WrappingHStack* m_buttonFlow;
    QWidget* m_problemLine;
    DetailLabel* m_problemText;
    QPointer<QMessageBox> m_discard;
    QPointer<RunChangesSheet> m_sheet;
};

} // namespace orvane
