#include "core/services/PreflightRunner.h"

#include "persistence/AppSettingsStore.h"

#include <QJsonDocument>
#include <QSettings>

namespace orvane {

QJsonObject PreflightRunner::loadMemory()
{
    const auto defaults = AppSettingsStore::userDefaults();
    const QVariant stored = defaults->value(QString::fromLatin1(kMemoryKey));
    return QJsonDocument::fromJson(stored.toByteArray()).object();
}

} // namespace orvane
