#pragma once

#include "pipelines/editor/inspect/StepInspection.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace orvane {

class PipelineEditorState;

// The step tab: the selected step with its name, settings, findings, prompt and connections;
// the selected connection; or, with nothing selected, the pipeline's description and what it
// guarantees. Every change goes through the editing state; a built-in pipeline shows the same
// with its controls disabled or left out. While the same things show, a change only refreshes
// the values, so a field being typed in keeps its focus. Main thread only.
class StepInspector final : public QWidget {
    Q_OBJECT
public:
    explicit StepInspector(PipelineEditorState& state, QWidget* parent = nullptr);

    [[nodiscard]] StepInspection& inspection() const { return *m_inspection; }

private:
    using Updater = std::function<void(const StepTabContent&)>;

    void refresh();
    void rebuild(const StepTabContent& content);
    QWidget* overviewSection(const PipelineOverview& overview, bool readOnly, QWidget* parent);
    QWidget* stepSection(const StepContent& step, bool readOnly, QWidget* parent);
    QWidget* connectionInspector(const ConnectionContent& connection, bool readOnly, QWidget* parent);
    QWidget* paramRow(const StepContent& step, size_t index, bool readOnly, QWidget* parent);
    QWidget* promptSection(const StepContent& step, bool readOnly, QWidget* parent);
    QWidget* connectionsSection(const StepContent& step, bool readOnly, QWidget* parent);
    // `pick` finds the row's content again in a newer content of the same shape.
    QWidget* connectionRow(const ConnectionRowContent& row, bool readOnly,
                           std::function<const ConnectionRowContent&(const StepTabContent&)> pick, QWidget* parent);

    StepInspection* m_inspection;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
    std::optional<StepTabContent> m_shape;
    std::vector<Updater> m_updaters;
};

} // namespace orvane
