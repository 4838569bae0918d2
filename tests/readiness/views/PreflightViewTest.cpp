#include "readiness/views/PreflightView.h"

#include "kit/Buttons.h"
#include "readiness/ReadinessProbes.h"
#include "readiness/ReadinessRunner.h"
#include "readiness/views/CheckRow.h"
#include "readiness/views/ReadinessScreenNeighbours.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <map>

using namespace orvane;
using namespace orvane::test;

namespace {

using S = PreflightCheck::Status;
using G = PreflightCheck::Gate;

PreflightCheck screenCheck(const QString& id, S status, G gate, const char* title, std::optional<PreflightFix> fix = std::nullopt)
{
    PreflightCheck check;
    check.id = id;
    check.titleKey = QString::fromUtf8(title);
    check.detailKey = QStringLiteral("Why it matters.");
    check.status = status;
    check.gate = gate;
    check.fix = std::move(fix);
    return check;
}

// Every probe answers ready at once unless the test put another answer under its id.
class AnsweringProbes final : public ReadinessProbes {
public:
    std::map<QString, PreflightCheck> answers;
    QString hold;
    std::function<void()> release;

    void engine(One done) override { give(QStringLiteral("engine"), G::AllWork, std::move(done)); }
    void commandPath(const QString& program, Path done) override { done(QStringLiteral("/bin/") + program); }
    void claudeSignIn(One done) override { give(QStringLiteral("claude-auth"), G::AllWork, std::move(done)); }
    void codexSignIn(One done) override { give(QStringLiteral("codex-auth"), G::AllWork, std::move(done)); }
    void codexUpdate(Maybe done) override
    {
        const auto found = answers.find(QStringLiteral("codex-update"));
        done(found == answers.end() ? std::nullopt : std::optional(found->second));
    }
    void tools(Many done) override
    {
        QList<PreflightCheck> checks;
        for (const char* tool : {"tool-jq", "tool-python3", "tool-tmux", "tool-git"})
            give(QString::fromLatin1(tool), G::AllWork, [&](PreflightCheck check) { checks.append(check); });
        done(checks);
    }
    void gitHub(One done) override { give(QStringLiteral("gh"), G::PullRequests, std::move(done)); }
    void folders(One done) override { give(QStringLiteral("folders"), G::AllWork, std::move(done)); }
    void claudeSetup(One done) override { give(QStringLiteral("claude-setup"), G::AllWork, std::move(done)); }
    void folderTrust(One done) override { give(QStringLiteral("folder-trust"), G::AffectedWork, std::move(done)); }
    void accessibility(One done) override { give(QStringLiteral("ax"), G::AppDriving, std::move(done)); }
    void screenRecording(One done) override { give(QStringLiteral("screen"), G::Convenience, std::move(done)); }
    void oldCopy(One done) override { give(QStringLiteral("old-copy"), G::Convenience, std::move(done)); }
    void browser(One done) override { give(QStringLiteral("browser"), G::Convenience, std::move(done)); }
    void notifications(One done) override { give(QStringLiteral("notify"), G::Convenience, std::move(done)); }
    void keyring(One done) override { give(QStringLiteral("keyring"), G::Convenience, std::move(done)); }
    void microphone(One done) override { give(QStringLiteral("mic"), G::Convenience, std::move(done)); }

private:
    void give(const QString& id, G gate, One done)
    {
        const auto found = answers.find(id);
        PreflightCheck check = found != answers.end() ? found->second : screenCheck(id, S::Ready, gate, "ready");
        if (found == answers.end())
            check.titleKey = id + QStringLiteral(" is fine");
        if (id == hold) {
            release = [done = std::move(done), check] { done(check); };
            return;
        }
        done(check);
    }
};

class Recorder final : public ReadinessScreenNeighbours {
public:
    QStringList calls;
    ReadinessScreenRules::EngineWork work;

    void refreshReadiness(Force force, UseMemory useMemory) override
    {
        calls.append(QStringLiteral("refresh force=%1 memory=%2")
                         .arg(force == Force::Yes ? QStringLiteral("yes") : QStringLiteral("no"),
                              useMemory == UseMemory::Yes ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    [[nodiscard]] ReadinessScreenRules::EngineWork engineWork() const override { return work; }
    void trustFolders(const QStringList& folders) override { calls.append(QStringLiteral("trust ") + folders.join(QLatin1Char(','))); }
    void finishClaudeSetup() override { calls.append(QStringLiteral("setup")); }
    void installEngine() override { calls.append(QStringLiteral("install")); }
    void stopWorkAndInstallEngine() override { calls.append(QStringLiteral("stop and install")); }
    void installPackages(const QStringList& packages) override { calls.append(QStringLiteral("apt ") + packages.join(QLatin1Char(' '))); }
    void runInTerminal(const QStringList& command) override { calls.append(QStringLiteral("terminal ") + command.join(QLatin1Char(' '))); }
    void revealInFiles(const QString& path) override { calls.append(QStringLiteral("reveal ") + path); }
};

class ScreenClock final : public ReadinessNeighbours {
public:
    [[nodiscard]] QDateTime now() const override { return kNow; }
    void saveMemory(const ProbeMemory&) override {}
};

class PreflightViewTest : public ::testing::Test {
protected:
    AnsweringProbes probes;
    ScreenClock clock;
    ReadinessRunner runner{probes, clock, {}};
    Recorder recorder;

    void answer(PreflightCheck check) { probes.answers.insert_or_assign(check.id, std::move(check)); }
    void runChecks() { runner.run(UseMemory::No); }
};

QMessageBox* openConfirmation(CheckRow* row)
{
    row->control()->click();
    waitFor("the confirmation", [&] { return row->confirmation() && row->confirmation()->isVisible(); });
    return row->confirmation();
}

QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST_F(PreflightViewTest, ChecksWhenShownAgainOnActivationAndOnCheckAgain)
{
    PreflightView view(runner, recorder);
    view.resize(800, 600);
    view.show();
    EXPECT_EQ(recorder.calls, QStringList{"refresh force=no memory=no"});
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    EXPECT_EQ(recorder.calls.value(1), QStringLiteral("refresh force=yes memory=yes"));
    QTest::mouseClick(view.checkButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.calls.value(2), QStringLiteral("refresh force=yes memory=no"));
    view.hide();
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    EXPECT_EQ(recorder.calls.size(), 3) << "no re-check while the screen is not shown";
}

TEST_F(PreflightViewTest, TheFirstRunShowsASpinnerAndLaterRunsKeepTheRows)
{
    PreflightView view(runner, recorder);
    probes.hold = QStringLiteral("mic");
    runChecks();
    EXPECT_TRUE(view.showsFirstRunSpinner());
    EXPECT_EQ(view.checkButton()->text(), QStringLiteral("Checking…"));
    EXPECT_FALSE(view.checkButton()->isEnabled());
    probes.release();
    EXPECT_FALSE(view.showsFirstRunSpinner());
    EXPECT_EQ(view.headline(), QStringLiteral("Orvane is ready to work unattended"));
    const QStringList rows = view.rowIDs();
    EXPECT_FALSE(rows.isEmpty());
    CheckRow* engineRow = view.row(QStringLiteral("engine"));

    runChecks();
    EXPECT_FALSE(view.showsFirstRunSpinner());
    EXPECT_EQ(view.rowIDs(), rows) << "the previous rows stay while a run is under way";
    EXPECT_FALSE(view.checkButton()->isEnabled());
    probes.release();
    EXPECT_EQ(view.row(QStringLiteral("engine")), engineRow) << "a row is the same widget across runs";
    EXPECT_EQ(view.checkButton()->text(), QStringLiteral("Check again"));
}

TEST_F(PreflightViewTest, TheHeadlinePanelAndRowsFollowTheChecks)
{
    answer(screenCheck(QStringLiteral("tool-jq"), S::Missing, G::AllWork, "jq is installed",
                       PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {"jq"})));
    answer(screenCheck(QStringLiteral("ax"), S::Missing, G::AppDriving, "Workers cannot drive apps yet"));
    answer(screenCheck(QStringLiteral("folders"), S::Missing, G::AffectedWork, "Some folders cannot be read"));
    answer(screenCheck(QStringLiteral("folder-trust"), S::Missing, G::AffectedWork, "Claude Code will ask about a folder"));
    answer(screenCheck(QStringLiteral("mic"), S::Missing, G::Convenience, "Dictation needs the microphone"));
    PreflightView view(runner, recorder);
    runChecks();
    EXPECT_EQ(view.headline(), QStringLiteral("A few things are missing"));
    EXPECT_EQ(view.limitNotes(),
              (QStringList{"Only work inside these folders is blocked. Everything else runs normally.\nSome folders cannot be read · "
                           "Claude Code will ask about a folder",
                           "Work that changes how something looks will not start — Orvane could not open the real screen to "
                           "check it.\nWorkers cannot drive apps yet"}));
    const QStringList rows = view.rowIDs();
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows.mid(0, 5), (QStringList{"tool-jq", "folders", "folder-trust", "ax", "mic"}));
    EXPECT_FALSE(rows.contains(QStringLiteral("gh"))) << "a ready limit has no row";
    EXPECT_EQ(rows.last(), QStringLiteral("claude-setup")) << "ready required checks come last, in list order";
    EXPECT_EQ(view.row(QStringLiteral("tool-jq"))->control()->text(), QStringLiteral("Install with apt"));
    view.row(QStringLiteral("tool-jq"))->control()->click();
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("apt jq"));
    EXPECT_FALSE(view.row(QStringLiteral("engine"))->control());
}

TEST_F(PreflightViewTest, TrustingFoldersAsksFirstWithEveryFullPath)
{
    answer(screenCheck(QStringLiteral("folder-trust"), S::Missing, G::AffectedWork, "Claude Code will ask about a folder",
                       PreflightFix::withItems(PreflightFix::Kind::TrustFolders, {"/home/u/work/shop", "/home/u/notes"})));
    PreflightView view(runner, recorder);
    view.show();
    runChecks();
    CheckRow* row = view.row(QStringLiteral("folder-trust"));
    ASSERT_TRUE(row && row->control());
    EXPECT_EQ(row->control()->text(), QStringLiteral("Trust the folders"));

    QMessageBox* box = openConfirmation(row);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("/home/u/work/shop\n/home/u/notes")));
    buttonNamed(box, QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(recorder.calls.join(QLatin1Char('|')).contains(QStringLiteral("trust")));

    box = openConfirmation(row);
    ASSERT_TRUE(box);
    buttonNamed(box, QStringLiteral("Trust the folders"))->click();
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("trust /home/u/work/shop,/home/u/notes"));
}

TEST_F(PreflightViewTest, TheEngineControlStopsNamedWorkOnlyAfterAYes)
{
    answer(screenCheck(QStringLiteral("engine"), S::Missing, G::AllWork, "The work engine is from an older version",
                       PreflightFix::of(PreflightFix::Kind::InstallEngine)));
    PreflightView view(runner, recorder);
    view.show();
    runChecks();
    CheckRow* row = view.row(QStringLiteral("engine"));
    EXPECT_EQ(row->control()->text(), QStringLiteral("Install the engine"));
    row->control()->click();
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("install")) << "no question without running work";

    recorder.work.blocker = EngineBusy::Blocker{QStringLiteral("x"), {{QStringLiteral("<b>shop</b> & co"), QStringLiteral("/p"), QStringLiteral("s")}}, {}, {}};
    view.engineWorkChanged();
    EXPECT_EQ(row->control()->text(), QStringLiteral("Stop “<b>shop</b> & co” and install"));
    QMessageBox* box = openConfirmation(row);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Stop “<b>shop</b> & co” and install the engine?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    buttonNamed(box, QStringLiteral("Stop and install"))->click();
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("stop and install"));

    recorder.work.stopping = true;
    view.engineWorkChanged();
    EXPECT_EQ(row->control()->text(), QStringLiteral("Stopping…"));
    EXPECT_FALSE(row->control()->isEnabled());
}

TEST_F(PreflightViewTest, EvidenceIsShownAsTypedUpToThreeLines)
{
    PreflightCheck gh = screenCheck(QStringLiteral("tool-git"), S::Missing, G::AllWork, "git is available");
    gh.evidence = QStringLiteral("<b>bold</b> & more\nline two\nline three\nline four");
    answer(gh);
    PreflightView view(runner, recorder);
    runChecks();
    const QList<QLabel*> labels = view.row(QStringLiteral("tool-git"))->findChildren<QLabel*>();
    bool found = false;
    for (QLabel* label : labels) {
        if (label->text().startsWith(QStringLiteral("<b>bold</b>"))) {
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), QStringLiteral("<b>bold</b> & more\nline two\nline three"));
        }
    }
    EXPECT_TRUE(found);
}
