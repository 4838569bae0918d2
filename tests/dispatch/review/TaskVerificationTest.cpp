/*
 * Runs task verification against an engine folder and checks the toast, the running mark and the
 * recorded evidence that come out of it. Most tests use a shell script in place of the verifier
 * and steer it through environment variables, which belong to the whole process and so must be set
 * before a run starts. verifyTask() returns at once with the mark set in ReviewRecords; the tests
 * wait for the mark to go, or for the toast, and then read the results. The last test runs the
 * source tree's own engine on a real git worktree.
 */
#include "ReviewTestSupport.h"

#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskVerification.h"

#include <QScopeGuard>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

// An engine folder whose verifier records the folder it checked and writes evidence of the
// status FAKE_VERIFY_STATUS ("none": no evidence) for the run key. With FAKE_VERIFY_GATES set,
// each run first takes the next free turn in that folder ("turn-1", "turn-2", …; mkdir is
// atomic) and waits until "open-<turn>" exists there.
QString fakeEngine()
{
    const QString engine = makeTempDir(u("fake-verify-engine"));
    // The first argument is the folder to check and the second the run key, which names the
    // evidence folder under SUPERVISOR_STATE_DIR. The folder is logged before the status is looked
    // at, so a run without evidence is logged too. When evidence is written, its path is what the
    // script prints.
    writeFile(engine + u("/bin/verify.sh"), R"sh(
if [ -n "${FAKE_VERIFY_GATES:-}" ]; then
  turn=1
  until mkdir "$FAKE_VERIFY_GATES/turn-$turn" 2>/dev/null; do turn=$((turn + 1)); done
  while [ ! -e "$FAKE_VERIFY_GATES/open-$turn" ]; do sleep 0.05; done
fi
printf '%s\n' "$1" >> "$FAKE_VERIFY_SEEN"
[ "$FAKE_VERIFY_STATUS" = none ] && { echo "nothing checked"; exit 1; }
folder="$SUPERVISOR_STATE_DIR/runs/$2/evidence/v1"
mkdir -p "$folder"
printf '{"head_sha":"abc1234","overall_status":"%s","criteria":[]}' "$FAKE_VERIFY_STATUS" > "$folder/evidence.json"
echo "$folder/evidence.json"
)sh");
    return engine;
}

// Members are built in this order: the model, then the records, then the verification that uses
// both. An engine of nullopt gives a model with no engine set.
struct VerifyFixture {
    explicit VerifyFixture(const std::optional<QString>& engine)
        : model(u("verify"), engine)
        , verification(*model.model, records)
    {
        // Set for the whole process, so the newest fixture decides where the script logs; two
        // fixtures alive together would share one file.
        qputenv("FAKE_VERIFY_SEEN", seen.toUtf8());
    }
    [[nodiscard]] QList<ToastMessage> toasts() const { return model.model->toasts(); }

    // The folder is new and the file does not exist until the script first appends to it, so its
    // content comes from this fixture's runs.
    QString seen = makeTempDir(u("verify-seen")) + u("/seen");
    ReviewModel model;
    ReviewRecords records;
    TaskVerification verification;
};

} // namespace

// The bound session is the run key when there is one. Otherwise the key is made from the project
// folder's name, "-verify-" and the first eight digits of the task id in upper case: /work/app and
// 1a2b3c4d-… give app-verify-1A2B3C4D.
TEST(TaskVerification, RunKeyAndFolder)
{
    BacklogTask task = finishedTask(u("/work/app"));
    task.id = QUuid::fromString(u("1a2b3c4d-0000-0000-0000-000000000000"));
    EXPECT_EQ(TaskVerification::runKey(task), u("app-verify-1A2B3C4D"));
    task.boundSessionID = u("sess-9");
    EXPECT_EQ(TaskVerification::runKey(task), u("sess-9"));
    EXPECT_EQ(TaskVerification::verifiedFolder(task), u("/work/app"));
    task.worktree = u("/copies/app-task");
    EXPECT_EQ(TaskVerification::verifiedFolder(task), u("/copies/app-task")) << "the changes are in the copy";
}

TEST(TaskVerification, OutcomesAreToldAndEvidenceRecorded)
{
    struct Case {
        const char* status;
        ToastMessage::Kind kind;
        const char* text;
        bool recorded;
    };
    // Evidence is recorded whenever the verifier wrote some, even for a failing status. The "none"
    // row is told as an error too but leaves nothing recorded.
    const std::vector<Case> cases{
        {"pass", ToastMessage::Kind::Success, "Verified: build and tests pass", true},
        {"inconclusive", ToastMessage::Kind::Error, "Verify: inconclusive", true},
        {"fail", ToastMessage::Kind::Error, "Verify: fail", true},
        {"none", ToastMessage::Kind::Error, "The verifier produced no evidence", false},
    };
    for (const Case& c : cases) {
        VerifyFixture f(fakeEngine());
        qputenv("FAKE_VERIFY_STATUS", c.status);
        BacklogTask task = finishedTask(makeTempDir(u("verify-project")));
        // The copy is a different folder from the project, so the log can tell which of the two
        // was checked.
        task.worktree = makeTempDir(u("verify-copy"));
        f.verification.verifyTask(task);
        // The mark is set before verifyTask() returns; without that the wait below could end
        // before the run had begun.
        EXPECT_TRUE(f.records.verifying(task.id)) << c.status;
        ASSERT_TRUE(waitFor(c.status, [&] { return !f.records.verifying(task.id); }, std::chrono::seconds(60)));
        // Read with no further wait: by the time the mark is gone the toast has been shown.
        ASSERT_EQ(f.toasts().size(), 1) << c.status;
        EXPECT_EQ(f.toasts().front().kind, c.kind) << c.status;
        EXPECT_EQ(f.toasts().front().text, u(c.text)) << c.status;
        EXPECT_EQ(f.records.verifiedEvidence(task.id).has_value(), c.recorded) << c.status;
        // One line with the copy's path: the script ran once, and not on the project folder.
        EXPECT_EQ(readFile(f.seen), (*task.worktree + u("\n")).toUtf8()) << c.status;
    }
}

// A run that yields no evidence must not wipe what an earlier run recorded.
TEST(TaskVerification, AFailedRunKeepsEarlierEvidence)
{
    VerifyFixture f(fakeEngine());
    BacklogTask task = finishedTask(makeTempDir(u("verify-keep")));
    Evidence earlier;
    earlier.headSHA = u("earlier");
    f.records.recordEvidence(task.id, earlier);
    qputenv("FAKE_VERIFY_STATUS", "none");
    f.verification.verifyTask(task);
    ASSERT_TRUE(waitFor("the run", [&] { return !f.records.verifying(task.id); }, std::chrono::seconds(60)));
    EXPECT_EQ(f.records.verifiedEvidence(task.id), earlier);
}

// The running mark is one per task, not a count of runs: the first run to end clears it while the
// second is still held at its gate.
TEST(TaskVerification, TwoRunsBackToBack)
{
    VerifyFixture f(fakeEngine());
    const QString gates = makeTempDir(u("verify-gates"));
    qputenv("FAKE_VERIFY_STATUS", "pass");
    BacklogTask task = finishedTask(makeTempDir(u("verify-twice")));
    // Each run waits for a gate of its own, by the turn it takes when it starts. The runs read
    // the environment on their own threads whenever they start, so it stays as it is until
    // both have ended: a gate named in it between the two requests could reach either run.
    qputenv("FAKE_VERIFY_GATES", gates.toUtf8());
    // Also runs when an ASSERT leaves the test early. Left set, the variable would make the fake
    // verifier of a later test wait for a gate nobody opens.
    const auto unset = qScopeGuard([] { qunsetenv("FAKE_VERIFY_GATES"); });
    f.verification.verifyTask(task);
    f.verification.verifyTask(task);
    EXPECT_TRUE(f.records.verifying(task.id));
    // Opens the gate of whichever run took turn 1; the test does not depend on which request that
    // was.
    writeFile(gates + u("/open-1"), "");
    ASSERT_TRUE(waitFor("the first run", [&] { return f.toasts().size() == 1; }, std::chrono::seconds(60)));
    EXPECT_FALSE(f.records.verifying(task.id)) << "the first to end takes the mark away";
    writeFile(gates + u("/open-2"), "");
    // Both runs tell the same text, so the second raises the count of the toast already shown
    // instead of adding one.
    ASSERT_TRUE(waitFor("the second run", [&] { return f.toasts().front().count == 2; }, std::chrono::seconds(60)));
    EXPECT_FALSE(f.records.verifying(task.id));
}

// Two passes: no engine but a project, then an engine but no project. Both end in the same notice,
// without a run being started or marked.
TEST(TaskVerification, WithoutEngineOrProjectOnlyANotice)
{
    for (bool withEngine : {false, true}) {
        VerifyFixture f(withEngine ? std::optional<QString>(fakeEngine()) : std::nullopt);
        BacklogTask task = finishedTask(makeTempDir(u("verify-none")));
        if (withEngine)
            task.projectPath.reset();
        f.verification.verifyTask(task);
        EXPECT_FALSE(f.records.verifying(task.id));
        ASSERT_EQ(f.toasts().size(), 1);
        EXPECT_EQ(f.toasts().front().kind, ToastMessage::Kind::Info);
        EXPECT_EQ(f.toasts().front().text, u("Set the engine path in Settings to verify"));
    }
}

TEST(TaskVerification, TheEnginesOwnVerifierChecksTheTaskCopy)
{
    // The engine of the source tree, run on a project whose tests are a make target.
    const QString engine = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/resources/engine");
    VerifyFixture f(engine);
    Repo repo(u("verify-real"));
    // The check target passes only where hello.txt exists, and that file is committed in the copy
    // alone. A pass therefore shows that the copy was checked; the project folder would fail.
    repo.commit(u("Makefile"), "check:\n\t@test -f hello.txt\n", u("tests"));
    // canonicalPath() resolves links in the temporary folder's path. It is asked of the parent
    // because it gives an empty string for a folder that does not exist, and "app" is created by
    // git worktree add.
    const QString copy = QDir(makeTempDir(u("verify-real-copy"))).canonicalPath() + u("/app");
    repo.git({u("worktree"), u("add"), u("-q"), u("-b"), u("corvathane/real"), copy});
    const QString head = repo.commit(u("hello.txt"), "hello\n", u("the change"), copy);

    BacklogTask task = finishedTask(repo.path(), u("corvathane/real"));
    task.worktree = copy;
    f.verification.verifyTask(task);
    ASSERT_TRUE(waitFor("the verifier", [&] { return !f.records.verifying(task.id); }, std::chrono::seconds(120)));
    ASSERT_EQ(f.toasts().size(), 1);
    EXPECT_EQ(f.toasts().front().text, u("Verified: build and tests pass"));
    const auto evidence = f.records.verifiedEvidence(task.id);
    ASSERT_TRUE(evidence);
    // Ties the evidence to the commit made in the copy, not to the project's own head.
    EXPECT_EQ(evidence->headSHA, head);
}
