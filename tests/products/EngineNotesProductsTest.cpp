// What the products show of the engine's files, read from the fixtures the engine's own test
// holds its files to (tests/fixtures/engine): what a blocked run needs from the user, from the
// run's findings, and a worker waiting for the network as a paused product.

#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceReader.h"
#include "products/PendingDecisions.h"
#include "products/ProductStatus.h"
#include "support/EngineFixtures.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The engine's records, read as the application reads them.
class StateReads final : public PendingDecisions::Reads {
public:
    explicit StateReads(const QString& state)
        : m_reader(state)
    {
    }
    std::vector<Finding> runFindings(const QString& runID) const override { return m_reader.runFindings(runID); }
    std::optional<QString> reviewFindings(const QString& instanceName) const override
    {
        return m_reader.reviewFindings(instanceName);
    }

private:
    EvidenceReader m_reader;
};

TEST(EngineNotesProducts, WhatABlockedRunNeedsComesFromItsFindings)
{
    const QString state = makeTempDir(QStringLiteral("notes-state"));
    QDir().mkpath(state + QStringLiteral("/runs/run-needs"));
    QDir().mkpath(state + QStringLiteral("/runs/run-reviewed"));
    QDir().mkpath(state + QStringLiteral("/instances/shop-000000000000/reports"));
    writeFile(state + QStringLiteral("/runs/run-needs/findings.jsonl"), engineFixture("findings.jsonl") + engineFixture("findings-needs.jsonl"));
    writeFile(state + QStringLiteral("/runs/run-reviewed/findings.jsonl"), engineFixture("findings.jsonl"));
    writeFile(state + QStringLiteral("/instances/shop-000000000000/reports/review.json"),
              R"({"findings":"STATE: done\nVERDICT: FAIL\n- work.txt: says nothing useful"})");
    PendingDecisions::Source needs;
    needs.title = QStringLiteral("Pay by card");
    needs.runID = QStringLiteral("run-needs");
    needs.instanceName = QStringLiteral("shop-000000000000");
    PendingDecisions::Source reviewed = needs;
    reviewed.runID = QStringLiteral("run-reviewed");
    const auto decisions = PendingDecisions::decide({needs, reviewed}, StateReads(state));
    ASSERT_EQ(decisions.size(), 2u);
    EXPECT_EQ(decisions[0].needs, QStringList({QStringLiteral("The API key for the payment sandbox is missing; put it in .env to go on."),
                                                QStringLiteral("Which of the two login pages should stay?")}));
    EXPECT_TRUE(decisions[0].hasRealReason);
    // A review's findings are no need of the user's: the review itself is.
    EXPECT_EQ(decisions[1].needs, QStringList({QStringLiteral("- work.txt: says nothing useful")}));
    EXPECT_TRUE(decisions[1].hasRealReason);
}

TEST(EngineNotesProducts, AWorkerWaitingForTheNetworkPausesItsProduct)
{
    const QString state = makeTempDir(QStringLiteral("notes-state"));
    const QString folder = state + QStringLiteral("/instances/shop-000000000000/");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("project"), "/work/shop");
    writeFile(folder + QStringLiteral("offline.json"), engineFixture("offline.json"));
    const QDateTime now = QDateTime(QDate(2026, 12, 31), QTime(9, 5), Qt::UTC);
    auto instance = InstanceReader(state, makeTempDir(QStringLiteral("notes-home"))).instance(QStringLiteral("shop-000000000000"), QString(), now);
    ASSERT_TRUE(instance);
    instance->watchdogAlive = true;
    EXPECT_EQ(ProductStatus::instanceState(instance->phase(now), false), WorkState::Paused);
}

} // namespace
} // namespace orvane::test
