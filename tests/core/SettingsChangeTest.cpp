#include "CoreTestSupport.h"

#include "base/FolderLock.h"
#include "core/SaveTroubleNotice.h"
#include "core/SettingsChange.h"
#include "browser/AccountBrowser.h"
#include "core/services/AutomationDoor.h"
#include "decisions/DecisionCenter.h"
#include "share/ShareCenter.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/AppSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

QByteArray engineFileText(const QString& path)
{
    return QFile::exists(path) ? readFile(path) : QByteArray("<missing>");
}

// Waits until every write queued on the engine client's executor so far has run.
void drainClient(AppModel& model)
{
    bool done = false;
    model.client().perform(&model, [] {}, [&done] { done = true; });
    waitFor("the engine client's queue", [&done] { return done; });
}

} // namespace

TEST(SettingsChange, AskUserFilesFollowEveryAssignmentInOrder)
{
    ModelFixture fixture(QStringLiteral("ask-user"));
    AppModel& model = fixture.open();
    struct Case {
        bool enabled;
        int minutes;
        QByteArray enabledFile;
        QByteArray waitFile;
    };
    const std::vector<Case> cases{{true, 5, "1\n", "300\n"}, {false, -3, "0\n", "0\n"}, {true, 60, "1\n", "3600\n"}};
    for (const Case& c : cases) {
        AppSettings settings = model.settings();
        settings.askUserEnabled = c.enabled;
        settings.askUserWaitMinutes = c.minutes;
        model.setSettings(settings);
        drainClient(model);
        EXPECT_EQ(engineFileText(fixture.engineState + QStringLiteral("/ask-user-enabled")), c.enabledFile) << c.minutes;
        EXPECT_EQ(engineFileText(fixture.engineState + QStringLiteral("/ask-user-wait")), c.waitFile) << c.minutes;
    }

    // Two quick assignments: the files end with the second.
    AppSettings first = model.settings();
    first.askUserWaitMinutes = 7;
    AppSettings second = first;
    second.askUserWaitMinutes = 9;
    model.setSettings(first);
    model.setSettings(second);
    drainClient(model);
    EXPECT_EQ(engineFileText(fixture.engineState + QStringLiteral("/ask-user-wait")), QByteArray("540\n"));
    EXPECT_EQ(model.settingsStore().load().askUserWaitMinutes, 9);
}

TEST(SettingsChange, EachSwitchReachesItsServiceOnlyWhenItChanged)
{
    // What reached the application.
    struct Application final : SettingsChangeNeighbours {
        std::vector<AppAppearance>* appearances = nullptr;
        std::vector<AppLanguage>* languages = nullptr;
        void applyAppearance(AppAppearance a) override { appearances->push_back(a); }
        void applyLanguage(AppLanguage l) override { languages->push_back(l); }
    };
    std::vector<AppAppearance> appearances;
    std::vector<AppLanguage> languages;
    auto application = std::make_unique<Application>();
    application->appearances = &appearances;
    application->languages = &languages;
    ModelFixture fixture(QStringLiteral("switches"));
    AppModel& model = fixture.open(std::move(application));

    // The switch for driving applications is saved; the run's service follows it itself.
    AppSettings settings = model.settings();
    settings.workersMayDriveApps = !settings.workersMayDriveApps;
    model.setSettings(settings);
    EXPECT_EQ(model.settingsStore().load().workersMayDriveApps, settings.workersMayDriveApps);

    model.shares().setEnabled(settings.shareLinksEnabled);
    model.browser().applyEnabled(settings.accountBrowserEnabled);
    settings.shareLinksEnabled = !settings.shareLinksEnabled;
    settings.accountBrowserEnabled = !settings.accountBrowserEnabled;
    settings.appearance = AppAppearance::Dark;
    model.setSettings(settings);
    EXPECT_EQ(model.shares().enabled(), settings.shareLinksEnabled);
    EXPECT_EQ(model.browser().enabled(), settings.accountBrowserEnabled);

    // Switched back by hand: assigning the same settings again does not switch them anew.
    model.shares().setEnabled(!settings.shareLinksEnabled);
    model.setSettings(settings);
    EXPECT_EQ(model.shares().enabled(), !settings.shareLinksEnabled);

    settings.appearance = AppAppearance::System;
    settings.interfaceLanguage = AppLanguage::Uk;
    model.setSettings(settings);
    EXPECT_EQ(appearances, (std::vector<AppAppearance>{AppAppearance::Dark, AppAppearance::System}));
    EXPECT_EQ(languages, std::vector<AppLanguage>{AppLanguage::Uk});
}

TEST(SettingsChange, MovingTheEngineStateFolderMovesEverythingThatLivesThere)
{
    ModelFixture fixture(QStringLiteral("move-state"));
    qunsetenv("SUPERVISOR_STATE_DIR");
    AppModel& model = fixture.open();
    model.decisions().start(fixture.engineState);
    model.automationDoor().start(fixture.engineState);
    model.shares().start(fixture.engineState);

    const QString moved = makeTempDir(QStringLiteral("move-state-new")) + QStringLiteral("/engine");
    AppSettings settings = model.settings();
    settings.stateDirPath = moved;
    model.setSettings(settings);
    drainClient(model);

    EXPECT_EQ(model.client().paths().stateDir, moved);
    EXPECT_EQ(model.decisions().requestFolder(), moved + QStringLiteral("/decision-requests"));
    EXPECT_EQ(model.automationDoor().requestFolder(), moved + QStringLiteral("/automation-requests"));
    EXPECT_EQ(model.shares().requestFolder(), moved + QStringLiteral("/share-requests"));
    EXPECT_FALSE(model.browser().running()); // never started: stays idle
    EXPECT_EQ(QFileInfo(moved + QStringLiteral("/decision-requests")).permissions() & 0x0077, 0);
    EXPECT_EQ(engineFileText(moved + QStringLiteral("/ask-user-enabled")), QByteArray("1\n"));
    EXPECT_TRUE(QFile::exists(moved + QStringLiteral("/decision-key.pem")));
}

// A folder another copy of the application drives gets nothing of this copy: its services
// stop (their heartbeats leave the old folder) and start nowhere, and no engine file is
// written there.
TEST(SettingsChange, MovingToAnEngineFolderAnotherCopyDrivesLeavesItAlone)
{
    ModelFixture fixture(QStringLiteral("move-held"));
    qunsetenv("SUPERVISOR_STATE_DIR");
    AppModel& model = fixture.open();
    model.decisions().start(fixture.engineState);
    model.shares().start(fixture.engineState);
    RequestFolderService::flushHeartbeats();
    ASSERT_TRUE(QFile::exists(fixture.engineState + QStringLiteral("/share-requests/service.json")));
    const QString held = makeTempDir(QStringLiteral("move-held-other")) + QStringLiteral("/engine");
    FolderLock otherCopy;
    ASSERT_EQ(otherCopy.take(held), FolderLock::Hold::Held);
    int moves = 0;
    QObject::connect(&model, &AppModel::engineFolderMoved, [&] { ++moves; });

    AppSettings settings = model.settings();
    settings.stateDirPath = held;
    model.setSettings(settings);
    drainClient(model);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(model.engineLock().last(), FolderLock::Hold::HeldElsewhere);
    EXPECT_FALSE(model.decisions().running());
    EXPECT_FALSE(model.shares().running());
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(fixture.engineState + QStringLiteral("/share-requests/service.json")));
    EXPECT_EQ(QDir(held).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    FolderLock next;
    EXPECT_EQ(next.take(fixture.engineState), FolderLock::Hold::Held) << "the folder left is let go";
}

TEST(SettingsChange, TheEnvironmentOverrideKeepsTheEngineStateFolder)
{
    ModelFixture fixture(QStringLiteral("override"));
    AppModel& model = fixture.open();
    AppSettings settings = model.settings();
    settings.stateDirPath = makeTempDir(QStringLiteral("override-ignored"));
    model.setSettings(settings);
    drainClient(model);
    EXPECT_EQ(model.client().paths().stateDir, fixture.engineState);
    EXPECT_FALSE(QFile::exists(settings.stateDirPath + QStringLiteral("/ask-user-wait")));
}

} // namespace orvane::test

namespace orvane::test {

namespace {

// While it lives, no file of this process may grow past a few bytes: a write beyond fails
// with EFBIG, as on a full disk (root ignores permissions, not this limit).
class FileSizeCap final {
public:
    FileSizeCap()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap = m_saved;
        cap.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace

TEST(SettingsChange, ASettingsFileThatCannotBeWrittenKeepsTheOldOneAndSaysSo)
{
    ModelFixture fixture(QStringLiteral("settings-unwritable"));
    AppModel& model = fixture.open();
    AppSettings first = model.settings();
    first.learningProfile = QStringLiteral("kept on disk");
    model.setSettings(first);
    AppSettingsStore::waitForSaves();
    ASSERT_TRUE(model.settingsChange().lastSaveSucceeded());
    const QString file = AppSettingsStore::userDefaults()->fileName();
    const QByteArray before = readFile(file);
    ASSERT_TRUE(before.contains("kept on disk"));

    AppSettings second = first;
    second.learningProfile = QStringLiteral("never reaches the disk");
    {
        const FileSizeCap cap;
        model.setSettings(second);
        // The save lands on the settings writer: it is waited for while the cap holds.
        AppSettingsStore::waitForSaves();
    }
    EXPECT_FALSE(model.settingsChange().lastSaveSucceeded());
    EXPECT_EQ(readFile(file), before);
    const auto notice = std::find_if(model.toasts().cbegin(), model.toasts().cend(), [](const ToastMessage& t) {
        return t.key == QString::fromLatin1(SettingsChange::kNotSavedKey);
    });
    ASSERT_NE(notice, model.toasts().cend());
    EXPECT_EQ(notice->kind, ToastMessage::Kind::Error);

    // The next save that works withdraws the notice.
    model.setSettings(second);
    AppSettingsStore::waitForSaves();
    EXPECT_TRUE(model.settingsChange().lastSaveSucceeded());
    EXPECT_TRUE(readFile(file).contains("never reaches the disk"));
    EXPECT_TRUE(std::none_of(model.toasts().cbegin(), model.toasts().cend(), [](const ToastMessage& t) {
        return t.key == QString::fromLatin1(SettingsChange::kNotSavedKey);
    }));
}

// With the window's notice of what cannot be saved, a settings change that waits for the disk
// is told there once, with no card of its own beside it; it lands by itself once it can.
TEST(SettingsChange, ASaveThatWaitsForTheDiskIsToldOnceByTheNoticeOfWhatCannotBeSaved)
{
    ModelFixture fixture(QStringLiteral("settings-told-once"));
    AppModel& model = fixture.open();
    struct ModelToasts final : SaveTroubleNotice::Neighbours {
        explicit ModelToasts(AppModel& m) : model(m) {}
        void postToast(ToastMessage toast) override { model.postToast(std::move(toast)); }
        void dismissToasts(const QString& key) override { model.dismissToasts(key); }
        AppModel& model;
    };
    SaveTroubleNotice notice(SaveTrouble::shared(), std::make_unique<ModelToasts>(model));
    AppSettings changed = model.settings();
    changed.learningProfile = QStringLiteral("waits for the disk");
    {
        const FileSizeCap cap;
        model.setSettings(changed);
        AppSettingsStore::waitForSaves();
    }
    EXPECT_FALSE(model.settingsChange().lastSaveSucceeded());
    const auto keyed = [&](const QString& key) {
        return std::count_if(model.toasts().cbegin(), model.toasts().cend(),
                             [&](const ToastMessage& t) { return t.key == key; });
    };
    EXPECT_TRUE(waitFor("the notice of what cannot be saved", [&] { return keyed(SaveTroubleNotice::kKey) == 1; }));
    EXPECT_EQ(keyed(QString::fromLatin1(SettingsChange::kNotSavedKey)), 0) << "told twice";
    // Tried again by itself once it can be written.
    EXPECT_TRUE(waitFor("the change to land", [&] { return model.settingsStore().load().learningProfile == changed.learningProfile; },
                        std::chrono::seconds(60)));
    EXPECT_TRUE(waitFor("the notice to go", [&] { return keyed(SaveTroubleNotice::kKey) == 0; }));
}

} // namespace orvane::test

namespace orvane::test {

using namespace Qt::StringLiterals;

// Whoever waits for a save is told its outcome once it has landed, off the assignment:
// in the order asked, a replaced save answered by the one that replaced it, a failure
// as a failure (with the notice), and never once the one who asked is gone.
TEST(SettingsChange, WhenSavedTellsEachAssignmentsOutcomeInOrder)
{
    ModelFixture fixture(QStringLiteral("settings-when-saved"));
    AppModel& model = fixture.open();
    QStringList told;
    AppSettings first = model.settings();
    first.learningProfile = QStringLiteral("first");
    model.setSettings(first);
    model.settingsChange().whenSaved(&model, [&told](bool saved) { told << (saved ? u"first"_s : u"first failed"_s); });
    AppSettings second = first;
    second.learningProfile = QStringLiteral("second");
    model.setSettings(second);
    {
        QObject gone;
        model.settingsChange().whenSaved(&gone, [&told](bool) { told << u"gone"_s; });
    }
    model.settingsChange().whenSaved(&model, [&told](bool saved) { told << (saved ? u"second"_s : u"second failed"_s); });
    // Told only once the report comes back to this thread; the way out waits for it.
    EXPECT_TRUE(told.isEmpty());
    AppSettingsStore::waitForSaves();
    EXPECT_EQ(told, (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(model.settingsStore().load().learningProfile, QStringLiteral("second"));

    const QString file = AppSettingsStore::userDefaults()->fileName();
    AppSettings third = second;
    third.learningProfile = QStringLiteral("never reaches the disk");
    {
        const FileSizeCap cap;
        model.setSettings(third);
        model.settingsChange().whenSaved(&model, [&told](bool saved) { told << (saved ? u"third"_s : u"third failed"_s); });
        AppSettingsStore::waitForSaves();
    }
    EXPECT_EQ(told.value(2), u"third failed"_s);
    EXPECT_FALSE(readFile(file).contains("never reaches the disk"));
    EXPECT_TRUE(std::any_of(model.toasts().cbegin(), model.toasts().cend(), [](const ToastMessage& t) {
        return t.key == QString::fromLatin1(SettingsChange::kNotSavedKey);
    }));
}

} // namespace orvane::test
