#pragma once

#include "model/pipeline/PipelineRegistry.h"

#include <QString>

#include <functional>

class QWidget;

namespace orvane {

// What the pipeline canvas asks of the editor around it: the list its "Add step" popover
// shows, from which the module of a new step is picked. Main thread only.
class PipelineCanvasServices {
public:
    virtual ~PipelineCanvasServices() = default;

    // A fresh list for one opening of the popover, owned by `parent`; `pick` receives the key
    // of the module picked. Without a registry the list offers nothing.
    [[nodiscard]] virtual QWidget* modulePicker(const PipelineRegistry* registry, std::function<void(const QString&)> pick,
                                                QWidget* parent) = 0;
};

} // namespace orvane
