#include "chat/find/FindPlace.h"

#include "model/common/Json.h"

namespace orvane {

QString FindPlace::entryAnchorID(const QUuid& entryID)
{
    return QStringLiteral("find.entry.") + json::uuidText(entryID);
}

QString FindPlace::blockAnchorID(const QUuid& entryID, const QString& blockID)
{
    return QStringLiteral("find.block.") + json::uuidText(entryID) + u'.' + blockID;
}

QString FindPlace::anchorID() const
{
    return blockID ? blockAnchorID(entryID, *blockID) : entryAnchorID(entryID);
}

QString FindPlace::id() const
{
    return mark.isRange() ? anchorID() + u'#' + QString::number(mark.occurrence) : anchorID();
}

QString FindPlace::proseAnchorID(const QString& anchorID, int occurrence)
{
    return anchorID + u'@' + QString::number(occurrence);
}

} // namespace orvane
