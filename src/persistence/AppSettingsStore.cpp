#include "persistence/AppSettingsStore.h"

#include "model/common/Log.h"
#include "persistence/JSONFile.h"
#include "persistence/Persistence.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orvane {

namespace {

const QString kKey = QString::fromLatin1(AppSettings::kStorageKey);
const QString kUnreadablePrefix = kKey + QStringLiteral(".unreadable-");

std::optional<QByteArray> storedBytes(const QSettings& settings)
{
    const QVariant value = settings.value(kKey);
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

// The settings hold the user's folders and choices: the file is the user's only, and so
// is its folder when it is the application's own (not the configuration home itself).
void makePrivate(const QSettings& settings)
{
    const QFileInfo file(settings.fileName());
    if (!file.exists() || file.isSymLink())
        return;
    Persistence::makePrivateFile(file.filePath());
    const QString folder = file.absolutePath();
    if (QDir(folder) != QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)))
        Persistence::makePrivateFolder(folder);
}

// Keeps a blob that cannot be read under a key of its own (once per distinct blob).
void keepUnreadable(QSettings& settings, const QByteArray& bytes, const QString& reason)
{
    if (settings.status() == QSettings::FormatError)
        return;
    for (const QString& key : settings.childKeys()) {
        if (key.startsWith(kUnreadablePrefix) && settings.value(key).toByteArray() == bytes)
            return;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString key = kUnreadablePrefix + stamp;
    for (int n = 2; settings.contains(key); ++n)
        key = kUnreadablePrefix + stamp + QLatin1Char('-') + QString::number(n);
    settings.setValue(key, bytes);
    settings.sync();
    makePrivate(settings);
    qCCritical(lcState, "stored settings cannot be read (%s); defaults are used and the old settings are kept as %s",
               qUtf8Printable(reason), qUtf8Printable(key));
}

} // namespace

AppSettingsStore::AppSettingsStore(EngineRootLookup engineRoot)
    : m_engineRoot(std::move(engineRoot))
{
}

namespace {

std::unique_ptr<QSettings> openDomain()
{
    const QByteArray overridePath = qgetenv("ORVANE_STATE_DIR");
    if (!overridePath.isEmpty()) {
        auto suite = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                                 AppSettings::fixtureSuiteName(overridePath));
        if (suite->status() != QSettings::AccessError)
            return suite;
    }
    return std::make_unique<QSettings>();
}

} // namespace

std::unique_ptr<QSettings> AppSettingsStore::userDefaults()
{
    std::unique_ptr<QSettings> settings = openDomain();
    // The file's sections are parsed when first read; only then does a format error show.
    static_cast<void>(settings->allKeys());
    if (settings->status() != QSettings::FormatError)
        return settings;
    // A file that is not in the settings format would be written over by the next save:
    // it goes aside first, as an unreadable store file does. One that cannot be set aside
    // keeps its error, and nothing writes it.
    const QString file = settings->fileName();
    settings.reset();
    static_cast<void>(storefile::moveAside(file, QStringLiteral("not in the settings format")));
    return openDomain();
}

AppSettings AppSettingsStore::defaults() const
{
    return AppSettings::defaults(AppSettings::defaultStateDirPath(), m_engineRoot ? m_engineRoot() : std::nullopt);
}

AppSettings AppSettingsStore::load() const
{
    const std::unique_ptr<QSettings> settings = userDefaults();
    const std::optional<QByteArray> bytes = storedBytes(*settings);
    if (!bytes)
        return defaults();
    auto decoded = AppSettings::decode(*bytes);
    if (!decoded) {
        keepUnreadable(*settings, *bytes, decoded.error().text());
        return defaults();
    }
    return decoded->repairedStateDir(AppSettings::defaultStateDirPath());
}

bool AppSettingsStore::save(const AppSettings& record) const
{
    const auto bytes = record.encode();
    if (!bytes)
        return false;
    const std::unique_ptr<QSettings> settings = userDefaults();
    if (settings->status() == QSettings::FormatError) {
        qCCritical(lcState, "not saving the settings: their file is not in the settings format and could not be set aside");
        return false;
    }
    settings->setValue(kKey, *bytes);
    settings->sync();
    makePrivate(*settings);
    return settings->status() == QSettings::NoError;
}

std::optional<QString> AppSettingsStore::storedStateDirPath()
{
    const std::unique_ptr<QSettings> settings = userDefaults();
    const std::optional<QByteArray> bytes = storedBytes(*settings);
    if (!bytes)
        return std::nullopt;
    return AppSettings::storedStateDirPath(*bytes);
}

QStringList AppSettingsStore::unreadableCopies()
{
    const std::unique_ptr<QSettings> settings = userDefaults();
    QStringList keys;
    for (const QString& key : settings->childKeys()) {
        if (key.startsWith(kUnreadablePrefix))
            keys.append(key);
    }
    keys.sort();
    return keys;
}

} // namespace orvane
