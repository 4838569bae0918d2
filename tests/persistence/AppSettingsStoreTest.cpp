/*
 * Drives AppSettingsStore against real settings files on disk, mostly by planting something,
 * calling load or save, and then looking at the result past the store. The fixture points
 * ORVANE_STATE_DIR at a fresh folder, and the store picks its suite from that variable, so the raw
 * helpers and the store reach the same file. The record lives in that file as one JSON blob under
 * a single key. The cases move from bad fields to bad blobs to bad files, and what is kept differs
 * at each level. The last two queue saves with saveLater and collect the outcomes through
 * waitForSaves.
 */
#include "persistence/AppSettingsStore.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orvane {
namespace {

// Names the one entry that holds the encoded record; copies of unreadable blobs sit beside it
// under names that begin with this key.
const QString kKey = QString::fromLatin1(AppSettings::kStorageKey);

// Each test gets its own settings suite by pointing the state folder override at a folder
// of its own; the variable is put back afterwards.
class AppSettingsStoreTest : public ::testing::Test {
protected:
    // The store member is already built when this runs. That works because the suite is looked up
    // at the time of use, not when the store is constructed.
    void SetUp() override
    {
        // Must be read before the variable is replaced below. An unset variable reads as an empty
        // array, so TearDown then leaves it set but empty.
        savedOverride = qgetenv("ORVANE_STATE_DIR");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        stateDir = test::makeTempDir(QStringLiteral("settings-") + QString::fromUtf8(info->name()));
        qputenv("ORVANE_STATE_DIR", stateDir.toUtf8());
        engineState = test::makeTempDir(QStringLiteral("engine-state-") + QString::fromUtf8(info->name()));
    }
    void TearDown() override { qputenv("ORVANE_STATE_DIR", savedOverride); }

    // Puts bytes under the key without the store's encoder, so a test can plant content that save
    // would not produce. The sync pushes them to the file before the store is asked to load.
    void storeRaw(const QByteArray& bytes) const
    {
        auto settings = AppSettingsStore::userDefaults();
        settings->setValue(kKey, bytes);
        settings->sync();
    }
    // Reads the blob without decoding it; a missing key gives an empty array.
    QByteArray storedRaw() const { return AppSettingsStore::userDefaults()->value(kKey).toByteArray(); }

    // The callback supplies the default for orchestratorHomePath. A store built without one has no
    // default there, which the first test checks.
    AppSettingsStore store{[] { return std::optional<QString>(QStringLiteral("/opt/engine")); }};
    QByteArray savedOverride;
    QString stateDir;
    // A value for the record's stateDirPath field. It is kept apart from stateDir, which only
    // selects the suite, so a mix-up of the two would show.
    QString engineState;
};

TEST_F(AppSettingsStoreTest, NothingStoredGivesTheDefaults)
{
    const AppSettings loaded = store.load();
    EXPECT_EQ(loaded, store.defaults());
    EXPECT_EQ(loaded.pollSeconds, 4.0);
    EXPECT_EQ(loaded.askUserWaitMinutes, 60);
    EXPECT_EQ(loaded.orchestratorHomePath, QStringLiteral("/opt/engine"));
    EXPECT_EQ(loaded.stateDirPath, QDir::homePath() + QStringLiteral("/.claude/supervisor"));
    // This reads what is stored, not what is in effect: with no record it gives nothing, while
    // load fills in the default path.
    EXPECT_EQ(AppSettingsStore::storedStateDirPath(), std::nullopt);
    EXPECT_EQ(AppSettingsStore().defaults().orchestratorHomePath, std::nullopt);
    EXPECT_FALSE(AppSettingsStore::userDefaults()->contains(kKey)) << "loading writes nothing";
}

TEST_F(AppSettingsStoreTest, SettingsFileIsTheUsersOnly)
{
    const QString file = AppSettingsStore::userDefaults()->fileName();
    // Valid INI text with an unrelated entry, so the save meets an existing, readable file whose
    // mode is too wide rather than creating a new one.
    test::writeFile(file, "[General]\nother=1\n");
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    ASSERT_TRUE(store.save(store.defaults()));
    // Masks out the owner's bits, so the test only demands that nothing is left for group and
    // others.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(AppSettingsStoreTest, SavedRecordLoadsBackEqual)
{
    AppSettings record = store.defaults();
    record.stateDirPath = engineState;
    record.pollSeconds = 7.5;
    record.shareUsage = false;
    record.interfaceLanguage = AppLanguage::Uk;
    record.claudeModel = ClaudeModelChoice{QStringLiteral("opus")};
    record.claudeStandsInForCodex = true;
    // A whole second in UTC, so equality after the round trip does not hang on milliseconds or the
    // local time zone.
    record.usageSince = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    ASSERT_TRUE(store.save(record));
    EXPECT_EQ(store.load(), record);
    EXPECT_EQ(AppSettingsStore::storedStateDirPath(), engineState);
}

TEST_F(AppSettingsStoreTest, StatePathIsTrimmedAndOnlyAnEmptyOneTakesTheDefault)
{
    // Built from the home folder, not from ORVANE_STATE_DIR: the override moves the settings suite
    // but leaves this default alone.
    const QString defaultPath = QDir::homePath() + QStringLiteral("/.claude/supervisor");
    const struct {
        QString stored;
        QString loaded;
    } cases[] = {
        {QStringLiteral(" ") + engineState + QStringLiteral("\n"), engineState},
        {QStringLiteral("/media/not-mounted/engine"), QStringLiteral("/media/not-mounted/engine")},
        {QStringLiteral(" \t\n"), defaultPath},
        {QString(), defaultPath},
    };
    // For example, a space, the path and a newline load as the bare path, while space, tab and
    // newline trim to nothing and load as the default. The unmounted path exists nowhere and is
    // still kept, so a drive that is absent for now does not lose the setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QJsonObject blob{{QStringLiteral("stateDirPath"), c.stored}, {QStringLiteral("pollSeconds"), 9.0}};
        storeRaw(*json::write(blob));
        const AppSettings loaded = store.load();
        EXPECT_EQ(loaded.stateDirPath, c.loaded);
        EXPECT_EQ(loaded.pollSeconds, 9.0) << "the rest of the record is kept";
        // Compared with the untrimmed text: trimming happens in load, and storedStateDirPath hands
        // back the string as written.
        EXPECT_EQ(AppSettingsStore::storedStateDirPath(), c.stored) << "the stored blob is not rewritten";
    }
}

TEST_F(AppSettingsStoreTest, OneUnreadableFieldCostsOnlyThatField)
{
    // The path is pasted into the JSON text without escaping, so it must not contain a quote or a
    // backslash.
    storeRaw(R"({"stateDirPath":")" + engineState.toUtf8()
             + R"(","interfaceLanguage":"de","shareUsage":false,"shareErrorReports":"no","pollSeconds":0,)"
               R"("askUserWaitMinutes":-5,"usageNoticeShownAt":"yesterday","reportWriter":"claude"})");
    const AppSettings loaded = store.load();
    // "de" is a string but not a known language, so the field falls back to System while the
    // fields around it still load.
    EXPECT_EQ(loaded.interfaceLanguage, AppLanguage::System);
    EXPECT_FALSE(loaded.shareUsage);
    EXPECT_FALSE(loaded.shareErrorReports) << "an unreadable consent never switches sending on";
    // A number out of range is raised to the minimum, not swapped for the default: 0 becomes
    // kMinPollSeconds, whereas the text "fast" in a later test gives 4.0.
    EXPECT_EQ(loaded.pollSeconds, AppSettings::kMinPollSeconds) << "a poll of 0 would spin the main loop";
    EXPECT_EQ(loaded.askUserWaitMinutes, AppSettings::kMinAskUserWaitMinutes);
    EXPECT_EQ(loaded.reportWriter, ReportWriter::Claude);
    EXPECT_EQ(loaded.stateDirPath, engineState);
    // Bad fields do not make the blob unreadable. It parsed as an object, so no copy is set aside.
    EXPECT_TRUE(AppSettingsStore::unreadableCopies().isEmpty());
}

TEST_F(AppSettingsStoreTest, AnUnreadableBlobIsKeptBeforeTheDefaultsCanReplaceIt)
{
    // Cut off in the middle of an object, so no field can be recovered, not even the path that
    // looks complete.
    const QByteArray garbage = "{\"stateDirPath\": \"/x\", oops";
    storeRaw(garbage);
    EXPECT_EQ(store.load(), store.defaults());
    // The second load meets the same bytes and must not add another copy, or each start would make
    // the file grow.
    EXPECT_EQ(store.load(), store.defaults());
    const QStringList copies = AppSettingsStore::unreadableCopies();
    ASSERT_EQ(copies.size(), 1) << "the same blob is kept once";
    EXPECT_TRUE(copies.front().startsWith(kKey + QStringLiteral(".unreadable-")));

    // The save replaces the blob under the main key; the copy has a key of its own and must come
    // through byte for byte.
    ASSERT_TRUE(store.save(store.defaults()));
    EXPECT_EQ(AppSettingsStore::userDefaults()->value(copies.front()).toByteArray(), garbage);

    // Valid JSON, but an array and not an object, so it counts as unreadable too. Its bytes differ
    // from the first blob, which makes two copies.
    storeRaw("[1,2]");
    (void)store.load();
    EXPECT_EQ(AppSettingsStore::unreadableCopies().size(), 2);
}

TEST_F(AppSettingsStoreTest, UnreadableValuesAreSavedBackUnlessTheirFieldWasChanged)
{
    // Apart from foremanLive, each value has the wrong type or is a text its field does not know,
    // so load must use a fallback for it.
    const QJsonObject stored = json::parse(R"({"stateDirPath":5,"pollSeconds":"fast","askUserWaitMinutes":"long",
        "shareUsage":"yes","shareErrorReports":1,"usageSince":"last week","codexModel":7,"appearance":"neon",
        "learningProfile":["a"],"interfaceLanguage":"de","foremanLive":false})").value().toObject();
    storeRaw(*json::write(stored));
    // The record is changed and saved from what load returned, as a settings screen would do;
    // fields left at their fallback count as unchanged.
    AppSettings loaded = store.load();
    EXPECT_EQ(loaded.pollSeconds, 4.0);
    EXPECT_EQ(loaded.askUserWaitMinutes, 60);
    EXPECT_FALSE(loaded.shareUsage);
    EXPECT_EQ(loaded.stateDirPath, QDir::homePath() + QStringLiteral("/.claude/supervisor"));

    // The user changes two of the unreadable fields and one readable one.
    loaded.pollSeconds = 10.0;
    loaded.interfaceLanguage = AppLanguage::Uk;
    loaded.foremanLive = true;
    ASSERT_TRUE(store.save(loaded));
    // Looks at the JSON itself, since load would show the same fallback whether the odd value was
    // kept or overwritten.
    const QJsonObject saved = json::parse(storedRaw()).value().toObject();
    for (const char* key : {"stateDirPath", "askUserWaitMinutes", "shareUsage", "shareErrorReports", "usageSince",
                            "codexModel", "appearance", "learningProfile"})
        EXPECT_EQ(saved.value(QLatin1String(key)), stored.value(QLatin1String(key))) << key << " is kept as stored";
    // A changed field wins over its unreadable value: "fast" gives way to 10.0, and "de" to "uk".
    EXPECT_EQ(saved.value("pollSeconds"), QJsonValue(10.0));
    EXPECT_EQ(saved.value("interfaceLanguage"), QJsonValue(QStringLiteral("uk")));
    EXPECT_EQ(saved.value("foremanLive"), QJsonValue(true));
    const AppSettings again = store.load();
    EXPECT_EQ(again.pollSeconds, 10.0);
    EXPECT_EQ(again.interfaceLanguage, AppLanguage::Uk);
    EXPECT_EQ(again.stateDirPath, loaded.stateDirPath);
}

TEST_F(AppSettingsStoreTest, AFileNotInTheSettingsFormatIsSetAsideBeforeItIsWrittenOver)
{
    const QString file = AppSettingsStore::userDefaults()->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray text = "These are my notes, not settings.\nDo not lose them.\n";
    const QString target = test::makeTempDir(QStringLiteral("notes")) + QStringLiteral("/notes.txt");
    // The second round puts a link at the settings path, where a plain write would go through to
    // the user's own file elsewhere.
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "a link to a text file" : "a text file");
        // Clears the previous round, including its .corrupt- file, which would otherwise make the
        // count below 2. QDir::System is needed for the listing to show broken links and special
        // files.
        for (const QString& name : QDir(folder).entryList({QFileInfo(file).fileName() + QStringLiteral("*")}, QDir::AllEntries | QDir::System))
            QFile::remove(QDir(folder).filePath(name));
        if (throughLink) {
            test::writeFile(target, text);
            ASSERT_TRUE(QFile::link(target, file));
        } else {
            test::writeFile(file, text);
        }
        EXPECT_EQ(store.load(), store.defaults());
        // Differs from the defaults, so the load after the save proves that the new record was
        // stored and not that the fallback was used again.
        AppSettings record = store.defaults();
        record.learningProfile = QStringLiteral("new");
        ASSERT_TRUE(store.save(record));
        EXPECT_EQ(store.load().learningProfile, QStringLiteral("new"));

        const QStringList aside
            = QDir(folder).entryList({QFileInfo(file).fileName() + QStringLiteral(".corrupt-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        // In the link round this may read through a link; either way the notes must still be
        // reachable from the name set aside.
        EXPECT_EQ(test::readFile(QDir(folder).filePath(aside.first())), text);
        if (throughLink)
            EXPECT_EQ(test::readFile(target), text) << "the link's target is not written over";
    }
}

// Leaves the settings file's folder without the file or anything set aside from it.
void clearSettingsFiles(const QString& file)
{
    // The wildcard covers the file, its lock and whatever was set aside, as these names all begin
    // with the file's name.
    const QDir folder = QFileInfo(file).absoluteDir();
    // The folder may not exist before a first save, and neither mkfifo nor a link would create it.
    // A failed assertion here leaves only this function; the caller goes on.
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    for (const QString& name : folder.entryList({QFileInfo(file).fileName() + QStringLiteral("*")}, QDir::AllEntries | QDir::System)) {
        const QString path = folder.filePath(name);
        // QFile::remove takes a link away without touching its target, but it fails on a folder,
        // which then goes as a tree.
        if (!QFile::remove(path))
            orvane::test::removeTree(path);
    }
}

// A pipe would hold the start for good and a device would be written over: neither is
// opened, the defaults are used, nothing is saved, and the thing stays where it was.
TEST_F(AppSettingsStoreTest, APipeOrADeviceAtTheSettingsFileIsNeverOpened)
{
    const QString file = AppSettingsStore::userDefaults()->fileName();
    // The targets sit outside the settings folder, so clearing that folder between rounds leaves
    // them in place.
    const QString elsewhere = test::makeTempDir(QStringLiteral("settings-targets"));
    const QString pipe = elsewhere + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A zero device of the test's own, so that no mistake can reach the system's.
    const QString device = elsewhere + QStringLiteral("/zero");
    // Making a device node normally needs privileges. Where the call fails, the device case is
    // left out and the pipe cases still run.
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;

    // The type is what must still be at the settings path afterwards: for a link, the link itself
    // and not the thing it leads to.
    struct Case {
        const char* name;
        std::function<void()> plant;
        mode_t type;
    };
    std::vector<Case> cases = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }, S_IFIFO},
        {"a link to a pipe", [&] { ASSERT_TRUE(QFile::link(pipe, file)); }, S_IFLNK},
    };
    if (haveDevice)
        cases.push_back({"a link to a device", [&] { ASSERT_TRUE(QFile::link(device, file)); }, S_IFLNK});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettingsFiles(file);
        c.plant();
        // Starts capturing before the load, so the warning from the first attempt to read is
        // caught.
        test::LogCapture log("app.orvane.state");
        EXPECT_EQ(store.load(), store.defaults());
        AppSettings record = store.defaults();
        record.learningProfile = QStringLiteral("not saved");
        // The save has to report failure. Setting the pipe aside and writing a new file would also
        // be wrong here, as the type check below shows.
        EXPECT_FALSE(store.save(record));
        EXPECT_EQ(test::fileTypeAt(file), c.type);
        EXPECT_EQ(test::fileTypeAt(pipe), mode_t(S_IFIFO));
        if (haveDevice)
            EXPECT_EQ(test::fileTypeAt(device), mode_t(S_IFCHR));
        EXPECT_FALSE(log.startingWith(QStringLiteral("cannot read the settings file")).isEmpty());
    }
    // With the obstacle gone, the same store saves again, so an earlier refusal does not stick.
    clearSettingsFiles(file);
    AppSettings record = store.defaults();
    record.learningProfile = QStringLiteral("saved");
    ASSERT_TRUE(store.save(record));
    EXPECT_EQ(store.load().learningProfile, QStringLiteral("saved"));
}

// A settings file that cannot be read is set aside before anything is saved: a link to
// nothing is not followed out of the folder, a folder under the name is kept whole.
TEST_F(AppSettingsStoreTest, AnUnreadableSettingsFileIsSetAsideAndNotWrittenThrough)
{
    const QString file = AppSettingsStore::userDefaults()->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    // The folder exists and only the file is missing, so a write that followed the link would
    // succeed and create it. The check on target below would catch that.
    const QString target = test::makeTempDir(QStringLiteral("settings-nothing")) + QStringLiteral("/not-there.conf");
    struct Case {
        const char* name;
        std::function<void()> plant;
        mode_t type;
    };
    const Case cases[] = {
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(target, file)); }, S_IFLNK},
        {"a folder", [&] {
             // Makes a folder under the settings file's own name, with a file inside to show that
             // the contents move along with it.
             ASSERT_TRUE(QDir().mkpath(file));
             test::writeFile(file + QStringLiteral("/inside.txt"), "kept");
         },
         S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettingsFiles(file);
        c.plant();
        EXPECT_EQ(store.load(), store.defaults());
        AppSettings record = store.defaults();
        record.learningProfile = QStringLiteral("new");
        // Unlike with a pipe or a device, the save goes ahead here: the obstacle is moved away and
        // a regular file takes its place.
        ASSERT_TRUE(store.save(record));
        EXPECT_EQ(store.load().learningProfile, QStringLiteral("new"));
        EXPECT_EQ(test::fileTypeAt(file), mode_t(S_IFREG));
        EXPECT_FALSE(QFileInfo::exists(target)) << "nothing was written through the link";
        const QStringList aside
            = QDir(folder).entryList({QFileInfo(file).fileName() + QStringLiteral(".corrupt-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = QDir(folder).filePath(aside.first());
        // The thing itself was moved, not what it leads to: a link is still a link, and a folder
        // is still a folder.
        EXPECT_EQ(test::fileTypeAt(asidePath), c.type);
        if (c.type == S_IFDIR)
            EXPECT_EQ(test::readFile(asidePath + QStringLiteral("/inside.txt")), QByteArray("kept"));
    }
}

TEST_F(AppSettingsStoreTest, ARecordThatCannotBeEncodedLeavesTheStoredOneAlone)
{
    AppSettings record = store.defaults();
    ASSERT_TRUE(store.save(record));
    const QByteArray before = storedRaw();
    // JSON has no form for NaN, so encoding fails. That must happen before the stored blob is
    // touched.
    record.pollSeconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(store.save(record));
    EXPECT_EQ(storedRaw(), before);
}

TEST_F(AppSettingsStoreTest, TheStateFolderOverrideChoosesItsOwnSuite)
{
    const QString suiteName = AppSettings::fixtureSuiteName(stateDir.toUtf8());
    ASSERT_EQ(suiteName.size(), 48);
    const QString fixtureFile = AppSettingsStore::userDefaults()->fileName();
    // Ties the file in use to the suite name derived from the folder's path; completeBaseName
    // drops only the last suffix.
    EXPECT_EQ(QFileInfo(fixtureFile).completeBaseName(), suiteName);

    AppSettings record = store.defaults();
    record.learningProfile = QStringLiteral("fixture only");
    ASSERT_TRUE(store.save(record));

    // An empty value counts as no override. Until the variable is set again, the store works on
    // the user's own settings, so nothing may be saved in this stretch.
    qputenv("ORVANE_STATE_DIR", "");
    const auto standard = AppSettingsStore::userDefaults();
    EXPECT_NE(standard->fileName(), fixtureFile);
    EXPECT_NE(store.load().learningProfile, QStringLiteral("fixture only")) << "the user's own settings are untouched";

    qputenv("ORVANE_STATE_DIR", stateDir.toUtf8());
    EXPECT_EQ(store.load().learningProfile, QStringLiteral("fixture only"));
}

// The settings file's sync waits on the disk (here on its lock file, held as another writer
// would hold it): the save waits on the settings writer, the main thread's event loop turns
// meanwhile, and the newest of the saves asked lands, and is reported, by the way out.
TEST_F(AppSettingsStoreTest, ASaveWaitsOffTheMainThreadAndTheNewestLandsByTheWayOut)
{
    // Creates the file before the lock is taken, so the checks made while the lock is held have an
    // existing record to read.
    AppSettings record = store.defaults();
    ASSERT_TRUE(store.save(record));
    const QString file = AppSettingsStore::userDefaults()->fileName();
    QLockFile held(file + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    // Let go once the checks below are done, or after a minute: a save that waits on the
    // main thread then fails them instead of hanging.
    std::atomic<bool> checked{false};
    // Until the join below, use EXPECT and not ASSERT: an early return would destroy a thread that
    // is still joinable, which ends the process.
    std::thread letGo([&] {
        const QDeadlineTimer deadline(std::chrono::minutes(1));
        while (!checked && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        held.unlock();
    });

    QObject context;
    // Nothing locks this vector, so the callbacks have to run on the thread that reads it.
    std::vector<bool> reports;
    // If the writer has already taken profile-one, it blocks on the lock, profile-two waits, and
    // profile-newest replaces it. If the writer has not started, profile-one may be replaced as
    // well.
    for (const char* profile : {"profile-one", "profile-two", "profile-newest"}) {
        record.learningProfile = QString::fromLatin1(profile);
        store.saveLater(record, &context, [&reports](bool saved) { reports.push_back(saved); });
    }
    bool turned = false;
    // A zero timer fires only when the event loop runs, so it shows that the main thread is not
    // stuck in the save.
    QTimer::singleShot(0, &context, [&turned] { turned = true; });
    EXPECT_TRUE(test::waitFor("the event loop to turn while the disk holds the save", [&] { return turned; }));
    EXPECT_FALSE(test::readFile(file).contains("profile-")) << "the save was written on the main thread";
    EXPECT_TRUE(reports.empty());

    // Must come before the join, or the join would sit out the full minute. The lock is then free
    // before waitForSaves needs the disk.
    checked = true;
    letGo.join();
    AppSettingsStore::waitForSaves();
    const QByteArray stored = test::readFile(file);
    EXPECT_TRUE(stored.contains("profile-newest"));
    EXPECT_FALSE(stored.contains("profile-two")) << "a save replaced while pending is never written";
    ASSERT_FALSE(reports.empty()) << "the way out reports the saves that landed";
    // At most the save in progress and the newest one report; a replaced save is dropped without a
    // call, so three would be wrong.
    EXPECT_LE(reports.size(), 2u);
    EXPECT_TRUE(reports.back());
    EXPECT_EQ(store.load().learningProfile, QStringLiteral("profile-newest"));
}

// A record that cannot be encoded is reported after the save asked before it, which still lands.
TEST_F(AppSettingsStoreTest, ARecordThatCannotBeEncodedIsReportedInTurn)
{
    QObject context;
    std::vector<bool> reports;
    AppSettings record = store.defaults();
    record.learningProfile = QStringLiteral("stored before");
    // This save may still be pending when the next is asked. A record that cannot be encoded must
    // not replace it the way a good one would.
    store.saveLater(record, &context, [&reports](bool saved) { reports.push_back(saved); });
    record.pollSeconds = std::numeric_limits<double>::quiet_NaN();
    store.saveLater(record, &context, [&reports](bool saved) { reports.push_back(saved); });
    // The test never runs an event loop itself, so the reports have to be delivered by the time
    // this returns.
    AppSettingsStore::waitForSaves();
    // The order matters: the failure is known as soon as encoding fails, yet it may not overtake
    // the result of the earlier save.
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_EQ(store.load().learningProfile, QStringLiteral("stored before"));
}

} // namespace
} // namespace orvane
