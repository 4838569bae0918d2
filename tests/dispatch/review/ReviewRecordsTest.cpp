/*
 * Records evidence for two tasks and a report path for one of them, then checks that forgetting
 * that task drops both entries, leaves the other task's evidence alone and signals the change
 * once.
 */
#include "dispatch/review/ReviewRecords.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

TEST(ReviewRecords, ANewLaunchForgetsWhatReviewKnewOfTheTask)
{
    ReviewRecords records;
    const QUuid task = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    Evidence evidence;
    evidence.headSHA = u("abc1234");
    records.recordEvidence(task, evidence);
    records.recordEvidence(other, evidence);
    records.rememberReportPath(task, u("/r/report.html"));
    // Attached after the recording calls, so the count starts at zero and covers only what
    // forgetTask emits.
    QSignalSpy changed(&records, &ReviewRecords::changed);
    records.forgetTask(task);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(records.verifiedEvidence(task), std::nullopt);
    EXPECT_EQ(records.reportPath(task), std::nullopt);
    EXPECT_EQ(records.verifiedEvidence(other), evidence);
    records.forgetTask(task);
    EXPECT_EQ(changed.count(), 1) << "nothing left to forget, nothing told";
}
