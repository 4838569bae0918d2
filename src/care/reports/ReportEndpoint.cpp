/*
 * Decides which address reports go to, if any. current() reads the raw values and resolve()
 * applies the rules to them.
 */
#include "care/reports/ReportEndpoint.h"

#include "persistence/AppSettingsStore.h"

#include <QSettings>
#include <QVariant>

namespace orvane {

std::optional<QUrl> ReportEndpoint::resolve(const std::optional<QString>& environment,
                                            const std::optional<QString>& defaults)
{
    // A set but empty environment value still hides the settings and is refused below, so it turns
    // sending off.
    const std::optional<QString> candidate = environment ? environment : defaults;
    if (!candidate || candidate->compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const QUrl url(*candidate, QUrl::StrictMode);
    if (candidate->isEmpty() || !url.isValid())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return url;
    // The one loopback form: a test's or a developer's local relay.
    if (url.host() == QLatin1String("127.0.0.1") && !url.scheme().isEmpty())
        return url;
    return std::nullopt;
}

std::optional<QUrl> ReportEndpoint::current()
{
    std::optional<QString> environment;
    if (qEnvironmentVariableIsSet(kEnvironmentVariable))
        environment = qEnvironmentVariable(kEnvironmentVariable);
    std::optional<QString> defaults;
    if (!environment) {
        const auto settings = AppSettingsStore::userDefaults();
        const QVariant value = settings->value(QLatin1String(kDefaultsKey));
        // A missing key or a value of another type is ignored, not converted to text.
        if (value.typeId() == QMetaType::QString)
            defaults = value.toString();
    }
    return resolve(environment, defaults);
}

} // namespace orvane
