// A dispatched task run's secret: made for its dispatch, proving only the doors a task's worker
// asks through, and ended with its run.
#include "core/services/AutomationDoor.h"
#include "core/services/RequestProof.h"
#include "core/services/RunSecrets.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::run_secrets_test {
namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The slug is the one the first test makes its secret for; only the dispatch id tells two runs in
// that folder apart. A done instance has a result and no live watchdog, while a stopped one keeps
// its watchdog, so the stop flag alone must end the secret.
SupervisorInstance instance(const QString& dispatchID, bool done = false, bool stopped = false)
{
    SupervisorInstance i;
    i.slug = u("shop-0123456789ab");
    i.projectPath = u("/work/shop");
    i.watchdogAlive = !done;
    if (done)
        i.doneResult = u("passed");
    i.directorStopped = stopped;
    DispatchRecord record;
    record.id = dispatchID;
    record.task = u("t");
    i.dispatch = record;
    return i;
}

// One reading stands for everything the engine shows at that moment; an empty list means that no
// instance is there.
SupervisorSnapshot reading(std::vector<SupervisorInstance> instances)
{
    SupervisorSnapshot snapshot;
    snapshot.instances = std::move(instances);
    return snapshot;
}

// Whether a missing instance ends the secret depends on the earlier readings: before the run was
// first seen it is still starting, afterwards it is over. The cases therefore give their readings
// in order.
TEST(RunSecrets, ASecretIsTheRunsOwnAndEndsWithIt)
{
    struct Case {
        const char* name;
        // The readings after the dispatch, in order.
        std::vector<SupervisorSnapshot> readings;
        bool lives;
    };
    const std::vector<Case> cases{
        {"not seen yet: the dispatch is under way", {reading({})}, true},
        {"at work", {reading({instance(u("D-1"))})}, true},
        {"at work, its watchdog gone (a revival brings it back)",
         {reading({[] {
              SupervisorInstance i = instance(u("D-1"));
              i.watchdogAlive = false;
              return i;
          }()})},
         true},
        {"done", {reading({instance(u("D-1"), true)})}, false},
        {"done before it was ever seen at work", {reading({}), reading({instance(u("D-1"), true)})}, false},
        {"stopped by the director", {reading({instance(u("D-1"), false, true)})}, false},
        {"seen, then its instance gone", {reading({instance(u("D-1"))}), reading({})}, false},
        {"seen, then another dispatch in its folder", {reading({instance(u("D-1"))}), reading({instance(u("D-2"))})}, false},
        {"another dispatch's instance before its own is seen", {reading({instance(u("D-0"))})}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, since it remembers whether the run has been seen.
        RunSecrets secrets;
        const QString secret = secrets.secretFor({u("D-1"), u("shop-0123456789ab"), {{u("screenshots"), 2}}});
        for (const SupervisorSnapshot& snapshot : c.readings)
            secrets.follow(snapshot);
        const auto run = secrets.runOf(secret);
        EXPECT_EQ(run.has_value(), c.lives);
        // Looking up by slug must agree with looking up by secret, for a run that lives and for
        // one that ended.
        EXPECT_EQ(secrets.secretOfInstance(u("shop-0123456789ab")).has_value(), c.lives);
        if (run) {
            EXPECT_EQ(run->dispatchID, u("D-1"));
            EXPECT_EQ(run->budgets.value(u("screenshots")), 2);
        }
    }
}

TEST(RunSecrets, EachDispatchHasASecretOfItsOwn)
{
    RunSecrets secrets;
    // The same dispatch is started twice, and the second secret replaces the first: a run has one
    // valid secret at a time.
    const QString first = secrets.secretFor({u("D-1"), u("a-1"), {}});
    const QString again = secrets.secretFor({u("D-1"), u("a-1"), {}});
    const QString other = secrets.secretFor({u("D-2"), u("b-2"), {}});
    EXPECT_NE(first, again);
    EXPECT_FALSE(secrets.runOf(first)) << "a dispatch started again ends its last secret";
    EXPECT_EQ(secrets.runOf(again)->instance, u("a-1"));
    EXPECT_EQ(secrets.runOf(other)->instance, u("b-2"));
    EXPECT_FALSE(secrets.runOf(QString()));
    // One character short: a secret must match in full, and a prefix of a live one proves nothing.
    EXPECT_FALSE(secrets.runOf(other.chopped(1)));
    // Ending goes by the dispatch id, not by the secret or the slug.
    secrets.end(u("D-2"));
    EXPECT_FALSE(secrets.runOf(other));
    // Three secrets were made: one was replaced and one ended, which leaves the second one of D-1.
    EXPECT_EQ(secrets.liveSecrets().size(), 1);
}

// The doors that act for a chat (automations, decisions, sharing) take no task run's secret;
// the screen doors, which a task's worker asks through, do.
TEST(RunSecrets, OnlyTheDoorsOfATasksWorkerTakeARunsSecret)
{
    AutomationDoor door;
    const QString secret = door.runSecrets().secretFor({u("D-1"), u("a-1"), {}});
    // One time serves both as the request's stamp and as the prover's clock, so the request cannot
    // be refused for its age.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray body = QJsonDocument(QJsonObject{{u("out"), u("/x.png")}, {u("at"), now.toSecsSinceEpoch()}})
                                .toJson(QJsonDocument::Compact);
    // The proof is computed over the body without it, together with the request's name r1. The
    // closing brace is then cut off and the proof added as the last field: {"at":1,"out":"/x.png"}
    // becomes {"at":1,"out":"/x.png","proof":"..."}. The bytes before the proof must stay exactly
    // as they were signed.
    const QByteArray bytes = body.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), u("r1"), body) + "\"}";
    RequestProof::Refusals refusals;
    // Only this refusal is given a text, so finding it in the answer shows which refusal was
    // chosen.
    refusals.over = QJsonObject{{u("error"), u("over")}};
    const auto forChats = door.prover(refusals, now)(u("r1"), bytes);
    EXPECT_FALSE(forChats.writer.has_value());
    EXPECT_EQ(forChats.refusal.value(u("error")), u("over"));
    // The same name and bytes are accepted once runs are among the askers, and the writer is named
    // after the dispatch, not after the secret or the instance.
    const auto forRuns = door.prover(refusals, now, u("at"), AutomationDoor::Askers::chatsAndRuns)(u("r1"), bytes);
    EXPECT_EQ(forRuns.writer, u("run D-1"));
}

} // namespace
} // namespace orvane::run_secrets_test
