// The task and work item cards driven offscreen over fake services: their buttons, what they
// call, and their redraws when what they show changes.

#include "../../cards/CardTestSupport.h"
#include "dispatch/cards/TaskCardFacts.h"
#include "dispatch/cards/TaskCardLoad.h"
#include "dispatch/views/cards/CardLook.h"
#include "dispatch/views/cards/CardServices.h"
#include "dispatch/views/cards/MilestoneRow.h"
#include "dispatch/views/cards/StreamRow.h"
#include "dispatch/views/cards/TaskCard.h"
#include "dispatch/views/cards/WorkItemCard.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Motion.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvane::test::cards {
namespace {

// Serves the cards from public fields and writes what they ask for into calls as short texts.
// Changing a field tells nobody: a test edits the fields first and then sends a signal with
// changed() or changedTasks(), which lets it check what a card does with and without one.
class FakeCardServices final : public TaskCardServices {
public:
    FakeCards cards;
    // The stored work items, keyed by id. A card given an item by value sees later edits only if
    // they are put here as well.
    std::map<QUuid, WorkItem> items;
    std::vector<ResultAction> actions;
    std::optional<QString> status;
    bool readOnlyFlag = false;
    QStringList calls;
    // QPointer turns null when its receiver is destroyed, so entries of dead cards stay in the
    // list but are passed over when a signal is sent.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const TaskChanges&)>>> taskWatchers;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const ItemChanges&)>>> itemWatchers;

    const CardNeighbours& facts() const override { return cards; }
    CardLoadNeighbours& loads() override { return cards; }
    // An id that is not stored gives nullopt, and a stored item is handed out as a copy.
    std::optional<WorkItem> workItem(const QUuid& id) const override
    {
        const auto it = items.find(id);
        return it == items.end() ? std::nullopt : std::optional<WorkItem>(it->second);
    }
    std::optional<QString> statusLine(const BacklogTask&) const override { return status; }
    std::vector<ResultAction> taskActions(const BacklogTask&) const override { return actions; }
    void perform(const BacklogTask&, const QString& id) override { calls << u("perform ") + id; }
    bool readOnly() const override { return readOnlyFlag; }
    void showTaskDetail(const QUuid& id) override { calls << u("detail ") + id.toString(QUuid::WithoutBraces); }
    void showVariantGallery(const QUuid&) override { calls << u("gallery"); }
    void setPriority(WorkPriority priority, const QUuid&) override
    {
        calls << u("priority ") + QString::number(int(priority));
    }
    void clearDeadline(const QUuid&) override { calls << u("clear deadline"); }
    void requestChanges(const WorkItem&, const std::optional<QUuid>& taskID) override
    {
        // With a task the entry carries its id; the bare word means the request was for the whole
        // work item.
        calls << (taskID ? u("changes ") + taskID->toString(QUuid::WithoutBraces) : u("changes"));
    }
    void openReport(const WorkItem&) override { calls << u("report"); }
    void watch(QObject* receiver, std::function<void()> changed) override
    {
        watchers.emplace_back(receiver, std::move(changed));
    }
    void watchTasks(QObject* receiver, std::function<void(const TaskChanges&)> changed) override
    {
        taskWatchers.emplace_back(receiver, std::move(changed));
    }
    void watchItems(QObject* receiver, std::function<void(const ItemChanges&)> changed) override
    {
        itemWatchers.emplace_back(receiver, std::move(changed));
    }
    // What the model's change signals do; the backlog's and the work items' as whole reloads.
    void changed()
    {
        for (auto& [receiver, call] : watchers)
            if (receiver)
                call();
        // Reuses the task signal with the whole flag set and no ids, which a card has to take as
        // concerning it.
        changedTasks(TaskChanges{.whole = true});
        for (auto& [receiver, call] : itemWatchers)
            if (receiver)
                call(ItemChanges::everything());
    }
    // Reaches the task watchers alone, so a test can see whether a card picks its own tasks out of
    // the ids named.
    void changedTasks(const TaskChanges& changes)
    {
        for (auto& [receiver, call] : taskWatchers)
            if (receiver)
                call(changes);
    }
};

// Leaves the action available when no reason is given; a reason disables its button and becomes
// the tooltip.
ResultAction action(const QString& id, const QString& title, std::optional<QString> reason = std::nullopt)
{
    ResultAction a;
    a.id = id;
    a.titleKey = title;
    a.symbol = u("checkmark");
    a.disabledReason = std::move(reason);
    return a;
}

QString labelText(const QWidget* scope, const char* name)
{
    const auto* label = scope->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : u("<none>");
}

// Checks that texts with markup and ampersands come out literally, and that read-only mode
// switches off the actions but not the details button.
TEST(TaskCard, ActionButtonsAreNamedForTheHarnessAndOffWhileReadOnly)
{
    FakeCardServices s;
    const BacklogTask task = cardTask(u("Fix <b>login</b> & logout"), TaskState::Review);
    s.cards.add(task);
    // Merge carries a reason and so stays disabled in both passes; ask has none and follows the
    // read-only flag alone.
    s.actions = {action(u("merge"), u("Merge"), u("The checks have not passed")), action(u("ask"), u("Ask & fix"))};
    struct Case {
        bool readOnly;
        bool mergeEnabled;
        bool askEnabled;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}}) {
        s.readOnlyFlag = c.readOnly;
        // The services outlive both cards, so calls from the first pass would otherwise show up in
        // the second.
        s.calls.clear();
        TaskCard card(task, s);
        card.show();
        auto* merge = card.findChild<kit::OrvaneButton*>(u("task-action-merge"));
        auto* ask = card.findChild<kit::OrvaneButton*>(u("task-action-ask"));
        ASSERT_TRUE(merge && ask);
        EXPECT_EQ(merge->accessibleName(), u("task-action-merge"));
        EXPECT_EQ(merge->isEnabled(), c.mergeEnabled);
        EXPECT_EQ(ask->isEnabled(), c.askEnabled);
        EXPECT_EQ(merge->toolTip(), u("The checks have not passed"));
        // One title, escaped in two ways: a tooltip may be read as rich text, so "&" becomes
        // "&amp;", while in a button's text a single "&" marks a shortcut letter and has to be
        // doubled to be shown.
        EXPECT_EQ(ask->toolTip(), u("Ask &amp; fix"));
        EXPECT_EQ(ask->text(), u("Ask && fix"));
        EXPECT_EQ(labelText(&card, "taskCard.title"), task.title);
        // Without the plain format the <b> in the title could be taken as markup and vanish from
        // view.
        EXPECT_EQ(card.findChild<QLabel*>(u("taskCard.title"))->textFormat(), Qt::PlainText);
        // click() on a disabled button does nothing, so in the read-only pass "perform ask" must
        // be missing from the calls.
        ask->click();
        auto* details = card.findChild<kit::OrvaneButton*>(u("taskCard.details"));
        ASSERT_TRUE(details);
        EXPECT_TRUE(details->isEnabled()) << "details stay usable in a read-only chat";
        details->click();
        const QStringList expected = c.askEnabled
            ? QStringList{u("perform ask"), u("detail ") + task.id.toString(QUuid::WithoutBraces)}
            : QStringList{u("detail ") + task.id.toString(QUuid::WithoutBraces)};
        EXPECT_EQ(s.calls, expected);
    }
}

// A card keeps its whole frame inside the width it is given, in either language, with a row
// of result actions longer than the width: the actions wrap onto another line.
TEST(TaskCard, ItsFrameStaysInsideItsWidthWithManyActions)
{
    for (const char* language : {"en", "uk"}) {
        // Every Ukrainian table the program holds: the cards show words of the work model too.
        std::vector<std::unique_ptr<QTranslator>> tables;
        // The English pass installs no table and shows the source texts.
        const bool uk = QLatin1String(language) == QLatin1String("uk");
        if (uk) {
            const QDir folder(u(":/i18n"));
            for (const QString& name : folder.entryList({u("*_uk.qm")}, QDir::Files)) {
                tables.push_back(std::make_unique<QTranslator>());
                ASSERT_TRUE(tables.back()->load(folder.filePath(name))) << name.toStdString();
                // Installed before any card is built, so that the card's texts are looked up in
                // these tables. The vector owns them and keeps them alive until they are removed
                // below.
                QCoreApplication::installTranslator(tables.back().get());
            }
            // With no table found the pass would quietly measure English again.
            ASSERT_FALSE(tables.empty());
        }
        for (const int width : {720, 460}) {
            FakeCardServices s;
            BacklogTask task = cardTask(u("Make the sign-in page remember the last account"), TaskState::Review, true);
            s.cards.add(task);
            s.actions = {action(u("changes"), u("Ask for changes")), action(u("instruct"), u("Give an instruction")),
                         action(u("retry"), u("Run it again")), action(u("followup"), u("Turn this into work")),
                         action(u("merge"), u("Merge it"))};
            TaskCard card(task, s);
            card.setFixedWidth(width);
            card.show();
            card.adjustSize();
            const auto* frame = card.findChild<kit::Card*>();
            ASSERT_NE(frame, nullptr);
            // right() is the last pixel inside the rectangle, left + width - 1, so a card 720 wide
            // allows 719 at most.
            EXPECT_LE(frame->geometry().right(), card.width() - 1) << language << " " << width;
            for (const ResultAction& a : s.actions) {
                const auto* button = card.findChild<kit::OrvaneButton*>(u("task-action-") + a.id);
                ASSERT_NE(button, nullptr) << a.id.toStdString();
                // A button's own position is relative to its parent, so it is mapped into the card
                // before being compared with the frame.
                const QRect inCard(button->mapTo(&card, QPoint(0, 0)), button->size());
                EXPECT_LE(inCard.right(), frame->geometry().right()) << language << " " << width << " " << a.id.toStdString();
                // Its whole title shows: not squeezed under its size.
                EXPECT_GE(button->width(), button->sizeHint().width()) << language << " " << width << " " << a.id.toStdString();
            }
        }
        // Taken out again after the pass, so later tests find the English texts they compare with.
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

// Follows one card through a signal that changes nothing, a failure with its review, and a return
// to work, counting rebuilds in the first step.
TEST(TaskCard, RedrawsWhenTheModelChangesAndOnlyThen)
{
    FakeCardServices s;
    BacklogTask task = cardTask(u("Ship it"), TaskState::Executing);
    s.cards.add(task);
    TaskCard card(task, s);
    card.show();
    EXPECT_EQ(card.findChild<kit::StatePill*>(u("taskCard.pill"))->text(), u("Running"));
    const int builds = card.builds();
    // The card is told of a change, but what it would show is the same, so the count of builds
    // must stand still.
    s.changed();
    EXPECT_EQ(card.builds(), builds) << "nothing it shows changed";

    // The backlog moves on: the card follows the stored task, reads its review and redraws.
    s.cards.tasks[task.id].state = TaskState::Failed;
    s.changed();
    EXPECT_EQ(card.findChild<kit::StatePill*>(u("taskCard.pill"))->text(), u("Stopped"));
    // The review is asked for again after the state changed, so there are at least two manifest
    // requests: one from before and one for the failure.
    ASSERT_GE(s.cards.manifests.size(), 2u);
    // Answers the latest request. The package is asked for after the manifest has come, which is
    // why the packages are checked next and not earlier.
    s.cards.answerManifest(s.cards.manifests.size() - 1);
    ASSERT_FALSE(s.cards.packages.empty());
    // The reason shown drops the "finding: " in front, leaving "the build broke".
    s.cards.answerPackage(s.cards.packages.size() - 1, reviewWith(u("failed"), {u("finding: the build broke")}));
    EXPECT_EQ(labelText(&card, "taskCard.whyStopped"), u("the build broke"));

    // The snapshot's worker start shows up in "Working for".
    s.cards.tasks[task.id].state = TaskState::Executing;
    s.changed();
    EXPECT_TRUE(card.findChild<QWidget*>(u("taskCard.since")));
    s.status = u("Queued behind two tasks");
    // Without a start time there is nothing to count from, and the status line is what the card
    // shows.
    s.cards.tasks[task.id].dispatchedAt.reset();
    s.changed();
    EXPECT_EQ(labelText(&card, "taskCard.statusLine"), u("Queued behind two tasks"));
}

// The backlog's changes the card reads again for, and those it leaves: the store's task is
// renamed before each, and the card shows the new title only when it read the store again.
TEST(TaskCard, ReadsTheBacklogAgainOnlyForAChangeThatConcernsIt)
{
    FakeCardServices s;
    const BacklogTask waited = cardTask(u("Schema"), TaskState::Executing);
    const BacklogTask other = cardTask(u("Elsewhere"), TaskState::Executing);
    BacklogTask task = cardTask(u("Ship it"), TaskState::Executing);
    task.dependsOn = {waited.id};
    // All three are stored, so the waited-on task and the unrelated one can both be looked up by
    // the card.
    for (const BacklogTask& t : {waited, other, task})
        s.cards.add(t);
    // At work in its folder, which nothing else holds yet.
    const QString folder = u("/work/site");
    // Holds a folder and the ids of the tasks that have it before this one; the list is empty to
    // begin with.
    s.cards.holds[task.id] = {folder, {}};
    TaskCard card(task, s);
    struct Case {
        const char* name;
        TaskChanges changes;
        // The other task is at work in the card's folder, dispatched before the card's task
        // (it holds the folder) or after it.
        enum class Other { Away, Holds, After } other;
        bool follows;
    };
    using enum Case::Other;
    // The rows are steps of one story and their order counts: "that task moves out" makes sense
    // only after the row where it moved in, because the card must react to the holder it knew
    // about as well as to a new one.
    const Case cases[] = {
        {"its task", {.changed = {task.id}}, Away, true},
        {"a task it waits on", {.changed = {waited.id}}, Away, true},
        {"another task", {.changed = {other.id}}, Away, false},
        {"a task added elsewhere", {.added = {QUuid::createUuid()}}, Away, false},
        {"a task removed elsewhere", {.removed = {QUuid::createUuid()}}, Away, false},
        {"another task at work in its folder after it", {.changed = {other.id}}, After, false},
        {"another task moves into its folder first", {.changed = {other.id}}, Holds, true},
        {"that task moves out", {.changed = {other.id}}, Away, true},
        {"its task removed", {.removed = {task.id}}, Away, true},
        {"a whole reload", {.whole = true}, Away, true},
    };
    // Numbers the titles, so each row stores one the card has not shown. The first two rows bring
    // takes 1 and 2, the next four leave take 2 standing, and the seventh jumps to take 7.
    int n = 0;
    for (const Case& c : cases) {
        const QString title = u("Ship it, take %1").arg(++n);
        s.cards.tasks[task.id].title = title;
        // Keeps the fake's two views of the folder in step: the holders listed for the card's
        // task, and below, the start time of the other worker in that folder.
        s.cards.holds[task.id] = {folder, c.other == Holds ? std::vector<QUuid>{other.id} : std::vector<QUuid>{}};
        s.cards.workFolders.clear();
        // The other worker starts 60 seconds before the card's task to hold the folder, or 60
        // seconds after it to come second.
        if (c.other != Away)
            s.cards.workFolders.insert(folder, task.dispatchedAt->addSecs(c.other == Holds ? -60 : 60));
        // Taken from the card and not from the store, since after a row the card ignored the two
        // differ.
        const QString before = card.look().title;
        s.changedTasks(c.changes);
        EXPECT_EQ(card.look().title.toStdString(), (c.follows ? title : before).toStdString()) << c.name;
    }
}

// Once opened, the full list must survive later model changes and not fold back.
TEST(TaskCard, TheCollapsedStepOpensEveryStepForGood)
{
    FakeCardServices s;
    const BacklogTask task = cardTask(u("Ship it"), TaskState::Executing);
    s.cards.add(task);
    TaskCard card(task, s);
    card.show();
    auto* collapsed = card.findChild<kit::RowButton*>(u("taskCard.collapsedSteps"));
    ASSERT_TRUE(collapsed);
    // Collapsed, the card draws one milestone row and a button that stands for the rest.
    EXPECT_EQ(card.findChildren<MilestoneRow*>().size(), 1);
    EXPECT_EQ(labelText(&card, "taskCard.stepCount"),
              u("step %1 of 7").arg(card.look().stepIndex));
    // The button is gone once the steps are open, as the last check shows, so the pointer is not
    // used after this click.
    collapsed->click();
    EXPECT_TRUE(card.stepsExpanded());
    EXPECT_EQ(card.findChildren<MilestoneRow*>().size(), 7);
    s.changed();
    EXPECT_EQ(card.findChildren<MilestoneRow*>().size(), 7);
    EXPECT_FALSE(card.findChild<kit::RowButton*>(u("taskCard.collapsedSteps")));
}

// A motion source that always asks for reduced motion.
class StillDesktop final : public kit::ReduceMotionSource {
public:
    bool reduceMotion() const override { return true; }
};

// spin() says whether the arc may turn, turning() whether it does now. Hiding the row stops the
// second and leaves the first.
TEST(MilestoneRow, TheCurrentArcTurnsOnlyWithMotionOnAndOnScreen)
{
    // The motion setting is shared by the whole process. With no source motion is on, and the end
    // of the test puts it back to this.
    kit::Motion::shared().resolveFrom(nullptr);
    {
        MilestoneRow row({u("build"), u("Do the work"), WorkMilestone::Mark::Current});
        row.show();
        EXPECT_TRUE(row.spin());
        EXPECT_TRUE(row.turning());
        row.hide();
        EXPECT_FALSE(row.turning()) << "nothing turns off screen";
        EXPECT_TRUE(row.spin());
    }
    // The rows above are already destroyed here, so a new row meets the still desktop from its
    // start.
    kit::Motion::shared().resolveFrom(std::make_unique<StillDesktop>());
    {
        MilestoneRow row({u("build"), u("Do the work"), WorkMilestone::Mark::Current});
        row.show();
        EXPECT_FALSE(row.spin());
        EXPECT_FALSE(row.turning());
        MilestoneRow done({u("plan"), u("Understand the work"), WorkMilestone::Mark::Done});
        done.show();
        EXPECT_FALSE(done.turning());
    }
    kit::Motion::shared().resolveFrom(nullptr);
}

// A work item together with the services that hold it. The test edits item and passes it to a
// card, while the card reads later versions from s.items.
struct ItemCase {
    FakeCardServices s;
    WorkItem item;
    ItemCase()
    {
        item.id = QUuid::createUuid();
        item.title = u("New landing page");
    }
    // Adds a stream and stores the item anew, returning the stream's id. Without a state the
    // stream gets no task, as for work not yet taken up. Edits made to item after the last call
    // have to be stored by the test itself.
    QUuid stream(const QString& title, std::optional<TaskState> state, const QString& project = QString())
    {
        WorkItem::Stream stream;
        stream.id = QUuid::createUuid();
        stream.title = title;
        stream.projectName = project;
        if (state) {
            BacklogTask task = cardTask(title, *state);
            // The stream and its task share one id; that is how a card gets from the stream to the
            // task.
            task.id = stream.id;
            s.cards.add(task);
        }
        item.streams.push_back(stream);
        s.items[item.id] = item;
        return stream.id;
    }
};

// Checks the menu's entries and what they call, then that the card shows a new choice only after
// the store holds it.
TEST(WorkItemCard, ThePriorityMenuIsOneExclusiveChoiceAndClearsTheDeadline)
{
    ItemCase c;
    c.stream(u("A"), TaskState::Executing);
    c.stream(u("B"), TaskState::Ready);
    c.item.priority = WorkPriority::Normal;
    c.item.dueBy = cardNow().addDays(2);
    // Priority and deadline were set after the last stream() call, so the stored item lacks them
    // until this line.
    c.s.items[c.item.id] = c.item;
    WorkItemCard card(c.item, c.s);
    card.show();
    QToolButton* priority = card.priorityButton();
    ASSERT_TRUE(priority && priority->menu());
    EXPECT_EQ(priority->popupMode(), QToolButton::InstantPopup);
    QStringList titles;
    QStringList checked;
    for (QAction* a : priority->menu()->actions()) {
        if (a->isSeparator())
            continue;
        titles << a->text();
        if (a->isChecked())
            checked << a->text();
        // The three priorities are checkable and must exclude one another; the deadline entry is
        // not checkable and is skipped.
        if (a->isCheckable())
            EXPECT_TRUE(a->actionGroup() && a->actionGroup()->isExclusive());
    }
    EXPECT_EQ(titles, (QStringList{u("Urgent"), u("Normal"), u("When there is room"), u("Clear the deadline")}));
    EXPECT_EQ(checked, QStringList{u("Normal")});
    priority->menu()->actions().at(0)->trigger();
    // Found by name, since a separator also counts as an entry and shifts the positions.
    priority->menu()->findChild<QAction*>(u("workItemCard.clearDeadline"))->trigger();
    EXPECT_EQ(c.s.calls, (QStringList{u("priority ") + QString::number(int(WorkPriority::Urgent)), u("clear deadline")}));

    // The store changes; the card redraws with the new choice and without the deadline.
    c.item.priority = WorkPriority::Urgent;
    c.item.dueBy.reset();
    // The fake merely noted the two calls, so the test makes the change they ask for and then
    // signals it.
    c.s.items[c.item.id] = c.item;
    c.s.changed();
    EXPECT_TRUE(card.findChild<QWidget*>(u("workItemCard.urgent")));
    QStringList after;
    // The button is fetched again because the redraw may have replaced it along with its menu. A
    // checked entry gets a star, so "Urgent*" shows text and choice in one comparison.
    for (QAction* a : card.priorityButton()->menu()->actions())
        if (!a->isSeparator())
            after << a->text() + (a->isChecked() ? u("*") : QString());
    EXPECT_EQ(after, (QStringList{u("Urgent*"), u("Normal"), u("When there is room")}));

    c.s.readOnlyFlag = true;
    c.s.changed();
    EXPECT_FALSE(card.priorityButton()->isEnabled());
}

// The footer's trailing buttons keep their whole titles in a narrow card, in either language.
TEST(WorkItemCard, ItsFooterButtonsKeepTheirTitlesWhenNarrow)
{
    for (const char* language : {"en", "uk"}) {
        // Every Ukrainian table the program holds: the cards show words of the work model too.
        std::vector<std::unique_ptr<QTranslator>> tables;
        const bool uk = QLatin1String(language) == QLatin1String("uk");
        if (uk) {
            const QDir folder(u(":/i18n"));
            for (const QString& name : folder.entryList({u("*_uk.qm")}, QDir::Files)) {
                tables.push_back(std::make_unique<QTranslator>());
                ASSERT_TRUE(tables.back()->load(folder.filePath(name))) << name.toStdString();
                QCoreApplication::installTranslator(tables.back().get());
            }
            ASSERT_FALSE(tables.empty());
        }
        for (const int width : {720, 360}) {
            ItemCase c;
            // Two delivered tasks are needed for the ask-for-changes button to be the menu version
            // looked up below; the third is still running and keeps the report button at its
            // longer, partial title.
            c.stream(u("Front"), TaskState::Review, u("web"));
            c.stream(u("Back"), TaskState::Review, u("api"));
            c.stream(u("Docs"), TaskState::Executing, u("docs"));
            c.s.items[c.item.id] = c.item;
            WorkItemCard card(c.item, c.s);
            card.setFixedWidth(width);
            card.show();
            card.adjustSize();
            const auto* frame = card.findChild<kit::Card*>();
            ASSERT_NE(frame, nullptr);
            for (const char* name : {"workItemCard.askForChangesMenu", "workItemCard.report"}) {
                const auto* button = card.findChild<QAbstractButton*>(QString::fromLatin1(name));
                ASSERT_NE(button, nullptr) << name;
                const QRect inCard(button->mapTo(&card, QPoint(0, 0)), button->size());
                EXPECT_LE(inCard.right(), frame->geometry().right()) << language << " " << width << " " << name;
                // Being inside the frame is not enough: a button squeezed below its size hint
                // would fit and cut its title.
                EXPECT_GE(button->width(), button->sizeHint().width()) << language << " " << width << " " << name;
            }
        }
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

// One delivered task needs no choice, so a plain button asks at once. Two or more open a menu that
// names them.
TEST(WorkItemCard, AskForChangesIsAMenuOnlyForTwoDeliveredTasks)
{
    ItemCase one;
    one.stream(u("Front"), TaskState::Review, u("web"));
    // An approved task offers nothing to choose here, so the item keeps the plain button.
    one.stream(u("Back"), TaskState::Approved);
    WorkItemCard single(one.item, one.s);
    single.show();
    auto* ask = single.findChild<kit::OrvaneButton*>(u("workItemCard.askForChanges"));
    ASSERT_TRUE(ask);
    ask->click();
    // No id follows the word: the request goes out for the item and not for one of its tasks.
    EXPECT_EQ(one.s.calls, QStringList{u("changes")});
    EXPECT_EQ(single.findChild<kit::OrvaneButton*>(u("workItemCard.report"))->text(), u("Open the report"));

    ItemCase two;
    const QUuid front = two.stream(u("Front"), TaskState::Review, u("web & app"));
    two.stream(u("Back"), TaskState::Merged);
    two.stream(u("Docs"), TaskState::Executing);
    WorkItemCard card(two.item, two.s);
    card.show();
    auto* menu = card.findChild<QToolButton*>(u("workItemCard.askForChangesMenu"));
    ASSERT_TRUE(menu && menu->menu());
    QStringList entries;
    for (QAction* a : menu->menu()->actions())
        entries << a->text();
    // An entry shows the stream's project when it has one and its title otherwise, so "Back"
    // appears by title. The ampersand is doubled to be shown as one. The running "Docs" is not
    // offered.
    EXPECT_EQ(entries, (QStringList{u("web && app"), u("Back")}));
    menu->menu()->actions().at(0)->trigger();
    EXPECT_EQ(two.s.calls, QStringList{u("changes ") + front.toString(QUuid::WithoutBraces)});
    // Review and Merged count as in, Executing does not: two of three.
    EXPECT_EQ(card.findChild<kit::OrvaneButton*>(u("workItemCard.report"))->text(), u("Report on what is in (2 of 3)"));
    EXPECT_EQ(card.findChildren<StreamRow*>().size(), 3);

    two.s.readOnlyFlag = true;
    two.s.changed();
    // Looked up anew after the redraw. Read-only stops requests for changes, while the report can
    // still be opened.
    EXPECT_FALSE(card.findChild<QToolButton*>(u("workItemCard.askForChangesMenu"))->isEnabled());
    EXPECT_TRUE(card.findChild<kit::OrvaneButton*>(u("workItemCard.report"))->isEnabled());
}

// With a single stream that has a task the work item shows that task's card and no header of its
// own, and it has to change form when a second stream comes.
TEST(WorkItemCard, ASingleStreamWithATaskIsThatTaskCardAndFollowsIt)
{
    ItemCase c;
    const QUuid only = c.stream(u("Hero"), TaskState::Executing);
    WorkItemCard card(c.item, c.s);
    card.show();
    ASSERT_TRUE(card.taskCard());
    EXPECT_FALSE(card.findChild<QWidget*>(u("workItemCard.header")));
    EXPECT_EQ(card.taskCard()->task().id, only);

    // A second stream comes: the item's own card.
    c.stream(u("Footer"), TaskState::Ready);
    // stream() has already stored the longer item, so the signal is all the card needs.
    c.s.changed();
    // The earlier task card is gone by now; a pointer to it must not be kept across the change.
    EXPECT_FALSE(card.taskCard());
    EXPECT_TRUE(card.findChild<QWidget*>(u("workItemCard.header")));
    auto* details = card.findChildren<StreamRow*>().at(0)->findChild<kit::IconButton*>(u("streamRow.details"));
    ASSERT_TRUE(details);
    details->click();
    // The row opens its own stream's task, here the first.
    EXPECT_EQ(c.s.calls, QStringList{u("detail ") + only.toString(QUuid::WithoutBraces)});
}

// A work item card reads its streams' tasks: one arriving, changing or going; an unrelated
// change leaves it as it was, and a whole reload reads everything again.
TEST(WorkItemCard, ReadsTheBacklogAgainOnlyForItsStreamsTasks)
{
    ItemCase c;
    const QUuid first = c.stream(u("Front"), TaskState::Executing);
    // A stream with no task yet; its row has no state until a task with this id is stored.
    const QUuid second = c.stream(u("Back"), std::nullopt);
    const BacklogTask other = cardTask(u("Elsewhere"), TaskState::Executing);
    c.s.cards.add(other);
    WorkItemCard card(c.item, c.s);
    const auto stateOf = [&card](std::size_t row) { return card.look().streams.at(row).state; };
    EXPECT_FALSE(stateOf(1));

    BacklogTask arrived = cardTask(u("Back"), TaskState::Review);
    // Takes the stream's id in place of its own, which makes this task the stream's.
    arrived.id = second;
    c.s.cards.add(arrived);
    c.s.changedTasks({.added = {second}});
    EXPECT_EQ(stateOf(1), WorkState::ReportReady) << "the stream's task came";
    // Removed from the store first and signalled after, because the card reads the store as soon
    // as it is told.
    c.s.cards.tasks.erase(second);
    c.s.changedTasks({.removed = {second}});
    EXPECT_FALSE(stateOf(1)) << "the stream's task went";
    c.s.cards.tasks[first].state = TaskState::Failed;
    c.s.changedTasks({.changed = {first}});
    EXPECT_EQ(stateOf(0), WorkState::Failed);

    const int builds = card.builds();
    // The store now differs from what the card shows, but the two signals that follow name other
    // tasks. If the card read anything for them, the row would leave Failed.
    c.s.cards.tasks[first].state = TaskState::Review;
    c.s.changedTasks({.changed = {other.id}});
    c.s.changedTasks({.added = {QUuid::createUuid()}});
    EXPECT_EQ(stateOf(0), WorkState::Failed) << "a change that names none of its tasks reads nothing";
    EXPECT_EQ(card.builds(), builds);
    // Names no task, yet the card must read all of them again and so picks up the change it passed
    // over.
    c.s.changedTasks({.whole = true});
    EXPECT_EQ(stateOf(0), WorkState::ReportReady);
}

TEST(CardViews, ShowTheirWordsInUkrainian)
{
    // Two tables, because the words come from two places: the card widgets and the card facts
    // behind them.
    QTranslator views;
    ASSERT_TRUE(views.load(u(":/i18n/dispatch_views_uk.qm")));
    QTranslator words;
    ASSERT_TRUE(words.load(u(":/i18n/dispatch_cards_uk.qm")));
    QCoreApplication::installTranslator(&views);
    QCoreApplication::installTranslator(&words);
    {
        // An inner block, so the card is destroyed while both tables are still installed.
        ItemCase c;
        c.stream(u("Front"), TaskState::Review);
        c.stream(u("Back"), TaskState::Failed);
        WorkItemCard card(c.item, c.s);
        card.show();
        // One task delivered and one failed make the item partly done, and the count below takes
        // in only the delivered one.
        EXPECT_EQ(card.findChild<kit::StatePill*>(u("workItemCard.pill"))->text(), u("Виконано частково"));
        EXPECT_EQ(labelText(&card, "workItemCard.done"), u("готово 1 із 2"));
        EXPECT_EQ(card.priorityButton()->text(), u("Пріоритет"));
    }
    QCoreApplication::removeTranslator(&words);
    QCoreApplication::removeTranslator(&views);
}

// Compares the keys found in the source folders with the compiled tables, so a text added to a
// card without its translation fails here.
TEST(CardTexts, TablesAreComplete)
{
    struct Table {
        const char* folder;
        const char* table;
    };
    for (const Table t : {Table{"src/dispatch/views/cards", "dispatch_views"}, Table{"src/dispatch/cards", "dispatch_cards"}}) {
        const QStringList keys = uiTextKeys(QString::fromLatin1(t.folder));
        // Guards against a wrong folder: with no keys found nothing would be missing and the check
        // would pass.
        ASSERT_GE(keys.size(), 10) << t.folder;
        for (const char* language : {"uk", "ru"})
            EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(t.table),
                                                                             QString::fromLatin1(language)),
                                       keys),
                      QStringList())
                << t.folder << " " << language;
    }
}


// Every mark a card or a result action names is one of the kit's painted symbols: a pill, a
// stream row or an action button never stands without its mark.
TEST(CardMarks, EveryNamedMarkIsAKitSymbol)
{
    // Gathers mark names from three places: the pill of each work state, a short list written
    // here, and the literals found in two source files.
    QStringList names;
    for (const auto& entry : EnumTraits<WorkState>::table)
        names << TaskCardFacts::pill(entry.value).symbol;
    // Written out by hand, so a mark that is named in neither the pill table nor the two files
    // scanned below has to be added here to be checked.
    names << u("exclamationmark.triangle") << u("quote.opening") << u("square.grid.2x2") << u("chevron.right");
    // The result actions and the stream rows name theirs in their sources.
    const QString root = qEnvironmentVariable("ORVANE_SOURCE_DIR");
    struct Source {
        const char* file;
        const char* pattern;
    };
    // Each pattern captures the symbol's literal. In the first it is the third string of an
    // action(...) call: action("ask", "Ask", "checkmark") would give "checkmark". A call whose
    // first three arguments are not plain literals is not matched.
    const Source sources[] = {
        {"src/dispatch/presentation/TaskPresentation.cpp", R"re(action\("[^"]*",\s*"[^"]*",\s*"([^"]+)")re"},
        {"src/dispatch/cards/WorkItemCardFacts.cpp", R"re(row\.icon = QStringLiteral\("([^"]+)"\))re"},
    };
    for (const Source& source : sources) {
        QFile file(root + QLatin1Char('/') + QLatin1String(source.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.file;
        const QString text = QString::fromUtf8(file.readAll());
        int found = 0;
        for (auto it = QRegularExpression(QLatin1String(source.pattern)).globalMatch(text); it.hasNext(); ++found)
            names << it.next().captured(1);
        // If the sources change their way of writing these, the patterns find little or nothing;
        // this lower limit turns that into a failure.
        EXPECT_GE(found, 8) << source.file;
    }
    names.removeDuplicates();
    // The running stream's mark is the kit's pulsing dot, not a symbol.
    names.removeAll(u("pulse"));
    for (const QString& name : std::as_const(names))
        EXPECT_TRUE(cardlook::kitSymbol(name).has_value()) << name.toStdString();
}

// The variants row and the now section lie on the green wash, in the light appearance and
// after a switch to the dark one: not the grey of a button's own background.
TEST(CardBands, TheVariantsRowAndTheNowSectionAreGreenInEitherAppearance)
{
    // The theme is shared by the whole process. The old appearance is kept here and put back at
    // the end, and the ASSERTs that can leave early all stand before the first switch.
    kit::Theme& theme = kit::Theme::shared();
    const AppAppearance was = theme.appearance();
    ItemCase c;
    // The variants row belongs to this kind of item, so without it the band looked up below would
    // be missing.
    c.item.kind = WorkItem::Kind::Variants;
    for (const TaskState state : {TaskState::Review, TaskState::Merged})
        c.stream(u("A look"), state, u("site"));
    c.s.items[c.item.id] = c.item;
    WorkItemCard variants(c.item, c.s);
    variants.setFixedWidth(560);
    variants.show();
    variants.adjustSize();
    const auto* band = variants.findChild<QWidget*>(u("workItemCard.variants"));
    ASSERT_NE(band, nullptr);
    FakeCardServices s;
    BacklogTask task = cardTask(u("Keep the account"), TaskState::Review, true);
    s.cards.add(task);
    TaskCard card(task, s);
    card.setFixedWidth(560);
    card.show();
    card.adjustSize();
    const auto* nowText = card.findChild<QLabel*>(u("taskCard.nowText"));
    ASSERT_NE(nowText, nullptr) << "the review state has a now-line";
    // Just inside the section's padding, left of its first word.
    const QWidget* nowBand = nowText->parentWidget()->parentWidget();
    // Each case names a card to picture, the band inside it and a point in the band's own
    // coordinates: 4 pixels from the left edge at half height, where no text covers the colour.
    struct Case {
        const char* name;
        const QWidget* widget;
        const QWidget* band;
        QPoint at;
    };
    const Case cases[] = {{"variants row", &variants, band, QPoint(4, band->height() / 2)},
                          {"now section", &card, nowBand, QPoint(4, nowBand->height() / 2)}};
    for (const AppAppearance appearance : {AppAppearance::Light, AppAppearance::Dark}) {
        theme.setAppearance(appearance);
        // Lets the cards handle the change of appearance before they are pictured.
        QCoreApplication::processEvents();
        for (const Case& k : cases) {
            // grab() is not const because it may lay out the widget first, hence the cast.
            const QImage picture = const_cast<QWidget*>(k.widget)->grab().toImage();
            // The point is mapped into the card and then scaled to the picture's pixels: at a
            // ratio of 2, the point (4, 20) is read at (8, 40).
            const QColor inBand = picture.pixelColor(k.band->mapTo(k.widget, k.at) * picture.devicePixelRatio());
            const QColor fill = kit::colors::panel().now();
            const QColor wash = kit::colors::accentWash().now();
            // Works out the colour a viewer sees: the wash made opaque and laid over the panel's
            // fill by its own alpha.
            const QColor expected = kit::blendColors(fill, QColor(wash.red(), wash.green(), wash.blue()), wash.alphaF());
            // Three steps of room in each channel allow for rounding when the colours are blended.
            EXPECT_NEAR(inBand.red(), expected.red(), 3) << k.name << " " << int(appearance);
            EXPECT_NEAR(inBand.green(), expected.green(), 3) << k.name << " " << int(appearance);
            EXPECT_NEAR(inBand.blue(), expected.blue(), 3) << k.name << " " << int(appearance);
        }
    }
    theme.setAppearance(was);
}

// Pictures of the cards, for looking at them: written only when ORVANE_CARD_PICTURES names a
// folder. A task card in each state and a work item card with variants, in English and Ukrainian.
TEST(CardPictures, EachStateInEnglishAndUkrainian)
{
    const QString folder = qEnvironmentVariable("ORVANE_CARD_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVANE_CARD_PICTURES is not set";
    QDir().mkpath(folder);
    // Lays a widget out at a width of 720 and draws it at double density.
    const auto save = [&](QWidget& widget, const QString& name) {
        widget.setFixedWidth(720);
        widget.show();
        widget.adjustSize();
        // Twice the size in pixels, with the ratio set to match: a card 720 wide gives an image
        // 1440 wide at the same layout.
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // Filled first, because a new QImage holds undefined pixels and the widget may leave some
        // uncovered.
        image.fill(QColor(0xF6, 0xF6, 0xF7));
        widget.render(&image);
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + u(".png"))) << name.toStdString() << " " << widget.width() << "x" << widget.height();
    };
    for (const char* language : {"en", "uk"}) {
        // Every Ukrainian table the program holds: the cards show words of the work model too.
        std::vector<std::unique_ptr<QTranslator>> tables;
        const bool uk = QLatin1String(language) == QLatin1String("uk");
        if (uk) {
            const QDir folder(u(":/i18n"));
            for (const QString& name : folder.entryList({u("*_uk.qm")}, QDir::Files)) {
                tables.push_back(std::make_unique<QTranslator>());
                ASSERT_TRUE(tables.back()->load(folder.filePath(name))) << name.toStdString();
                QCoreApplication::installTranslator(tables.back().get());
            }
            ASSERT_FALSE(tables.empty());
        }
        const TaskState states[] = {TaskState::Ready,  TaskState::Executing, TaskState::NeedsClarification,
                                    TaskState::Review, TaskState::Merged,    TaskState::Failed,
                                    TaskState::Blocked};
        for (const TaskState state : states) {
            FakeCardServices s;
            BacklogTask task = cardTask(u("Make the sign-in page remember the last account"), state,
                                        state != TaskState::Ready);
            task.planSteps = {u("Read the form"), u("Keep the account"), u("Check it by hand")};
            // The time labels tick with the wall clock: a start twelve minutes before it.
            if (task.dispatchedAt)
                task.dispatchedAt = QDateTime::currentDateTimeUtc().addSecs(-754);
            // A task waiting for an answer is drawn as such only if the facts also say that the
            // user is needed.
            if (state == TaskState::NeedsClarification)
                s.cards.needsYou = true;
            s.cards.add(task);
            s.status = u("Queued behind two tasks");
            s.actions = {action(u("ask"), u("Ask for changes"))};
            if (state == TaskState::Review)
                s.actions.push_back(action(u("merge"), u("Merge"), u("The checks have not passed")));
            TaskCard card(task, s);
            card.show();
            // Not every state asks for a review, so the lists may be empty. The manifest is
            // answered before the packages are looked at, since its answer is what leads to the
            // package request.
            if (!s.cards.manifests.empty())
                s.cards.answerManifest(s.cards.manifests.size() - 1);
            if (!s.cards.packages.empty())
                s.cards.answerPackage(s.cards.packages.size() - 1,
                                      reviewWith(u("needs-user"), {u("worker blocker finding: Which account stays signed in, the last one or the first?")}));
            // Looks up the state's name by its numeric value, which relies on the traits table
            // standing in the order of the enum.
            save(card, u("task-card-") + u(EnumTraits<TaskState>::table[std::size_t(state)].raw) + u("-") + u(language));
        }
        ItemCase c;
        c.item.kind = WorkItem::Kind::Variants;
        c.item.title = u("Three looks for the landing page");
        // More variants are asked for than there are streams: five against the three added below.
        c.item.requestedVariants = 5;
        c.item.priority = WorkPriority::Urgent;
        c.item.dueBy = cardNow().addSecs(3600);
        for (const TaskState state : {TaskState::Review, TaskState::Failed, TaskState::Merged}) {
            c.stream(u("A calm look with a large photo"), state, u("site"));
            // stream() has just added one, so the size gives the numbers 1, 2 and 3.
            c.item.streams.back().variantNumber = int(c.item.streams.size());
        }
        // The variant numbers were set after stream() stored the item; the last one would be
        // missing from the store without this.
        c.s.items[c.item.id] = c.item;
        WorkItemCard variants(c.item, c.s);
        save(variants, u("work-item-variants-") + u(language));
        ItemCase job;
        job.item.title = u("Sign-in for the shop and the app");
        job.stream(u("Shop sign-in"), TaskState::Executing, u("shop"));
        job.stream(u("App sign-in"), TaskState::Review, u("app"));
        // Copied now, since adding another stream may move the existing ones in memory.
        const QUuid waits = job.item.streams.front().id;
        job.stream(u("Docs"), TaskState::Ready, u("docs"));
        // Cleared in the fake's store, which is where the card finds the task, so "Docs" is drawn
        // as not started and waiting on the first stream.
        job.s.cards.tasks[job.item.streams.back().id].dispatchedAt.reset();
        job.item.streams.back().dependsOn = {waits};
        job.s.items[job.item.id] = job.item;
        WorkItemCard jobCard(job.item, job.s);
        save(jobCard, u("work-item-job-") + u(language));
        // Removed before the next language and before the tables are destroyed at the end of this
        // pass.
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

} // namespace
} // namespace orvane::test::cards
