#include "model/snapshot/QueueState.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(QueueState, PendingNumbers)
{
    const struct {
        const char* dirName;
        int number;
    } cases[] = {
        {"10-b", 10}, {"2-a", 2}, {"3", 3}, {"next-5", 0}, {"007-x", 7}, {"+4-x", 4},
        {"-5", 0}, {"", 0}, {"4a-x", 0}, {" 4-x", 0}, {"99999999999-x", 0}, {"٣-x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueuePendingEntry::numberFromDirName(QString::fromUtf8(c.dirName)), c.number) << c.dirName;
}

TEST(QueueState, OutcomeWordsAndTitles)
{
    const struct {
        std::optional<QString> result;
        QueueOutcome outcome;
        const char* title;
    } cases[] = {
        {QStringLiteral("passed\n"), QueueOutcome::Passed, "Passed"},
        {QStringLiteral("PASSED"), QueueOutcome::Unknown, "Unknown"},
        {std::nullopt, QueueOutcome::Unknown, "Unknown"},
        {QStringLiteral("vanished"), QueueOutcome::Vanished, "Stopped"},
        {QStringLiteral(" needs-user "), QueueOutcome::NeedsUser, "Needs you"},
        {QStringLiteral("debt"), QueueOutcome::Debt, "Review debt"},
        {QStringLiteral("gone"), QueueOutcome::Gone, "Folder gone"},
        {QStringLiteral("injectfail"), QueueOutcome::Injectfail, "Inject failed"},
    };
    for (const auto& c : cases) {
        const QueueOutcome outcome = QueueDoneEntry::outcomeFromResult(c.result);
        EXPECT_EQ(outcome, c.outcome) << c.result.value_or("(missing)").toStdString();
        EXPECT_EQ(title(outcome), c.title) << c.result.value_or("(missing)").toStdString();
    }
    for (const QueueOutcome outcome : allCases<QueueOutcome>()) {
        EXPECT_EQ(enumFromRaw<QueueOutcome>(enumRaw(outcome)), outcome);
        EXPECT_FALSE(title(outcome).isEmpty());
    }
}

TEST(QueueState, EqualityFieldByField)
{
    QueueState a;
    a.pending.push_back({QStringLiteral("1-a"), 1, QStringLiteral("/p"), QStringLiteral("t")});
    a.done.push_back({QStringLiteral("2-b"), QStringLiteral("/p"), QStringLiteral("t"), QueueOutcome::Passed, {}, {}});
    QueueState b = a;
    EXPECT_EQ(a, b);
    b.done.front().workerOutcome = WorkerOutcome::Failed;
    EXPECT_NE(a, b);
    b = a;
    b.stopRequested = true;
    EXPECT_NE(a, b);
}

} // namespace
