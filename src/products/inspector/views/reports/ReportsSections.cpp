#include "products/inspector/views/InspectorSections.h"

namespace orvane::inspectorsections {

// Not built yet: the panel leaves these sections out.
QWidget* verification(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

QWidget* reports(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

QWidget* instructions(const InspectorSectionContext& context, QWidget* parent)
{
    (void)context;
    (void)parent;
    return nullptr;
}

} // namespace orvane::inspectorsections
