#pragma once

#include "automations/AutomationScreenSources.h"
#include "automations/views/detail/AutomationDetailNeighbours.h"
#include "automations/views/detail/DetailScreenRules.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QMessageBox;
class QShortcut;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace orvane {

class AutomationRunRow;
class DetailLabel;
class TimeWords;

namespace kit {
class Switch;
class OrvaneButton;
}

// The main window's screen for one automation: a header (back, name and trigger, on/off,
// Run now, Edit, and a menu to delete it), a banner while it is paused, the summary of its
// settings and its brief, and its runs newest first with quiet runs in a row folded into one
// line. It follows the stores as they change and keeps only view state of its own (open
// folds, the header's width, an open question); rows are kept by run id, so a row's work in
// flight, its problem and an open question outlive a change of the store. Showing it marks the
// automation's unseen failed runs seen. With the automation gone it shows nothing. Main thread
// only.
class AutomationDetailScreen final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Opens the editor on the automation; no Edit button while none is given.
        std::function<void(const QUuid& automationID)> edit;
        // The words of moments; the process's when null.
        const TimeWords* words = nullptr;
    };

    AutomationDetailScreen(AutomationScreenSources sources, const QUuid& automationID,
                           std::unique_ptr<AutomationDetailNeighbours> neighbours, Options options,
                           QWidget* parent = nullptr);
    ~AutomationDetailScreen() override;

    [[nodiscard]] const QUuid& automationID() const { return m_id; }
    [[nodiscard]] bool headerIsNarrow() const { return DetailScreenRules::headerIsNarrow(m_headerWidth); }
    [[nodiscard]] const std::vector<DetailLine>& lines() const { return m_lines; }
    [[nodiscard]] AutomationRunRow* rowOf(const QUuid& runID) const { return m_rows.value(runID); }
    [[nodiscard]] bool foldIsOpen(const QUuid& identity) const { return m_expandedQuiet.contains(identity); }
    // Opens or closes the fold with this identity.
    void toggleFold(const QUuid& identity);
    [[nodiscard]] QMessageBox* deleteQuestion() const;
    void askDelete();

    static constexpr int kColumnWidth = 840;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Fold;

    void build();
    void refresh();
    void refreshHeader();
    void refreshBlocks();
    void refreshRuns();
    void layRuns(const std::vector<AutomationRun>& runs);
    void setHeaderWidth(int width);
    void markFailuresSeen();
    [[nodiscard]] const TimeWords& words() const;

    AutomationScreenSources m_sources;
    QUuid m_id;
    std::unique_ptr<AutomationDetailNeighbours> m_neighbours;
    Options m_options;

    int m_headerWidth = 0;
    QSet<QUuid> m_expandedQuiet;
    std::vector<DetailLine> m_lines;
    QHash<QUuid, AutomationRunRow*> m_rows;
    QHash<QUuid, Fold*> m_folds;
    QPointer<QMessageBox> m_deleteQuestion;

    QWidget* m_content = nullptr;
    QWidget* m_header = nullptr;
    QBoxLayout* m_band = nullptr;
    QSpacerItem* m_bandSpace = nullptr;
    DetailLabel* m_name = nullptr;
    DetailLabel* m_trigger = nullptr;
    kit::Switch* m_switch = nullptr;
    kit::OrvaneButton* m_runNow = nullptr;
    kit::OrvaneButton* m_edit = nullptr;
    QToolButton* m_more = nullptr;
    QShortcut* m_runShortcut = nullptr;
    QShortcut* m_editShortcut = nullptr;
    QVBoxLayout* m_blocks = nullptr;
    QWidget* m_banner = nullptr;
    QWidget* m_summary = nullptr;
    QWidget* m_brief = nullptr;
    DetailLabel* m_noRuns = nullptr;
    QWidget* m_runsBlock = nullptr;
    QList<QUuid> m_runsKey;
    QWidget* m_runsCard = nullptr;
    QVBoxLayout* m_runsColumn = nullptr;
    std::vector<QWidget*> m_rules;
};

} // namespace orvane
