#pragma once

#include "kit/Motion.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/run/RunGraph.h"
#include "products/inspector/run/RunWords.h"
#include "products/inspector/views/InspectorSections.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvane {

class ChatRunFollower;

namespace kit {
class IconButton;
class LazyColumn;
}

// The run's steps top to bottom, one per depth of its document: each step's glyph in the
// step's one state with the rail down to the next, and its nodes with their states, rounds
// and notes. Glyphs pulse and rails flow only while `live` (and motion is on).
// With `sendAgain`, the step that waits offers "Send again", which calls it.
[[nodiscard]] QWidget* makeRunGraphView(const ChatRun& run, const PipelineRegistry* registry, bool live,
                                        QWidget* parent = nullptr,
                                        pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped,
                                        const std::function<void()>& sendAgain = {});

// The inspector's "Run" section: the shown chat's pipeline run in one line (its state, why
// it stopped), and while expanded the steps of the pipeline with their states, the run's
// start and age, and the event log. It draws the run the follower keeps; the panel shows
// the section only while there is one. A run whose document cannot be read says so in
// place of the steps.
class RunSection final : public QWidget {
    Q_OBJECT
public:
    RunSection(const InspectorSectionContext& context, QWidget* parent = nullptr);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // What the chevron does: flips `expanded` and lets the section's height follow.
    void toggleSteps();
    [[nodiscard]] static kit::Animation stepsMotion();
    // The event log sheet while it is open.
    [[nodiscard]] QDialog* eventLog() const { return m_log; }
    // The pipeline's name as the title line shows it.
    [[nodiscard]] QString pipelineName() const;
    void showEventLog();
    // The started line's 30 s clock runs (only while the section is on screen).
    [[nodiscard]] bool startedClockRuns() const { return m_startedTimer.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void refreshStarted();
    void rebuild();
    // Whose titles the shown run's steps carry: a built-in pipeline's when the library says so.
    [[nodiscard]] pipelinelayout::Titles shownTitles() const;

    InspectorSectionContext m_context;
    ChatRunFollower* m_follower;
    bool m_expanded = true;
    // What the card shows now: rebuilt only when it changes. Shared with the event log sheet,
    // which a run of many events would cost a copy to open and a copy to close.
    std::shared_ptr<const ChatRun> m_shown;
    bool m_shownHalted = false;
    // The message whose answer was cut off, which the waiting step offers to send again.
    std::optional<QUuid> m_shownSendAgain;
    bool m_shownRegistry = false;
    // The name as text while no pipeline screen exists; else the button carries it.
    QLabel* m_pipelineName = nullptr;
    QWidget* m_pipelineButton = nullptr;
    kit::IconButton* m_chevron = nullptr;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QLabel* m_started = nullptr;
    QTimer m_startedTimer;
    QPointer<QDialog> m_log;
};

// The sheet that lists every event of the run in order. A row is made only once the list is
// scrolled near it, so a long run costs only what is looked at.
class RunEventLogSheet final : public QDialog {
    Q_OBJECT
public:
    RunEventLogSheet(std::shared_ptr<const ChatRun> run, const PipelineRegistry* registry, QWidget* parent = nullptr,
                     pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped);
    // The rows made so far.
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] int eventCount() const { return int(m_run->graph.events.size()); }
    [[nodiscard]] kit::LazyColumn* rows() const { return m_rows; }

private:
    [[nodiscard]] QWidget* eventRow(qsizetype index, QWidget* parent) const;

    std::shared_ptr<const ChatRun> m_run;
    std::optional<PipelineRegistry> m_registry;
    pipelinelayout::Titles m_titles;
    kit::LazyColumn* m_rows = nullptr;
};

} // namespace orvane
