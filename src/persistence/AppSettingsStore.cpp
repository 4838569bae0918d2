#include "persistence/AppSettingsStore.h"

#include "model/common/Log.h"
#include "persistence/JSONFile.h"
#include "persistence/Persistence.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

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

// Far more than the settings of any person; a larger file is not read.
constexpr qint64 kMaxSettingsFileBytes = qint64(64) * 1024 * 1024;

// The folder and file ending QSettings gives a user's files of the format, learned from a
// settings object for an organisation no file exists for, so that the path rules (and a
// path set for the process) stay Qt's own.
std::pair<QString, QString> userSettingsPlace(QSettings::Format format)
{
    const QString probe = QStringLiteral("orvane-place-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString file = QSettings(format, QSettings::UserScope, probe).fileName();
    const qsizetype at = file.lastIndexOf(probe);
    if (at < 0)
        return {};
    return {file.left(at), file.mid(at + probe.size())};
}

// The user's files that QSettings reads for the organisation and application, most
// specific first.
QStringList userSettingsFiles(const QString& organization, const QString& application)
{
    const auto [folder, ending] = userSettingsPlace(QSettings::defaultFormat());
    if (folder.isEmpty())
        return {};
    const QString org = organization.isEmpty() ? QStringLiteral("Unknown Organization") : organization;
    QStringList files;
    if (!application.isEmpty())
        files.append(folder + org + QLatin1Char('/') + application + ending);
    files.append(folder + org + ending);
    return files;
}

enum class SettingsFileCheck { Usable, NotToBeOpened };

// QSettings opens its files with a plain blocking read of any size: each file goes through
// the store files' regular-file read first. A file that cannot be read is set aside; a
// pipe or device (or a link to one) is left where it is, and then no settings object may
// open it.
SettingsFileCheck checkSettingsFile(const QString& path)
{
    const auto bytes = storefile::readRegularFile(path, kMaxSettingsFileBytes);
    if (bytes)
        return SettingsFileCheck::Usable;
    const QFileInfo info(path);
    if (bytes.error().kind == storefile::RefusalKind::Missing && !info.isSymLink())
        return SettingsFileCheck::Usable;
    if (bytes.error().kind == storefile::RefusalKind::NotRegular) {
        qCCritical(lcState, "cannot read the settings file %s: %s; it is left in place, the defaults are used and "
                            "no settings are saved while it is there",
                   qUtf8Printable(path), qUtf8Printable(bytes.error().reason));
        return SettingsFileCheck::NotToBeOpened;
    }
    if (!storefile::moveAside(path, QStringLiteral("the settings file cannot be read: ") + bytes.error().reason).isEmpty())
        return SettingsFileCheck::Usable;
    return SettingsFileCheck::NotToBeOpened;
}

// Settings that read and write nothing: no file is behind them, so every save fails.
std::unique_ptr<QSettings> detachedDomain()
{
    return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
}

std::unique_ptr<QSettings> openChecked(const QString& organization, const QString& application)
{
    for (const QString& file : userSettingsFiles(organization, application)) {
        if (checkSettingsFile(file) == SettingsFileCheck::NotToBeOpened)
            return detachedDomain();
    }
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope, organization, application);
}

std::unique_ptr<QSettings> openDomain()
{
    const QByteArray overridePath = qgetenv("ORVANE_STATE_DIR");
    if (!overridePath.isEmpty()) {
        auto suite = openChecked(AppSettings::fixtureSuiteName(overridePath), QString());
        if (suite->status() != QSettings::AccessError)
            return suite;
    }
    return openChecked(QCoreApplication::organizationName(), QCoreApplication::applicationName());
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
