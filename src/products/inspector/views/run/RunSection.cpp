#include "products/inspector/views/InspectorSections.h"

namespace orvane::inspectorsections {

// The application does not follow a chat's pipeline run yet: nothing to show above the
// resources.
QWidget* pipelineRun(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

} // namespace orvane::inspectorsections
