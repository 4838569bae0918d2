// Deleting an automation: the refusals in their order, the run chats archived and unlinked,
// a job's artifacts kept with the chats' report links following them, over real stores.
#include "automations/changes/AutomationDeletion.h"

#include "../WatchTestSupport.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using State = AutomationRun::State;
using Result = AutomationRun::Result;
using Handoff = AutomationRun::Handoff;

struct DeletionFixture {
    // The clock is handed over as a lambda that reads store.now at each call, so a test that moves
    // store.now moves the time the conversations see.
    explicit DeletionFixture(const char* name)
        : store(name)
        , writer(std::make_unique<ManualScheduler>())
        , conversations(store.folder + u("/conversations.json"), store.folder + u("/chats.json"), writer,
                        [this] { return store.now; })
    {
        automation = automationWith(AutomationTrigger{});
        automation.name = u("Nightly");
        automation.productID = QUuid::createUuid();
        store.add(automation);
    }

    // A run of the automation in `state`, with a chat of its own.
    AutomationRun run(State state, std::function<void(AutomationRun&)> change = {})
    {
        // The chat belongs to the automation's product, and r takes its id, so each run made here
        // has a chat that no other run shares.
        Chat chat = conversations.createChat(automation.productID);
        AutomationRun r;
        r.id = QUuid::createUuid();
        r.automationID = automation.id;
        r.createdAt = store.now;
        r.state = state;
        // The occurrence is taken from the fresh run id, so two runs of the same automation within
        // one test never carry the same one.
        r.occurrence = r.id.toString(QUuid::WithoutBraces);
        r.chatID = chat.id;
        // The change runs after the defaults and before the run is stored, so a test can override
        // any field and the store sees the final values.
        if (change)
            change(r);
        store.store->addRunOnce(r);
        // This ties the chat back to the run, which the deletion later has to undo. The work copy
        // id is random and has no record in the store. The returned run is a plain value and does
        // not follow later changes in the store.
        conversations.attachWorkCopy(chat.id, r.id, QUuid::createUuid(), std::nullopt);
        return r;
    }

    // The lambdas read the fixture's fields when they are called, not when this is built, so a
    // test may fill busy, jobFolder and kept at any time before the deletion. They hold this, so
    // the fixture must outlive the result. The folder answers ignore the id they are given.
    AutomationDeletion::Neighbours neighbours()
    {
        return AutomationDeletion::Neighbours{
            .chatBusy = [this](const QUuid& id) { return busy.contains(id); },
            .removePlainFolderMark = [this](const QString& folder) { unmarked.append(folder); },
            .jobFolder = [this](const QUuid&) { return jobFolder; },
            .keepArtifacts = [this](const QUuid&) { return kept; },
            .deleted = [this](const QUuid& id) { deleted.append(id); },
        };
    }

    // Members are built in this order: conversations takes its paths from store and is given
    // writer, so both must stay declared above it.
    StoreFixture store;
    CoalescedWrites writer;
    ConversationStore conversations;
    Automation automation;
    QSet<QUuid> busy;
    std::optional<QString> jobFolder;
    std::optional<QString> kept;
    QStringList unmarked;
    QList<QUuid> deleted;
};

// Each case meets one reason to refuse. After the refusal the automation, the chat's archive flag
// and the chat's link to its run must all be as before, and the deleted callback must not have
// been called.
TEST(AutomationDeletion, ARunStillGoingOrChangesWaitingRefuseAndChangeNothing)
{
    // The first four cases differ only in the run's state. The fifth has ended with a result, so
    // the busy chat alone must refuse it. In the sixth nothing is running, and the waiting handoff
    // gives the other text.
    const struct {
        const char* name;
        State state;
        std::optional<Result> result;
        std::optional<Handoff> handoff;
        bool chatBusy;
        const char* refusal;
    } cases[] = {
        {"waits for approval", State::AwaitingApproval, {}, {}, false, "A run is still going. Stop it first."},
        {"waits for the user to step away", State::AwaitingAway, {}, {}, false, "A run is still going. Stop it first."},
        {"preparing", State::Preparing, {}, {}, false, "A run is still going. Stop it first."},
        {"running", State::Running, {}, {}, false, "A run is still going. Stop it first."},
        {"ended, its chat still busy", State::Finished, Result::Done, {}, true, "A run is still going. Stop it first."},
        {"changes wait", State::Finished, Result::Changes, Handoff::Waiting,
         false, "A run's changes are still waiting. Merge or discard them first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the run and the busy chat of one case from refusing
        // the next.
        DeletionFixture f("deletion-refused");
        const AutomationRun run = f.run(c.state, [&](AutomationRun& r) {
            r.result = c.result;
            r.handoff = c.handoff;
        });
        if (c.chatBusy)
            f.busy.insert(*run.chatID);
        // The answer is an optional text: a value is the reason for refusing, and nullopt means
        // the automation was deleted.
        EXPECT_EQ(AutomationDeletion::deleteAutomation(*f.store.store, f.conversations, f.automation.id, f.neighbours()),
                  QString::fromUtf8(c.refusal));
        EXPECT_TRUE(f.store.store->automation(f.automation.id).has_value());
        EXPECT_FALSE(f.conversations.chat(*run.chatID)->archived);
        EXPECT_EQ(f.conversations.chat(*run.chatID)->automationRunID, run.id);
        EXPECT_TRUE(f.deleted.isEmpty());
    }
}

TEST(AutomationDeletion, ABranchAutomationGoesItsRunsStayAndTheirChatsAreArchived)
{
    DeletionFixture f("deletion-branch");
    // A handoff that is already Merged no longer waits for anybody, so a result of Changes does
    // not stand in the way here.
    const AutomationRun merged = f.run(State::Finished, [](AutomationRun& r) {
        r.result = Result::Changes;
        r.handoff = Handoff::Merged;
    });
    const AutomationRun failed = f.run(State::Failed);
    // The automation is not a job, yet the neighbour would name a folder if asked. Without this
    // the check that nothing was unmarked would pass merely for want of a folder.
    f.jobFolder = u("/nowhere/job");

    EXPECT_EQ(AutomationDeletion::deleteAutomation(*f.store.store, f.conversations, f.automation.id, f.neighbours()),
              std::nullopt);
    EXPECT_FALSE(f.store.store->automation(f.automation.id).has_value());
    EXPECT_TRUE(f.store.store->run(merged.id).has_value()) << "the history stays";
    EXPECT_TRUE(f.store.store->run(failed.id).has_value());
    for (const AutomationRun& run : {merged, failed}) {
        const std::optional<Chat> chat = f.conversations.chat(*run.chatID);
        ASSERT_TRUE(chat);
        EXPECT_TRUE(chat->archived);
        EXPECT_FALSE(chat->automationRunID) << "no longer points to its run";
    }
    EXPECT_TRUE(f.unmarked.isEmpty()) << "no job folder is touched";
    // Comparing the whole list also proves that the callback came exactly once.
    EXPECT_EQ(f.deleted, QList<QUuid>{f.automation.id});
}

TEST(AutomationDeletion, AJobsArtifactsAreKeptAndOnlyTheReportLinksUnderThemMove)
{
    DeletionFixture f("deletion-job");
    // The mode is changed in the store because the deletion is given only the id. The fixture's
    // own automation is a separate value and keeps its old mode.
    f.store.store->updateAutomation(f.automation.id, [](Automation& a) { a.workMode = AutomationWorkMode::Job; });
    const QString job = makeTempDir(QStringLiteral("deletion-job-folder"));
    QDir().mkpath(job + u("/artifacts/day"));
    const QString kept = makeTempDir(QStringLiteral("deletion-kept"));
    f.jobFolder = job;
    f.kept = kept;
    const AutomationRun run = f.run(State::Finished, [](AutomationRun& r) { r.result = Result::Report; });
    ChatSessionBinding binding;
    binding.projectPath = job;
    const QString outside = u("/srv/reports/other.html");
    // One link lies under the job's artifacts and one outside. The first swaps the prefix
    // job/artifacts for the kept folder, so job/artifacts/day/report.html becomes
    // kept/day/report.html with its subfolder intact. The second must come through unchanged, and
    // in the same position.
    binding.reportPaths = {job + u("/artifacts/day/report.html"), outside};
    f.conversations.setSession(binding, *run.chatID);

    EXPECT_EQ(AutomationDeletion::deleteAutomation(*f.store.store, f.conversations, f.automation.id, f.neighbours()),
              std::nullopt);
    EXPECT_EQ(f.unmarked, QStringList{job});
    const std::optional<Chat> chat = f.conversations.chat(*run.chatID);
    ASSERT_TRUE(chat && chat->session);
    EXPECT_EQ(chat->session->reportPaths, (std::vector<QString>{kept + u("/day/report.html"), outside}));
}

TEST(AutomationChangesTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/automations/changes"));
    // The count is pinned so that an empty key list cannot slip through: the loop below would then
    // have nothing to report as untranslated. Adding or removing a text in that folder means
    // changing this number.
    ASSERT_EQ(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/automations_changes_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
