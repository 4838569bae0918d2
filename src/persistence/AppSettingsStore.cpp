#include "persistence/AppSettingsStore.h"

#include "base/LatestWrites.h"
#include "base/WholeFileWrite.h"
#include "model/common/Log.h"
#include "persistence/JSONFile.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/Persistence.h"
#include "persistence/SaveTrouble.h"
#include "persistence/SettingsLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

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
void makePrivate(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists() || file.isSymLink())
        return;
    Persistence::makePrivateFile(file.filePath());
    const QString folder = file.absolutePath();
    if (QDir(folder) != QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)))
        Persistence::makePrivateFolder(folder);
}

// Keeps a blob that cannot be read under a key of its own (once per distinct blob); the key
// to write, or nothing when it is kept already or the file cannot be written.
std::optional<QString> unreadableKey(const QSettings& settings, const QByteArray& bytes)
{
    if (settings.status() == QSettings::FormatError)
        return std::nullopt;
    for (const QString& key : settings.childKeys()) {
        if (key.startsWith(kUnreadablePrefix) && settings.value(key).toByteArray() == bytes)
            return std::nullopt;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString key = kUnreadablePrefix + stamp;
    for (int n = 2; settings.contains(key); ++n)
        key = kUnreadablePrefix + stamp + QLatin1Char('-') + QString::number(n);
    return key;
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

// What one write changes in a domain: keys set, keys removed.
struct SettingsChange {
    QVariantMap values;
    QStringList removed;

    [[nodiscard]] bool isEmpty() const { return values.isEmpty() && removed.isEmpty(); }
    // `newer` over this one.
    void merge(const SettingsChange& newer)
    {
        for (const QString& key : newer.removed) {
            values.remove(key);
            if (!removed.contains(key))
                removed.append(key);
        }
        for (auto it = newer.values.cbegin(); it != newer.values.cend(); ++it) {
            values.insert(it.key(), it.value());
            removed.removeAll(it.key());
        }
    }
};

// How a write of the settings ended.
struct SettingsWrite {
    // Nothing when it landed.
    std::optional<WriteFailure> failure;
    // A write that cannot land however often it is tried (the file is not in the settings
    // format, or no file is behind the domain): not tried again.
    bool final = false;
    QString file;
};

// The longest a save waits for a lock that a live process holds.
constexpr auto kLockPatience = std::chrono::seconds(30);

// The value the settings file gives back for `written`: a list of one element comes back as
// that element, an empty one as nothing, numbers and truth values as their text.
bool sameOnceRead(const QVariant& read, const QVariant& written)
{
    if (read == written)
        return true;
    const auto asList = [](const QVariant& v) -> std::optional<QStringList> {
        switch (v.typeId()) {
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            QStringList out;
            for (const QVariant& item : v.toList())
                out.append(item.toString());
            return out;
        }
        case QMetaType::UnknownType:
            return QStringList{};
        case QMetaType::QString:
            return QStringList{v.toString()};
        default:
            return std::nullopt;
        }
    };
    const auto a = asList(read);
    const auto b = asList(written);
    return a && b && *a == *b;
}

QString randomToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Removes what an earlier write of `name` left in `folder` when it was cut short.
void removeLeftovers(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QStringList leftovers = dir.entryList({QLatin1Char('.') + name + QStringLiteral(".saving-*"),
                                                 QLatin1Char('.') + name + QStringLiteral(".checking-*")},
                                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& leftover : leftovers)
        QFile::remove(dir.filePath(leftover));
}

std::optional<WriteFailure> failedStep(const QString& what, int code)
{
    return WriteFailure{code, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code))};
}

// A write that did not land where the disk has less room than it needed was cut short by
// that: QSettings does not say so.
int spaceError(const QString& folder, qint64 needed)
{
    struct statvfs space{};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return 0;
    return qint64(space.f_bavail) * qint64(space.f_frsize) < needed ? ENOSPC : 0;
}

// About what the file of these values takes on the disk, and a block more.
qint64 roomFor(const QVariantMap& values)
{
    qint64 bytes = 4096;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bytes += it.key().size() + 8 + (it->typeId() == QMetaType::QByteArray ? it->toByteArray().size() * 4
                                                                                : it->toString().toUtf8().size() * 2);
    return bytes;
}

// Writes `values` as the whole settings file at `file`, in the settings format QSettings
// reads, or leaves the old file as it was. QSettings itself writes the file in place
// through a buffered QSaveFile, which on Qt 6.4 renames an empty file over the old one when
// the disk is full and says it succeeded: here it writes a new file beside it, which is
// read back under a name no settings object has seen (QSettings keeps what it wrote for a
// name, and would answer from that), synced, and only then renamed over the old one.
std::optional<WriteFailure> landSettings(const QString& file, const QVariantMap& values)
{
    QFileInfo info(file);
    // A link is the user's: its target is written, as QSaveFile would.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (target.isEmpty())
        return WriteFailure{0, QStringLiteral("the settings file is a link to nothing")};
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QString name = targetInfo.fileName();
    if (!QDir().mkpath(folder))
        return WriteFailure{0, QStringLiteral("cannot make the settings folder")};
    removeLeftovers(folder, name);
    const QString token = randomToken();
    const QString written = folder + QStringLiteral("/.") + name + QStringLiteral(".saving-") + token;
    const QString checked = folder + QStringLiteral("/.") + name + QStringLiteral(".checking-") + token;
    const auto cleanUp = [&] {
        QFile::remove(written);
        QFile::remove(written + QStringLiteral(".lock"));
        QFile::remove(checked);
    };

    QSettings::Status status = QSettings::NoError;
    {
        QSettings scratch(written, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            scratch.setValue(it.key(), it.value());
        scratch.sync();
        status = scratch.status();
    }
    QFile::remove(written + QStringLiteral(".lock"));
    // An empty domain writes no file.
    if (status == QSettings::NoError && !QFileInfo::exists(written)) {
        if (const auto failure = WholeFileWrite::writeFile(written, {}, WholeFileWrite::Mode::OwnerOnly)) {
            cleanUp();
            return failure;
        }
    }
    if (status != QSettings::NoError) {
        const int code = spaceError(folder, roomFor(values));
        cleanUp();
        return WriteFailure{code, code != 0 ? QString::fromLocal8Bit(std::strerror(code))
                                            : QStringLiteral("the settings could not be written")};
    }
    if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(checked).constData()) != 0) {
        const int code = errno;
        cleanUp();
        return failedStep(QStringLiteral("cannot rename the written settings"), code);
    }
    {
        QSettings reread(checked, QSettings::IniFormat);
        bool whole = reread.status() == QSettings::NoError;
        QStringList keys = reread.allKeys();
        QStringList wanted = values.keys();
        keys.sort();
        wanted.sort();
        whole = whole && keys == wanted;
        for (auto it = values.cbegin(); whole && it != values.cend(); ++it)
            whole = sameOnceRead(reread.value(it.key()), it.value());
        if (!whole) {
            const int code = spaceError(folder, roomFor(values));
            cleanUp();
            return WriteFailure{code, code != 0 ? QString::fromLocal8Bit(std::strerror(code))
                                                : QStringLiteral("the written settings read back otherwise")};
        }
    }
    const QByteArray checkedName = QFile::encodeName(checked);
    const int fd = ::open(checkedName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        cleanUp();
        return failedStep(QStringLiteral("cannot open the written settings"), code);
    }
    int synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR)
        synced = ::fsync(fd);
    const int syncError = synced != 0 ? errno : 0;
    // The user's folders and choices: the owner's only.
    const bool owned = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // A later time than the file it replaces, to the millisecond: QSettings takes a file of
    // the same size and time for the one it read before, and would answer from that.
    struct stat old{};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    qint64 stampNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        const qint64 oldMs = (qint64(old.st_mtim.tv_sec) * 1'000'000'000 + old.st_mtim.tv_nsec) / 1'000'000;
        stampNs = std::max(stampNs, (oldMs + 1) * 1'000'000);
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {stampNs / 1'000'000'000, stampNs % 1'000'000'000}};
    const bool stamped = ::futimens(fd, times) == 0;
    ::close(fd);
    if (syncError != 0 || !owned || !stamped) {
        cleanUp();
        return failedStep(QStringLiteral("cannot sync the written settings"), syncError != 0 ? syncError : EIO);
    }
    if (::rename(checkedName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        cleanUp();
        return failedStep(QStringLiteral("cannot put the written settings in place"), code);
    }
    // The rename itself reaches the disk with its folder.
    if (const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

SettingsWrite writeChange(const Domain& domain, const SettingsChange& change)
{
    std::unique_ptr<QSettings> settings = openUserDefaults(domain);
    if (settings->status() == QSettings::FormatError) {
        qCCritical(lcState, "not saving the settings: their file is not in the settings format and could not be set aside");
        return {WriteFailure{0, QStringLiteral("the settings file is not in the settings format")}, true, {}};
    }
    const QString file = settings->fileName();
    if (file.isEmpty())
        return {WriteFailure{0, QStringLiteral("no settings file")}, true, file};
    settings.reset();
    // The first save makes the folder, as QSettings would; its lock lives in it.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return {WriteFailure{errno, QStringLiteral("cannot make the settings folder")}, false, file};
    SettingsLock lock(file + QStringLiteral(".lock"));
    if (!lock.take(kLockPatience)) {
        // A lock that cannot even be made on a full disk.
        if (const int code = spaceError(QFileInfo(file).absolutePath(), 4096); code != 0)
            return {WriteFailure{code, QString::fromLocal8Bit(std::strerror(code))}, false, file};
        return {WriteFailure{EBUSY, QStringLiteral("the settings file is locked by another process")}, false, file};
    }
    // Read again under the lock: another process may have written it meanwhile.
    settings = openUserDefaults(domain);
    if (settings->status() == QSettings::FormatError || settings->fileName() != file)
        return {WriteFailure{0, QStringLiteral("the settings file is not in the settings format")}, true, file};
    // The file's own keys: the ones of files it falls back to stay where they are.
    settings->setFallbacksEnabled(false);
    QVariantMap values;
    for (const QString& key : settings->allKeys())
        values.insert(key, settings->value(key));
    settings.reset();
    for (const QString& key : change.removed)
        values.remove(key);
    for (auto it = change.values.cbegin(); it != change.values.cend(); ++it)
        values.insert(it.key(), it.value());
    if (auto failure = landSettings(file, values))
        return {std::move(failure), false, file};
    makePrivate(file);
    return {std::nullopt, false, file};
}

// The settings writer of the process: a sync of the settings file (its lock file's and its
// own) waits on the disk, never on the GUI thread. Each save's report goes back to the main
// thread. Never released: a post routine lands what is pending while the application object
// still exists.
//
// A change that did not land (a full disk) waits here, in memory, and goes with every later
// write of its domain, under the newer changes; it is tried again on the back-off schedule of
// the store files and at the last wait for the saves, and told to SaveTrouble meanwhile.
struct SettingsSaves {
    struct Report {
        QPointer<QObject> context;
        AppSettingsStore::Saved saved;
        bool ok = false;
    };
    struct Waiting {
        Domain domain;
        SettingsChange change;
        int attempts = 0;
    };

    LatestWrites writer;
    std::mutex lock;
    std::vector<Report> reports; // finished saves not yet reported, oldest first
    QHash<QString, Waiting> waiting; // by the domain's key

    static SettingsSaves& shared()
    {
        static SettingsSaves* const saves = [] {
            auto* made = new SettingsSaves;
            qAddPostRoutine([] { AppSettingsStore::waitForSaves(); });
            return made;
        }();
        return *saves;
    }

    // On the writer's thread: the change with what waits for its domain. True when it landed.
    bool write(const Domain& domain, const SettingsChange& change)
    {
        SettingsChange whole;
        {
            std::lock_guard guard(lock);
            if (const auto it = waiting.constFind(domain.key()); it != waiting.constEnd())
                whole = it->change;
        }
        whole.merge(change);
        if (whole.isEmpty())
            return true;
        const SettingsWrite written = writeChange(domain, whole);
        const QString file = written.file.isEmpty() ? QStringLiteral("settings.conf") : written.file;
        if (!written.failure || written.final) {
            {
                std::lock_guard guard(lock);
                waiting.remove(domain.key());
            }
            SaveTrouble::shared().landed(file);
            return !written.failure;
        }
        int attempt = 0;
        {
            std::lock_guard guard(lock);
            Waiting& kept = waiting[domain.key()];
            kept.domain = domain;
            kept.change = whole;
            attempt = ++kept.attempts;
        }
        qCCritical(lcState, "could not save the settings (%s); the change waits and is tried again",
                   qUtf8Printable(written.failure->text));
        SaveTrouble::shared().failed(file, *written.failure, SaveTrouble::Data::Settings);
        retryLater(domain, attempt);
        return false;
    }

    void retryLater(const Domain& domain, int attempt)
    {
        QCoreApplication* const app = QCoreApplication::instance();
        if (!app)
            return;
        const auto delay = std::chrono::milliseconds(qint64(CoalescedWrites::retryDelay(attempt) * 1000));
        QMetaObject::invokeMethod(
            app, [this, app, domain, delay] { QTimer::singleShot(delay, app, [this, domain] { retry(domain); }); },
            Qt::QueuedConnection);
    }

    // Puts the waiting change of the domain on the writer (after what is asked before).
    void retry(const Domain& domain)
    {
        {
            std::lock_guard guard(lock);
            if (!waiting.contains(domain.key()))
                return;
        }
        writer.put(domain.key() + QStringLiteral("\nwaiting"), [this, domain] { (void)write(domain, {}); });
    }

    void retryAll()
    {
        std::vector<Domain> domains;
        {
            std::lock_guard guard(lock);
            for (const Waiting& w : std::as_const(waiting))
                domains.push_back(w.domain);
        }
        for (const Domain& domain : domains)
            retry(domain);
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

bool writeRecord(const Domain& domain, const QByteArray& bytes)
{
    return SettingsSaves::shared().write(domain, SettingsChange{QVariantMap{{kKey, bytes}}, {}});
}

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
        if (const std::optional<QString> key = unreadableKey(*settings, *bytes)) {
            // On the writer, and landed before the defaults are used: the next save writes
            // over the blob.
            const Domain domain = Domain::current();
            SettingsSaves& saves = SettingsSaves::shared();
            saves.writer.put(domain.key() + QStringLiteral("\nunreadable"), [&saves, domain, key = *key, bytes = *bytes] {
                (void)saves.write(domain, SettingsChange{QVariantMap{{key, bytes}}, {}});
            });
            saves.writer.flush();
            qCCritical(lcState, "stored settings cannot be read (%s); defaults are used and the old settings are kept as %s",
                       qUtf8Printable(decoded.error().text()), qUtf8Printable(*key));
        }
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
    SettingsSaves& saves = SettingsSaves::shared();
    saves.writer.put(file, [&saves, domain, values] {
        if (!saves.write(domain, SettingsChange{values, {}}))
            qCWarning(lcState) << "could not save the settings" << values.keys();
    });
}

void AppSettingsStore::removeValuesLater(const QStringList& keys)
{
    const Domain domain = Domain::current();
    const QString file = domain.key() + QStringLiteral("\nremoved\n") + keys.join(QChar(0));
    SettingsSaves& saves = SettingsSaves::shared();
    saves.writer.put(file, [&saves, domain, keys] {
        if (!saves.write(domain, SettingsChange{{}, keys}))
            qCWarning(lcState) << "could not remove the settings" << keys;
    });
}

void AppSettingsStore::waitForSaves()
{
    SettingsSaves& saves = SettingsSaves::shared();
    // What waits for a disk with room gets one more try.
    saves.retryAll();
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
