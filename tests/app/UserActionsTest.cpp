// Each user action done by its different callers (the sidebar, the palette, the menu command
// and the test drive) ends in the same state: none of them skips a step the others take.
#include "AppTestSupport.h"

#include "app/AppCommands.h"
#include "app/ShellState.h"
#include "app/TrayPanel.h"
#include "app/UpdateController.h"
#include "app/palette/PaletteMoves.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/ProductRow.h"
#include "app/sidebar/RowMarks.h"
#include "app/sidebar/SidebarView.h"
#include "chat/find/ArchivedChat.h"
#include "chat/ChatState.h"
#include "chat/controls/ModelComposerServices.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/views/conversation/ModelEntryOperations.h"
#include "core/ComposerIntent.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "testdrive/TestDrive.h"

#include <QDir>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;

namespace {

// One object stands in for the neighbours of both the menu commands and the tray panel. Its empty
// methods keep the actions' effects inside the model, which is where the tests look.
struct NoNeighbours final : app::AppCommandsNeighbours, app::TrayPanelNeighbours {
    void refresh() override {}
    void openSettings() override {}
    void quit() override {}
    void closeWindow() override {}
    void showAbout() override {}
    void showMainWindow() override {}
};

// A product with a folder, two chats (the first open) and an archived one, shown on its
// screen, the composer instructing a task, with the sidebar, the menu commands and an armed
// test drive around the model.
struct Scene {
    // The order matters: the model reference points into the fixture, the update controller needs
    // noWork, and the commands need the model, the shell, the controller and the neighbours. The
    // sidebar and the drive are made in the constructor body, once the model has its product and
    // chats.
    test::AppModelFixture fixture;
    AppModel& model = *fixture.model;
    app::ShellState shell;
    test::NoWorkInFlight noWork;
    app::UpdateController updates{noWork};
    NoNeighbours neighbours;
    app::AppCommands commands{model, shell, &updates, neighbours};
    std::unique_ptr<app::SidebarView> view;
    TestDrive* drive = nullptr;
    QString folder;
    QUuid product;
    QUuid alpha;
    QUuid beta;
    QUuid gamma;
    QUuid task;
    // The composer's focus request before the action. A later value that differs means that the
    // action asked for the keyboard.
    QUuid focusBefore;

    // The folder is stored in canonical form, with symbolic links resolved, so report paths built
    // from it can be compared with what the application shows.
    explicit Scene(const QString& name)
        : fixture(name)
        , folder(QDir(test::makeTempDir(name + QStringLiteral("-project"))).canonicalPath())
    {
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.projectID = model.projects().addProject(folder).id;
        product = model.products().createProduct(QStringLiteral("Shop"), {resource}, {}).id;
        alpha = chat(QStringLiteral("Alpha"));
        beta = chat(QStringLiteral("Beta"));
        gamma = chat(QStringLiteral("Gamma"));
        // Gamma is archived before Alpha is made the open chat, so each scene starts from the same
        // state: Alpha open, Beta ordinary and Gamma archived.
        model.conversations().setArchived(gamma, true);
        model.conversations().setOpenChat(alpha, product);
        model.navigation().navigate(Route::product(product));
        // The composer starts on something other than a new task, since otherwise an action that
        // forgets to reset it would go unnoticed. The task id is random because the intent alone
        // matters.
        model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Instruct, QUuid::createUuid()));
        // Read after all the setup, so that requests made while the scene was being built do not
        // count as the action's.
        focusBefore = model.composerFocusRequest();

        // Collapsed groups are remembered in the settings. The key is removed before the sidebar
        // is built, so a state left by an earlier run cannot hide the rows that the tests click.
        AppSettingsStore::userDefaults()->remove(app::SidebarView::kCollapsedKey);
        view = std::make_unique<app::SidebarView>(model, shell, &updates);
        // The clicks go to real widgets, so the sidebar needs a size and has to be shown.
        view->resize(280, 800);
        view->show();
        drive = new TestDrive(test::makeTempDir(name + QStringLiteral("-drive")) + QStringLiteral("/inbox.jsonl"), &model);
        // The drive is armed on the same model as the sidebar and the commands. Its inbox path
        // lies in a fresh folder, and the tests hand it their lines directly through driveLine.
        drive->arm(model);
    }

    QUuid chat(const QString& title)
    {
        const QUuid id = model.conversations().createChat(product).id;
        model.conversations().renameChat(id, title);
        return id;
    }
    // A chat of a failed run of an automation of the product, titled "Nightly".
    QUuid runChat()
    {
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.productID = product;
        // The automation belongs to the product by its product id; the project id matches nothing
        // in the model.
        automation.projectID = QUuid::createUuid();
        automation.createdAt = test::kNow;
        automation.updatedAt = test::kNow;
        model.automations().add(automation);
        AutomationRun run;
        run.id = QUuid::createUuid();
        run.automationID = automation.id;
        run.occurrence = QStringLiteral("o1");
        run.createdAt = test::kNow;
        run.state = AutomationRun::State::Finished;
        run.result = AutomationRun::Result::Failed;
        // EXPECT is used because ASSERT returns without a value, which a function returning an id
        // does not allow.
        EXPECT_TRUE(model.automations().addRunOnce(run));
        const QUuid id = chat(QStringLiteral("Nightly"));
        // This ties the chat to the run. It is what sets the chat apart from the product's
        // ordinary ones, so lists taken with IncludeAutomation::No leave it out.
        model.conversations().attachWorkCopy(id, run.id, QUuid::createUuid(), std::nullopt);
        return id;
    }
    // The group must exist: the pointer is followed without a check. The scene's constructor makes
    // the product before the sidebar, so it does for this product.
    app::ProductGroupView& group() { return *view->group(product); }
    void clickRow(const QUuid& chatID)
    {
        kit::RowButton* row = group().chatRow(chatID);
        // A missing row ends this helper and marks the test as failed, but the calling test goes
        // on to its own checks.
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
    }
    void paletteRow(const QUuid& chatID)
    {
        // Stands for choosing a row in the palette: the result is filled in by hand with what
        // identifies the chat and goes straight to PaletteMoves, without the palette's window or
        // its search.
        app::SearchResult result;
        result.kind = app::SearchResult::Kind::Chat;
        result.productID = product;
        result.chatID = chatID;
        app::PaletteMoves::open(model, result);
    }
    void driveLine(const QByteArray& line) { drive->perform(line); }
};

// What a chat's opening leaves behind.
struct Seen {
    // The open and the shown chat are kept apart because they can differ: an archived chat is
    // shown for reading while the product's open chat stays what it was.
    bool onProduct = false;
    std::optional<QUuid> open;
    std::optional<QUuid> shown;
    bool readOnly = false;
    bool newTask = false;
    bool focusAsked = false;
};

Seen seen(Scene& s)
{
    ConversationStore& store = s.model.conversations();
    // The values fill Seen by position, so they must follow the order of its members. Several are
    // plain bools, and swapping two of them would still compile.
    return {s.model.route() == Route::product(s.product), store.openChatIDOfProduct(s.product),
            store.shownChatID(s.product), ArchivedChat::isReadOnly(store, s.product),
            s.model.composerIntent() == ComposerIntent::newTask(), s.model.composerFocusRequest() != s.focusBefore};
}

void expectSeen(const Seen& got, const Seen& wanted)
{
    // Separate EXPECT checks report every field that differs in one run, not just the first.
    EXPECT_EQ(got.onProduct, wanted.onProduct);
    EXPECT_EQ(got.open, wanted.open);
    EXPECT_EQ(got.shown, wanted.shown);
    EXPECT_EQ(got.readOnly, wanted.readOnly);
    EXPECT_EQ(got.newTask, wanted.newTask) << "the composer starts a new task";
    EXPECT_EQ(got.focusAsked, wanted.focusAsked) << "the composer is asked for the keyboard";
}

// One way for a user to do the action, with a name for the failure message. The tests run each
// caller on a scene of its own and hold all of them to the same expected result.
struct Caller {
    const char* name;
    std::function<void(Scene&)> act;
};

// The drive's chat probe used to set the open chat alone: the composer kept instructing the
// old chat's task and was never asked for the keyboard.
TEST(UserActions, OpeningAChatEndsTheSameFromTheSidebarThePaletteAndTheDrive)
{
    const Caller callers[] = {
        {"sidebar row", [](Scene& s) { s.clickRow(s.beta); }},
        {"palette row", [](Scene& s) { s.paletteRow(s.beta); }},
        {"test drive", [](Scene& s) { s.driveLine(R"({"do":"probe","probe":"chat","title":"Beta"})"); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        // A fresh scene for each caller, so what one leaves in the model cannot help or hurt the
        // next.
        Scene s(QStringLiteral("open-chat"));
        caller.act(s);
        // Read by position: on the product's screen, Beta both open and shown, writable, the
        // composer on a new task and asked for the keyboard.
        expectSeen(seen(s), {true, s.beta, s.beta, false, true, true});
    }
}

// The drive made an archived chat the open one, writable; the sidebar and the palette showed it
// for reading but left the composer instructing the chat before.
TEST(UserActions, OpeningAnArchivedChatEndsTheSameFromTheSidebarThePaletteAndTheDrive)
{
    const Caller callers[] = {
        {"sidebar archived row",
         [](Scene& s) {
             // The archived row sits in a section of its own, which has to be opened by its header
             // before the row can be clicked.
             QTest::mouseClick(s.group().archiveHeader(), Qt::LeftButton);
             s.clickRow(s.gamma);
         }},
        {"palette row", [](Scene& s) { s.paletteRow(s.gamma); }},
        {"test drive", [](Scene& s) { s.driveLine(R"({"do":"probe","probe":"chat","title":"Gamma"})"); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        Scene s(QStringLiteral("open-archived"));
        caller.act(s);
        // Alpha stays the open chat while Gamma is shown read-only. The composer is still reset
        // and still asked for the keyboard, as it is for an ordinary chat.
        expectSeen(seen(s), {true, s.alpha, s.gamma, true, true, true});
        // Looking at an archived chat must not bring it back from the archive.
        EXPECT_TRUE(s.model.conversations().chat(s.gamma)->archived);
    }
}

// The menu's New Chat once opened the chat without the composer's reset the product row's
// button does.
TEST(UserActions, NewChatEndsTheSameFromTheProductRowAndTheMenu)
{
    const Caller callers[] = {
        {"product row button", [](Scene& s) { s.group().productRowState()->newChatButton()->click(); }},
        {"menu command", [](Scene& s) { ASSERT_TRUE(s.commands.trigger(app::AppCommand::NewChat)); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        Scene s(QStringLiteral("new-chat"));
        // Taken before the action, so that the new chat can be told from the three that the scene
        // already has.
        const auto before = s.model.conversations().chatsOfProduct(s.product, ConversationStore::IncludeAutomation::No);
        caller.act(s);
        const auto after = s.model.conversations().chatsOfProduct(s.product, ConversationStore::IncludeAutomation::No);
        ASSERT_EQ(after.size(), before.size() + 1);
        const std::optional<QUuid> open = s.model.conversations().openChatIDOfProduct(s.product);
        ASSERT_TRUE(open.has_value());
        // Together with the count this shows that the open chat is the one just made and not one
        // of the earlier chats.
        EXPECT_FALSE(before.contains(*s.model.conversations().chat(*open)));
        EXPECT_EQ(s.model.conversations().chat(*open)->title, QStringLiteral("New chat"));
        expectSeen(seen(s), {true, open, open, false, true, true});
    }
}

// The drive showed any path that existed, a folder too; the palette opens regular files only.
TEST(UserActions, OpeningAReportEndsTheSameFromThePaletteAndTheDrive)
{
    struct Case {
        const char* name;
        QString file;
        bool shown;
    };
    // The folder's name ends in .html as well, so the name cannot give it away: whoever opens the
    // path has to look at what is really there.
    const Case cases[] = {{"a page", QStringLiteral("/report.html"), true}, {"a folder", QStringLiteral("/pages.html"), false}};
    const std::function<void(Scene&, const QString&)> callers[] = {
        [](Scene& s, const QString& path) {
            app::SearchResult result;
            result.kind = app::SearchResult::Kind::Report;
            result.productID = s.product;
            result.chatID = s.beta;
            result.title = QStringLiteral("Beta");
            result.reportPath = path;
            app::PaletteMoves::open(s.model, result);
        },
        [](Scene& s, const QString& path) {
            s.driveLine(QByteArray(R"({"do":"chat-report","title":"Beta","path":")") + path.toUtf8() + "\"}");
        },
    };
    for (const Case& c : cases) {
        // The index names the caller in the trace, so the palette has to stay first in the array
        // and the drive second.
        for (int caller = 0; caller < 2; ++caller) {
            SCOPED_TRACE(std::string(c.name) + (caller == 0 ? " by the palette" : " by the drive"));
            Scene s(QStringLiteral("open-report"));
            // Both the file and the folder exist in every round; the case only chooses which path
            // is opened. The refusal is therefore about the kind of entry and not about a missing
            // path.
            test::writeFile(s.folder + QStringLiteral("/report.html"), "<p>done</p>");
            ASSERT_TRUE(QDir().mkpath(s.folder + QStringLiteral("/pages.html")));
            const QString path = s.folder + c.file;
            callers[caller](s, path);
            if (c.shown) {
                ASSERT_TRUE(s.model.reportViewer().has_value());
                EXPECT_EQ(*s.model.reportViewer(), (ReportViewer{std::nullopt, std::nullopt, QStringLiteral("Beta"),
                                                                 QUrl::fromLocalFile(path), false}));
                EXPECT_TRUE(s.model.toasts().isEmpty());
            } else {
                EXPECT_FALSE(s.model.reportViewer().has_value());
                // Exactly one notice: the refusal must be told to the user, and told once. A
                // folder gets the same words as a file that is not there.
                ASSERT_EQ(s.model.toasts().size(), 1);
                EXPECT_EQ(s.model.toasts().front().text, QStringLiteral("The report file is missing."));
            }
        }
    }
}

// The conversation's report card asked the application for nothing; the palette and the drive
// prepared the task's report.
TEST(UserActions, OpeningATasksReportEndsTheSameFromTheConversationsCardAndTheDrive)
{
    const Caller callers[] = {
        {"report card",
         [](Scene& s) {
             // What a click on the card asks of the application (the card's own test shows
             // the click asks it).
             ChatState state;
             // These objects live inside the lambda and refer to each other. The wait at its end
             // also keeps them alive until the notice has come.
             ModelComposerNeighbours none;
             ModelComposerServices composer(s.model, state, {}, none);
             ModelEntryOperations operations(s.model, state, nullptr, composer);
             operations.prepareTaskReport(*s.model.backlog().task(s.task));
             // The notice does not have to be there when the call returns, so both callers wait
             // for it before the shared checks run.
             ASSERT_TRUE(test::waitFor("the missing report's notice", [&] { return !s.model.toasts().isEmpty(); }));
         }},
        {"test drive",
         [](Scene& s) {
             // The drive is given part of a title: "checkout" finds the task "Fix the checkout".
             s.driveLine(R"({"do":"tap","task":"checkout","action":"report"})");
             ASSERT_TRUE(test::waitFor("the missing report's notice", [&] { return !s.model.toasts().isEmpty(); }));
         }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        Scene s(QStringLiteral("task-report"));
        BacklogTask task;
        // The id is also stored in the scene, because the card's caller looks the task up by it.
        // The task must be in the backlog before either caller acts.
        task.id = s.task = QUuid::createUuid();
        task.productID = s.product;
        task.title = QStringLiteral("Fix the checkout");
        s.model.backlog().add(task);

        caller.act(s);
        ASSERT_EQ(s.model.toasts().size(), 1);
        EXPECT_EQ(s.model.toasts().front().text, QStringLiteral("No report for this task yet"));
        EXPECT_FALSE(s.model.reportViewer().has_value());
    }
}

// A run's chat opened from its row kept the composer on what the chat before was doing.
TEST(UserActions, OpeningARunsChatEndsTheSameFromItsRowAndTheDrive)
{
    const Caller callers[] = {
        {"run row",
         [](Scene& s) {
             // The scene has a single run, the one made by runChat, so the first is the right one.
             app::RowMarks::openRunChat(s.model, s.model.automations().runs().front());
             EXPECT_TRUE(s.model.automations().runs().front().seen);
         }},
        {"test drive", [](Scene& s) { s.driveLine(R"({"do":"probe","probe":"chat","title":"Nightly"})"); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        Scene s(QStringLiteral("open-run-chat"));
        const QUuid nightly = s.runChat();
        // Puts Alpha back as the open chat after the run's chat was made, so that ending on
        // Nightly is the action's own work.
        s.model.conversations().setOpenChat(s.alpha, s.product);

        caller.act(s);
        // Unlike an archived chat, a run's chat becomes the product's open chat and is writable.
        expectSeen(seen(s), {true, nightly, nightly, false, true, true});
    }
}

// The tray's row showed the product with an automation run's chat still open in it; the
// sidebar and the drive give way to the product's first ordinary chat.
TEST(UserActions, OpeningAProductEndsTheSameFromTheSidebarTheTrayAndTheDrive)
{
    const Caller callers[] = {
        {"sidebar product row",
         [](Scene& s) { QTest::mouseClick(s.group().productRowState()->button(), Qt::LeftButton); }},
        {"tray row",
         [](Scene& s) {
             app::TrayPanel tray(s.model, s.shell, s.neighbours);
             app::TrayGlances::Glance glance;
             // The product's id is all that the test fills in, so the row has to work from the id
             // and not from the name or state in the glance.
             glance.productID = s.product;
             tray.openGlance(glance);
         }},
        {"test drive", [](Scene& s) { s.driveLine(R"({"do":"open","product":"Shop"})"); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        Scene s(QStringLiteral("open-product"));
        const QUuid nightly = s.runChat();
        // The start is wrong in both respects, with a run's chat open in the product and another
        // screen in view, so each caller has to change the route and the open chat.
        s.model.conversations().setOpenChat(nightly, s.product);
        s.model.navigation().navigate(Route::of(Route::Kind::Skills));
        // Worked out before the action and without the run's chats. The list is not empty, because
        // the scene makes ordinary chats for the product.
        const QUuid first =
            s.model.conversations().chatsOfProduct(s.product, ConversationStore::IncludeAutomation::No).first().id;

        caller.act(s);
        EXPECT_EQ(s.model.route(), Route::product(s.product));
        EXPECT_EQ(s.model.conversations().openChatIDOfProduct(s.product), first);
    }
}

// The conversation's "Open report" did nothing in the application; the palette showed the
// chat's report, checked to lie in the product's folders.
TEST(UserActions, OpeningAChatsReportEndsTheSameFromTheOutcomeButtonAndThePalette)
{
    struct Case {
        const char* name;
        bool inside;
    };
    // The report file exists in both cases and only its place differs, so the second case shows
    // that a report outside the product's folders is refused.
    const Case cases[] = {{"in the product's folder", true}, {"elsewhere", false}};
    const std::function<void(Scene&, const QString&)> callers[] = {
        [](Scene& s, const QString& path) {
            ChatState state;
            // Unlike the task's report, nothing is waited for here: the viewer or the notice is
            // checked as soon as the call returns.
            ConversationOperations::ofModel(s.model, state, std::make_unique<ConversationOperationNeighbours>())
                ->openChatReport(s.beta, path, QStringLiteral("Beta"));
        },
        [](Scene& s, const QString& path) {
            app::SearchResult result;
            result.kind = app::SearchResult::Kind::Report;
            result.productID = s.product;
            result.chatID = s.beta;
            result.title = QStringLiteral("Beta");
            result.reportPath = path;
            app::PaletteMoves::open(s.model, result);
        },
    };
    for (const Case& c : cases) {
        for (int caller = 0; caller < 2; ++caller) {
            SCOPED_TRACE(std::string(c.name) + (caller == 0 ? " by the outcome button" : " by the palette"));
            Scene s(QStringLiteral("chat-report"));
            const QString folder = c.inside ? s.folder : test::makeTempDir(QStringLiteral("chat-report-elsewhere"));
            // The canonical path lets the viewer's address be compared exactly, and keeps a
            // symbolic link in the temporary folder's path from deciding whether the file counts
            // as inside.
            const QString path = QDir(folder).canonicalPath() + QStringLiteral("/report.html");
            test::writeFile(path, "<p>done</p>");
            callers[caller](s, path);
            if (c.inside) {
                ASSERT_TRUE(s.model.reportViewer().has_value());
                EXPECT_EQ(*s.model.reportViewer(), (ReportViewer{std::nullopt, std::nullopt, QStringLiteral("Beta"),
                                                                 QUrl::fromLocalFile(path), false}));
            } else {
                EXPECT_FALSE(s.model.reportViewer().has_value());
                ASSERT_EQ(s.model.toasts().size(), 1);
                // A file that exists but lies elsewhere gets the same notice as a missing one,
                // whichever caller asked.
                EXPECT_EQ(s.model.toasts().front().text, QStringLiteral("The report file is missing."));
            }
        }
    }
}

} // namespace
