/*
 * Checks how a reviewed package is reduced to the facts of a MergeReadiness, and how those facts
 * become one hint about why the work cannot be accepted yet. MergeReadiness::make() gathers the
 * facts from the package, from separately supplied evidence and from a flag for visual proof;
 * ReviewPackage::mergeHint() then reads only the resulting value. The MergeReadiness tests start
 * from a package that passes and spoil one thing at a time, while the MergeHint table sets the
 * facts directly to pin the order of the checks. No hint means nothing stands in the way.
 */
#include "model/work/MergeReadiness.h"
#include "model/work/ReviewPackage.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The hints are spelled out here in full, so a change to the wording or to the choice of hint
// fails a test.
const QString kOutOfScope = QStringLiteral("Є зміни поза межами задачі — перевір їх у Review, перш ніж приймати.");
const QString kNotReviewed = QStringLiteral("Рев'ю ще не підтвердило цю роботу — приймати не можна.");
const QString kRunVerify = QStringLiteral("Немає перевірки збірки й тестів для цієї версії — запусти Verify.");
const QString kNotClean = QStringLiteral("Збірка або тести не пройшли чисто — поверни задачу на доопрацювання.");
const QString kNoFrames = QStringLiteral("Немає доказу «до/після» — потрібен кадр, щоб прийняти візуальну зміну.");

// The exit code is separate from the status because a criterion marked Pass with a nonzero code
// must still count as not passed.
EvidenceCriterion criterion(CriterionStatus status, qint64 exitCode = 0)
{
    return {"criterion", "command", exitCode, "", status, ""};
}

// The skipped criterion carries exit code 1 on purpose: the evidence must pass all the same, which
// shows that the codes of skipped criteria are ignored.
Evidence passingEvidence(const QString& head = "h1")
{
    Evidence e;
    e.headSHA = head;
    e.overallStatus = CriterionStatus::Pass;
    e.criteria = {criterion(CriterionStatus::Pass), criterion(CriterionStatus::Skipped, 1)};
    return e;
}

// The baseline that passes. The package head and the evidence head are both "h1", which is what
// makes the evidence current; tests that change either one make it stale.
ReviewPackage reviewedPackage()
{
    ReviewPackage p = ReviewPackage::empty("/p/app");
    p.headSHA = "h1";
    p.disposition = "passed";
    p.evidence = passingEvidence();
    return p;
}

TEST(MergeReadiness, FactsOfAPackage)
{
    const ReviewPackage p = reviewedPackage();
    // The arguments are the kind of task, the package, evidence that overrides the package's own,
    // and whether the visual proof is there. The last is false here, yet proofValid comes out true
    // because a Changes task needs no frames.
    const MergeReadiness r = MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, false);
    EXPECT_EQ(r.kind, TaskReviewKind::Changes);
    EXPECT_FALSE(r.outsideScope);
    EXPECT_EQ(r.disposition, "passed");
    EXPECT_TRUE(r.hasEvidence);
    EXPECT_TRUE(r.overallPassed);
    EXPECT_TRUE(r.criteriaPassed);
    EXPECT_TRUE(r.evidenceCurrent);
    EXPECT_TRUE(r.proofValid); // not a visual task
    EXPECT_EQ(ReviewPackage::mergeHint(r), std::nullopt);

    // A null package is allowed. The kind is kept, the disposition is absent and each of the other
    // facts is false, including proofValid, since a Visual task without frames has no proof.
    const MergeReadiness none = MergeReadiness::make(TaskReviewKind::Visual, nullptr, std::nullopt, false);
    EXPECT_EQ(none, (MergeReadiness{TaskReviewKind::Visual, false, std::nullopt, false, false, false, false, false}));
}

TEST(MergeReadiness, OutsideScope)
{
    // Either sign is enough on its own: a violation count above zero, here with the disposition
    // still "passed", or the disposition "scope_violation" with a count of zero.
    ReviewPackage p = reviewedPackage();
    p.scopeViolationCount = 1;
    EXPECT_TRUE(MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, true).outsideScope);
    p.scopeViolationCount = 0;
    p.disposition = "scope_violation";
    EXPECT_TRUE(MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, true).outsideScope);
    // The disposition is compared with its case, so a capital letter makes it another word.
    p.disposition = "Scope_violation";
    EXPECT_FALSE(MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, true).outsideScope);
}

TEST(MergeReadiness, CriteriaPassed)
{
    using S = CriterionStatus;
    // Passing takes at least one criterion that was not skipped, and each of those must have
    // status Pass and exit code 0. Pass with code 1 fails, while Skipped with code 3 beside a
    // clean Pass does no harm. An empty list does not pass.
    const std::pair<std::vector<EvidenceCriterion>, bool> cases[] = {
        {{}, false},
        {{criterion(S::Skipped)}, false}, // only skipped criteria: nothing was checked
        {{criterion(S::Pass), criterion(S::Skipped, 3)}, true},
        {{criterion(S::Pass), criterion(S::Pass, 1)}, false},
        {{criterion(S::Pass), criterion(S::Fail)}, false},
        {{criterion(S::Inconclusive)}, false},
        {{criterion(S::Unknown)}, false},
    };
    for (const auto& [criteria, passed] : cases) {
        ReviewPackage p = reviewedPackage();
        // Writing through evidence relies on reviewedPackage() having filled it.
        p.evidence->criteria = criteria;
        EXPECT_EQ(MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, true).criteriaPassed, passed)
            << criteria.size();
    }
}

TEST(MergeReadiness, EvidenceIsCurrentOnlyWhenBothHeadsAreKnownAndEqual)
{
    struct Case {
        const char* name;
        QString evidenceHead;
        std::optional<QString> packageHead;
        bool current;
    };
    // An unknown head is an empty string in the evidence, and either std::nullopt or an empty
    // string in the package. Two unknown heads do not count as equal, so evidence without a commit
    // cannot vouch for a package without one.
    const Case cases[] = {
        {"same head", "h1", QString("h1"), true},
        {"other head", "h0", QString("h1"), false},
        {"evidence head unknown", "", QString("h1"), false},
        {"package head unknown", "h1", std::nullopt, false},
        {"package head empty", "h1", QString(""), false},
        {"both unknown", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        ReviewPackage p = reviewedPackage();
        p.headSHA = c.packageHead;
        p.evidence->headSHA = c.evidenceHead;
        const MergeReadiness r = MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, true);
        EXPECT_EQ(r.evidenceCurrent, c.current) << c.name;
        // The rest of the package passes, so stale evidence is the one thing left to report. The
        // wrap in std::optional gives both branches of the conditional a common type.
        EXPECT_EQ(ReviewPackage::mergeHint(r), c.current ? std::nullopt : std::optional(kRunVerify)) << c.name;
    }
    // Without a package the reviewed head is unknown.
    EXPECT_FALSE(MergeReadiness::make(TaskReviewKind::Changes, nullptr, passingEvidence(), true).evidenceCurrent);
}

TEST(MergeReadiness, VerifiedEvidenceTakesThePlaceOfThePackages)
{
    ReviewPackage p = reviewedPackage();
    Evidence failing = passingEvidence();
    failing.overallStatus = CriterionStatus::Fail;
    // The package's own evidence passes, so a failed overall result can only come from the
    // evidence handed in. Its head is still "h1", which keeps it current and lets the hint get as
    // far as the failure.
    const MergeReadiness r = MergeReadiness::make(TaskReviewKind::Changes, &p, failing, true);
    EXPECT_TRUE(r.hasEvidence);
    EXPECT_FALSE(r.overallPassed);
    EXPECT_EQ(ReviewPackage::mergeHint(r), kNotClean);

    // With the package's evidence gone, the supplied evidence is still compared with the package
    // head.
    p.evidence.reset();
    EXPECT_FALSE(MergeReadiness::make(TaskReviewKind::Changes, &p, std::nullopt, true).hasEvidence);
    EXPECT_TRUE(MergeReadiness::make(TaskReviewKind::Changes, &p, passingEvidence(), true).evidenceCurrent);
}

TEST(MergeHint, StepsInOrder)
{
    const MergeReadiness ready{TaskReviewKind::Changes, false, QString("passed"), true, true, true, true, true};
    struct Case {
        const char* name;
        MergeReadiness readiness;
        std::optional<QString> hint;
    };
    // Changes a fresh copy of ready for each row, so one case cannot leak into the next.
    auto with = [&](auto change) {
        MergeReadiness r = ready;
        change(r);
        return r;
    };
    // Several rows break two facts at once to show which is checked first. Scope comes before the
    // NoChanges shortcut, and that shortcut before disposition and evidence. Stale evidence that
    // also failed asks for a new Verify run, because a result for another commit says nothing
    // about this one.
    const Case cases[] = {
        {"ready", ready, std::nullopt},
        {"outside scope beats everything", with([](auto& r) { r.outsideScope = true; r.kind = TaskReviewKind::NoChanges; }), kOutOfScope},
        {"no changes needs no review",
         with([](auto& r) { r.kind = TaskReviewKind::NoChanges; r.disposition = "failed"; r.hasEvidence = false; }), std::nullopt},
        {"no disposition", with([](auto& r) { r.disposition.reset(); }), kNotReviewed},
        {"other disposition", with([](auto& r) { r.disposition = "Passed"; }), kNotReviewed},
        {"debt is not passed", with([](auto& r) { r.disposition = "debt"; }), kNotReviewed},
        {"no evidence", with([](auto& r) { r.hasEvidence = false; }), kRunVerify},
        {"old evidence", with([](auto& r) { r.evidenceCurrent = false; r.overallPassed = false; }), kRunVerify},
        {"failed overall", with([](auto& r) { r.overallPassed = false; }), kNotClean},
        {"only skipped criteria", with([](auto& r) { r.criteriaPassed = false; }), kNotClean},
        {"changes need no frames", with([](auto& r) { r.proofValid = false; }), std::nullopt},
        {"visual without frames", with([](auto& r) { r.kind = TaskReviewKind::Visual; r.proofValid = false; }), kNoFrames},
        {"visual with frames", with([](auto& r) { r.kind = TaskReviewKind::Visual; }), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReviewPackage::mergeHint(c.readiness), c.hint) << c.name;
}

TEST(MergeHint, VisualTaskFrames)
{
    const ReviewPackage p = reviewedPackage();
    // Everything else passes, so the last argument alone decides between the frames hint and none.
    EXPECT_EQ(ReviewPackage::mergeHint(MergeReadiness::make(TaskReviewKind::Visual, &p, std::nullopt, false)), kNoFrames);
    EXPECT_EQ(ReviewPackage::mergeHint(MergeReadiness::make(TaskReviewKind::Visual, &p, std::nullopt, true)), std::nullopt);
}

} // namespace
