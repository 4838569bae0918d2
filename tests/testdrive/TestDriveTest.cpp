// The harness as the application arms it: the environment switch, the poll over the inbox,
// the line gate, the replies and the actions that reach the model.
#include "CoreTestSupport.h"

#include "browser/views/AccountBrowserSection.h"
#include "chat/ChatArea.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/conversation/ConversationScreen.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/conversation/FindBar.h"
#include "core/ModelRun.h"
#include "browser/AccountBrowser.h"
#include "core/Navigation.h"
#include "model/work/BacklogTask.h"
#include "automations/catalogue/AutomationTemplate.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "platform/VoiceRecorder.h"
#include "prose/views/MarkdownProse.h"
#include "readiness/PreflightCheck.h"
#include "readiness/ProbeFailure.h"
#include "testdrive/DriveFrames.h"
#include "testdrive/DriveNeighbours.h"
#include "testdrive/DriveRunSummary.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/Heartbeat.h"
#include "testdrive/TestDrive.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {

namespace {

// An environment variable set (or unset) for one scope.
class ScopedEnv final {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

void append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(bytes);
}

// The reply lines without their stamps.
QStringList replies(const QString& path)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('[')) && line.indexOf(u("] ")) == 21)
            lines.append(line.mid(23));
        else if (!lines.isEmpty())
            lines.last() += QLatin1Char('\n') + line;
    }
    return lines;
}

// Records what the drive asks of the shell around the model.
class RecordingShell final : public DriveNeighbours {
public:
    explicit RecordingShell(QList<Inspector>& asked)
        : m_asked(asked)
    {
    }
    void showInspector(Inspector inspector) override { m_asked.append(inspector); }

private:
    QList<Inspector>& m_asked;
};

struct Drive {
    ModelFixture base;
    QString folder;
    QString inbox;
    AppModel* model = nullptr;
    TestDrive* drive = nullptr;

    explicit Drive(const QString& name, const QByteArray& before = {}, std::unique_ptr<DriveNeighbours> neighbours = nullptr)
        : base(name)
        , folder(QFileInfo(makeTempDir(name + u("-drive"))).canonicalFilePath())
        , inbox(folder + u("/inbox.jsonl"))
    {
        model = &base.open();
        if (!before.isEmpty())
            writeFile(inbox, before);
        drive = new TestDrive(inbox, model, std::move(neighbours));
        drive->arm(*model);
    }

    // Appends the lines and waits until the reply file holds `count` more replies.
    QStringList send(const QByteArray& lines, qsizetype count = 1)
    {
        const qsizetype had = replies(inbox + u(".reply")).size();
        append(inbox, lines);
        EXPECT_TRUE(waitFor("the replies", [&] { return replies(inbox + u(".reply")).size() >= had + count; }));
        return replies(inbox + u(".reply")).mid(had);
    }
};

} // namespace

TEST(TestDriveArming, AnUnsetOrEmptyVariableArmsNothingAndTouchesNoFile)
{
    ModelFixture base(u("drive-off"));
    AppModel& model = base.open();
    const QString folder = makeTempDir(u("drive-off-cwd"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    for (const std::optional<QByteArray>& value : {std::optional<QByteArray>(), std::optional<QByteArray>("")}) {
        ScopedEnv env("ORVANE_TEST_INBOX", value);
        EXPECT_EQ(TestDrive::inboxFromEnvironment(), std::nullopt);
        EXPECT_EQ(TestDrive::armFromEnvironment(model), nullptr);
        EXPECT_TRUE(model.findChildren<TestDrive*>(Qt::FindDirectChildrenOnly).isEmpty()) << "nothing attached";
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(folder).isEmpty()) << "no inbox and no reply file";
}

TEST(TestDriveArming, ArmsOnTheNamedInboxAndSkipsTheLinesAlreadyThere)
{
    ModelFixture base(u("drive-on"));
    AppModel& model = base.open();
    const QString inbox = makeTempDir(u("drive-on-inbox")) + u("/in.jsonl");
    writeFile(inbox, "{\"do\":\"theme\",\"theme\":\"dark\"}\n\n{\"do\":\"x\"}\n\nnot json\n");
    ScopedEnv env("ORVANE_TEST_INBOX", inbox.toUtf8());
    TestDrive* drive = TestDrive::armFromEnvironment(model);
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->parent(), &model) << "attached to the model, living as long as it";
    EXPECT_EQ(drive->consumed(), 3);
    EXPECT_EQ(replies(inbox + u(".reply")),
              QStringList{u("test-drive armed on ") + inbox + u(" — skipping 3 line(s) already there")});

    // One pass later nothing of the three was performed.
    append(inbox, "{\"do\":\"nope\"}\n");
    ASSERT_TRUE(waitFor("the new line", [&] { return replies(inbox + u(".reply")).size() == 2; }));
    EXPECT_EQ(replies(inbox + u(".reply")).last(), u("unknown action: nope"));
    EXPECT_EQ(model.settings().appearance, AppAppearance::System);
}

TEST(TestDrivePoll, ALineAppendedIsPerformedOnTheInboxsChangeWithoutThePoll)
{
    Drive d(u("drive-watch"));
    // Only the watch of the file is left to notice the new lines.
    int polls = 0;
    for (QTimer* timer : d.drive->findChildren<QTimer*>()) {
        if (timer->interval() == TestDrive::kPollMs || timer->interval() == TestDrive::kWatchedPollMs) {
            timer->stop();
            ++polls;
        }
    }
    ASSERT_EQ(polls, 1);
    EXPECT_EQ(d.send("{\"do\":\"nope\"}\n"), QStringList{u("unknown action: nope")});
    EXPECT_EQ(d.send("{\"do\":\"one\"}\n{\"do\":\"two\"}\n", 2),
              (QStringList{u("unknown action: one"), u("unknown action: two")}));
}

TEST(TestDriveArming, AMissingInboxIsCreatedEmpty)
{
    ModelFixture base(u("drive-new"));
    AppModel& model = base.open();
    const QString inbox = makeTempDir(u("drive-new-inbox")) + u("/in.jsonl");
    ScopedEnv env("ORVANE_TEST_INBOX", inbox.toUtf8());
    ASSERT_NE(TestDrive::armFromEnvironment(model), nullptr);
    EXPECT_TRUE(QFileInfo(inbox).isFile());
    EXPECT_EQ(QFileInfo(inbox).size(), 0);
    EXPECT_TRUE(replies(inbox + u(".reply")).first().endsWith(u("skipping 0 line(s) already there")));
}

TEST(TestDrivePoll, LinesAreDataAndTheGateAnswersWhatIsNoAction)
{
    Drive d(u("drive-gate"));
    const QString marker = d.folder + u("/ran");
    const QStringList got = d.send("$(touch " + marker.toUtf8() + ")\n[]\n{}\n{\"do\":7}\n{\"do\":\"Open\"}\n", 5);
    EXPECT_EQ(got, (QStringList{u("ignored (not a JSON action): $(touch ") + marker + u(")"),
                                u("ignored (not a JSON action): []"), u("ignored (not a JSON action): {}"),
                                u("ignored (not a JSON action): {\"do\":7}"), u("unknown action: Open")}));
    EXPECT_FALSE(QFileInfo::exists(marker)) << "nothing in a line is run";
}

TEST(TestDrivePoll, ALineWaitsForItsLineFeedAndTruncationPerformsNothingUntilTheCountIsPassed)
{
    Drive d(u("drive-cut"));
    append(d.inbox, "{\"do\":\"hal");
    // Passes over the unfinished line perform nothing and count nothing.
    for (int pass = 0; pass < 3; ++pass)
        d.drive->readInbox();
    EXPECT_EQ(d.drive->consumed(), 0);
    EXPECT_EQ(d.send("f\"}\n{\"do\":\"a\"}\n", 2), (QStringList{u("unknown action: half"), u("unknown action: a")}));
    EXPECT_EQ(d.drive->consumed(), 2);

    writeFile(d.inbox, "{\"do\":\"b\"}\n");
    for (int pass = 0; pass < 3; ++pass)
        d.drive->readInbox();
    EXPECT_EQ(d.drive->consumed(), 2) << "never lowered";
    EXPECT_EQ(d.send("{\"do\":\"c\"}\n{\"do\":\"d\"}\n"), QStringList{u("unknown action: d")});
}

// A bad byte in one line is answered for that line; the lines after it still run, and a file
// written with CR LF pairs is read line by line.
TEST(TestDrivePoll, ABadLineStopsNothingAndCarriageReturnPairsEndLines)
{
    Drive d(u("drive-utf8"));
    EXPECT_EQ(d.send("{\"do\":\"x\xff\"}\n{\"do\":\"a\"}\r\n{\"do\":\"b\"}\r\n", 3),
              (QStringList{u("ignored (not valid UTF-8)"), u("unknown action: a"), u("unknown action: b")}));
    EXPECT_EQ(d.send("{\"do\":\"c\"}\n"), QStringList{u("unknown action: c")});
}

// The inbox drives the application and the replies carry chat text: only this user's own
// private files arm it, and the reply file is never reached through a link.
TEST(TestDriveArming, OnlyAPrivateInboxOfThisUserArmsAndTheReplyStaysPrivate)
{
    ModelFixture base(u("drive-guard"));
    AppModel& model = base.open();
    const QString folder = makeTempDir(u("drive-guard-inbox"));
    const QString target = folder + u("/target.jsonl");
    writeFile(target, "");
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } refused[] = {
        {"a link to an inbox", [&](const QString& p) { ASSERT_TRUE(QFile::link(target, p)); }},
        {"an inbox others may write",
         [](const QString& p) {
             writeFile(p, "");
             QFile(p).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
         }},
        {"a folder as the inbox", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
    };
    for (const auto& c : refused) {
        const QString inbox = folder + u("/") + QString::fromLatin1(c.what).replace(u' ', u'-');
        c.make(inbox);
        ScopedEnv env("ORVANE_TEST_INBOX", inbox.toUtf8());
        EXPECT_EQ(TestDrive::armFromEnvironment(model), nullptr) << c.what;
        EXPECT_FALSE(QFileInfo::exists(inbox + u(".reply"))) << c.what;
    }
    {
        // A folder anyone may write to, without the sticky bit.
        const QString open = makeTempDir(u("drive-guard-open"));
        QFile(open).setPermissions(QFileDevice::Permissions(0x7777));
        ScopedEnv env("ORVANE_TEST_INBOX", (open + u("/in.jsonl")).toUtf8());
        EXPECT_EQ(TestDrive::armFromEnvironment(model), nullptr) << "a folder others may write";
    }
    {
        // Without a state folder of its own the drive would change the user's real data.
        ScopedEnv state("ORVANE_STATE_DIR", QByteArray());
        ScopedEnv env("ORVANE_TEST_INBOX", (folder + u("/fresh.jsonl")).toUtf8());
        EXPECT_EQ(TestDrive::armFromEnvironment(model), nullptr) << "no state folder named";
    }

    // A missing inbox is made private; a reply file planted as a link is not followed.
    const QString inbox = folder + u("/in.jsonl");
    const QString planted = folder + u("/bashrc");
    writeFile(planted, "keep\n");
    ASSERT_TRUE(QFile::link(planted, inbox + u(".reply")));
    {
        ScopedEnv env("ORVANE_TEST_INBOX", inbox.toUtf8());
        ASSERT_NE(TestDrive::armFromEnvironment(model), nullptr);
    }
    EXPECT_EQ(QFileInfo(inbox).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(readFile(planted), QByteArray("keep\n"));
    ASSERT_TRUE(QFile::remove(inbox + u(".reply")));
    TestDrive drive(inbox, &model);
    drive.reply(u("hello"));
    EXPECT_EQ(replies(inbox + u(".reply")), QStringList{u("hello")});
    EXPECT_EQ(QFileInfo(inbox + u(".reply")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// The inspector is the window's: the drive asks the shell for it, and says so when there is none.
TEST(TestDriveActions, InspectorIsAskedOfTheShell)
{
    QList<DriveNeighbours::Inspector> asked;
    Drive d(u("drive-inspector"), {}, std::make_unique<RecordingShell>(asked));
    const QUuid shop = d.model->products().createProduct(u("Shop"), {}, QString()).id;
    EXPECT_EQ(d.send("{\"do\":\"inspector\",\"product\":\"Shop\"}\n"
                     "{\"do\":\"inspector\",\"product\":\"Shop\",\"action\":\"close\"}\n",
                     2),
              (QStringList{u("inspector: shown for Shop"), u("inspector: hidden for Shop")}));
    EXPECT_EQ(asked, (QList<DriveNeighbours::Inspector>{DriveNeighbours::Inspector::Shown, DriveNeighbours::Inspector::Hidden}));
    EXPECT_EQ(d.model->route(), Route::product(shop));

    Drive bare(u("drive-inspector-bare"));
    bare.model->products().createProduct(u("Shop"), {}, QString());
    EXPECT_EQ(bare.send("{\"do\":\"inspector\",\"product\":\"Shop\"}\n"), QStringList{u("inspector: no window to show it in")});
    EXPECT_EQ(bare.model->route(), Route::of(Route::Kind::Products));
}

// Launch and accept are the shell's: the drive finds the task, hands it over and replies once
// the shell has told how it went; without a shell that does them it says so.
TEST(TestDriveActions, LaunchAndAcceptHandTheTaskToTheShellAndReplyItsOutcome)
{
    class WorkShell final : public DriveNeighbours {
    public:
        explicit WorkShell(AppModel*& model)
            : m_model(model)
        {
        }
        void showInspector(Inspector) override {}
        bool launchTask(const BacklogTask& task, std::function<void()> ended) override
        {
            launched.push_back(task.id);
            m_model->backlog().setState(task.id, TaskState::Executing);
            QTimer::singleShot(0, std::move(ended));
            return true;
        }
        bool acceptTask(const BacklogTask& task, std::function<void(const QString&, bool)> answer) override
        {
            accepted.push_back(task.id);
            answer(task.title.contains(u("greeting")) ? u("Done — merged.") : u("The merge did not go through."),
                   task.title.contains(u("greeting")));
            return true;
        }
        std::vector<QUuid> launched;
        std::vector<QUuid> accepted;

    private:
        AppModel*& m_model;
    };
    AppModel* model = nullptr;
    auto owned = std::make_unique<WorkShell>(model);
    WorkShell* shell = owned.get();
    Drive d(u("drive-work"), {}, std::move(owned));
    model = d.model;
    BacklogTask greeting;
    greeting.id = QUuid::createUuid();
    greeting.title = u("Add the greeting");
    d.model->backlog().add(greeting);
    BacklogTask cart;
    cart.id = QUuid::createUuid();
    cart.title = u("Fix the cart");
    d.model->backlog().add(cart);

    EXPECT_EQ(d.send("{\"do\":\"launch\"}\n"
                     "{\"do\":\"launch\",\"task\":\"checkout\"}\n"
                     "{\"do\":\"accept\",\"task\":\"\"}\n",
                     3),
              (QStringList{u("launch: needs task"), u("launch: no task matching “checkout”"), u("accept: needs task")}));
    EXPECT_TRUE(shell->launched.empty());
    EXPECT_TRUE(shell->accepted.empty());

    EXPECT_EQ(d.send("{\"do\":\"launch\",\"task\":\"GREETING\"}\n"),
              QStringList{u("launched “Add the greeting”: executing")});
    EXPECT_EQ(shell->launched, std::vector<QUuid>{greeting.id});
    EXPECT_EQ(d.send("{\"do\":\"accept\",\"task\":\"greeting\"}\n{\"do\":\"accept\",\"task\":\"cart\"}\n", 2),
              (QStringList{u("accepted: Done — merged."), u("not accepted: The merge did not go through.")}));
    EXPECT_EQ(shell->accepted, (std::vector<QUuid>{greeting.id, cart.id}));

    Drive bare(u("drive-work-bare"));
    bare.model->backlog().add(greeting);
    EXPECT_EQ(bare.send("{\"do\":\"launch\",\"task\":\"greeting\"}\n{\"do\":\"accept\",\"task\":\"greeting\"}\n", 2),
              (QStringList{u("launch: nothing launches tasks here"), u("accept: nothing accepts tasks here")}));
    EXPECT_EQ(bare.model->backlog().task(greeting.id)->state, TaskState::Ready);
}

TEST(TestDriveActions, OpenTakesTheFirstProductInStoredOrderAndSayNeedsText)
{
    Drive d(u("drive-open"));
    d.model->products().createProduct(u("Shop front"), {}, QString());
    d.model->products().createProduct(u("Shop"), {}, QString());
    EXPECT_EQ(d.send("{\"do\":\"open\",\"product\":\"shop\"}\n"), QStringList{u("opened Shop front")});
    EXPECT_EQ(d.model->route(), Route::product(d.model->products().products().front().id));
    EXPECT_EQ(d.send("{\"do\":\"open\"}\n{\"do\":\"open\",\"product\":\"Cafe\"}\n", 2),
              (QStringList{u("action needs a \"product\""), u("no product matching “Cafe”")}));
    EXPECT_EQ(d.send("{\"do\":\"say\",\"product\":\"Shop\",\"text\":\"\"}\n"), QStringList{u("say: needs product + text")});
    EXPECT_EQ(d.send("{\"do\":\"theme\",\"theme\":\"system\"}\n{\"do\":\"theme\"}\n", 2),
              (QStringList{u("theme: light"), u("theme: needs light|dark")}));
    EXPECT_EQ(d.model->settings().appearance, AppAppearance::Light);
    EXPECT_EQ(d.send("{\"do\":\"language\",\"language\":\"de\"}\n"), QStringList{u("language: needs system|en|uk|ru")});
    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"automations\"}\n{\"do\":\"route\",\"to\":\"Editor\"}\n", 2),
              (QStringList{u("route: automations "),
                           u("route: needs automations|automation|skills|pipelines|pipeline|run|editor")}));
}

TEST(TestDriveActions, RouteToAPipelineLeavesItsAskForTheEditor)
{
    Drive d(u("drive-pipeline"));
    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"pipeline\",\"name\":\"nightly\",\"ask\":\"run the checks\"}\n"
                     "{\"do\":\"route\",\"to\":\"pipeline\",\"name\":\"weekly\"}\n"
                     "{\"do\":\"route\",\"to\":\"pipeline\",\"name\":\"nightly\",\"ask\":\"only the slow ones\"}\n",
                     3),
              (QStringList{u("route: pipeline nightly"), u("route: pipeline weekly"), u("route: pipeline nightly")}));
    EXPECT_EQ(d.model->pendingPipelineRequests(), (QHash<QString, QString>{{u("nightly"), u("only the slow ones")}}))
        << "a route without an ask asks nothing; a later ask replaces the earlier one";
    EXPECT_EQ(d.model->route(), Route::pipelineRoute(u("nightly")));
}

TEST(TestDriveActions, TapFindsTheTaskFirstAndCarriesOutTheButtonsThatExist)
{
    Drive d(u("drive-tap"));
    const Product shop = d.model->products().createProduct(u("Shop"), {}, QString());
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.productID = shop.id;
    task.title = u("Fix the checkout button");
    d.model->backlog().add(task);

    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"checkout\"}\n"
                     "{\"do\":\"tap\",\"task\":\"cart\",\"action\":\"fly\"}\n"
                     "{\"do\":\"tap\",\"task\":\"CHECKOUT\",\"action\":\"fly\"}\n",
                     3),
              (QStringList{u("tap: needs task + action"), u("tap: no task matching “cart”"),
                           u("tap: unknown action fly")}));

    // A state differing only in case is no state.
    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"checkout\",\"action\":\"restate\",\"state\":\"Review\"}\n"),
              QStringList{u("restate: needs a state")});
    EXPECT_EQ(d.model->backlog().task(task.id)->state, TaskState::Ready);
    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"checkout\",\"action\":\"restate\",\"state\":\"review\"}\n"),
              QStringList{u("restated “Fix the checkout button” as review")});
    EXPECT_EQ(d.model->backlog().task(task.id)->state, TaskState::Review);

    const QUuid focusBefore = d.model->composerFocusRequest();
    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"checkout\",\"action\":\"instruct\"}\n"),
              QStringList{u("tapped instruct on “Fix the checkout button”")});
    EXPECT_EQ(d.model->composerIntent(), ComposerIntent::forTask(ComposerIntent::Kind::Instruct, task.id));
    EXPECT_NE(d.model->composerFocusRequest(), focusBefore);

    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"checkout\",\"action\":\"report\"}\n"),
              QStringList{u("tapped report on “Fix the checkout button”")});
    // No report was ever written for it: the model says so once the lookup ends.
    EXPECT_TRUE(waitFor("the missing report's notice", [&] { return !d.model->toasts().isEmpty(); }));
}

// "details" opens the task's diagnostics sheet through the shell, which owns the sheet's
// state; without a window to show it in, the drive says so.
TEST(TestDriveActions, TapDetailsAsksTheShellToShowTheTasksDiagnostics)
{
    class DetailShell final : public DriveNeighbours {
    public:
        explicit DetailShell(std::vector<QUuid>& shown)
            : m_shown(shown)
        {
        }
        void showInspector(Inspector) override {}
        bool showTaskDetail(const QUuid& taskID) override
        {
            m_shown.push_back(taskID);
            return true;
        }

    private:
        std::vector<QUuid>& m_shown;
    };
    const auto addTask = [](AppModel& model) {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = u("Write the greeting");
        return model.backlog().add(task).id;
    };
    std::vector<QUuid> shown;
    Drive d(u("drive-details"), {}, std::make_unique<DetailShell>(shown));
    const QUuid id = addTask(*d.model);
    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"greeting\",\"action\":\"details\"}\n"),
              QStringList{u("tapped details on “Write the greeting”")});
    EXPECT_EQ(shown, std::vector<QUuid>{id});

    Drive bare(u("drive-details-bare"));
    addTask(*bare.model);
    EXPECT_EQ(bare.send("{\"do\":\"tap\",\"task\":\"greeting\",\"action\":\"details\"}\n"),
              QStringList{u("tap: no window to show the details in")});
}

TEST(TestDriveActions, ChatReportSettingsAndLearning)
{
    Drive d(u("drive-more"));
    const QString report = d.folder + u("/report.html");
    writeFile(report, "<p>done</p>");
    EXPECT_EQ(d.send("{\"do\":\"chat-report\"}\n{\"do\":\"chat-report\",\"path\":\"" + report.toUtf8() + "\"}\n", 2),
              (QStringList{u("chat-report: needs path"), u("chat-report: ") + report}));
    ASSERT_TRUE(d.model->reportViewer());
    EXPECT_EQ(d.model->reportViewer()->title, u("Report"));
    EXPECT_EQ(d.model->reportViewer()->htmlURL, QUrl::fromLocalFile(report));
    const QString gone = d.folder + u("/gone.html");
    EXPECT_EQ(d.send("{\"do\":\"chat-report\",\"path\":\"" + gone.toUtf8() + "\",\"title\":\"T\"}\n"),
              QStringList{u("chat-report: missing ") + gone});
    EXPECT_EQ(d.model->toasts().size(), 1) << "the viewer's own notice for a missing file";

    EXPECT_EQ(d.send("{\"do\":\"settings\"}\n"), QStringList{u("settings: no Settings… item in the app menu")});
    QMainWindow window;
    window.setObjectName(u("main"));
    QMenu* file = window.menuBar()->addMenu(u("File"));
    file->addAction(u("New Chat"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* settings = file->addAction(u("Settings…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    int opened = 0;
    QObject::connect(settings, &QAction::triggered, [&] { ++opened; });
    window.show();
    EXPECT_EQ(d.send("{\"do\":\"settings\"}\n"), QStringList{u("settings: opened")});
    EXPECT_EQ(opened, 1);

    EXPECT_EQ(d.send("{\"do\":\"learning\"}\n{\"do\":\"learning\",\"on\":false,\"profile\":\"terse\"}\n"
                     "{\"do\":\"learning\"}\n",
                     3),
              (QStringList{u("learning: on"), u("learning: off · profile «terse»"), u("learning: on · profile «terse»")}));
    EXPECT_TRUE(d.model->settings().devLearningEnabled);
}

TEST(TestDriveActions, TheSnapshotShowsOpenTasksAndTheLastThreeThingsSaid)
{
    Drive d(u("drive-dump"));
    EXPECT_EQ(d.send("{\"do\":\"snapshot\"}\n"), QStringList{u("(nothing anywhere)")});
    const Product shop = d.model->products().createProduct(u("Shop"), {}, QString());
    const Chat chat = d.model->conversations().currentChat(shop.id);
    const QStringList said{u("one"), u("two\nlines"), u("three"), u("four")};
    for (const QString& text : said) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = shop.id;
        entry.chatID = chat.id;
        entry.kind = text == u("three") ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
        entry.at = d.model->now();
        entry.text = text;
        d.model->conversations().append(entry);
    }
    EXPECT_EQ(d.send("{\"do\":\"snapshot\"}\n"), QStringList{u("(nothing anywhere)")})
        << "chats alone do not make a product worth a line";
    BacklogTask note;
    note.id = QUuid::createUuid();
    note.productID = shop.id;
    note.title = u("Look at the header");
    note.type = TaskType::Idea;
    d.model->backlog().add(note);
    EXPECT_EQ(d.send("{\"do\":\"snapshot\"}\n"),
              QStringList{u("PRODUCT Shop\n  TASK [Ready] NOTE Look at the header\n  … director: two lines\n"
                            "  … foreman: three\n  … director: four")});
}

// The proposal waiting in a product is in its dump, after its tasks, cut to 100 characters;
// a product with nothing but a waiting proposal still has no line.
TEST(TestDriveActions, TheSnapshotShowsTheProposalWaitingForConfirmation)
{
    class Waiting final : public DriveNeighbours {
    public:
        void showInspector(Inspector) override {}
        std::optional<QString> pendingProposalLabel(const QUuid& productID) const override
        {
            return productID == waitsIn ? std::optional<QString>(label) : std::nullopt;
        }
        QUuid waitsIn;
        QString label = QString(u'x').repeated(120);
    };
    auto owned = std::make_unique<Waiting>();
    Waiting* waiting = owned.get();
    Drive d(u("drive-dump-pending"), {}, std::move(owned));
    const Product shop = d.model->products().createProduct(u("Shop"), {}, QString());
    waiting->waitsIn = shop.id;
    EXPECT_EQ(d.send("{\"do\":\"snapshot\"}\n"), QStringList{u("(nothing anywhere)")});
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.productID = shop.id;
    task.title = u("Fix the header");
    d.model->backlog().add(task);
    EXPECT_EQ(d.send("{\"do\":\"snapshot\"}\n"),
              QStringList{u("PRODUCT Shop\n  TASK [Ready] Fix the header\n  PENDING CONFIRMATION: ") + QString(u'x').repeated(100)});
}

TEST(TestDriveShots, PathsOutsideTheInboxFolderAreRefusedAndTheWindowIsDrawn)
{
    Drive d(u("drive-shot"));
    const QString outside = makeTempDir(u("drive-shot-out"));
    const QStringList refused = d.send("{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"" + outside.toUtf8()
                                       + "/a.png\"}\n{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"" + d.folder.toUtf8()
                                       + "/../b.png\"}\n{\"do\":\"shot\",\"path\":\"\"}\n",
                                       3);
    EXPECT_TRUE(refused.at(0).startsWith(u("shot: refused ") + outside)) << refused.at(0).toStdString();
    EXPECT_TRUE(refused.at(1).startsWith(u("shot: refused "))) << refused.at(1).toStdString();
    EXPECT_EQ(refused.at(2), u("shot: needs a path"));
    EXPECT_TRUE(QDir(outside).isEmpty());

    EXPECT_EQ(d.send("{\"do\":\"shot\",\"what\":\"spoken\",\"path\":\"" + d.folder.toUtf8() + "/s.png\"}\n"),
              QStringList{u("shot: no product selected")});

    QMainWindow window;
    window.setObjectName(u("main"));
    window.resize(640, 480);
    window.show();
    const QString path = d.folder + u("/window.png");
    EXPECT_EQ(d.send("{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"" + path.toUtf8() + "\"}\n"),
              QStringList{u("shot: drawn 640x480 → ") + path});
    QImageReader png(path);
    EXPECT_EQ(png.format(), QByteArray("png"));
    EXPECT_EQ(png.size().width(), 640 * int(window.devicePixelRatio()));

    // A sheet over the window is in the picture, not the window alone (nor the sheet alone).
    window.setStyleSheet(u("QMainWindow { background: #ffffff; }"));
    QDialog sheet(&window);
    sheet.setStyleSheet(u("QDialog { background: #ff0000; }"));
    sheet.resize(500, 300);
    sheet.show();
    const QString withSheet = d.folder + u("/sheet.png");
    EXPECT_EQ(d.send("{\"do\":\"shot\",\"what\":\"drawn\",\"path\":\"" + withSheet.toUtf8() + "\"}\n"),
              QStringList{u("shot: drawn 640x480 → ") + withSheet});
    const QImage picture(withSheet);
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = window.devicePixelRatio();
    EXPECT_EQ(picture.pixelColor(QPoint(320, 240) * ratio), QColor(0xff, 0, 0));
    EXPECT_EQ(picture.pixelColor(QPoint(20, 20) * ratio), QColor(0xff, 0xff, 0xff));
}

// The press probe clicks the shown button named so, as a user's click would; a hidden one,
// or one of another name, is not pressed.
TEST(TestDriveProbes, PressClicksTheShownButtonOfThatNameAndLabel)
{
    Drive d(u("drive-press"));
    QMainWindow window;
    window.setObjectName(u("main"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    int blue = 0, red = 0;
    auto option = [&](const QString& label, int& presses) {
        auto* b = new QPushButton(label, central);
        b->setObjectName(u("question.option"));
        b->setAccessibleName(label);
        QObject::connect(b, &QPushButton::clicked, [&presses] { ++presses; });
        return b;
    };
    option(u("Blue"), blue)->move(0, 0);
    option(u("Red"), red)->move(0, 40);
    QPushButton* hidden = option(u("Green"), red);
    int sent = 0;
    auto* card = new QPushButton(u("Trust and send"), central);
    card->setObjectName(u("gate.button"));
    card->move(0, 80);
    QObject::connect(card, &QPushButton::clicked, [&sent] { ++sent; });
    window.show();
    hidden->hide();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"question.option\",\"label\":\"Blue\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"question.option\",\"label\":\"Green\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"other\",\"label\":\"Red\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"press\",\"object\":\"gate.button\",\"label\":\"Trust and send\"}\n",
                     4),
              (QStringList{u("press: question.option “Blue”"), u("press: no shown question.option “Green”"),
                           u("press: no shown other “Red”"), u("press: gate.button “Trust and send”")}));
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(sent, 1) << "a button named by its text";
    EXPECT_EQ(red, 0);
}

// A question about one named widget reads its labels and text views, the widget itself
// included; an unscoped one never reads a text view, so a draft cannot answer it.
TEST(TestDriveProbes, ShowsLooksIntoTheNamedWidgetAndItsTextViews)
{
    Drive d(u("drive-shows"));
    QMainWindow window;
    window.setObjectName(u("main"));
    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    window.setCentralWidget(central);
    auto* changes = new QWidget(central);
    changes->setObjectName(u("diagnostics.changes"));
    auto* inside = new QVBoxLayout(changes);
    auto* summary = new QLabel(u("1 files · +1 −0"), changes);
    summary->setObjectName(u("diagnostics.summary"));
    inside->addWidget(summary);
    auto* diff = new QPlainTextEdit(u("+++ b/work.txt\n+hello"), changes);
    inside->addWidget(diff);
    column->addWidget(changes);
    auto* draft = new QPlainTextEdit(u("a draft about work.txt"), central);
    column->addWidget(draft);
    auto* hidden = new QLabel(u("gone.txt"), central);
    hidden->setObjectName(u("diagnostics.changes"));
    column->addWidget(hidden);
    window.show();
    hidden->hide();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"diagnostics.changes\",\"text\":\"work.txt\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"diagnostics.summary\",\"text\":\"1 files\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"diagnostics.changes\",\"text\":\"gone.txt\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"shows\",\"object\":\"diagnostics.summary\",\"text\":\"hello\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"a draft\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"shows\",\"text\":\"1 files\"}\n",
                     6),
              (QStringList{u("shows “work.txt” in diagnostics.changes: true"), u("shows “1 files” in diagnostics.summary: true"),
                           u("shows “gone.txt” in diagnostics.changes: false"),
                           u("shows “hello” in diagnostics.summary: false"), u("shows “a draft”: false"),
                           u("shows “1 files”: true")}));
}

// Typing reaches a field of a sheet (a window of its own) by its name or its accessible name,
// key by key, so what listens to edits hears them; a hidden field takes nothing.
TEST(TestDriveProbes, TypeFillsTheShownFieldOfAnyWindowAsAKeyboardWould)
{
    Drive d(u("drive-type"));
    QMainWindow window;
    window.setObjectName(u("main"));
    window.setCentralWidget(new QWidget(&window));
    window.show();
    QDialog sheet(&window);
    auto* column = new QVBoxLayout(&sheet);
    auto* address = new QLineEdit(&sheet);
    address->setAccessibleName(u("Repository"));
    auto* folder = new QLineEdit(&sheet);
    folder->setObjectName(u("sheet.folder"));
    auto* hidden = new QLineEdit(&sheet);
    hidden->setObjectName(u("sheet.hidden"));
    for (QLineEdit* edit : {address, folder, hidden})
        column->addWidget(edit);
    QStringList edited;
    QObject::connect(address, &QLineEdit::textEdited, [&edited](const QString& text) { edited.append(text); });
    sheet.show();
    hidden->hide();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"type\",\"field\":\"Repository\",\"text\":\"test/п\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"type\",\"field\":\"sheet.folder\",\"text\":\"a b\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"type\",\"field\":\"sheet.hidden\",\"text\":\"x\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"type\",\"field\":\"sheet.folder\"}\n",
                     4),
              (QStringList{u("type: 6 characters into “Repository”"), u("type: 3 characters into “sheet.folder”"),
                           u("type: no shown field “sheet.hidden”"), u("type: needs field + text")}));
    EXPECT_EQ(address->text(), u("test/п"));
    EXPECT_EQ(edited.size(), 6) << "one edit per key";
    EXPECT_EQ(folder->text(), u("a b"));
    EXPECT_TRUE(hidden->text().isEmpty());
}

// Of many rows alike, each with its menu, the item is chosen in the menu of the row that
// shows the named label; a disabled item, or the menu of a hidden row, is never chosen.
TEST(TestDriveProbes, MenuChoosesTheItemInTheMenuOfTheRowNearTheLabel)
{
    Drive d(u("drive-menu"));
    QMainWindow window;
    window.setObjectName(u("main"));
    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    window.setCentralWidget(central);
    QStringList chosen;
    auto row = [&](const QString& name, bool enabled) {
        auto* shown = new QWidget(central);
        auto* line = new QHBoxLayout(shown);
        line->addWidget(new QLabel(name, shown));
        auto* more = new QPushButton(u("…"), shown);
        line->addWidget(more);
        auto* menu = new QMenu(more);
        menu->setObjectName(u("row.menu"));
        QAction* share = menu->addAction(u("Share…"));
        share->setEnabled(enabled);
        QObject::connect(share, &QAction::triggered, [&chosen, name] { chosen.append(name); });
        column->addWidget(shown);
        return shown;
    };
    row(u("Alpha"), true);
    row(u("Beta"), true);
    row(u("Gamma"), false);
    QWidget* gone = row(u("Delta"), true);
    window.show();
    gone->hide();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"menu\",\"object\":\"row.menu\",\"label\":\"Share…\",\"near\":\"Beta\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"menu\",\"object\":\"row.menu\",\"label\":\"Share…\",\"near\":\"Gamma\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"menu\",\"object\":\"row.menu\",\"label\":\"Share…\",\"near\":\"Delta\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"menu\",\"object\":\"row.menu\",\"label\":\"Open\"}\n",
                     4),
              (QStringList{u("menu: row.menu “Share…”"), u("menu: no shown row.menu with “Share…”"),
                           u("menu: no shown row.menu with “Share…”"), u("menu: no shown row.menu with “Open”")}));
    // Gamma's own item is disabled, and no other row's item stands in for it.
    EXPECT_EQ(chosen, QStringList{u("Beta")});
}

TEST(TestDriveProbes, UnknownProbesAndProbesWithoutTheirScreenSaySo)
{
    Drive d(u("drive-probe"));
    EXPECT_EQ(d.send("{\"do\":\"probe\"}\n{\"do\":\"probe\",\"probe\":3}\n{\"do\":\"probe\",\"probe\":\"thread\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"order\",\"to\":\"up\"}\n{\"do\":\"probe\",\"probe\":\"chat\",\"title\":\"x\"}\n",
                     5),
              (QStringList{u("probe: unknown “”"), u("probe: unknown “”"), u("thread: no thread"),
                           u("order: no window"), u("chat: none titled like that")}));
}

TEST(TestDriveProbes, FramesOpensTheChatScrollsItEveryWayAndReportsEachMode)
{
    Drive d(u("drive-frames"));
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"frames\",\"title\":\"Tiny\"}\n"),
              QStringList{u("frames: no chat titled like that")});

    ConversationStore& store = d.model->conversations();
    const QUuid product = d.model->products().createProduct(u("Shop"), {}, {}).id;
    const QUuid chat = store.createChat(product).id;
    std::vector<ConversationEntry> entries;
    for (int i = 0; i < 20; ++i) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = product;
        e.chatID = chat;
        e.kind = i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
        e.at = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(i * 60);
        e.text = u("Line %1 of a tiny chat").arg(i);
        entries.push_back(e);
    }
    store.appendAll(std::move(entries));
    store.renameChat(chat, u("Tiny chat"));
    QWidget window;
    window.setObjectName(u("main"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(ConversationScreen::make(*d.model, product, nullptr, nullptr, nullptr, nullptr, nullptr, &window));
    window.resize(800, 600);
    window.show();

    const QStringList replies =
        d.send("{\"do\":\"probe\",\"probe\":\"frames\",\"title\":\"tiny\",\"steps\":3}\n", 7);
    ASSERT_EQ(replies.size(), 7) << replies.join(u("\n")).toStdString();
    EXPECT_TRUE(replies.at(0).startsWith(u("frames open: “Tiny chat”, 20 rows in "))) << replies.at(0).toStdString();
    const QString figures = u("median [0-9.]+ ms, 99th [0-9.]+ ms, worst [0-9.]+ ms, [0-9]+ over 16 ms");
    for (int i = 0; i < 5; ++i) {
        const QString mode = QStringList{u("page"), u("trough"), u("bar"), u("drag"), u("wheel")}.at(i);
        const QRegularExpression line(u("^frames ") + mode + u(": 3 steps; step ") + figures + u("; gaps ") + figures
                                      + u(", [0-9]+ over 33 ms; main thread CPU [0-9]+ ms; view moved [0-9]+ pt, "
                                          "[0-9]+ steps without a move(; over 33 ms: [0-9]+ own work, .*)?$"));
        EXPECT_TRUE(line.match(replies.at(i + 1)).hasMatch()) << replies.at(i + 1).toStdString();
    }
    EXPECT_EQ(replies.at(6), u("frames: done"));
    // The drag holds the handle from the end to the top of the groove and lets it go there.
    auto* view = window.findChild<ConversationView*>();
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QStringList dragged =
        d.send("{\"do\":\"probe\",\"probe\":\"frames\",\"title\":\"tiny\",\"steps\":4,\"modes\":[\"drag\"]}\n", 3);
    ASSERT_EQ(dragged.size(), 3) << dragged.join(u("\n")).toStdString();
    EXPECT_TRUE(dragged.at(1).startsWith(u("frames drag: 4 steps; "))) << dragged.at(1).toStdString();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isSliderDown());
    // "modes" names fewer, in its order.
    const QStringList fewer =
        d.send("{\"do\":\"probe\",\"probe\":\"frames\",\"title\":\"tiny\",\"steps\":2,\"modes\":[\"wheel\",\"trough\"]}\n", 4);
    ASSERT_EQ(fewer.size(), 4) << fewer.join(u("\n")).toStdString();
    EXPECT_TRUE(fewer.at(1).startsWith(u("frames wheel: 2 steps; "))) << fewer.at(1).toStdString();
    EXPECT_TRUE(fewer.at(2).startsWith(u("frames trough: 2 steps; "))) << fewer.at(2).toStdString();
    EXPECT_EQ(fewer.at(3), u("frames: done"));
}

// Wheel steps reach the chat as the window system's do (the widget under the pointer first, then
// its parents) and head for the far end, so a run that starts where the drag left the view, at
// the top, scrolls too; the reply says how far the view went.
TEST(TestDriveProbes, FramesWheelStepsScrollTheChatAndSayHowFar)
{
    Drive d(u("drive-frames-wheel"));
    ConversationStore& store = d.model->conversations();
    const QUuid product = d.model->products().createProduct(u("Shop"), {}, {}).id;
    const QUuid chat = store.createChat(product).id;
    std::vector<ConversationEntry> entries;
    for (int i = 0; i < 200; ++i) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = product;
        e.chatID = chat;
        e.kind = i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
        e.at = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(i * 60);
        e.text = u("Line %1 of a long chat, long enough to take a row of its own").arg(i);
        entries.push_back(e);
    }
    store.appendAll(std::move(entries));
    store.renameChat(chat, u("Long chat"));
    QWidget window;
    window.setObjectName(u("main"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(ConversationScreen::make(*d.model, product, nullptr, nullptr, nullptr, nullptr, nullptr, &window));
    window.resize(800, 600);
    window.show();

    const QRegularExpression wheelLine(u("^frames wheel: 5 steps; .*; view moved ([0-9]+) pt, ([0-9]+) steps without a move(; over 33 ms: [0-9]+ own work, .*)?$"));
    struct Case {
        const char* name;
        QByteArray modes;
        int replies;
    };
    const Case cases[] = {
        {"from the end, where the chat opens", "[\"wheel\"]", 3},
        {"from the top, where the drag leaves it", "[\"drag\",\"wheel\"]", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList got = d.send("{\"do\":\"probe\",\"probe\":\"frames\",\"title\":\"long\",\"steps\":5,"
                                       "\"modes\":" + c.modes + "}\n",
                                       c.replies);
        ASSERT_EQ(got.size(), c.replies) << got.join(u("\n")).toStdString();
        auto* view = window.findChild<ConversationView*>();
        ASSERT_NE(view, nullptr);
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Left between the ends, whichever it started from.
        EXPECT_GT(bar->value(), 0);
        EXPECT_LT(bar->value(), bar->maximum());
        const QRegularExpressionMatch m = wheelLine.match(got.at(c.replies - 2));
        EXPECT_TRUE(m.hasMatch()) << got.at(c.replies - 2).toStdString();
        EXPECT_GT(m.captured(1).toInt(), 0);
        EXPECT_EQ(m.captured(2), u("0"));
    }
}

// The gaps probe streams an answer into the chat as an agent's running turn, ends the turn and
// reports the gaps; the answer stays in the chat, finished, with every chunk written.
TEST(TestDriveProbes, GapsStreamsAnAnswerIntoTheChatEndsItsTurnAndReportsTheGaps)
{
    Drive d(u("drive-gaps"));
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"gaps\",\"while\":\"stream\",\"title\":\"Tiny\"}\n"),
              QStringList{u("gaps stream: no chat titled like that")});

    ConversationStore& store = d.model->conversations();
    const QUuid product = d.model->products().createProduct(u("Shop"), {}, {}).id;
    const QUuid chat = store.createChat(product).id;
    store.renameChat(chat, u("Tiny chat"));
    QWidget window;
    window.setObjectName(u("main"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(ConversationScreen::make(*d.model, product, nullptr, nullptr, nullptr, nullptr, nullptr, &window));
    window.resize(800, 600);
    window.show();

    const QStringList replies =
        d.send("{\"do\":\"probe\",\"probe\":\"gaps\",\"while\":\"stream\",\"title\":\"tiny\",\"seconds\":0.3,"
               "\"every\":20}\n");
    ASSERT_EQ(replies.size(), 1);
    const QRegularExpression line(u("^gaps stream: ([0-9]+) chunks; [0-9]+ over 16 ms, [0-9]+ over 33 ms, worst [0-9.]+ ms "
                                    "in [0-9.]+ s \\([0-9.]+ over 16 ms a second\\); main thread CPU [0-9]+ ms; "
                                    "goal (met|missed)(; over 33 ms: [0-9]+ own work, .*)?$"));
    const QRegularExpressionMatch match = line.match(replies.at(0));
    ASSERT_TRUE(match.hasMatch()) << replies.at(0).toStdString();
    const int chunks = match.captured(1).toInt();
    ASSERT_GE(chunks, 1);
    const std::optional<QUuid> last = store.lastEntryIDInChat(chat);
    ASSERT_TRUE(last.has_value());
    const std::optional<ConversationEntry> answer = store.entry(*last);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, ConversationEntry::Kind::Foreman);
    EXPECT_EQ(answer->turnFinished, std::optional<bool>(true));
    EXPECT_TRUE(answer->text.startsWith(u("Chunk 1 of an answer"))) << answer->text.toStdString();
    EXPECT_TRUE(answer->text.contains(u("Chunk %1 ").arg(chunks)) || answer->text.contains(u("point %1:").arg(chunks)))
        << answer->text.toStdString();
    ASSERT_EQ(answer->blocks.size(), 1u);
    EXPECT_EQ(answer->blocks.front().text, answer->text);
}

TEST(TestDriveProbes, FramesSpreadIsTheMedianThe99thPercentileAndTheWorst)
{
    EXPECT_EQ(DriveFrames::spread({}), u("none"));
    EXPECT_EQ(DriveFrames::spread({4.0}), u("median 4.0 ms, 99th 4.0 ms, worst 4.0 ms, 0 over 16 ms"));
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred.push_back(i);
    EXPECT_EQ(DriveFrames::spread(hundred), u("median 50.0 ms, 99th 99.0 ms, worst 100.0 ms, 84 over 16 ms"));
}

// The busy probe makes what it names happen: the runs of the tasks at work end in one
// snapshot, the products grid is asked for, the runs arrive; each then reports the gaps.
TEST(TestDriveProbes, BusyEndsTheRunsAtWorkShowsTheGridAndLetsRunsArrive)
{
    Drive d(u("drive-busy"));
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"busy\",\"while\":\"ending\",\"seconds\":0}\n"
                     "{\"do\":\"probe\",\"probe\":\"busy\",\"while\":\"runs\",\"seconds\":0}\n"
                     "{\"do\":\"probe\",\"probe\":\"busy\"}\n",
                     3),
              (QStringList{u("busy ending: no task at work"), u("busy runs: no automation"),
                           u("busy: while ending, grid or runs")}));

    const QString work = makeTempDir(u("drive-busy-work"));
    std::vector<QUuid> atWork;
    for (int n = 0; n < 4; ++n) {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = u("task %1").arg(n);
        t.createdAt = t.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // One at work without a launch time: no run of its own to end.
        t.state = TaskState::Executing;
        if (n < 3)
            t.dispatchedAt = t.createdAt;
        t.projectPath = work + u("/run%1").arg(n);
        d.model->backlog().add(t);
        if (n < 3)
            atWork.push_back(t.id);
    }
    const QRegularExpression tally(u("; [0-9]+ over 16 ms, [0-9]+ over 33 ms, worst [0-9.]+ ms in [0-9.]+ s "
                                     "\\([0-9.]+ over 16 ms a second\\); goal (met|missed)(; over 33 ms: [0-9]+ own work, .*)?$"));
    const QStringList ending = d.send("{\"do\":\"probe\",\"probe\":\"busy\",\"while\":\"ending\",\"tasks\":2,\"seconds\":0}\n");
    ASSERT_EQ(ending.size(), 1);
    // Nothing ends tasks in this model: the snapshot is what a poll would hand the ending.
    EXPECT_TRUE(ending.at(0).startsWith(u("busy ending: 0 of 2 tasks at work ended in one snapshot; "))) << ending.at(0).toStdString();
    EXPECT_TRUE(tally.match(ending.at(0)).hasMatch()) << ending.at(0).toStdString();
    QStringList done;
    for (const SupervisorInstance& instance : d.model->snapshot().instances) {
        if (instance.doneResult == u("passed") && instance.finishedAt)
            done.append(instance.projectPath);
    }
    // Any two of the three with a run of their own; never the one without.
    EXPECT_EQ(done.size(), 2) << done.join(u(", ")).toStdString();
    EXPECT_EQ(QSet<QString>(done.begin(), done.end()).size(), 2);
    for (const QString& path : done)
        EXPECT_TRUE(path == work + u("/run0") || path == work + u("/run1") || path == work + u("/run2")) << path.toStdString();

    d.model->navigation().navigate(Route::of(Route::Kind::Skills));
    const QStringList grid = d.send("{\"do\":\"probe\",\"probe\":\"busy\",\"while\":\"grid\",\"seconds\":0}\n");
    ASSERT_EQ(grid.size(), 1);
    EXPECT_TRUE(grid.at(0).startsWith(u("busy grid: the products grid shown for 0 s over 4 tasks; "))) << grid.at(0).toStdString();
    EXPECT_EQ(d.model->route(), Route::of(Route::Kind::Products));

    for (int a = 0; a < 2; ++a) {
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.productID = QUuid::createUuid();
        automation.name = u("Automation %1").arg(a);
        automation.createdAt = automation.updatedAt = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(d.model->automations().add(automation));
    }
    const std::size_t before = d.model->automations().runs().size();
    const QStringList runs = d.send("{\"do\":\"probe\",\"probe\":\"busy\",\"while\":\"runs\",\"runs\":7,\"seconds\":0}\n");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.at(0).startsWith(u("busy runs: 7 runs arrived over 2 automations; "))) << runs.at(0).toStdString();
    EXPECT_TRUE(tally.match(runs.at(0)).hasMatch()) << runs.at(0).toStdString();
    EXPECT_EQ(d.model->automations().runs().size(), before + 7);
}

TEST(Heartbeat, ReadsZeroWithoutATickAndTheLongestStallWhenBlocked)
{
    Heartbeat idle;
    idle.start();
    EXPECT_EQ(idle.stop(), 0.0);

    Heartbeat busy;
    busy.start();
    QThread::msleep(300);
    ASSERT_TRUE(waitFor("a tick after the block", [&] { return busy.worst() > 0; }));
    const double worst = busy.stop();
    EXPECT_GE(worst, 0.3);
    waitFor([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(busy.worst(), worst) << "nothing changes after the stop";
}

} // namespace orvane::test

namespace orvane::test {

namespace {

// A product's chat shown as the application shows it, over a model with running chats, the
// drive armed with them.
struct ChatDrive {
    ModelFixture base;
    AppModel* model = nullptr;
    ChatArea::Run run;
    QString inbox;
    TestDrive* drive = nullptr;
    QUuid product;
    QUuid chat;
    QWidget window;

    ChatDrive(const QString& name, const QStringList& answers)
        : base(name)
    {
        model = &base.open();
        run = ChatArea::createRun(*model);
        ConversationStore& store = model->conversations();
        product = model->products().createProduct(u("Shop"), {}, {}).id;
        chat = store.createChat(product).id;
        std::vector<ConversationEntry> entries;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            ConversationEntry e;
            e.id = QUuid::createUuid();
            e.productID = product;
            e.chatID = chat;
            e.kind = i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
            e.at = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(i * 60);
            e.text = answers.at(i);
            entries.push_back(e);
        }
        store.appendAll(std::move(entries));
        model->navigation().navigate(Route::product(product));
        window.setObjectName(u("main"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(ConversationScreen::make(*model, product, run.chats, nullptr, nullptr, nullptr, nullptr, &window));
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(waitFor("the window to be active", [&] { return QApplication::activeWindow() == &window; }));
        inbox = QFileInfo(makeTempDir(name + u("-drive"))).canonicalFilePath() + u("/inbox.jsonl");
        drive = new TestDrive(inbox, model);
        drive->arm(*model, run.chats);
    }
    ~ChatDrive() { delete drive; }

    QStringList send(const QByteArray& lines, qsizetype count = 1)
    {
        const qsizetype had = replies(inbox + u(".reply")).size();
        append(inbox, lines);
        EXPECT_TRUE(waitFor("the replies", [&] { return replies(inbox + u(".reply")).size() >= had + count; }));
        return replies(inbox + u(".reply")).mid(had);
    }
};

QStringList longChat(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(u("Message %1 of a long chat, long enough to take a line of its own in the thread.").arg(i));
    return texts;
}

} // namespace

// The draft probe writes into the composer of the product's open chat and reads the field's
// size back; "clear" replaces the draft instead of adding to it.
TEST(TestDriveInteractions, DraftFillsTheComposerAndReportsItsField)
{
    ChatDrive d(u("drive-draft"), longChat(4));
    const QRegularExpression summary(u("^draft: field [0-9]+ pt tall, width [0-9]+ pt, ([0-9]+) line\\(s\\) of text, "
                                       "scrolls inside: (true|false)$"));
    const QStringList sample = d.send("{\"do\":\"probe\",\"probe\":\"draft\",\"product\":\"sho\"}\n");
    ASSERT_EQ(sample.size(), 1);
    const QRegularExpressionMatch got = summary.match(sample.at(0));
    ASSERT_TRUE(got.hasMatch()) << sample.at(0).toStdString();
    EXPECT_EQ(got.captured(1), u("15"));
    EXPECT_EQ(got.captured(2), u("true")) << "fifteen long lines scroll inside the field";

    const QStringList cleared = d.send("{\"do\":\"probe\",\"probe\":\"draft\",\"text\":\"one line\",\"clear\":true}\n");
    ASSERT_EQ(cleared.size(), 1);
    const QRegularExpressionMatch short_ = summary.match(cleared.at(0));
    ASSERT_TRUE(short_.hasMatch()) << cleared.at(0).toStdString();
    EXPECT_EQ(short_.captured(1), u("1"));
    EXPECT_EQ(ComposerDrafts(*d.model, d.run.chats->state()).composerDraft(ComposerDrafts::draftKey(d.model->conversations(), d.product)),
              u("one line"));
}

// Find types only into the find field; the thread is found by its name, however tall another
// scroll area of the window is.
TEST(TestDriveInteractions, FindTypesIntoTheFindFieldAndTheThreadIsFoundByName)
{
    QStringList texts = longChat(6);
    texts[3] = u("The needle is here.");
    ChatDrive d(u("drive-find"), texts);
    auto* tall = new QScrollArea(&d.window);
    auto* inside = new QWidget;
    inside->setFixedSize(100, 20000);
    tall->setWidget(inside);
    d.window.layout()->addWidget(tall);
    QScrollArea* thread = d.window.findChild<QScrollArea*>(u("thread"));
    ASSERT_NE(thread, nullptr);
    const QStringList threadLine = d.send("{\"do\":\"probe\",\"probe\":\"thread\"}\n");
    ASSERT_EQ(threadLine.size(), 1);
    EXPECT_TRUE(threadLine.at(0).startsWith(u("thread: content %1 pt, ").arg(thread->widget()->height())))
        << threadLine.at(0).toStdString();

    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"find\",\"text\":\"\"}\n"), QStringList{u("find: needs text")});
    const QStringList found = d.send("{\"do\":\"probe\",\"probe\":\"find\",\"text\":\"needle\"}\n");
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.at(0).startsWith(u("find “needle”: content "))) << found.at(0).toStdString();
    EXPECT_TRUE(found.at(0).endsWith(u("; find bar match: true (1/1)"))) << found.at(0).toStdString();
}

TEST(TestDriveInteractions, FindNeverTypesIntoAnotherFieldThatKeepsTheKeyboard)
{
    // With no find bar, and with one on screen while the composer keeps the keyboard: the
    // user's draft is never typed into.
    for (const bool barShown : {false, true}) {
        SCOPED_TRACE(barShown ? "a find bar on screen" : "no find bar");
        Drive d(u("drive-find-nofield"));
        QWidget window;
        window.setObjectName(u("main"));
        auto* layout = new QVBoxLayout(&window);
        auto* draft = new QPlainTextEdit(u("the user's draft"), &window);
        layout->addWidget(draft);
        FindBar* bar = nullptr;
        if (barShown) {
            bar = new FindBar(&window);
            layout->addWidget(bar);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(waitFor("the window to be active", [&] { return QApplication::activeWindow() == &window; }));
        draft->setFocus();
        ASSERT_TRUE(waitFor("the draft to hold the keyboard", [&] { return QApplication::focusWidget() == draft; }));
        if (bar)
            ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"find\",\"text\":\"needle\"}\n"),
                  QStringList{u("find: the find field did not take focus")});
        EXPECT_EQ(draft->toPlainText(), u("the user's draft"));
        if (bar)
            EXPECT_EQ(bar->field()->text(), QString());
    }
}

// "send" reaches only the edit actions, each its own slot; "undo" reads the focused field's history.
TEST(TestDriveInteractions, SendCallsOnlyEditActionsAndUndoReadsTheFocusedHistory)
{
    Drive d(u("drive-send"));
    QWidget window;
    window.setObjectName(u("main"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor("the window to be active", [&] { return QApplication::activeWindow() == &window; }));
    field->setFocus();
    QTest::keyClicks(field, u("abc"));
    QPointer<QLineEdit> alive(field);
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"send\",\"action\":\"selectAll\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"send\",\"action\":\"cut\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"send\",\"action\":\"deleteLater\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"send\",\"action\":\"close\"}\n",
                     4),
              (QStringList{u("send selectAll: handled=true"), u("send cut: handled=true"),
                           u("send deleteLater: handled=false"), u("send close: handled=false")}));
    QApplication::processEvents();
    ASSERT_TRUE(alive) << "no slot outside the edit actions is ever called";
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), u("abc"));

    const QString id = u("0x") + QString::number(quintptr(field), 16);
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"undo\",\"perform\":\"undo\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"undo\",\"perform\":\"redo\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"undo\",\"perform\":\"redo\"}\n",
                     3),
              (QStringList{u("undo: manager=") + id + u(" canUndo=true canRedo=true action= responder=QLineEdit"),
                           u("undo: manager=") + id + u(" canUndo=true canRedo=false action= responder=QLineEdit"),
                           u("undo: manager=") + id + u(" canUndo=true canRedo=false action= responder=QLineEdit")}));
    EXPECT_TRUE(field->text().isEmpty()) << "a redo with nothing to redo changes nothing";
    field->clearFocus();
    window.setFocus();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"undo\"}\n"),
              QStringList{u("undo: manager=none canUndo=false canRedo=false action= responder=") + QString::fromLatin1(window.metaObject()->className())});
}

// Selecting and copying an answer copies its list markers and gives the user's clipboard back.
TEST(TestDriveInteractions, SelectCopyCopiesTheLongestAnswerWithItsMarkersAndRestoresTheClipboard)
{
    ChatDrive d(u("drive-selectcopy"), {u("Question?"), u("Short answer."), u("Another?"),
                                        u("Here is the plan:\n\n- first 🇺🇦 point\n- second point\n\n1. one\n2. two")});
    QApplication::clipboard()->setText(u("the user's own"));
    const QStringList got = d.send("{\"do\":\"probe\",\"probe\":\"selectcopy\"}\n");
    ASSERT_EQ(got.size(), 1);
    const QStringList lines = got.at(0).split(u'\n');
    ASSERT_GE(lines.size(), 3) << got.at(0).toStdString();
    const QRegularExpression head(u("^selectcopy: ([0-9]+) answer text view\\(s\\) on screen; one selection covers ([0-9]+) of ([0-9]+) "
                                    "characters; copied ([0-9]+) characters in ([0-9]+) non-empty lines; bullets: true; numbered: true$"));
    const QRegularExpressionMatch m = head.match(lines.at(0));
    ASSERT_TRUE(m.hasMatch()) << lines.at(0).toStdString();
    EXPECT_EQ(m.captured(2), m.captured(3)) << "the whole answer is selected";
    EXPECT_NE(m.captured(2), m.captured(4)) << "UTF-16 units on one side, characters on the other";
    EXPECT_EQ(lines.at(1), u("----- copied, first 600 characters -----"));
    EXPECT_TRUE(got.at(0).contains(u("• first 🇺🇦 point"))) << got.at(0).toStdString();
    EXPECT_EQ(lines.last(), u("-----"));
    EXPECT_EQ(QApplication::clipboard()->text(), u("the user's own"));

    // An empty clipboard stays empty.
    QApplication::clipboard()->clear();
    ASSERT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"selectcopy\"}\n").size(), 1);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

// The wheel gesture moves the thread, either way, and out-of-range line counts are bounded.
TEST(TestDriveInteractions, WheelScrollsTheThreadBothWays)
{
    Drive d(u("drive-wheel"));
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"wheel\"}\n"), QStringList{u("wheel: no thread")});
    QWidget window;
    window.setObjectName(u("main"));
    auto* layout = new QVBoxLayout(&window);
    auto* thread = new QScrollArea(&window);
    thread->setObjectName(u("thread"));
    auto* column = new QWidget;
    column->setFixedSize(300, 20000);
    thread->setWidget(column);
    layout->addWidget(thread);
    window.resize(400, 500);
    window.show();
    const QRegularExpression offset(u("^wheel: content 20000 pt, viewport [0-9]+ pt, offset ([0-9]+), [0-9]+ pt from the end$"));
    const auto wheel = [&](const QByteArray& lines) {
        const QStringList got = d.send("{\"do\":\"probe\",\"probe\":\"wheel\",\"lines\":" + lines + "}\n");
        EXPECT_EQ(got.size(), 1);
        const QRegularExpressionMatch m = offset.match(got.value(0));
        EXPECT_TRUE(m.hasMatch()) << got.value(0).toStdString();
        return m.captured(1).toInt();
    };
    const int down = wheel("-5");
    EXPECT_GT(down, 0) << "a negative count moves the thread down";
    const int back = wheel("2");
    EXPECT_LT(back, down) << "a positive one moves it back up";
    EXPECT_GT(back, 0);
    // A count far out of range is bounded, not undefined: the thread moves down by pages.
    EXPECT_GT(wheel("-1e300"), down);
}

} // namespace orvane::test

namespace orvane::test {

// Press and enter find an element by what assistive technology reads of it: its name or its
// placeholder, by prefix or exactly, of a role when one is given.
TEST(TestDriveInteractions, PressAndEnterFindElementsByWhatTheySay)
{
    Drive d(u("drive-elements"));
    QWidget window;
    window.setObjectName(u("main"));
    auto* layout = new QVBoxLayout(&window);
    auto* save = new QPushButton(u("Save changes"), &window);
    int saved = 0;
    QObject::connect(save, &QPushButton::clicked, [&saved] { ++saved; });
    layout->addWidget(save);
    auto* search = new QLineEdit(&window);
    search->setPlaceholderText(u("Search products"));
    layout->addWidget(search);
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor("the window to be active", [&] { return QApplication::activeWindow() == &window; }));

    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"press\",\"label\":\"Save\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"press\",\"label\":\"Save\",\"exact\":true}\n"
                     "{\"do\":\"probe\",\"probe\":\"press\",\"label\":\"Save changes\",\"role\":\"AXTextField\"}\n",
                     3),
              (QStringList{u("press: «Save changes» AXButton"), u("press: nothing says «Save»"),
                           u("press: nothing says «Save changes»")}));
    EXPECT_EQ(saved, 1) << "a press and release at the button's centre clicks it once";

    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"enter\",\"label\":\"Search\",\"text\":\"café 🇺🇦\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"enter\",\"label\":\"Save changes\",\"text\":\"x\"}\n"
                     "{\"do\":\"probe\",\"probe\":\"enter\",\"label\":\"Nowhere\"}\n",
                     3),
              (QStringList{u("enter: 6 characters into «Search products»"),
                           u("enter: «Save changes» did not take the keyboard"), u("enter: nothing says «Nowhere»")}));
    EXPECT_EQ(search->text(), u("café 🇺🇦"));
}

// An archived chat opens for reading, as the archive shows it, not as the product's open chat.
TEST(TestDriveInteractions, ChatOpensAnArchivedChatThroughTheArchive)
{
    Drive d(u("drive-archived"));
    ConversationStore& store = d.model->conversations();
    const QUuid product = d.model->products().createProduct(u("Shop"), {}, {}).id;
    const QUuid open = store.createChat(product).id;
    const QUuid old = store.createChat(product).id;
    store.renameChat(old, u("Old plans"));
    store.setOpenChat(open, product);
    store.setArchived(old, true);
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"chat\",\"title\":\"old PLANS\"}\n"),
              QStringList{u("chat: opened “Old plans” — 0 messages")});
    ASSERT_TRUE(store.viewedArchivedChat(product));
    EXPECT_EQ(store.viewedArchivedChat(product)->id, old);
    EXPECT_EQ(d.model->route(), Route::product(product));
    EXPECT_TRUE(TestDrive::armedOn(*d.model)) << "an armed drive is found on its model";
}

} // namespace orvane::test

namespace orvane::test {

// The readiness texts: a row per check with the button it offers, and the twelve-line table
// of what the two sign-in checks offer for every kind of probe failure, Claude Code's first.
TEST(TestDriveActions, ReadinessRowsAndTheStatesTable)
{
    class Checks final : public DriveNeighbours {
    public:
        void showInspector(Inspector) override {}
        bool refreshReadiness(QObject* context, std::function<void(const QList<PreflightCheck>&)> done) override
        {
            ++runs;
            QTimer::singleShot(0, context, [done, this] { done(list); });
            return true;
        }
        int runs = 0;
        QList<PreflightCheck> list;
    };
    auto owned = std::make_unique<Checks>();
    Checks* checks = owned.get();
    PreflightCheck git;
    git.id = u("git");
    git.titleKey = u("Git is installed");
    git.status = PreflightCheck::Status::Missing;
    git.fix = PreflightFix::withItems(PreflightFix::Kind::InstallPackages, {u("git"), u("git-lfs")});
    PreflightCheck screen;
    screen.id = u("screen");
    screen.titleKey = u("Screen recording");
    screen.status = PreflightCheck::Status::Ready;
    screen.settingsURL = u("settings://privacy");
    PreflightCheck bare;
    bare.id = u("bare");
    bare.titleKey = u("Nothing to press");
    bare.status = PreflightCheck::Status::Checking;
    checks->list = {git, screen, bare};
    Drive d(u("drive-readiness"), {}, std::move(owned));

    EXPECT_EQ(d.send("{\"do\":\"readiness\"}\n"),
              QStringList{u("  ROW git [missing] Git is installed → apt install git git-lfs\n"
                            "  ROW screen [ready] Screen recording → open Settings\n"
                            "  ROW bare [checking] Nothing to press → no button")});
    EXPECT_EQ(checks->runs, 1);

    const QStringList table = d.send("{\"do\":\"readiness\",\"states\":true}\n");
    ASSERT_EQ(table.size(), 1);
    const QStringList lines = table.at(0).split(u'\n');
    ASSERT_EQ(lines.size(), 12) << table.at(0).toStdString();
    const QStringList kinds{u("notOnPath"), u("executableMissing"), u("wrongArchitecture"),
                            u("blockedBySystem"), u("notSignedIn"), u("unknown")};
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).startsWith(u("  ") + kinds.at(i / 2) + u(" → "))) << lines.at(i).toStdString();
    EXPECT_EQ(lines.at(8), u("  notSignedIn → ") + ProbeFailures::claudeFailureCheck(ProbeFailure::NotSignedIn, u("…")).titleKey
                               + u(" · sign in: ")
                               + ProbeFailures::claudeFailureCheck(ProbeFailure::NotSignedIn, u("…")).fix->command.join(u' '));
    EXPECT_EQ(checks->runs, 1) << "the table runs no check";

    // A "states" that is not a flag runs the check again.
    EXPECT_EQ(d.send("{\"do\":\"readiness\",\"states\":\"yes\"}\n").size(), 1);
    EXPECT_EQ(checks->runs, 2);
}

} // namespace orvane::test

namespace orvane::test {

// The browser's section shows on a window of its own as the only one on screen; closing it,
// or opening a product, brings back the windows it hid, so the main window is found again.
TEST(TestDriveActions, BrowserSiteAddsTheSiteAndBrowserSettingsGivesTheWindowsBack)
{
    Drive d(u("drive-browser"));
    EXPECT_EQ(d.send("{\"do\":\"browser-site\"}\n{\"do\":\"browser-site\",\"url\":\"not a site\"}\n"
                     "{\"do\":\"browser-site\",\"url\":\"https://www.Example.com/login\",\"withoutMe\":true}\n",
                     3),
              (QStringList{u("browser-site: needs a site's url"), u("browser-site: needs a site's url"),
                           u("browser-site: example.com")}));
    ASSERT_EQ(d.model->browser().sites().size(), 1u);
    EXPECT_TRUE(d.model->browser().sites().front().withoutMe);

    d.model->products().createProduct(u("Shop"), {}, QString());
    QWidget main;
    main.setObjectName(u("main"));
    main.resize(500, 400);
    main.show();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(d.send("{\"do\":\"browser-settings\"}\n"), QStringList{u("browser-settings: shown")});
        EXPECT_FALSE(main.isVisible()) << "the section's window is the only one on screen";
        QWidget* shown = DriveWindows::mainWindow();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), u("browser-settings"));
        EXPECT_NE(shown->findChild<AccountBrowserSection*>(), nullptr);
        // Closed by name, or by the next product opened.
        EXPECT_EQ(d.send(round == 0 ? "{\"do\":\"browser-settings\",\"close\":true}\n" : "{\"do\":\"open\",\"product\":\"shop\"}\n"),
                  QStringList{round == 0 ? u("browser-settings: closed") : u("opened Shop")});
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(DriveWindows::mainWindow(), &main);
    }
    EXPECT_EQ(d.send("{\"do\":\"browser-settings\",\"close\":true}\n"), QStringList{u("browser-settings: none shown")});
}

} // namespace orvane::test

namespace orvane::test {

// The card buttons that hand the task over go to the task operations with the task found.
TEST(TestDriveActions, TapHandsTheCardButtonsToTheTaskOperations)
{
    class Taps final : public DriveNeighbours {
    public:
        void showInspector(Inspector) override {}
        bool tapTask(const BacklogTask& task, const QString& button) override
        {
            if (button == u("explode"))
                return false;
            tapped.append(button + u(" ") + task.title);
            return true;
        }
        QStringList tapped;
    };
    auto owned = std::make_unique<Taps>();
    Taps* taps = owned.get();
    Drive d(u("drive-taps"), {}, std::move(owned));
    const Product shop = d.model->products().createProduct(u("Shop"), {}, QString());
    for (const QString& title : {u("Fix the header"), u("Fix the footer")}) {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.productID = shop.id;
        task.title = title;
        d.model->backlog().add(task);
    }
    EXPECT_EQ(d.send("{\"do\":\"tap\",\"task\":\"FOOTER\",\"action\":\"start\"}\n"
                     "{\"do\":\"tap\",\"task\":\"header\",\"action\":\"drop\"}\n"
                     "{\"do\":\"tap\",\"task\":\"footer\",\"action\":\"explode\"}\n"
                     "{\"do\":\"tap\",\"task\":\"nowhere\",\"action\":\"explode\"}\n",
                     4),
              (QStringList{u("tapped start on “Fix the footer”"), u("tapped drop on “Fix the header”"),
                           u("tap: unknown action explode"), u("tap: no task matching “nowhere”")}));
    EXPECT_EQ(taps->tapped, (QStringList{u("start Fix the footer"), u("drop Fix the header")}));
}

} // namespace orvane::test

namespace orvane::test {

// A click lands on what is under its point; a point far out of range is bounded, not undefined.
TEST(TestDriveInteractions, ClickHitsTheWidgetUnderItsPointAndBoundsItsCoordinates)
{
    Drive d(u("drive-click"));
    QWidget window;
    window.setObjectName(u("main"));
    window.setFixedSize(300, 200);
    auto* button = new QPushButton(u("Go"), &window);
    button->setGeometry(10, 10, 80, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"click\",\"x\":20,\"y\":20}\n"), QStringList{u("click: (20.0, 180.0)")});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"click\",\"x\":1e300,\"y\":-1e300}\n"),
              QStringList{u("click: (32767.0, 32967.0)")});
    EXPECT_EQ(clicks, 1);
}

} // namespace orvane::test

namespace orvane::test {

namespace {

// Hears the same words in every file, after a turn of the event loop.
class HearingRecorder final : public VoiceRecorder {
public:
    explicit HearingRecorder(std::optional<QString> words, QStringList& asked)
        : m_words(std::move(words))
        , m_asked(asked)
    {
    }
    Phase phase() const override { return Phase::Idle; }
    void start(std::function<void(Start)>) override {}
    std::optional<Recording> stop() override { return std::nullopt; }
    void transcribe(const QString& file, const QString& language, int timeoutSeconds,
                    std::function<void(std::optional<QString>)> done) override
    {
        m_asked.append(QFileInfo(file).fileName() + u(" ") + language + u(" ") + QString::number(timeoutSeconds));
        QTimer::singleShot(0, this, [this, done] { done(m_words); });
    }

private:
    std::optional<QString> m_words;
    QStringList& m_asked;
};

} // namespace

TEST(TestDriveProbes, TranscribeTimesTheRecordersTextAndReadsOnlyTheInboxFolder)
{
    class Hearing final : public DriveNeighbours {
    public:
        void showInspector(Inspector) override {}
        std::unique_ptr<VoiceRecorder> makeVoiceRecorder() override
        {
            return std::make_unique<HearingRecorder>(words.takeFirst(), asked);
        }
        QList<std::optional<QString>> words{std::optional<QString>(u("Привіт, 🇺🇦 світе")), std::nullopt};
        QStringList asked;
    };
    auto owned = std::make_unique<Hearing>();
    Hearing* hearing = owned.get();
    Drive d(u("drive-transcribe"), {}, std::move(owned));
    writeFile(d.folder + u("/talk.wav"), "RIFF");
    const QString outside = makeTempDir(u("drive-transcribe-out")) + u("/secret.wav");
    writeFile(outside, "RIFF");
    const QStringList refused = d.send("{\"do\":\"probe\",\"probe\":\"transcribe\"}\n{\"do\":\"probe\",\"probe\":\"transcribe\",\"path\":\""
                                           + outside.toUtf8() + "\"}\n",
                                       2);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused.at(0), u("transcribe: needs a path"));
    EXPECT_TRUE(refused.at(1).startsWith(u("transcribe: "))) << refused.at(1).toStdString();
    EXPECT_TRUE(hearing->asked.isEmpty()) << "nothing outside the inbox's folder is read";

    const QRegularExpression heard(u("^transcribe: [0-9]+ s, longest main-thread stall [0-9]+ ms, 15 characters\n  Привіт, 🇺🇦 світе$"));
    const QStringList first = d.send("{\"do\":\"probe\",\"probe\":\"transcribe\",\"path\":\"" + d.folder.toUtf8() + "/talk.wav\"}\n");
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(heard.match(first.at(0)).hasMatch()) << first.at(0).toStdString();
    const QStringList second = d.send("{\"do\":\"probe\",\"probe\":\"transcribe\",\"path\":\"" + d.folder.toUtf8()
                                      + "/talk.wav\",\"language\":\"en\"}\n");
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second.at(0).endsWith(u(" ms, 0 characters\n  (nothing)"))) << second.at(0).toStdString();
    EXPECT_EQ(hearing->asked, (QStringList{u("talk.wav uk 30"), u("talk.wav en 30")}));
}

} // namespace orvane::test

namespace orvane::test {

// The blank watch samples the answers in view frame by frame: answers shown and drawn count
// no blank frame; a thread faded to nothing counts every frame as see-through.
TEST(TestDriveInteractions, BlankWatchCountsFramesWhoseAnswersCannotBeSeen)
{
    ChatDrive d(u("drive-blank"), longChat(8));
    QScrollArea* thread = d.window.findChild<QScrollArea*>(u("thread"));
    ASSERT_NE(thread, nullptr);
    const QStringList none = d.send("{\"do\":\"probe\",\"probe\":\"blankwatch\",\"seconds\":0}\n");
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.at(0).startsWith(u("blankwatch: 0 frames; no answer in view 0, past the end 0, answer not drawn 0, "
                                        "every answer in view see-through 0; longest blank stretch 0 frames\n  now: content ")))
        << none.at(0).toStdString();

    const QRegularExpression counted(u("^blankwatch: ([0-9]+) frames; no answer in view 0, past the end 0, answer not drawn 0, "
                                       "every answer in view see-through ([0-9]+); longest blank stretch ([0-9]+) frames"));
    const QStringList shown = d.send("{\"do\":\"probe\",\"probe\":\"blankwatch\",\"seconds\":0.3}\n");
    ASSERT_EQ(shown.size(), 1);
    QRegularExpressionMatch m = counted.match(shown.at(0));
    ASSERT_TRUE(m.hasMatch()) << shown.at(0).toStdString();
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_EQ(m.captured(2), u("0"));
    EXPECT_FALSE(shown.at(0).contains(u("\n  first: ")));

    for (MarkdownProse* prose : thread->widget()->findChildren<MarkdownProse*>()) {
        auto* fade = new QGraphicsOpacityEffect(prose);
        fade->setOpacity(0);
        prose->setGraphicsEffect(fade);
    }
    const QStringList faded = d.send("{\"do\":\"probe\",\"probe\":\"blankwatch\",\"seconds\":0.2}\n");
    ASSERT_EQ(faded.size(), 1);
    m = counted.match(faded.at(0));
    ASSERT_TRUE(m.hasMatch()) << faded.at(0).toStdString();
    EXPECT_EQ(m.captured(2), m.captured(1)) << "every frame see-through";
    EXPECT_EQ(m.captured(3), m.captured(1));
    EXPECT_TRUE(faded.at(0).contains(u("\n  first: 0.00 s: content "))) << faded.at(0).toStdString();
}

} // namespace orvane::test

namespace orvane::test {

// Explain asks about the last finished answer of the product's open chat, at the depth named,
// and only while an explanation can be asked for (learning on).
TEST(TestDriveActions, ExplainAsksAboutTheLastFinishedAnswerOfTheOpenChat)
{
    ChatDrive d(u("drive-explain"), {u("What changed?")});
    ConversationStore& store = d.model->conversations();
    store.setOpenChat(d.chat, d.product);
    QList<QUuid> answers;
    for (const bool finished : {true, true, false}) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = d.product;
        e.chatID = d.chat;
        e.kind = ConversationEntry::Kind::Foreman;
        e.at = d.model->now();
        e.text = u("The header now stays put while the page scrolls, and the footer keeps its links.");
        e.turnFinished = finished;
        store.append(e);
        answers.append(e.id);
    }
    EXPECT_EQ(d.send("{\"do\":\"explain\",\"product\":\"Shop\"}\n"), QStringList{u("explain: nothing finished to explain in Shop")})
        << "nothing can be asked for while learning is off";
    EXPECT_EQ(d.send("{\"do\":\"learning\"}\n"), QStringList{u("learning: on")});
    // The last answer is still being written: the one before it is explained.
    EXPECT_EQ(d.send("{\"do\":\"explain\",\"product\":\"Shop\",\"depth\":\"steps\"}\n"),
              QStringList{u("explain: asked for stepByStep on ") + answers.at(1).toString(QUuid::WithoutBraces).toUpper()});
    d.model->products().createProduct(u("Cafe"), {}, {});
    EXPECT_EQ(d.send("{\"do\":\"explain\",\"product\":\"Cafe\"}\n"), QStringList{u("explain: no chat open in Cafe")});
}

} // namespace orvane::test

namespace orvane::test {

namespace {

// Notes where the mouse went while its button was held.
class MouseTrail final : public QWidget {
public:
    using QWidget::QWidget;
    QList<QPoint> moves;
    int presses = 0, releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent* event) override { moves.append(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

} // namespace

// A drag presses at its start, moves in sixteen steps, the last on its end, and releases there.
TEST(TestDriveInteractions, DragMovesInSixteenStepsFromItsStartToItsEnd)
{
    Drive d(u("drive-drag"));
    MouseTrail window;
    window.setObjectName(u("main"));
    window.setFixedSize(300, 200);
    window.show();
    EXPECT_EQ(d.send("{\"do\":\"probe\",\"probe\":\"drag\",\"x\":10,\"y\":20,\"toX\":170,\"toY\":20}\n"),
              QStringList{u("drag: (10.0, 180.0) → (170.0, 180.0)")});
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.releases, 1);
    ASSERT_EQ(window.moves.size(), 16);
    EXPECT_EQ(window.moves.first(), QPoint(20, 20));
    EXPECT_EQ(window.moves.last(), QPoint(170, 20));
}

} // namespace orvane::test

namespace orvane::test {

namespace {

// What the drive asks of the automations and of the editor over the window, recorded; the
// merge answers at once with what it is told.
class AutomationShell final : public DriveNeighbours {
public:
    void showInspector(Inspector) override {}
    bool runAutomationNow(const QUuid& automationID) override
    {
        started.append(automationID);
        return true;
    }
    bool openRunChat(const AutomationRun& run) override
    {
        opened.append(run.id);
        return true;
    }
    bool mergeRunCopy(const AutomationRun& run, std::function<void(std::optional<QString>)> answer) override
    {
        merged.append(run.id);
        answer(mergeProblem);
        return true;
    }
    std::optional<AutomationEditorRequest> automationEditor() const override { return editor; }
    bool setAutomationEditor(std::optional<AutomationEditorRequest> request) override
    {
        editor = request;
        shown.append(request);
        return true;
    }

    QList<QUuid> started;
    QList<QUuid> opened;
    QList<QUuid> merged;
    std::optional<QString> mergeProblem;
    std::optional<AutomationEditorRequest> editor;
    QList<std::optional<AutomationEditorRequest>> shown;
};

Automation driveAutomation(AppModel& model, const QString& name)
{
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.name = name;
    automation.brief = u("Tidy up.");
    automation.enabled = true;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    EXPECT_TRUE(model.automations().add(automation));
    return automation;
}

// A finished run begun `age` seconds ago, with a chat of its own when asked.
AutomationRun driveRun(AppModel& model, const Automation& automation, int age, bool withChat)
{
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = u("manual:") + run.id.toString(QUuid::WithoutBraces);
    run.createdAt = model.now().addSecs(-age);
    run.entryID = QUuid::createUuid();
    run.state = AutomationRun::State::Finished;
    if (withChat) {
        Chat chat;
        chat.id = QUuid::createUuid();
        chat.productID = automation.productID;
        chat.automationRunID = run.id;
        model.conversations().addChat(chat);
        run.chatID = chat.id;
    }
    return run;
}

} // namespace

// The run targets find the automation by its exact name and then the run they need, newest
// first; each failure says what was missing, and the success goes to the automations.
TEST(TestDriveActions, RouteToARunsChatRunNowAndMergeFindTheirRunFirst)
{
    auto made = std::make_unique<AutomationShell>();
    AutomationShell* shell = made.get();
    Drive d(u("drive-route-runs"), {}, std::move(made));
    AppModel& model = *d.model;
    const Automation nightly = driveAutomation(model, u("Nightly"));
    driveAutomation(model, u("Empty"));

    // Newest first: a run whose chat is gone, a run without one, then the one to open.
    AutomationRun gone = driveRun(model, nightly, 10, false);
    gone.chatID = QUuid::createUuid();
    ASSERT_TRUE(model.automations().addRunOnce(gone));
    ASSERT_TRUE(model.automations().addRunOnce(driveRun(model, nightly, 20, false)));
    const AutomationRun withChat = driveRun(model, nightly, 30, true);
    ASSERT_TRUE(model.automations().addRunOnce(withChat));
    // Changes already merged, then changes that wait.
    AutomationRun merged = driveRun(model, nightly, 40, false);
    merged.result = AutomationRun::Result::Changes;
    merged.handoff = AutomationRun::Handoff::Merged;
    ASSERT_TRUE(model.automations().addRunOnce(merged));
    AutomationRun waiting = driveRun(model, nightly, 50, false);
    waiting.result = AutomationRun::Result::Changes;
    waiting.handoff = AutomationRun::Handoff::Waiting;
    ASSERT_TRUE(model.automations().addRunOnce(waiting));

    const struct {
        QByteArray line;
        QString reply;
    } refusals[] = {
        {"{\"to\":\"run\",\"name\":\"nightly\"}", u("route: no run with a chat for nightly")},
        {"{\"to\":\"run\",\"name\":\"Empty\"}", u("route: no run with a chat for Empty")},
        {"{\"to\":\"run\",\"name\":7}", u("route: no run with a chat for ")},
        {"{\"to\":\"run-now\",\"name\":\"Nope\"}", u("route: no automation named Nope")},
        {"{\"to\":\"run-now\"}", u("route: no automation named ")},
        {"{\"to\":\"merge\",\"name\":\"Empty\"}", u("route: nothing waiting to merge for Empty")},
        {"{\"to\":\"merge\",\"name\":\"Nope\"}", u("route: nothing waiting to merge for Nope")},
    };
    for (const auto& c : refusals) {
        QByteArray line = c.line;
        line.insert(1, "\"do\":\"route\",");
        EXPECT_EQ(d.send(line + "\n"), QStringList{c.reply}) << c.line.toStdString();
    }
    EXPECT_TRUE(shell->started.isEmpty() && shell->opened.isEmpty() && shell->merged.isEmpty());

    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"run\",\"name\":\"Nightly\"}\n"), QStringList{u("route: run Nightly")});
    EXPECT_EQ(shell->opened, QList<QUuid>{withChat.id});
    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"run-now\",\"name\":\"Nightly\"}\n"),
              QStringList{u("route: run-now Nightly")});
    EXPECT_EQ(shell->started, QList<QUuid>{nightly.id});

    // The merge's outcome follows the route's reply, even when it is known at once.
    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"merge\",\"name\":\"Nightly\"}\n", 2),
              (QStringList{u("route: merge Nightly"), u("merge: ok")}));
    shell->mergeProblem = u("This run has no copy to merge.");
    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"merge\",\"name\":\"Nightly\"}\n", 2),
              (QStringList{u("route: merge Nightly"), u("merge: This run has no copy to merge.")}));
    EXPECT_EQ(shell->merged, (QList<QUuid>{waiting.id, waiting.id}));

    // Without automations behind the drive nothing claims to have started or merged.
    Drive bare(u("drive-route-runs-bare"));
    const Automation alone = driveAutomation(*bare.model, u("Nightly"));
    ASSERT_TRUE(bare.model->automations().addRunOnce(driveRun(*bare.model, alone, 10, true)));
    EXPECT_EQ(bare.send("{\"do\":\"route\",\"to\":\"run-now\",\"name\":\"Nightly\"}\n"
                        "{\"do\":\"route\",\"to\":\"run\",\"name\":\"Nightly\"}\n",
                        2),
              (QStringList{u("route: no automations run here"), u("route: no automations run here")}));
}

// The editor opens for a new automation of the first product in display order, from a
// template of the catalogue; an open editor closes and opens again with the new request.
TEST(TestDriveActions, RouteToTheEditorOpensItForTheFirstProductAndReopensAnOpenOne)
{
    auto made = std::make_unique<AutomationShell>();
    AutomationShell* shell = made.get();
    Drive d(u("drive-route-editor"), {}, std::move(made));
    AppModel& model = *d.model;
    model.products().createProduct(u("Shop"), {}, {});
    const QUuid pinned = model.products().createProduct(u("Cafe"), {}, {}).id;
    model.products().togglePinned(pinned);

    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"editor\",\"template\":\"no-such\",\"close\":true}\n"),
              QStringList{u("route: no template no-such")});
    EXPECT_TRUE(shell->shown.isEmpty()) << "an unknown template changes nothing, even when asked to close";

    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"editor\"}\n"), QStringList{u("route: editor ")});
    const AutomationEditorRequest blank = AutomationEditorRequest::newAutomation(pinned);
    EXPECT_EQ(shell->editor, blank);

    const QString templateID = AutomationTemplate::catalog().back().id;
    const AutomationEditorRequest fromTemplate = AutomationEditorRequest::newAutomation(pinned, templateID);
    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"editor\",\"name\":\"again\",\"template\":\"" + templateID.toUtf8()
                     + "\"}\n"),
              QStringList{u("route: editor again")});
    EXPECT_TRUE(waitFor("the editor opened again", [&] { return shell->editor == fromTemplate; }));
    EXPECT_EQ(shell->shown, (QList<std::optional<AutomationEditorRequest>>{blank, std::nullopt, fromTemplate}));

    EXPECT_EQ(d.send("{\"do\":\"route\",\"to\":\"editor\",\"close\":true}\n"), QStringList{u("route: editor ")});
    EXPECT_EQ(shell->editor, std::nullopt);

    Drive bare(u("drive-route-editor-bare"));
    EXPECT_EQ(bare.send("{\"do\":\"route\",\"to\":\"editor\"}\n"),
              QStringList{u("route: no window to show the editor in")});
}

// The run probe reads the shown chat's binding, the engine's events for it and the reloaded
// run: no chat, a chat without a session, and a run that failed with its frozen document.
TEST(TestDriveProbes, RunSummarisesThePipelineRunOfTheShownChat)
{
    Drive d(u("drive-run-probe"));
    AppModel& model = *d.model;
    ConversationStore& store = model.conversations();
    const QByteArray probe = "{\"do\":\"probe\",\"probe\":\"run\"}\n";
    EXPECT_EQ(d.send(probe), QStringList{u("run: no chat open")});

    const QUuid product = model.products().createProduct(u("Shop"), {}, {}).id;
    const QUuid chat = store.createChat(product).id;
    store.setOpenChat(chat, product);
    model.navigation().navigate(Route::product(product));
    EXPECT_EQ(d.send(probe),
              QStringList{u("run: chat ") + chat.toString(QUuid::WithoutBraces).toUpper() + u(" has no session")});

    const auto said = [&](const QString& text) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = chat;
        entry.kind = ConversationEntry::Kind::User;
        entry.at = model.now();
        entry.text = text;
        store.append(entry);
        return entry.id.toString(QUuid::WithoutBraces).toUpper();
    };
    const QString first = said(u("fix the build"));
    said(u("and the tests"));
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(u("drive-run-probe-work"));
    binding.activeRunID = u("run-1");
    binding.startedAt = model.now();
    store.setSession(binding, chat);
    const QString head = u("run: path=") + binding.projectPath;
    EXPECT_EQ(d.send(probe), QStringList{head + u(" events=0 users=2 latest=- document=- overall=-")})
        << "no run folder yet";

    const QString run = d.base.engineState + u("/runs/run-1");
    writeFile(run + u("/frozen/pipeline/pipeline.json"), R"({"id":"kept","nodes":[],"edges":[]})");
    const QByteArray message = first.toUtf8();
    writeFile(run + u("/run-events.jsonl"),
              "{\"stage\":\"pipeline\",\"state\":\"running\",\"pipeline\":\"kept\",\"snapshot\":\"" + run.toUtf8()
                  + "/frozen\",\"message_id\":\"" + message + "\"}\n"
                  "{\"stage\":\"pipeline\",\"state\":\"running\",\"message_id\":\"SOMEONE-ELSE\"}\n"
                  "{\"stage\":\"pipeline\",\"state\":\"failed\",\"note\":\"out of time\",\"message_id\":\"" + message
                  + "\"}\n");
    EXPECT_EQ(d.send(probe), QStringList{head + u(" events=3 users=2 latest=") + first
                                         + u(" document=kept overall=failed(Optional(\"out of time\"))")});
}

TEST(TestDriveProbes, TheRunsOverallStateIsWrittenAsItsCaseWithItsValues)
{
    const struct {
        RunOverall overall;
        const char* text;
    } cases[] = {
        {RunOverall::NotStarted{}, "notStarted"},
        {RunOverall::Preparing{}, "preparing"},
        {RunOverall::Working{}, "working"},
        {RunOverall::Checking{}, "checking"},
        {RunOverall::Returned{2, 3}, "returned(round: 2, max: 3)"},
        {RunOverall::WaitingForYou{u("look")}, "waitingForYou(Optional(\"look\"))"},
        {RunOverall::WaitingForYou{}, "waitingForYou(nil)"},
        {RunOverall::WaitingForCodex{}, "waitingForCodex"},
        {RunOverall::WaitingForLimit{}, "waitingForLimit"},
        {RunOverall::Finished{u("passed")}, "finished(\"passed\")"},
        {RunOverall::Failed{u("")}, "failed(Optional(\"\"))"},
        {RunOverall::Failed{}, "failed(nil)"},
        {RunOverall::Cancelled{}, "cancelled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveRunSummary::overallText(c.overall), QString::fromUtf8(c.text));
}

} // namespace orvane::test
