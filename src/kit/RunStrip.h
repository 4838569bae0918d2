#pragma once

#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/run/RunGraph.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace orvane::kit {

class ElidedLabel;

// A chat's pipeline run in one line: a short bar per column of the pipeline in the column's
// state (bars at work breathe while the run moves and motion is on), the title of the first
// step at work or wanting attention, and "Show the run", which asks for the run's full view.
// Read as one element named by the run's overall state. It draws what it is given and never
// reads the engine. Main thread only.
class RunStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegmentWidth = 10;
    static constexpr int kSegmentHeight = 3;

    explicit RunStrip(QWidget* parent = nullptr);

    // The registry names nodes by their module when they have no title of their own; a
    // built-in pipeline's titles are shown in the interface language.
    void setRun(const ChatRun& run, const std::optional<PipelineRegistry>& registry,
                pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped);
    [[nodiscard]] const std::optional<ChatRun>& run() const { return m_run; }

    // The states of the bars as drawn, in column order, and which of them breathe.
    [[nodiscard]] std::vector<RunNodeState> segmentStates() const;
    [[nodiscard]] std::vector<bool> segmentsBreathing() const;
    // The step's title; empty when no step is named.
    [[nodiscard]] QString currentStepText() const;
    [[nodiscard]] QAbstractButton* showRunButton() const { return m_show; }

signals:
    void showRunRequested();

private:
    void rebuild();

    std::optional<ChatRun> m_run;
    std::optional<PipelineRegistry> m_registry;
    pipelinelayout::Titles m_titles = pipelinelayout::Titles::AsTyped;
    QWidget* m_segments;
    QHBoxLayout* m_segmentsLayout;
    ElidedLabel* m_step;
    QAbstractButton* m_show;
};

} // namespace orvane::kit
