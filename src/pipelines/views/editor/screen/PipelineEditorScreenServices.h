#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <functional>

class QWidget;

namespace orvane {

class PipelineEditorState;

// What the editor screen shows but another part builds: the chat tab's panel and the export
// sheet. While the export sheet is not offered, "Share…" stays out of the menu. A presented
// sheet calls `closed` once, when it ends. Main thread only.
class PipelineEditorScreenServices {
public:
    virtual ~PipelineEditorScreenServices() = default;

    // The chat tab's content over the screen's editing state, owned by `parent`.
    [[nodiscard]] virtual QWidget* chatPanel(PipelineEditorState& state, QWidget* parent) = 0;
    [[nodiscard]] virtual bool offersExport() const = 0;
    virtual void presentExport(QWidget* window, const PipelineSummary& row, std::function<void()> closed) = 0;
};

} // namespace orvane
