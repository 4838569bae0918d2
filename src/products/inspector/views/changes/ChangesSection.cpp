#include "products/inspector/views/InspectorSections.h"

namespace orvane::inspectorsections {

// Not built yet: the panel leaves the changes section and the diff viewer out.
QWidget* changes(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

QWidget* diffViewer(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

} // namespace orvane::inspectorsections
