#include "persistence/AppSettingsStore.h"

#include "base/LatestWrites.h"
#include "model/common/Log.h"
#include "persistence/JSONFile.h"
#include "persistence/Persistence.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <memory>
#include <mutex>
#include <vector>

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

// Which settings domain a call means, taken when it is made: a save that lands later still
// goes to the domain the caller had.
struct Domain {
    QByteArray overridePath;
    QString organization;
    QString application;

    [[nodiscard]] static Domain current()
    {
        return {qgetenv("ORVANE_STATE_DIR"), QCoreApplication::organizationName(), QCoreApplication::applicationName()};
    }
    [[nodiscard]] QString key() const
    {
        return QString::fromUtf8(overridePath) + QChar(0) + organization + QChar(0) + application;
    }
};

std::unique_ptr<QSettings> openDomain(const Domain& domain)
{
    if (!domain.overridePath.isEmpty()) {
        auto suite = openChecked(AppSettings::fixtureSuiteName(domain.overridePath), QString());
        if (suite->status() != QSettings::AccessError)
            return suite;
    }
    return openChecked(domain.organization, domain.application);
}

std::unique_ptr<QSettings> openUserDefaults(const Domain& domain)
{
    std::unique_ptr<QSettings> settings = openDomain(domain);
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
    return openDomain(domain);
}

bool writeValues(const Domain& domain, const QVariantMap& values)
{
    const std::unique_ptr<QSettings> settings = openUserDefaults(domain);
    if (settings->status() == QSettings::FormatError) {
        qCCritical(lcState, "not saving the settings: their file is not in the settings format and could not be set aside");
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings->setValue(it.key(), it.value());
    settings->sync();
    makePrivate(*settings);
    return settings->status() == QSettings::NoError;
}

bool writeRecord(const Domain& domain, const QByteArray& bytes)
{
    return writeValues(domain, QVariantMap{{kKey, bytes}});
}

// The settings writer of the process: a sync of the settings file (its lock file's and its
// own) waits on the disk, never on the GUI thread. Each save's report goes back to the main
// thread. Never released: a post routine lands what is pending while the application object
// still exists.
struct SettingsSaves {
    struct Report {
        QPointer<QObject> context;
        AppSettingsStore::Saved saved;
        bool ok = false;
    };

    LatestWrites writer;
    std::mutex lock;
    std::vector<Report> reports; // finished saves not yet reported, oldest first

    static SettingsSaves& shared()
    {
        static SettingsSaves* const saves = [] {
            auto* made = new SettingsSaves;
            qAddPostRoutine([] { AppSettingsStore::waitForSaves(); });
            return made;
        }();
        return *saves;
    }

    void finished(Report report)
    {
        {
            std::lock_guard guard(lock);
            reports.push_back(std::move(report));
        }
        if (QCoreApplication* const app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [this] { deliver(); }, Qt::QueuedConnection);
    }

    // On the main thread.
    void deliver()
    {
        std::vector<Report> taken;
        {
            std::lock_guard guard(lock);
            taken.swap(reports);
        }
        for (const Report& report : taken) {
            if (report.context && report.saved)
                report.saved(report.ok);
        }
    }
};

} // namespace

std::unique_ptr<QSettings> AppSettingsStore::userDefaults()
{
    // A read after a change sees it.
    SettingsSaves::shared().writer.flush();
    return openUserDefaults(Domain::current());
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
    const Domain domain = Domain::current();
    // On the writer, after the saves asked before.
    auto ok = std::make_shared<bool>(false);
    SettingsSaves& saves = SettingsSaves::shared();
    saves.writer.put(domain.key(), [domain, bytes = *bytes, ok] { *ok = writeRecord(domain, bytes); });
    saves.writer.flush();
    return *ok;
}

void AppSettingsStore::saveLater(const AppSettings& record, QObject* context, Saved saved) const
{
    const Domain domain = Domain::current();
    SettingsSaves& saves = SettingsSaves::shared();
    SettingsSaves::Report report{context, std::move(saved), false};
    const auto bytes = record.encode();
    if (!bytes) {
        // Nothing to write, and the save still pending keeps its value: this failure is
        // reported after it, in the order the saves were asked.
        saves.writer.put(domain.key() + QStringLiteral("\nunencodable"),
                         [&saves, report = std::move(report)]() mutable { saves.finished(std::move(report)); });
        return;
    }
    saves.writer.put(domain.key(), [&saves, domain, bytes = *bytes, report = std::move(report)]() mutable {
        report.ok = writeRecord(domain, bytes);
        saves.finished(std::move(report));
    });
}

void AppSettingsStore::setValuesLater(const QVariantMap& values)
{
    const Domain domain = Domain::current();
    // Keyed by the keys it sets: a newer write of the same keys replaces one still pending,
    // one of other keys keeps its place.
    const QString file = domain.key() + QStringLiteral("\nvalues\n") + QStringList(values.keys()).join(QChar(0));
    SettingsSaves::shared().writer.put(file, [domain, values] {
        if (!writeValues(domain, values))
            qCWarning(lcState) << "could not save the settings" << values.keys();
    });
}

void AppSettingsStore::waitForSaves()
{
    SettingsSaves& saves = SettingsSaves::shared();
    saves.writer.flush();
    if (QCoreApplication* const app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        saves.deliver();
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
