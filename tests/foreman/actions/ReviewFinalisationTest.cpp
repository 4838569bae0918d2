// Finalising over a real repository, the engine's own delivery script in a private tmux server
// and the review area's acceptance.
#include "ActionsTestSupport.h"

#include "core/BusyCount.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/ReviewTestSupport.h"
#include "dispatch/review/TaskAcceptance.h"
#include "engine/TmuxServer.h"
#include "engine/files/InstanceNames.h"
#include "foreman/actions/ReviewFinalisation.h"
#include "foreman/actions/WorkerRelay.h"
#include "model/work/Evidence.h"
#include "persistence/BacklogStore.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Holds a finished task that is ready to merge: a branch with one commit, a passed review for its
// run, and evidence recorded for that branch's head. Tests then spoil one of these conditions, or
// add a live session, and watch whether main moves. Because model is a reference into reviewModel,
// reviewModel must be declared before it.
class ReviewFinalisationTest : public ::testing::Test {
protected:
    ReviewFinalisationTest()
        : repo(u("finalise"))
        , reviewModel(u("finalise"))
        , model(*reviewModel.model)
        , acceptance(model, records, busy, reviewNeighbours)
        , relay(model, neighbours)
        , finalisation(model, neighbours, relay, records, acceptance)
    {
        task = review::finishedTask(repo.path());
        branch = review::ownBranch(task);
        task.boundBranch = branch;
        task.boundRunID = u("r1");
        task.productID = product;
        // The head returned here goes into the evidence below. The two must match, as evidence of
        // another commit holds finalising back.
        const QString head = repo.branchWith(branch, u("hello.txt"), "hello\n");
        // The run id is the one the task is bound to, so the passed review counts for this task.
        reviewModel.reviewPassed(u("r1"));
        records.recordEvidence(task.id, *Evidence::fromJson(review::evidenceObject(u(""), u(""), head)));
        // Added last, with branch, run and product already set, so the stored task carries them.
        model.backlog().add(task);
    }

    // Finalised as the proposal of `product` asked; without one, for the task's own product.
    void finalise(const BacklogTask& t, const std::optional<QUuid>& asking = std::nullopt)
    {
        // The limit is generous because real git commands and the delivery script run behind this
        // call.
        bool ended = false;
        finalisation.finaliseReview(t, asking, [&ended] { ended = true; });
        ASSERT_TRUE(waitFor("the finalisation", [&] { return ended; }, 3min));
    }

    // The project's engine session, working on run `runID`, keeping messages for later.
    void busySession(const QString& runID)
    {
        // The folder and the session name both derive from the repository's path, which is how the
        // session is matched to the project. The run-id file decides whose session it is: r1 is
        // the task's own run, another value is a stranger's.
        const QString name = InstanceNames::instanceName(repo.path());
        const QString instance = reviewModel.engineState + u("/instances/") + name;
        QDir().mkpath(instance);
        writeFile(instance + u("/project"), repo.path().toUtf8() + "\n");
        writeFile(instance + u("/run-id"), runID.toUtf8() + "\n");
        // With this marker present the message is left in the instance's pending folder instead of
        // being typed into the session, and the test reads it there.
        writeFile(instance + u("/paused-for-limit.json"), "{}");
        // The sleeping command just keeps the session alive. Waiting until it is listed avoids
        // finalising before there is a session to find, which would lead to direct acceptance.
        tmux.start(u("corvathane-") + name, u("sleep 600"), repo.path());
        ASSERT_TRUE(waitFor("the session", [&] { return tmux.sessions().contains(u("corvathane-") + name); }));
    }

    // The fixture's own task is a copy from before finalising, so state changes are read from the
    // backlog.
    [[nodiscard]] BacklogTask stored() const { return model.backlog().task(task.id).value(); }

    QUuid product = QUuid::createUuid();
    review::Repo repo;
    review::ReviewModel reviewModel;
    AppModel& model;
    ReviewRecords records;
    BusyCount busy;
    review::FakeNeighbours reviewNeighbours;
    TaskAcceptance acceptance;
    RecordingActionNeighbours neighbours;
    WorkerRelay relay;
    ReviewFinalisation finalisation;
    TmuxServer tmux;
    InstalledEngine engine;
    BacklogTask task;
    QString branch;
};

TEST_F(ReviewFinalisationTest, WithoutALiveWorkerTheTaskIsAcceptedDirectly)
{
    // No session was started, so handing over is tried first and direct acceptance follows. The
    // three notes must come in that order.
    finalise(task, product);
    const QString label = QFileInfo(repo.path()).fileName();
    EXPECT_EQ(neighbours.texts(), (QStringList{u("Передаю у сесію «") + label + u("»…"),
                                               u("Живої сесії воркера нема — приймаю «Add the greeting» сам…"),
                                               u("Done — merged ") + branch + u(" → main. “Add the greeting” is closed.")}));
    // Every word of it in the proposal's product, never where the director writes now.
    EXPECT_EQ(neighbours.textsNotTo(product), QStringList());
    // Reads the file from main itself, which shows that the merge took place and was not just
    // announced.
    EXPECT_EQ(repo.git({u("show"), u("main:hello.txt")}), u("hello"));
    EXPECT_NE(stored().state, TaskState::Finalizing);
}

TEST_F(ReviewFinalisationTest, AWorkerThatDidNotConfirmIsNeitherMarkedNorBypassed)
{
    // The session works on the task's own run, so the request is handed over. The message is
    // merely kept for later, and that does not count as the worker's confirmation.
    busySession(u("r1"));
    const QString mainBefore = repo.head(u("main"));
    finalise(task);
    EXPECT_EQ(stored().state, TaskState::Review);
    EXPECT_EQ(repo.head(u("main")), mainBefore);
    // This word opens the direct acceptance note. Its absence shows that a silent but living
    // worker was not bypassed.
    EXPECT_FALSE(neighbours.texts().join(u("\n")).contains(u("приймаю")));
    // What the worker was asked: merge into the target and switch to it.
    const QString instance = reviewModel.engineState + u("/instances/") + InstanceNames::instanceName(repo.path());
    QStringList pending;
    for (QDirIterator it(instance + u("/pending"), {u("*.json")}, QDir::Files); it.hasNext();)
        pending << it.next();
    // Exactly one message is waiting, so the request was not sent twice, and its text names main
    // as the target.
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(pending.front())).object().value(u("text")).toString(),
              ReviewFinalisation::finaliseRequest(u("main")));
}

TEST_F(ReviewFinalisationTest, AnotherRunInTheSessionIsToldAndNothingIsMerged)
{
    // The task is bound to r1, so r-other is a different run in the same project's session. The
    // merge request would reach a worker that is busy with other work, so it is withheld and main
    // stays where it was.
    busySession(u("r-other"));
    const QString mainBefore = repo.head(u("main"));
    finalise(task);
    const QString label = QFileInfo(repo.path()).fileName();
    EXPECT_TRUE(neighbours.texts().contains(
        u("У сесії «") + label + u("» зараз ІНШИЙ ран — не передав, щоб не переплутати. Відкрий воркерів або термінал.")));
    // Asked without a product: the task's own product hears of it.
    EXPECT_EQ(neighbours.textsNotTo(product), QStringList());
    EXPECT_EQ(repo.head(u("main")), mainBefore);
}

TEST_F(ReviewFinalisationTest, WorkThatMayNotBeMergedIsNotSentOn)
{
    // No project: no package.
    BacklogTask loose = task;
    loose.projectPath.reset();
    finalise(loose, product);
    EXPECT_EQ(neighbours.texts(), QStringList{u("Не зібрав review-пакет для «Add the greeting» — прийми в Review вручну.")});
    EXPECT_EQ(neighbours.textsNotTo(product), QStringList());

    // Evidence of another head: the review's own hint.
    neighbours.notes.clear();
    // New evidence for the same task now names main's head, while the branch has its own commit on
    // top. The mismatch blocks finalising before anything is handed over, which is why there is a
    // single note.
    records.recordEvidence(task.id, *Evidence::fromJson(review::evidenceObject(u(""), u(""), repo.head(u("main")))));
    finalise(task);
    ASSERT_EQ(neighbours.notes.size(), 1u);
    EXPECT_TRUE(neighbours.notes.front().text.startsWith(u("Поки не фіналізю «Add the greeting»: ")))
        << neighbours.notes.front().text.toStdString();
}

// Accepting directly merges in the project folder itself: a folder another run is changing
// (uncommitted work in it) is refused, and what is in it stays.
TEST_F(ReviewFinalisationTest, AcceptingDirectlyLeavesAFolderWithUncommittedWorkAlone)
{
    // The file is changed in the project folder and never committed, so a merge there could
    // disturb it.
    writeFile(repo.path() + u("/a.txt"), "someone else's work\n");
    const QString mainBefore = repo.head(u("main"));
    bool ended = false;
    // Skips the attempt to reach a worker and goes straight to acceptance, so the first note is
    // the one announcing it.
    finalisation.acceptWithoutWorker(task, product, [&ended] { ended = true; });
    ASSERT_TRUE(waitFor("the acceptance", [&] { return ended; }, 3min));
    EXPECT_EQ(repo.head(u("main")), mainBefore);
    EXPECT_EQ(readFile(repo.path() + u("/a.txt")), "someone else's work\n");
    // A refused acceptance leaves the task in review, where it can be tried again.
    EXPECT_EQ(stored().state, TaskState::Review);
    // The announcement comes first; a second note follows the refusal.
    ASSERT_EQ(neighbours.notes.size(), 2u);
    EXPECT_EQ(neighbours.notes.front().text, u("Живої сесії воркера нема — приймаю «Add the greeting» сам…"));
    EXPECT_EQ(neighbours.textsNotTo(product), QStringList());
}

TEST(ReviewFinalisationRequest, NamesTheTargetToMergeIntoAndToSwitchTo)
{
    // A target other than main shows that the name is filled in. It must appear twice, as the
    // branch to merge into and the one to switch to, because the worker acts on this text alone.
    EXPECT_EQ(ReviewFinalisation::finaliseRequest(u("develop")),
              u("[ORVANE] Все ок, я перевірив — можна фіналізити.\nЗакоміть те, що готове, і змерджи цю робочу гілку "
                "локально в `develop`, потім перемкнись на `develop`.\nGit локальний — PR не потрібен, нікуди не пуш. "
                "Якщо щось заважає (конфлікт, є ще незавершене) — просто напиши мені, не ламай."));
}

} // namespace
} // namespace orvane::test
