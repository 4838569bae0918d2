/*
 * Checks the steps that PlanShaping adds to a plan before it is shown or run: likely-file hints,
 * the agreed contract, holds and the readiness note. The local builders make drafts and resource
 * facts, PlanReadiness turns the facts into gaps, and PlanShaping applies those gaps to the
 * drafts. Expected texts are mostly taken from PlanReadiness itself, so these tests pin how the
 * pieces are joined and to which steps they go, while the wording is pinned elsewhere. Where
 * nothing applies, the result must equal the input.
 */
#include "foreman/actions/PlanShaping.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace plansteps_test {

// A missing path leaves projectPath unset, which is a different case from a path that matches no
// resource. The detail follows from the title, so "one" gives "Do one." and the expected texts
// below can be written out in full.
SubtaskDraft step(const char* title, std::optional<const char*> path, const char* name = "")
{
    SubtaskDraft s;
    s.title = u(title);
    s.detail = u("Do ") + u(title) + u(".");
    if (path)
        s.projectPath = u(*path);
    s.projectName = u(name);
    return s;
}

// Facts that give no gap at all: the folder is there, can be written, is a repository and has
// checks. Each test then turns off just the fact it is about, so any gap that appears comes from
// that change.
ResourceFacts facts(const char* name, const char* path)
{
    ResourceFacts f;
    f.name = u(name);
    f.path = u(path);
    f.willBeChanged = true;
    f.exists = f.readable = f.writable = f.isGitRepo = f.hasVerification = true;
    return f;
}

// Narrows a comparison to the detail texts, the part of a step that the hints and the contract
// append to.
QStringList details(const std::vector<SubtaskDraft>& steps)
{
    QStringList out;
    for (const SubtaskDraft& s : steps)
        out << s.detail;
    return out;
}

TEST(PlanShapingSteps, ReconnaissanceHintsGoOnlyToStepsInAFolderWithLikelyFiles)
{
    ResourceFacts app = facts("app", "/p/app");
    app.writeSet = {u("src/main.c"), u("src/ui/")};
    const ResourceFacts site = facts("site", "/p/site"); // its look found nothing
    // One step for each way to match or miss: a folder with likely files, a folder without them,
    // no folder, and the first folder again with a trailing slash.
    const std::vector<SubtaskDraft> steps{step("one", "/p/app"), step("two", "/p/site"), step("three", std::nullopt),
                                          step("four", "/p/app/")};

    const QStringList out = details(PlanShaping::addReconnaissance(steps, {app, site}));

    // The hint is set off by a blank line and lists the write set in its own order, joined by a
    // comma and a space. A folder entry such as src/ui/ keeps its slash.
    EXPECT_EQ(out.at(0), u("Do one.\n\nРОЗВІДКА (read-only, до старту): зміни найімовірніше ляжуть у src/main.c, src/ui/. "
                           "Це підказка, а не межа — якщо потрібен інший файл, бери його."));
    EXPECT_EQ(out.mid(1), details(steps).mid(1)) << "other folders, no folder and a path that is not exactly equal";
    // Facts with an empty write set must leave whole drafts equal, not just their details.
    EXPECT_EQ(PlanShaping::addReconnaissance(steps, {site}), steps);
}

TEST(PlanShapingSteps, TwoRecordsOfOneFolderJoinTheirLikelyFiles)
{
    // Both records share name and path but overlap in b.c. The joined list keeps the order of
    // first appearance and names b.c once: a.c, b.c, then c.c from the second record.
    ResourceFacts first = facts("app", "/p/app");
    first.writeSet = {u("a.c"), u("b.c")};
    ResourceFacts second = facts("app", "/p/app");
    second.writeSet = {u("b.c"), u("c.c")};
    const QStringList out = details(PlanShaping::addReconnaissance({step("one", "/p/app")}, {first, second}));
    EXPECT_TRUE(out.at(0).contains(u("ляжуть у a.c, b.c, c.c."))) << out.at(0).toStdString();
}

TEST(PlanShapingSteps, TheAgreedContractGoesToEveryStepOrToNone)
{
    // The second step has no folder and still gets the contract, because the contract belongs to
    // the plan as a whole and is not matched by path.
    const std::vector<SubtaskDraft> steps{step("one", "/p/app"), step("two", std::nullopt)};
    ResourceFacts untested = facts("app", "/p/app");
    // Missing verification is a gap that does not block, the kind that has something to agree on
    // and so gives a contract text.
    untested.hasVerification = false;
    const std::vector<ReadinessGap> gaps = PlanReadiness::gaps({untested});
    const QString contract = PlanReadiness::agreedContract(gaps);
    // With an empty contract the comparison below would only prove that blank lines were appended,
    // so the test stops here.
    ASSERT_FALSE(contract.isEmpty());

    EXPECT_EQ(details(PlanShaping::addAgreedContract(steps, gaps)),
              (QStringList{u("Do one.\n\n") + contract, u("Do two.\n\n") + contract}));
    // Only blocking gaps, or none: nothing agreed, nothing appended (no trailing blank lines).
    ResourceFacts missing = facts("app", "/p/app");
    // A missing folder blocks the work and hides the other gaps of that resource, which leaves
    // nothing that could be agreed.
    missing.exists = false;
    EXPECT_EQ(PlanShaping::addAgreedContract(steps, PlanReadiness::gaps({missing})), steps);
    EXPECT_EQ(PlanShaping::addAgreedContract(steps, {}), steps);
}

TEST(PlanShapingSteps, HoldsGoToTheStepsOfTheirFolderOrResource)
{
    ResourceFacts missing = facts("app", "/p/app");
    missing.exists = false;
    ResourceFacts tools = facts("site", "/p/site");
    tools.missingCapabilities = {u("Node")};
    // The two facts give one blocking gap each. Holds come out in the order of the gaps, so
    // planHolds[0] is the missing app folder and planHolds[1] is Node for site; the checks below
    // rely on these positions.
    const std::vector<ReadinessGap> gaps = PlanReadiness::gaps({missing, tools});
    const std::vector<TaskHold> planHolds = PlanReadiness::holds(gaps, {missing, tools});
    ASSERT_EQ(planHolds.size(), 2u);

    // The middle two steps carry the resource name "app" but not its folder. They show that a hold
    // which knows its path is matched by path alone and does not fall back to the name.
    std::vector<SubtaskDraft> steps{step("in app", "/p/app", "app"), step("app by name elsewhere", "/p/other", "app"),
                                    step("unplaced app", std::nullopt, "app"), step("in site", "/p/site", "site")};
    // This old hold has the same resource and path as the new one. If attachHolds appended or
    // merged, out[3] would end up with two holds.
    steps[3].holds = {TaskHold{u("old"), u("site"), u("/p/site"), u("stale"), u("stale")}};

    const std::vector<SubtaskDraft> out = PlanShaping::attachHolds(steps, gaps, {missing, tools});

    EXPECT_EQ(out[0].holds, std::vector<TaskHold>{planHolds[0]});
    EXPECT_TRUE(out[1].holds.empty()) << "a hold with a path never goes to another path";
    EXPECT_TRUE(out[2].holds.empty()) << "a step without a folder gets no folder's hold";
    EXPECT_EQ(out[3].holds, std::vector<TaskHold>{planHolds[1]}) << "what the step had is replaced";
}

TEST(PlanShapingSteps, AHoldWithoutAPathGoesByResourceName)
{
    // The gap blocks because a tool is missing. Its hold gets a path by looking the resource name
    // up in the facts passed to attachHolds, and those are left empty in the call below.
    ResourceFacts tools = facts("site", "/p/site");
    tools.missingCapabilities = {u("Node")};
    const std::vector<ReadinessGap> gaps = PlanReadiness::gaps({tools});
    // The facts named here do not know the resource, so its hold has no path.
    const std::vector<SubtaskDraft> out =
        PlanShaping::attachHolds({step("a", "/x", "site"), step("b", std::nullopt, "site"), step("c", "/x", "web")}, gaps, {});
    // The first step sits in /x, yet it takes the hold: with no path to compare, only the name
    // "site" counts. The step named "web" shares that folder and gets nothing.
    EXPECT_EQ(out[0].holds.size(), 1u);
    EXPECT_EQ(out[1].holds.size(), 1u);
    EXPECT_TRUE(out[2].holds.empty());
}

TEST(PlanShapingSteps, WithoutHoldsTheStepsKeepTheirOwn)
{
    // Healthy facts give no gaps and so no holds. In that case the existing holds stay as they
    // are, unlike the case above where new holds replace what a step had.
    std::vector<SubtaskDraft> steps{step("a", "/p/app", "app")};
    steps[0].holds = {TaskHold{u("kind"), u("app"), u("/p/app"), u("what"), u("plan")}};
    EXPECT_EQ(PlanShaping::attachHolds(steps, PlanReadiness::gaps({facts("app", "/p/app")}), {facts("app", "/p/app")}), steps);
}

TEST(PlanShapingSteps, TheReadinessNoteLeavesOutUncommittedChangesTheMessageSettles)
{
    // The two facts differ only in the uncommitted changes. Missing verification stays in both, so
    // a settled message still leaves a note to compare instead of an empty one.
    ResourceFacts dirty = facts("app", "/p/app");
    dirty.hasUncommittedChanges = true;
    dirty.hasVerification = false;
    const QString withDirty = PlanReadiness::summary(PlanReadiness::gaps({dirty}));
    ResourceFacts untested = dirty;
    untested.hasUncommittedChanges = false;
    const QString withoutDirty = PlanReadiness::summary(PlanReadiness::gaps({untested}));
    // If both summaries were the same, every row of the table would pass whatever the message
    // said.
    ASSERT_NE(withDirty, withoutDirty);

    struct Case {
        const char* message;
        bool settled;
    };
    // Messages in Ukrainian, Russian and English that mention committing, merging, a branch or
    // stashing count as settling the question. Matching ignores case, also for Cyrillic, and looks
    // inside words, so "merged" counts as a merge.
    const std::vector<Case> cases{
        {"Add a settings page", false},
        {"Спочатку закоміть зміни", true},
        {"потім КОММІТ", true},
        {"Commit what is there first", true},
        {"зроби мердж", true},
        {"merged is fine", true},
        {"в окрему гілку", true},
        {"в отдельной ветке", true},
        {"on a branch please", true},
        {"stash them", true},
        {"застеш зміни", true},
        {"based on the domain model", true}, // "main" inside a longer word still counts
        {"against MASTER", true},
    };
    for (const Case& c : cases) {
        // The note brings its own leading blank line, so the caller can append it directly to a
        // text.
        EXPECT_EQ(PlanShaping::readinessNote({dirty}, {}, u(c.message)),
                  u("\n\n") + (c.settled ? withoutDirty : withDirty))
            << c.message;
    }
}

TEST(PlanShapingSteps, TheReadinessNoteJoinsMovedStepsAndGaps)
{
    // The fields are the step's title, the read-only resource it was meant for, and the resource
    // that now hosts it.
    const std::vector<PlanReadiness::MovedStep> moved{{u("Fix the API"), u("api"), u("app")}};
    ResourceFacts untested = facts("app", "/p/app");
    untested.hasVerification = false;
    const QString movedText = PlanReadiness::movedStepsNote(moved);
    const QString gapsText = PlanReadiness::summary(PlanReadiness::gaps({untested}));

    // Moved steps come before gaps, and each part brings its own blank line in front. With one
    // part missing, no stray separator is left over.
    EXPECT_EQ(PlanShaping::readinessNote({untested}, moved, {}), u("\n\n") + movedText + u("\n\n") + gapsText);
    EXPECT_EQ(PlanShaping::readinessNote({facts("app", "/p/app")}, moved, {}), u("\n\n") + movedText);
    EXPECT_EQ(PlanShaping::readinessNote({untested}, {}, {}), u("\n\n") + gapsText);
    // With no gaps and no moved steps the message has no influence and the note is empty, without
    // the leading blank line.
    EXPECT_EQ(PlanShaping::readinessNote({facts("app", "/p/app")}, {}, u("anything")), QString());
    EXPECT_EQ(PlanShaping::readinessNote({}, {}, {}), QString());
}

TEST(PlanShapingSteps, StepsInAFolderCompareTheExactPathAndKeepTheOrder)
{
    // The two steps in /p/app stand apart, so the result shows both the filter and the order. The
    // path with a trailing slash counts as another folder, and a step with no folder belongs to
    // none.
    const std::vector<SubtaskDraft> steps{step("a", "/p/app"), step("b", "/p/site"), step("c", std::nullopt),
                                          step("d", "/p/app"), step("e", "/p/app/")};
    const std::vector<SubtaskDraft> in = PlanShaping::stepsIn(u("/p/app"), steps);
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].title, u("a"));
    EXPECT_EQ(in[1].title, u("d"));
    EXPECT_TRUE(PlanShaping::stepsIn(u("/nowhere"), steps).empty());
}

} // namespace plansteps_test
} // namespace orvane::test
