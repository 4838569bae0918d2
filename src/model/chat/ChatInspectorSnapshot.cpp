/*
 * Provides one shared empty snapshot, built on first use and dated to year 1.
 */
#include "model/chat/ChatInspectorSnapshot.h"

namespace orvane {

const ChatInspectorSnapshot& ChatInspectorSnapshot::empty()
{
    static const ChatInspectorSnapshot snapshot{{}, std::nullopt, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)};
    return snapshot;
}

} // namespace orvane
