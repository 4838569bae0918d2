/*
 * Runs repair agents end to end with real processes: plain sleeps as left-overs, and a shell
 * script named codex as the agent. Road plays the chat side that RepairCare talks to: it records
 * what is sent again and passes startAgent() on to a RepairAgents writing below the test's own
 * folder. A repair thus goes from RepairCare through Road to the agent process and back into the
 * phase that the tests poll. The state folder's repairs directory has to be empty after each run,
 * because the pid files there are what a later start would act on.
 */
#include "care/repair/RepairAgents.h"
#include "chat/repair/RepairCare.h"
#include "chat/repair/RepairProcess.h"
#include "engine/process/ProcessTreeStop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace orvane {
namespace {

using Phase = ChatRepair::Phase;

TEST(RepairAgents, ALeftOverAgentIsEndedAndAReusedPidIsNot)
{
    // Two like processes get pid files that differ in the recorded start time, so only that can
    // decide which one is ended.
    const QString state = test::makeTempDir("leftover-state");
    QProcess agent;
    agent.start("sleep", {"120"});
    ASSERT_TRUE(agent.waitForStarted());
    QProcess stranger;
    stranger.start("sleep", {"120"});
    ASSERT_TRUE(stranger.waitForStarted());
    const QString live = RepairProcess::pidFilePath(state, QUuid::createUuid());
    ASSERT_TRUE(RepairProcess::writePidFile(live, agent.processId()));
    // The stranger's pid with another start time: a pid the system has given out again.
    const QString reused = RepairProcess::pidFilePath(state, QUuid::createUuid());
    // The file holds the pid on one line and the start time on the next. A start time of 1 does
    // not match the stranger's, so the process must be left alone although the pid is alive.
    test::writeFile(reused, QByteArray::number(stranger.processId()) + "\n1\n");
    test::writeFile(RepairProcess::cancelMarkerPath(reused), "");
    // "4242x" is no number; the file has to go without a signal being sent on the strength of its
    // digits.
    test::writeFile(QDir(state).filePath("repairs/junk.pid"), " 4242x\n");

    // The count is of agents ended, not of files removed: four files go, one process ends.
    EXPECT_EQ(RepairAgents::endLeftoverRepairs(state), 1);
    EXPECT_TRUE(agent.waitForFinished(30'000));
    EXPECT_EQ(stranger.state(), QProcess::Running);
    EXPECT_TRUE(QDir(state + "/repairs").isEmpty());
    stranger.kill();
    stranger.waitForFinished();
}

// The chat side as a test sets it, with the real agents behind it.
struct Road final : RepairCareNeighbours {
    QString root = test::makeTempDir("repair-road");
    QString folder = root + "/project";
    QString bin = root + "/bin";
    QList<QUuid> resent;
    QList<ToastMessage> toasts;
    QUuid chat = QUuid::createUuid();
    QUuid entry = QUuid::createUuid();
    // The agents hold a reference to care, so they are declared after it and destroyed before it.
    RepairCare care{*this};
    std::unique_ptr<RepairAgents> agents;

    Road()
    {
        QDir().mkpath(folder);
        QDir().mkpath(bin);
        RepairSession::Host host;
        host.pathValue = bin + ":/usr/bin:/bin";
        host.tempRoot = root;
        agents = std::make_unique<RepairAgents>(care, root + "/state", RepairAgents::RequestFor{}, host);
    }
    void fake(const QByteArray& script)
    {
        test::writeFile(bin + "/codex", script);
        // A newly written file has no execute bit, and without it the script could not be started.
        QFile::setPermissions(bin + "/codex", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    QString stateDir() const override { return root + "/state"; }
    std::optional<RepairProject> project(const QUuid&) const override { return RepairProject{folder, "App"}; }
    std::shared_ptr<ProcessTreeStop> startAgent(const ChatRepair& r, const QString& folder) override
    {
        return agents->start(r, folder);
    }
    void resend(const QUuid& e) override { resent << e; }
    void postToast(ToastMessage toast) override { toasts << std::move(toast); }
    void dismissToasts(const QString&) override {}
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::optional<FailedMessage> lastFailedUserEntry(const QUuid&) const override { return FailedMessage{entry, false}; }
};

TEST(RepairAgents, ARepairRunsTheAgentAndSendsTheMessageAgainWhenFixed)
{
    Road road;
    // The script finds its answer file as the argument after -o: when a is the path, prev is still
    // "-o". It then removes the lock from its working folder and writes the answer there.
    road.fake("#!/bin/sh\nprev=''\nfor a in \"$@\"; do [ \"$prev\" = -o ] && ans=\"$a\"; prev=\"$a\"; done\n"
              "rm -f stale.lock\n"
              "printf '%s' '{\"fixed\":true,\"cause\":\"project\",\"summary\":\"Removed a stale lock.\","
              "\"changed\":[\"stale.lock\"],\"product_bug\":\"\",\"retry_safe\":true}' > \"$ans\"\n");
    test::writeFile(road.folder + "/stale.lock", "");
    road.care.repairDelivery(road.chat, "index.lock exists", RepairCare::Failure{"chat.context_failed", false});
    // This wait comes first because Offered also differs from Running: the wait below would pass
    // at once on a repair not yet begun.
    ASSERT_TRUE(test::waitFor("the repair to start", [&road] {
        return road.care.repair(road.chat)->phase.kind != Phase::Kind::Offered;
    }));
    ASSERT_TRUE(test::waitFor("the repair to end", [&road] {
        return road.care.repair(road.chat)->phase.kind != Phase::Kind::Running;
    }));
    const ChatRepair done = *road.care.repair(road.chat);
    // The agent's word that it is fixed is not enough; the phase stays unconfirmed while the
    // message sent again is still out.
    EXPECT_EQ(done.phase, Phase::unconfirmed("Removed a stale lock.", ChatRepair::Unconfirmed::StillSending));
    EXPECT_EQ(done.agent, ChatRepair::Agent::Codex);
    EXPECT_EQ(done.detail, "Changed:\nstale.lock");
    // Comparing the whole list also catches a message sent twice.
    EXPECT_EQ(road.resent, QList<QUuid>{road.entry});
    EXPECT_FALSE(QFileInfo::exists(road.folder + "/stale.lock"));
    // The pid file and its marker go with the run.
    EXPECT_TRUE(QDir(road.root + "/state/repairs").isEmpty());
    EXPECT_EQ(road.agents->running(), 0);
}

TEST(RepairAgents, StoppingEndsARunningAgentAndTheRepairIsOfferedAgain)
{
    for (const bool atQuit : {false, true}) {
        Road road;
        road.fake("#!/bin/sh\ntouch started\nsleep 120\n");
        // The offered repair is put in place directly, so no failure has to be reported first.
        road.care.setRepair(ChatRepair{QUuid::createUuid(), road.chat, road.entry, "c", "e", "f", true, Phase::offered(), {}, {}, {}, {}});
        road.care.startRepair(road.chat);
        // There is no wait before this check: startRepair() has to show the running phase by the
        // time it returns.
        ASSERT_EQ(road.care.repair(road.chat)->phase, Phase::running());
        // Stopped at once, before the agent could write its pid file, or once it runs.
        if (atQuit) {
            // The script creates "started" in its working folder before it sleeps, so the file
            // proves the agent itself is running.
            ASSERT_TRUE(test::waitFor("the agent", [&road] { return QFileInfo::exists(road.folder + "/started"); }));
            road.agents->stopRepairs();
        } else {
            road.care.stopRepair(road.chat);
        }
        ASSERT_TRUE(test::waitFor("the stop", [&road] {
            return road.care.repair(road.chat)->phase.kind == Phase::Kind::Offered;
        }));
        // A stopped repair has fixed nothing, so the message must not go out again.
        EXPECT_TRUE(road.resent.isEmpty());
        EXPECT_TRUE(QDir(road.root + "/state/repairs").isEmpty());
    }
}

} // namespace
} // namespace orvane
