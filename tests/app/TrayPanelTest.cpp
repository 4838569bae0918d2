/*
 * Tests the tray panel from its rules up to its clicks. Glances, one for each product, are
 * filtered, ordered and cut by TrayGlances, and the panel turns them into rows between a title and
 * two buttons. The panel tests fill a real model through PanelFixture, rebuild the panel and read
 * back its visible texts from top to bottom, or click its buttons and count the calls that reach
 * the fixture. The last tests cover the panel's position, its width and the translated texts.
 */
#include "AppTestSupport.h"

#include "app/InterfaceLanguage.h"
#include "app/ShellState.h"
#include "app/TrayGlances.h"
#include "app/TrayPanel.h"
#include "app/wiring/ShellWiring.h"
#include "core/Navigation.h"
#include "platform/PowerKeeper.h"
#include "model/common/UiText.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/work/BacklogTask.h"
#include "engine/files/InstanceNames.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "platform/MenuBarExtra.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using app::TrayGlances;
using test::kNow;
using test::u;

namespace {

// Each glance gets a fresh random id, so glances sharing a name are still different products. The
// report count matters for ReportReady alone in these tests.
TrayGlances::Glance trayGlance(const char* name, WorkState state, qint64 reports = 0)
{
    return {QUuid::createUuid(), u(name), u(name).left(1), state, reports, std::nullopt};
}

// Keeps the list's order, so comparing the names checks the order and the cut together.
QStringList glanceNames(const std::vector<TrayGlances::Glance>& list)
{
    QStringList out;
    for (const auto& g : list)
        out.append(g.name);
    return out;
}

TEST(TrayGlances, NeedsYouOrderAndLimit)
{
    // Seven of these nine need the user; the running and the done one do not. The input is
    // deliberately out of order, with a ready report first.
    const std::vector<TrayGlances::Glance> all = {
        trayGlance("r1", WorkState::ReportReady, 1), trayGlance("f1", WorkState::Failed),  trayGlance("run", WorkState::Running),
        trayGlance("a1", WorkState::NeedsAnswer),    trayGlance("p1", WorkState::Partial), trayGlance("a2", WorkState::NeedsAnswer),
        trayGlance("f2", WorkState::Failed),         trayGlance("done", WorkState::Done),  trayGlance("r2", WorkState::ReportReady),
    };
    // States rank as answer, partial, failed, report, and glances of equal state keep their input
    // order. The list stops at five, so of the seven candidates a1, a2, p1, f1 and f2 stay and
    // both reports, r1 and r2, drop out.
    EXPECT_EQ(glanceNames(TrayGlances::needsYou(all)), (QStringList{u("a1"), u("a2"), u("p1"), u("f1"), u("f2")}));
    EXPECT_EQ(glanceNames(TrayGlances::needsYou({})), QStringList());
}

TEST(TrayGlances, WorkingNowKeepsProductOrderAndFour)
{
    const std::vector<TrayGlances::Glance> all = {
        trayGlance("w1", WorkState::Running), trayGlance("p1", WorkState::Paused), trayGlance("x", WorkState::NeedsAnswer),
        trayGlance("w2", WorkState::Running), trayGlance("w3", WorkState::Running), trayGlance("p2", WorkState::Paused),
    };
    // Running and paused products both count as working and are not ranked against each other.
    // Five qualify here, and the limit of four drops the last, p2.
    EXPECT_EQ(glanceNames(TrayGlances::workingNow(all)), (QStringList{u("w1"), u("p1"), u("w2"), u("w3")}));
}

TEST(TrayGlances, TextsAndCounts)
{
    // A part with a zero count is left out together with its separator, and two zeros give a
    // sentence of their own.
    EXPECT_EQ(TrayGlances::countsLine(0, 0), u("Nothing in flight"));
    EXPECT_EQ(TrayGlances::countsLine(2, 1), u("2 running · 1 waiting"));
    EXPECT_EQ(TrayGlances::countsLine(0, 2), u("2 waiting"));
    EXPECT_EQ(TrayGlances::title(0), u("Orvane is idle"));
    EXPECT_EQ(TrayGlances::title(1), u("Orvane is working"));
    // Three reports are counted in the text, while one and zero share the wording without a
    // number.
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::ReportReady, 3)), u("3 ready to read"));
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::ReportReady, 1)), u("Report ready"));
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::ReportReady, 0)), u("Report ready"));
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::Failed)), u("Stopped"));
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::Partial)), u("Partly done"));
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::NeedsAnswer)), u("Needs your answer"));
}

// The panel's shell counts the ways it was asked for.
struct PanelFixture : app::TrayPanelNeighbours {
    // Members are built in this order and destroyed in reverse. The model reference points into
    // the fixture, and the panel takes the model and the shell, so the panel has to come after all
    // of them.
    test::AppModelFixture fixture{QStringLiteral("tray")};
    AppModel& model = *fixture.model;
    app::ShellState shell;
    int shown = 0;
    int quits = 0;
    // The fixture passes itself as the panel's neighbours, which is how a click in the panel ends
    // up in the two counters above.
    app::TrayPanel panel{model, shell, *this};

    void showMainWindow() override { ++shown; }
    void quit() override { ++quits; }

    // A product over a project folder, with tasks in the given states.
    QUuid product(const char* name, std::vector<TaskState> states)
    {
        const QString folder = test::makeTempDir(u(name));
        const Project project = model.projects().addProject(folder);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = u(name);
        // This link is what joins tasks to the product: the tasks below carry the project's id and
        // no product id.
        resource.projectID = project.id;
        const QUuid id = model.products().createProduct(u(name), {resource}, {}).id;
        for (TaskState state : states) {
            BacklogTask task;
            task.id = QUuid::createUuid();
            task.title = u("task");
            task.projectID = project.id;
            task.state = state;
            // All tasks share one time, so no test here can depend on which task is the newest.
            task.createdAt = task.updatedAt = kNow;
            model.backlog().add(task);
        }
        return id;
    }

    // The texts a user sees, top to bottom.
    QStringList texts()
    {
        // Rebuilding picks up what the test changed in the model since the last call. Activating
        // the layout and running pending events settles the geometry; without that the positions
        // read below could be stale and the order wrong. Some tests call this for these effects
        // and ignore the result.
        panel.show();
        panel.rebuild();
        panel.layout()->activate();
        QCoreApplication::processEvents();
        QStringList out;
        QList<QWidget*> widgets = panel.findChildren<QWidget*>();
        std::vector<std::pair<int, QString>> found;
        for (QWidget* w : widgets) {
            // Hidden children are skipped, since the result stands for what a user sees.
            if (!w->isVisibleTo(&panel))
                continue;
            // A widget's own y is relative to its parent, so nested labels are mapped to the panel
            // before they are compared.
            const int y = w->mapTo(&panel, QPoint(0, 0)).y();
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
                found.emplace_back(y, label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
                found.emplace_back(y, button->text());
        }
        // Comparing by y alone with a stable sort keeps widgets at the same height in the order in
        // which they were found. Comparing whole pairs would order them by their text instead.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [y, text] : found)
            out.append(text);
        return out;
    }
};

TEST(TrayPanel, EmptyModel)
{
    PanelFixture p;
    EXPECT_EQ(p.texts(), (QStringList{u("Orvane is idle"), u("Nothing in flight"), u("Nothing needs you right now."),
                                      u("Open Orvane"), u("Quit")}));
}

// A chat's session idle at its prompt after an answer is alive but runs nothing.
TEST(TrayPanel, ASessionIdleAtItsPromptIsNotRunning)
{
    PanelFixture p;
    SupervisorInstance idle;
    idle.slug = u("chat");
    idle.projectPath = u("/work/chat");
    // A live watchdog alone does not count as running. With the worker "idle" the panel says
    // nothing is in flight, and the same instance turned "busy" below counts as one.
    idle.watchdogAlive = true;
    idle.workerStatus = u("idle");
    SupervisorSnapshot snapshot;
    snapshot.instances.push_back(idle);
    p.model.setSnapshot(snapshot);
    EXPECT_EQ(p.texts().mid(0, 2), (QStringList{u("Orvane is idle"), u("Nothing in flight")}));
    snapshot.instances.front().workerStatus = u("busy");
    p.model.setSnapshot(snapshot);
    EXPECT_EQ(p.texts().mid(1, 1), QStringList{u("1 running")});
}

TEST(TrayPanel, ShowsProductsNeedingTheUserAndThePowerNotice)
{
    PanelFixture p;
    // The name holds an ampersand and a tag on purpose: both must appear as typed, which the loop
    // over the labels' text format backs up.
    p.product("Lantern & <b>Co</b>", {TaskState::Review, TaskState::Review, TaskState::Review});
    // Harbor is created second but is expected first, because a failed product ranks above one
    // with reports to read. Quiet, whose one task is merged, gets no row.
    p.product("Harbor", {TaskState::Failed});
    p.product("Quiet", {TaskState::Merged});
    // The notice depends on two things: the hold on the power decides whether there is one, and
    // the battery state decides its wording.
    p.model.power().hold(PowerKeeper::Awake::Yes);
    p.shell.setRunningOnBattery(true);
    EXPECT_EQ(p.texts(),
              (QStringList{u("Orvane is idle"), u("Nothing in flight"),
                           uiText("On battery. Plug the Mac in and keep the lid open, or the work stops when it sleeps."),
                           u("Needs you"), u("Harbor"), u("Stopped"), u("Lantern & <b>Co</b>"), u("3 ready to read"),
                           u("Open Orvane"), u("Quit")}));
    for (QLabel* label : p.panel.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    p.shell.setRunningOnBattery(false);
    EXPECT_TRUE(p.texts().contains(uiText("The Mac stays awake while this runs. Closing the lid still puts it to sleep.")));
    p.model.power().hold(PowerKeeper::Awake::No);
    // Both wordings contain "lid", so an empty filter result shows that neither is left once the
    // hold ends.
    EXPECT_EQ(p.texts().filter(u("lid")), QStringList());
}

// The glances are the products' status: an automation run waiting for the user puts a
// product with nothing else going on among those needing the user, and a question of its
// live instance does the same over merely planned work.
TEST(TrayGlances, AutomationRunsAndTheLiveInstancesQuestionCount)
{
    PanelFixture p;
    const QUuid mill = p.product("Mill", {});
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = mill;
    // This id matches no project of the model, so the product id alone ties the automation to
    // Mill.
    automation.projectID = QUuid::createUuid();
    automation.createdAt = automation.updatedAt = kNow;
    p.model.automations().add(automation);
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = u("o1");
    run.createdAt = kNow;
    run.state = AutomationRun::State::Finished;
    run.result = AutomationRun::Result::NeedsYou;
    // Without the stored run Mill would have nothing to report, so the test stops here if the
    // store refuses it.
    ASSERT_TRUE(p.model.automations().addRunOnce(run));

    const QUuid dock = p.product("Dock", {TaskState::Ready});
    const Project folder = *p.model.projects().project(*p.model.products().product(dock)->resources.front().projectID);
    SupervisorInstance instance;
    // The slug is derived from the same folder path that the instance carries, so the snapshot's
    // instance belongs to Dock's project.
    instance.slug = InstanceNames::instanceName(folder.path);
    instance.projectPath = folder.path;
    instance.watchdogAlive = true;
    instance.workerStatus = u("busy");
    instance.startedAt = kNow.addSecs(-600);
    PendingUserQuestion question;
    question.questions.push_back({u("Which one?"), std::nullopt, {}, false, std::nullopt});
    instance.pendingQuestion = question;
    SupervisorSnapshot snapshot;
    snapshot.instances.push_back(instance);
    p.model.setSnapshot(snapshot);

    const app::ShellStatusNeighbours status(p.model);
    const std::vector<TrayGlances::Glance> all = TrayGlances::glances(p.model, &status);
    ASSERT_EQ(all.size(), 2u);
    // The two products get to the same state by different ways: Mill through a finished run whose
    // result is NeedsYou, Dock through a busy instance with an open question. For Dock the
    // question wins over both the running worker and the Ready task.
    for (const TrayGlances::Glance& glance : all)
        EXPECT_EQ(glance.state, WorkState::NeedsAnswer) << glance.name.toStdString();
    const auto dockGlance = std::find_if(all.begin(), all.end(), [&](const auto& g) { return g.productID == dock; });
    ASSERT_NE(dockGlance, all.end());
    // The start time comes from the live instance, ten minutes before kNow, and not from the task,
    // which was created at kNow.
    EXPECT_EQ(dockGlance->startedAt, kNow.addSecs(-600));
    EXPECT_EQ(glanceNames(TrayGlances::needsYou(all)).size(), 2);
}

TEST(TrayPanel, RowOpensTheProductAndButtonsReachTheHooks)
{
    PanelFixture p;
    const QUuid harbor = p.product("Harbor", {TaskState::Failed});
    // Called for its effects: it shows the panel and lays it out, so that the row exists and has a
    // place to click.
    p.texts();
    QAbstractButton* row = nullptr;
    for (QAbstractButton* b : p.panel.findChildren<QAbstractButton*>(u("glance")))
        if (b->isVisible())
            row = b;
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(p.shown, 1);
    EXPECT_EQ(p.model.route(), Route::product(harbor));

    p.texts();
    QAbstractButton* open = nullptr;
    QAbstractButton* quit = nullptr;
    for (QAbstractButton* b : p.panel.findChildren<QAbstractButton*>())
        if (b->isVisible())
            (b->objectName() == u("openMain") ? open : b->objectName() == u("quit") ? quit : row) = b;
    ASSERT_NE(open, nullptr);
    ASSERT_NE(quit, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    // The counter runs on from the row's click above, which is why the button brings it to 2.
    EXPECT_EQ(p.shown, 2);
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(p.quits, 1);
}

TEST(TrayPanel, PanelSitsByTheIconOrThePointerOnScreen)
{
    using platform::MenuBarExtra;
    // With the icon at the top, its area covers x 700 to 723, so its whole-number centre is 711,
    // and half the panel's 300 taken off gives 561. The area's last line is 23, and 4 more gives y
    // 27. With the icon at the bottom, 876 less the panel's height of 200 and the same 4 gives
    // 672.
    const QRect screen(0, 0, 1400, 900);
    // For the pointer at (1390, 10) the y is 10 + 4 = 14. A panel 300 wide starting at 1390 would
    // leave the screen, so x is pulled back to 1099, which is the screen's last column, 1399, less
    // the width.
    const QSize size(300, 200);
    // Tray at the top: below the icon, centred on it.
    EXPECT_EQ(MenuBarExtra::panelPosition(size, QRect(700, 0, 24, 24), {}, screen), QPoint(561, 27));
    // Tray at the bottom: above it.
    EXPECT_EQ(MenuBarExtra::panelPosition(size, QRect(700, 876, 24, 24), {}, screen), QPoint(561, 672));
    // No icon area: at the pointer, kept on screen.
    EXPECT_EQ(MenuBarExtra::panelPosition(size, QRect(), QPoint(1390, 10), screen), QPoint(1099, 14));
}


// Every row fits the panel's width; ORVANE_SHOT_DIR keeps a picture of the panel for a look.
TEST(TrayPanel, EverythingFitsTheWidth)
{
    PanelFixture p;
    p.product("A product with a rather long name that must be cut", {TaskState::NeedsClarification});
    p.product("Harbor & Co", {TaskState::Review});
    p.product("Beacon", {TaskState::Failed});
    // The hold adds the power notice, a long sentence that has to fit the width like the rows do.
    p.model.power().hold(PowerKeeper::Awake::Yes);
    p.texts();
    EXPECT_EQ(p.panel.width(), app::TrayPanel::kWidth);
    for (QWidget* w : p.panel.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        // The area is in the panel's coordinates, so a deeply nested widget is measured against
        // the same right margin as a row.
        const QRect area(w->mapTo(&p.panel, QPoint(0, 0)), w->size());
        EXPECT_LE(area.right(), app::TrayPanel::kWidth - app::TrayPanel::kInset) << w->metaObject()->className();
    }
    if (const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR"); !dir.isEmpty())
        p.panel.grab().save(dir + u("/tray.png"));
}
} // namespace

namespace {

// The texts built from tables and counts, which the table check of the area cannot see.
TEST(ShellTexts, TablesHoldEveryKeyAndPluralForms)
{
    // These are the source texts used as lookup keys. The helper returns those without a
    // translation, so an empty list means that both languages have them all.
    const QStringList keys = {u("Can edit"), u("Ask before editing"), u("Merges locally"), u("Opens a pull request"),
                              u("Prototype — merges locally"), u("Research — no merge"), u("Needs you"), u("Working now")};
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/app_shell_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;

    // The active language is shared by the whole process, as countsLine takes no language. The
    // test goes back to English at its end, because other tests compare English texts, and it uses
    // EXPECT throughout so that a failed check does not skip that step.
    app::InterfaceLanguage::activate(AppLanguage::Uk);
    EXPECT_EQ(TrayGlances::countsLine(2, 5), u("2 виконуються · 5 чекають"));
    EXPECT_EQ(TrayGlances::countsLine(0, 1), u("1 чекає"));
    // Eleven ends in 1 but takes the plural for many, not the singular. The Russian three below
    // takes the form for few.
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::ReportReady, 11)), u("11 готових до читання"));
    app::InterfaceLanguage::activate(AppLanguage::Ru);
    EXPECT_EQ(TrayGlances::needsDetail(trayGlance("a", WorkState::ReportReady, 3)), u("3 готовы к чтению"));
    app::InterfaceLanguage::activate(AppLanguage::En);
    EXPECT_EQ(TrayGlances::countsLine(0, 1), u("1 waiting"));
}

} // namespace
