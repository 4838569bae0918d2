/*
 * Checks the rules that turn facts about a plan's resources into gaps, and what is then made of
 * those gaps: a summary for the user, a contract for the workers and holds on tasks. Blocking gaps
 * stop work and become holds; the others only need agreement and go into the contract. A separate
 * step rewrites work aimed at read-only resources into written descriptions placed in a resource
 * that can be changed.
 */
#include "foreman/readiness/PlanReadiness.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using GapKind = ReadinessGap::Kind;

// A resource without any gap. The changed flag matters because several gaps, such as missing
// verification, apply only to resources the plan will change.
ResourceFacts healthy(const char* name, const char* path, bool changed = true)
{
    ResourceFacts f;
    f.name = u(name);
    f.path = u(path);
    f.willBeChanged = changed;
    f.exists = f.readable = f.writable = f.isGitRepo = f.hasVerification = true;
    return f;
}

// Keeps the order of the gaps, since that order is part of what the table below checks.
std::vector<GapKind> kinds(const std::vector<ReadinessGap>& gaps)
{
    std::vector<GapKind> out;
    for (const ReadinessGap& gap : gaps)
        out.push_back(gap.kind);
    return out;
}

TEST(PlanReadiness, GapsFollowTheFactsOfEachResource)
{
    struct Case {
        const char* name;
        std::vector<ResourceFacts> facts;
        std::vector<GapKind> expected;
    };
    ResourceFacts missing = healthy("site", "/srv/site");
    missing.exists = false;
    missing.writable = false;
    // The tool and the write permission are also missing, to prove that a missing folder hides
    // every other finding about that resource.
    missing.missingCapabilities = {u("Node")};
    ResourceFacts unreadable = healthy("site", "/srv/site");
    unreadable.readable = false;
    // Being busy would be a gap of its own on a readable folder; here it must not show up.
    unreadable.isBusy = true;
    ResourceFacts readOnly = healthy("lib", "/srv/lib");
    readOnly.writable = false;
    // Read-only but not to be changed, so it adds no gap itself. It also does not count as a place
    // to write.
    ResourceFacts untouchedReadOnly = healthy("docs", "/srv/docs", false);
    untouchedReadOnly.writable = false;
    // Everything that can be wrong at once on a resource the plan leaves alone. Verification,
    // uncommitted changes and the repository drop out of the result, while tools, outside needs
    // and busy remain.
    ResourceFacts untouchedMessy = healthy("docs", "/srv/docs", false);
    untouchedMessy.hasVerification = untouchedMessy.isGitRepo = false;
    untouchedMessy.hasUncommittedChanges = untouchedMessy.isBusy = true;
    untouchedMessy.missingCapabilities = {u("Xcode"), u("Docker")};
    untouchedMessy.needsExternal = {u("a phone"), u("a printer")};
    ResourceFacts everything = healthy("app", "/srv/app");
    everything.hasVerification = everything.isGitRepo = false;
    everything.hasUncommittedChanges = true;

    // In the first read-only row the app resource is not going to be changed, yet being writable
    // is enough to keep the gap from becoming NowhereToWrite. Two missing tools give two gaps, but
    // two outside needs share one. In the row with a later missing folder, the blocking gap moves
    // to the front and the rest keep their order.
    const std::vector<Case> cases{
        {"a missing folder gives only that, whatever else", {missing}, {GapKind::FolderMissing}},
        {"an unreadable folder gives only that", {unreadable}, {GapKind::FolderUnreadable}},
        {"read-only while another can be written", {readOnly, untouchedReadOnly, healthy("app", "/srv/app", false)},
         {GapKind::ReadOnlyResource}},
        {"read-only with nowhere to write", {readOnly, untouchedReadOnly}, {GapKind::NowhereToWrite}},
        {"an unchanged resource keeps tools, outside needs and busy only", {untouchedMessy},
         {GapKind::MissingTool, GapKind::MissingTool, GapKind::NeedsExternal, GapKind::ResourceBusy}},
        {"a changed resource in the table's order", {everything}, {GapKind::NoVerification, GapKind::DirtyTree, GapKind::NotARepo}},
        {"blocking gaps of later resources come first", {everything, missing},
         {GapKind::FolderMissing, GapKind::NoVerification, GapKind::DirtyTree, GapKind::NotARepo}},
        {"no facts", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinds(PlanReadiness::gaps(c.facts)), c.expected) << c.name;

    // The positions follow the table row above: the two tools at 0 and 1, the joined outside needs
    // at 2, busy at 3.
    const std::vector<ReadinessGap> two = PlanReadiness::gaps({untouchedMessy});
    EXPECT_EQ(two[0].what, u("Xcode"));
    EXPECT_TRUE(two[0].blocking);
    EXPECT_EQ(two[2].what, u("“docs” needs things this machine does not have: a phone; a printer"));
    EXPECT_EQ(two[2].identity(), u("needsExternal|docs"));
}

TEST(PlanReadiness, OutsideNeedsAreShortenedAtAWord)
{
    // Exactly 90 characters, the longest text that is kept whole, so no ellipsis is added.
    const QString ninety = QString(89, u'a') + QChar(u'b');
    EXPECT_EQ(PlanReadiness::shortenedNeed(ninety), ninety);
    // Line breaks and repeated blanks become single spaces, and the ends are trimmed.
    EXPECT_EQ(PlanReadiness::shortenedNeed(u("  line\none  ")), u("line one"));
    // The last space at position 50: cut there, the space dropped.
    const QString late = QString(50, u'a') + QChar(u' ') + QString(50, u'b');
    EXPECT_EQ(PlanReadiness::shortenedNeed(late), QString(50, u'a') + u("…"));
    // The last space before position 46: cut at 90 characters.
    const QString early = QString(40, u'a') + QChar(u' ') + QString(60, u'b');
    // The text is 101 characters long and its only space is at position 40. Cutting there would
    // lose more than half, so the result is 40 a's, the space, 49 b's and the ellipsis.
    EXPECT_EQ(PlanReadiness::shortenedNeed(early), early.left(90) + u("…"));
}

TEST(PlanReadiness, SummaryAndContractSayWhatStopsAndWhatIsAgreed)
{
    // The short texts stand for what is wrong and what is proposed, so the layout around them is
    // easy to read in the expected strings. The last field says whether the gap blocks.
    const ReadinessGap stop1{GapKind::FolderMissing, u("a"), u("w1"), u("p1"), true};
    const ReadinessGap stop2{GapKind::MissingTool, u("a"), u("w2"), u("p2"), true};
    const ReadinessGap soft{GapKind::NotARepo, u("b"), u("w3"), u("p3"), false};
    EXPECT_EQ(PlanReadiness::summary({}), QString());
    EXPECT_EQ(PlanReadiness::agreedContract({stop1}), QString());
    // With blocking gaps alone there is nothing to agree to, so the closing request to press Yes
    // is left out.
    EXPECT_EQ(PlanReadiness::summary({stop1}), u("One thing stops the work before it starts:\n  • w1\n    p1"));
    // Each group picks its heading by its own count: two stops take the plural and the one soft
    // gap the singular. A soft gap sits on one line with an arrow, a blocking one puts the
    // proposal on a line below.
    EXPECT_EQ(PlanReadiness::summary({stop1, stop2, soft}),
              u("These stop the work before it starts:\n  • w1\n    p1\n  • w2\n    p2\n\n"
                "One thing to settle so the night does not stall:\n  • w3 → p3\n\n"
                "If that is right — press Yes. If not, tell me how, and I will redo the plan."));
    // The blocking gap is left out: only what the user can agree to reaches the workers.
    EXPECT_EQ(PlanReadiness::agreedContract({stop1, soft}),
              u("AGREED CONTRACT (the user confirmed this — act exactly so):\n• w3 → p3\n"
                "Do not ask about this again and do not pretend you did not know."));
}

TEST(PlanReadiness, HoldsComeFromBlockingGapsWithTheFirstFolderOfTheirName)
{
    // Two resources share a name but not a folder. A gap carries the name alone, so the hold takes
    // the path of the first match, /srv/site-1.
    ResourceFacts first = healthy("site", "/srv/site-1");
    first.missingCapabilities = {u("Node")};
    ResourceFacts second = healthy("site", "/srv/site-2");
    // A busy resource gives a gap that does not block. It must produce no hold, which is why two
    // are expected below and not three.
    second.isBusy = true;
    const std::vector<ResourceFacts> facts{first, second};
    std::vector<ReadinessGap> gaps = PlanReadiness::gaps(facts);
    // Added by hand, because gaps made from the facts could not name a resource that is absent
    // from them.
    gaps.push_back({GapKind::FolderMissing, u("elsewhere"), u("w"), u("p"), true});
    const std::vector<TaskHold> holds = PlanReadiness::holds(gaps, facts);
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_EQ(holds[0], (TaskHold{u("missingTool"), u("site"), u("/srv/site-1"), u("Node"),
                                  u("I will not start until this exists — it is a one-time action on your side")}));
    EXPECT_EQ(holds[1].path, QString()); // its resource is not among the facts
}

// Unlike a plain draft, this one can be marked as only reading, which decides whether a read-only
// folder is a problem for it.
SubtaskDraft step(const char* title, std::optional<QString> path, const char* name, bool readsOnly = false)
{
    SubtaskDraft s;
    s.title = u(title);
    s.detail = u("do it");
    s.projectPath = std::move(path);
    s.projectName = u(name);
    s.readsOnly = readsOnly;
    return s;
}

TEST(PlanReadiness, StepsOnReadOnlyResourcesBecomeWrittenDescriptions)
{
    const QSet<QString> readOnly{u("/srv/lib")};
    const PlanReadiness::Host fallback{QUuid::createUuid(), u("/srv/main"), u("main")};
    // The third step works in a writable folder, so app becomes the host for the moved step and
    // the fallback is not needed.
    const std::vector<SubtaskDraft> steps{step("Fix lib", u("/srv/lib"), "lib"), step("Read lib", u("/srv/lib"), "lib", true),
                                          step("Fix app", u("/srv/app"), "app")};
    // Only "Fix lib" moves: it wants to change /srv/lib, which is read-only. The moved step keeps
    // its place in the list and its original detail, placed after the new instructions.
    const auto [moved, list] = PlanReadiness::relocateReadOnlySteps(steps, readOnly, fallback);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (PlanReadiness::MovedStep{u("Fix lib"), u("lib"), u("app")}));
    EXPECT_EQ(moved[0].title, u("Описати зміни для «lib»: Fix lib"));
    EXPECT_EQ(moved[0].projectPath, u("/srv/app"));
    EXPECT_EQ(moved[0].detail, u("«lib» підключено ТІЛЬКО НА ЧИТАННЯ — не змінюй у ньому жодного файлу.\n"
                                 "Замість зміни здай ОПИС потрібних змін (які файли, що саме, чому) у app,\n"
                                 "щоб команда, яка володіє «lib», могла це застосувати.\ndo it"));
    // The new acceptance point goes last and also demands that lib stays unchanged, so the work
    // cannot pass by editing the read-only folder.
    EXPECT_EQ(moved[0].acceptance.last(), u("опис змін для «lib» лежить у app, і в «lib» нічого не змінено"));
    EXPECT_EQ(moved[1], steps[1]) << "a reading step stays";
    EXPECT_EQ(moved[2], steps[2]);
    EXPECT_EQ(PlanReadiness::movedStepsNote(list),
              u("I moved one step so the plan can actually run:\n"
                "  • “lib” is read-only, so I will do “Fix lib” as a written description of the needed changes in app"));

    // Only read-only steps: the fallback hosts them; without it, or with a read-only host, nothing moves.
    const std::vector<SubtaskDraft> only{steps[0]};
    // With the app step gone no step offers a writable folder, so the work lands in the fallback's
    // /srv/main.
    EXPECT_EQ(PlanReadiness::relocateReadOnlySteps(only, readOnly, fallback).first[0].projectPath, u("/srv/main"));
    EXPECT_TRUE(PlanReadiness::relocateReadOnlySteps(only, readOnly, std::nullopt).second.empty());
    // The fallback is itself read-only here, and moving the step there would only repeat the
    // problem.
    EXPECT_TRUE(PlanReadiness::relocateReadOnlySteps(only, {u("/srv/lib"), u("/srv/main")}, fallback).second.empty());
    EXPECT_EQ(PlanReadiness::movedStepsNote({}), QString());
}

} // namespace
} // namespace orvane::test
