/*
 * Checks how a draft step compares with another and how it picks up the holds of a plan.
 * takeHolds() replaces the draft's holds with those that concern its folder or, for holds without
 * a folder, its project name.
 */
#include "model/work/SubtaskDraft.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(SubtaskDraft, DraftsCompareTheirListsInOrder)
{
    SubtaskDraft a;
    a.acceptance = {u("one"), u("two")};
    SubtaskDraft b = a;
    // The same entries in another order make a different draft.
    b.acceptance = {u("two"), u("one")};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, SubtaskDraft(a));
}

TEST(TaskHolds, TravelToTheStepsOfTheirFolderOrResource)
{
    const TaskHold onSite{u("missingTool"), u("site"), u("/srv/site"), u("Node"), u("install it")};
    const TaskHold onSiteToo{u("missingTool"), u("site"), u("/srv/site"), u("Python"), u("install it")};
    const TaskHold nameOnly{u("folderMissing"), u("docs"), QString(), u("gone"), u("ask")};
    const TaskHold elsewhere{u("folderUnreadable"), u("api"), u("/srv/api"), u("locked"), u("ask")};
    const std::vector<TaskHold> plan{onSite, onSiteToo, nameOnly, elsewhere};

    // The path matches the first two holds. The name "docs" matches the hold that has no path. The
    // hold it started with is not for this step and must disappear.
    SubtaskDraft site;
    site.projectPath = u("/srv/site");
    site.projectName = u("docs");
    site.holds = {elsewhere};
    site.takeHolds(plan);
    // Same identity, different capability: both kept.
    EXPECT_EQ(site.holds, (std::vector<TaskHold>{onSite, onSiteToo, nameOnly}));
    EXPECT_EQ(onSite.identity(), onSiteToo.identity());

    // The name equals that of the first two holds, but those have a path, so the name alone does
    // not attract them.
    SubtaskDraft noFolder;
    noFolder.projectName = u("site");
    noFolder.takeHolds(plan);
    EXPECT_TRUE(noFolder.holds.empty());

    // The JSON form must keep each field that equality compares.
    const std::expected<TaskHold, json::DecodeError> back = TaskHold::fromJson(onSite.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, onSite);
}

} // namespace
} // namespace orvane::test
