#include "products/inspector/views/InspectorSections.h"

namespace orvane::inspectorsections {

// Not built yet: the panel leaves the skills section out.
QWidget* skills(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

} // namespace orvane::inspectorsections
