/*
 * The lookup comes before the filling, so a translation may reorder its numbered placeholders.
 */
#include "model/common/UiText.h"

#include "model/common/TextFormat.h"

#include <QCoreApplication>

namespace orvane {

QString uiText(const char* english)
{
    return QCoreApplication::translate("orvane", english);
}

QString uiText(const char* english, const QStringList& values)
{
    return fillPlaceholders(uiText(english), values);
}

} // namespace orvane
