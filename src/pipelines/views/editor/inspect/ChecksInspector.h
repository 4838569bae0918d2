#pragma once

#include <QWidget>

class QVBoxLayout;

namespace orvane {

class PipelineEditorState;

// The checks tab: what the validator last said of the pipeline (what blocks it, what is
// worth a look, what it guarantees, what it needs), redrawn with each new validation. A
// finding that names a step selects it when clicked; nothing else changes. Main thread only.
class ChecksInspector final : public QWidget {
    Q_OBJECT
public:
    explicit ChecksInspector(PipelineEditorState& state, QWidget* parent = nullptr);

private:
    void rebuild();

    PipelineEditorState& m_state;
    QVBoxLayout* m_column;
    QWidget* m_body = nullptr;
};

} // namespace orvane
