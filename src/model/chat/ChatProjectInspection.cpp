/*
 * Filters folder inspections by copying those with changes; folders outside git, whose change list
 * is empty, drop out.
 */
#include "model/chat/ChatProjectInspection.h"

namespace orvane {

std::vector<ChatProjectInspection> ChatProjectInspection::withChanges(const std::vector<ChatProjectInspection>& all)
{
    std::vector<ChatProjectInspection> out;
    for (const ChatProjectInspection& inspection : all) {
        if (!inspection.changes.empty())
            out.push_back(inspection);
    }
    return out;
}

} // namespace orvane
