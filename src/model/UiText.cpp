#include "model/UiText.h"

#include "model/TextFormat.h"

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
