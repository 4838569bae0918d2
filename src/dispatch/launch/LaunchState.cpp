/*
 * Keeps the set of folder keys being launched, where begin and end pass over a repeated or unknown
 * key without emitting a signal.
 */
#include "dispatch/launch/LaunchState.h"

namespace orvane {

LaunchState::LaunchState(QObject* parent)
    : QObject(parent)
{
}

void LaunchState::begin(const QString& folderKey)
{
    if (m_launching.contains(folderKey))
        return;
    m_launching.insert(folderKey);
    emit launchingChanged(folderKey, true);
}

void LaunchState::end(const QString& folderKey)
{
    if (!m_launching.remove(folderKey))
        return;
    emit launchingChanged(folderKey, false);
}

} // namespace orvane
