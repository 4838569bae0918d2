// A task's card in a chat's report entry and a finished task's final actions, as a phone meets
// them over the real model, the real task wiring, a real git repository and the real merge:
// each button acts only while the task is as the phone was shown it.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/TaskWiring.h"
#include "app/wiring/WorkWiring.h"
#include "app/wiring/phone/PhoneChats.h"

#include "PhoneWorkApp.h"

#include "../../dispatch/review/ReviewTestSupport.h"
#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "dispatch/review/ReviewRecords.h"
#include "model/work/Evidence.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkActionIDs.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Follows a task from its card in a chat to being dropped or merged by a phone. PhoneTaskApp adds
// the tasks to the shared rig, stores each task together with a report entry that names it, and
// reads the card back out of the chat's record. Buttons are pressed either by id through the link
// or by calling a handler kept from an earlier projection, which is how a phone with an outdated
// screen is played. The merge test needs its branch, evidence and report files in place before the
// card is read.
QString phoneTaskKey(const QUuid& id)
{
    return PhoneWorkApp::key(id);
}

// The phone wiring's rig with the tasks handed to the phones.
struct PhoneTaskApp : PhoneWorkApp {
    explicit PhoneTaskApp(const QString& name)
        : PhoneWorkApp(name, Opens::NewChat)
    {
        // Runs after the base constructor, when work and wiring both exist. The link gets a
        // pointer to the tasks, so the wiring has to go before the work, as the base's destructor
        // does.
        app::phone::handTasksToPhones(wiring->link(), &work->tasks());
    }

    // Files the task under the rig's chat, whatever chat it named, and appends the report entry
    // that will carry its card. The caller must have set task.id, because the entry is tied to the
    // task by it.
    BacklogTask add(BacklogTask task)
    {
        task.chatID = chat;
        const BacklogTask added = model.backlog().add(task);
        ConversationEntry report;
        report.id = QUuid::createUuid();
        report.productID = product;
        report.chatID = chat;
        report.kind = ConversationEntry::Kind::Report;
        report.at = kNow;
        report.text = task.title;
        report.taskID = task.id;
        model.conversations().append(report);
        return added;
    }
    // The card of the chat's report entry of `taskID`, as the phone's open chat shows it now.
    std::optional<QJsonObject> card(const QUuid& taskID)
    {
        // chatRecord returns the chat's JSON and fills this projection with the handlers and
        // reports behind its buttons, so the ids of both are checked on every read.
        LinkProjection into;
        const std::optional<QJsonObject> record = app::phone::chatRecord(model, chats, &work->tasks(), chat, into);
        for (auto it = into.actions.keyBegin(); it != into.actions.keyEnd(); ++it)
            EXPECT_TRUE(LinkActionIDs::formOf(*it)) << it->toStdString();
        for (auto it = into.reports.keyBegin(); it != into.reports.keyEnd(); ++it)
            EXPECT_TRUE(LinkActionIDs::formOf(*it)) << it->toStdString();
        if (!record)
            return std::nullopt;
        // An entry without a card yields an empty object here, whose empty id matches no task, so
        // such entries are passed over.
        for (const QJsonValue& entry : record->value(u("entries")).toArray()) {
            const QJsonObject card = entry.toObject().value(u("card")).toObject();
            if (card.value(u("id")).toString() == phoneTaskKey(taskID))
                return card;
        }
        return std::nullopt;
    }
};

// Plays one button twice: first from a screen that is out of date, then while the task is as
// shown.
TEST(PhoneTaskCardsWiring, AReportEntryCarriesItsTasksCardWhoseButtonsActOnlyWhileTheStateHolds)
{
    PhoneTaskApp app(u("phone-task-cards"));
    BacklogTask planned;
    planned.id = QUuid::createUuid();
    planned.title = u("Tidy the footer");
    planned.state = TaskState::Ready;
    planned.createdAt = kNow;
    planned = app.add(planned);
    ASSERT_TRUE(app.call(u("chat.open"), {{u("chatID"), phoneTaskKey(app.chat)}}).has_value());

    const std::optional<QJsonObject> card = app.card(planned.id);
    ASSERT_TRUE(card) << "the report entry carries its task's card";
    EXPECT_EQ(card->value(u("title")).toString(), u("Tidy the footer"));
    EXPECT_EQ(card->value(u("status")).toObject().value(u("code")).toString(), u("planned"));
    const QString drop = u("card.drop:") + phoneTaskKey(planned.id);
    // The order is checked too, and the next lines rely on it when they take the drop button at
    // index 1.
    EXPECT_EQ(PhoneTaskApp::ids(card->value(u("actions")).toArray()),
              QStringList({u("card.start:") + phoneTaskKey(planned.id), drop}));
    const QJsonObject dropShown = card->value(u("actions")).toArray().at(1).toObject();
    EXPECT_EQ(dropShown.value(u("style")).toString(), u("destructive"));
    // The confirmation repeats the button's own label.
    EXPECT_EQ(dropShown.value(u("confirm")).toString(), dropShown.value(u("label")).toString());

    // The phone keeps the card it was sent; meanwhile the task started on the computer.
    app.session->setProjection([&] {
        LinkProjection shown;
        (void)app::phone::chatRecord(app.model, app.chats, &app.work->tasks(), app.chat, shown);
        return shown;
    }());
    // The handler is copied while the task is Ready; the change to Executing below happens behind
    // its back.
    const LinkProjection::Handler pressed = app.session->projection()->actions.value(drop);
    ASSERT_TRUE(pressed);
    app.model.backlog().setState(planned.id, TaskState::Executing);
    std::optional<std::optional<LinkError>> answered;
    pressed(std::nullopt, [&](std::optional<LinkError> error) { answered = error; });
    // No wait: the handler has to answer before it returns.
    ASSERT_TRUE(answered);
    ASSERT_TRUE(answered->has_value());
    EXPECT_EQ((*answered)->code, u("stale"));
    EXPECT_TRUE(app.model.backlog().task(planned.id)) << "a button of an earlier state does nothing";

    // Pressed while the task is as shown, it acts through the computer's own action.
    app.model.backlog().setState(planned.id, TaskState::Ready);
    // This time the button goes through the link by its id, the way a phone presses it.
    EXPECT_EQ(app.errorOf(app.call(u("action.invoke"), {{u("id"), drop}})).code, u("ok"));
    EXPECT_FALSE(app.model.backlog().task(planned.id));
    EXPECT_FALSE(app.card(planned.id)) << "the report entry goes with its task";
    // The task is gone now, so the same id has nothing left to act on and a second press is
    // harmless.
    EXPECT_EQ(app.errorOf(app.call(u("action.invoke"), {{u("id"), drop}})).code, u("stale"));
}

// Builds a finished task on a real repository, opens its report, has the merge refused for a
// conflict, then clears the conflict and merges with the same button.
TEST(PhoneTaskCardsWiring, AFinishedTasksReportMergesFromThePhoneAndTellsWhyNot)
{
    PhoneTaskApp app(u("phone-task-merge"));
    review::Repo repo(u("phone merge"));
    BacklogTask task = review::finishedTask(repo.path());
    const QString branch = review::ownBranch(task);
    task.boundBranch = branch;
    // The run id and the report key name the folders filled below: runs/r1/reports for the
    // review's result and reports/greeting for the page.
    task.boundRunID = u("r1");
    task.boundReportKey = u("greeting");
    const QString head = repo.branchWith(branch, u("hello.txt"), "hello\n");
    const QString runReports = app.base.engineState + u("/runs/r1/reports");
    QDir().mkpath(runReports);
    writeFile(runReports + u("/review.json"),
              review::jsonBytes({{u("state"), u("done")}, {u("verdict"), u("ok")}, {u("disposition"), u("passed")}}));
    // The evidence carries the head of the task's branch, so it has to be recorded after
    // branchWith made that commit.
    app.work->records().recordEvidence(task.id, *Evidence::fromJson(review::evidenceObject(u(""), u(""), head)));
    const QString page = app.base.engineState + u("/reports/greeting/index.html");
    QDir().mkpath(QFileInfo(page).absolutePath());
    writeFile(page, "<p>The greeting is in.</p>");
    // The page is found through this file, which holds its path, and not only by lying in the
    // report's folder.
    writeFile(app.base.engineState + u("/reports/greeting/artifact-path"), page.toUtf8());
    task = app.add(task);
    ASSERT_TRUE(app.call(u("chat.open"), {{u("chatID"), phoneTaskKey(app.chat)}}).has_value());

    const std::optional<QJsonObject> card = app.card(task.id);
    ASSERT_TRUE(card);
    const QString reportID = u("card.report:") + phoneTaskKey(task.id);
    // Checked before the report is opened, since this same id is the target of "report.open".
    ASSERT_TRUE(PhoneTaskApp::ids(card->value(u("actions")).toArray()).contains(reportID));
    // The phone's own projection is what "report.open" looks the id up in.
    app.session->setProjection([&] {
        LinkProjection shown;
        (void)app::phone::chatRecord(app.model, app.chats, &app.work->tasks(), app.chat, shown);
        return shown;
    }());
    const MobileLink::Outcome opened = app.call(u("report.open"), {{u("target"), reportID}});
    ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
    EXPECT_EQ(opened->toObject().value(u("html")).toString(), u("<p>The greeting is in.</p>"));
    const QJsonArray actions = opened->toObject().value(u("actions")).toArray();
    for (const QJsonValue& action : actions)
        EXPECT_TRUE(LinkActionIDs::formOf(action.toObject().value(u("id")).toString()));
    const QString merge = u("report.merge:") + phoneTaskKey(task.id);
    // The changes button comes first and the merge second; the checks by index below depend on
    // that.
    EXPECT_EQ(PhoneTaskApp::ids(actions), QStringList({u("report.changes:") + phoneTaskKey(task.id), merge}));
    EXPECT_EQ(actions.at(1).toObject().value(u("confirm")).toString(), u("Merge into main"));
    EXPECT_EQ(actions.at(0).toObject().value(u("kind")).toString(), u("compose"));
    // What the phone collects itself, or does at the computer, has nothing to invoke here.
    for (const QString& none : {PhoneTaskApp::ids(actions).first(), u("mac")})
        EXPECT_EQ(app.errorOf(app.call(u("action.invoke"), {{u("id"), none}})).code, u("stale")) << none.toStdString();

    // Main moved on with a clashing change: the merge is refused with the acceptance's words.
    repo.commit(u("hello.txt"), "something else\n", u("meanwhile on main"));
    const LinkError refused = app.errorOf(app.call(u("action.invoke"), {{u("id"), merge}}));
    EXPECT_EQ(refused.code, u("failed"));
    EXPECT_TRUE(refused.message.contains(u("conflicts"))) << refused.message.toStdString();
    // A refused merge leaves the task in Review, which is what lets the same button be tried
    // again.
    EXPECT_EQ(app.model.backlog().task(task.id)->state, TaskState::Review);

    // Takes back just the one commit made on main above, so the branch merges without a clash.
    repo.git({u("reset"), u("-q"), u("--hard"), u("HEAD~1")});
    EXPECT_EQ(app.errorOf(app.call(u("action.invoke"), {{u("id"), merge}})).code, u("ok"));
    // The file was written as "hello\n"; the output is compared without its line end.
    EXPECT_EQ(repo.git({u("show"), u("main:hello.txt")}), u("hello"));
    EXPECT_EQ(app.model.backlog().task(task.id)->state, TaskState::Merged);
    EXPECT_EQ(app.errorOf(app.call(u("action.invoke"), {{u("id"), merge}})).code, u("stale"))
        << "a task that moved on is never merged twice";
}

} // namespace
} // namespace orvane::test
