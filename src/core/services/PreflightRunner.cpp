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

bool PreflightRunner::isLoginPrompt(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 120 || trimmed.contains(QLatin1Char('\n'))
        || !trimmed.contains(QChar(0x00B7)))
        return false;
    const QString lower = trimmed.toLower();
    return lower.endsWith(QLatin1String("please run /login")) || lower.endsWith(QLatin1String("please run /login."));
}

} // namespace orvane
