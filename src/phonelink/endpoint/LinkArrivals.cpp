/*
 * Keeps uploaded attachments in one hash by id until they are taken. Both changing methods update
 * the hash before they emit, so a listener that reads it back sees the new state.
 */
#include "phonelink/endpoint/LinkArrivals.h"

namespace orvane {

void LinkArrivals::put(const Attachment& attachment)
{
    // Putting an equal attachment again stays silent; a different one under the same id replaces
    // the old.
    if (const auto found = m_arrived.constFind(attachment.id); found != m_arrived.constEnd() && *found == attachment)
        return;
    m_arrived.insert(attachment.id, attachment);
    emit changed();
}

std::optional<Attachment> LinkArrivals::take(const QUuid& id)
{
    const auto found = m_arrived.find(id);
    if (found == m_arrived.end())
        return std::nullopt;
    // Copied first, because erasing ends the entry the iterator points to.
    Attachment attachment = *found;
    m_arrived.erase(found);
    emit changed();
    return attachment;
}

std::optional<Attachment> LinkArrivals::value(const QUuid& id) const
{
    const auto found = m_arrived.constFind(id);
    if (found == m_arrived.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace orvane
