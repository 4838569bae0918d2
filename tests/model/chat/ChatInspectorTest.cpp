/*
 * Checks the data behind the chat inspector: how git's two status letters become a kind and a
 * staged flag, how projects without changes are filtered out, and what the empty snapshot holds.
 * The values are built directly, so no repository is needed.
 */
#include "model/chat/ChatInspectorSnapshot.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(ChatFileChange, KindAndStagedFromStatusLetters)
{
    using K = ChatFileChangeKind;
    // x is the index letter and y the worktree letter. Staged depends on x alone: a space or '?'
    // gives false, the other letters here give true, even '!'. For the kind, conflicts such as AA,
    // DD or a U come first; a rename outweighs a later edit (RM), while MD is Deleted and AM is
    // Modified.
    const struct {
        char x;
        char y;
        K kind;
        bool staged;
    } cases[] = {
        {'M', 'M', K::Modified, true},  {' ', 'M', K::Modified, false},   {'A', ' ', K::Added, true},
        {'?', '?', K::Untracked, false}, {'U', 'U', K::Conflicted, true}, {'A', 'A', K::Conflicted, true},
        {'D', 'D', K::Conflicted, true}, {'R', 'M', K::Renamed, true},    {' ', 'T', K::TypeChanged, false},
        {'A', 'U', K::Conflicted, true}, {' ', 'R', K::Renamed, false},   {'C', ' ', K::Copied, true},
        {'M', 'D', K::Deleted, true},    {'D', ' ', K::Deleted, true},    {'A', 'M', K::Modified, true},
        {'!', '!', K::Unknown, true},    {'R', 'C', K::Renamed, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatFileChange::kindFromStatus(QLatin1Char(c.x), QLatin1Char(c.y)), c.kind) << c.x << c.y;
        EXPECT_EQ(ChatFileChange::stagedFromStatus(QLatin1Char(c.x)), c.staged) << c.x << c.y;
    }
}

TEST(ChatFileChange, KindWordsAreExact)
{
    EXPECT_EQ(enumFromRaw<ChatFileChangeKind>(u"typeChanged"), ChatFileChangeKind::TypeChanged);
    EXPECT_EQ(enumRaw(ChatFileChangeKind::Untracked), QStringLiteral("untracked"));
    // Words match by exact case, and an empty word gives no kind rather than a default.
    for (const char16_t* word : {u"TypeChanged", u"Added", u"", u"typechanged"})
        EXPECT_FALSE(enumFromRaw<ChatFileChangeKind>(word));
}

TEST(ChatProjectInspection, WithChangesKeepsOrderAndEqualityCountsEveryField)
{
    const auto inspection = [](const char* path, std::vector<ChatFileChange> changes) {
        ChatProjectInspection i;
        i.project.path = QString::fromUtf8(path);
        i.isGitRepository = true;
        i.changes = std::move(changes);
        return i;
    };
    const ChatFileChange change{QStringLiteral("a.cpp"), {}, ChatFileChangeKind::Modified, false, 3, 1};
    const std::vector<ChatProjectInspection> all{inspection("/one", {change}), inspection("/two", {}),
                                                 inspection("/three", {change})};
    // The project without changes drops out and the other two keep their order.
    const auto kept = ChatProjectInspection::withChanges(all);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].identity(), QStringLiteral("/one"));
    EXPECT_EQ(kept[1].identity(), QStringLiteral("/three"));
    EXPECT_TRUE(ChatProjectInspection::withChanges({}).empty());

    ChatProjectInspection other = all[0];
    EXPECT_EQ(other, all[0]);
    // Changes one number deep inside the list, which must be enough to make the inspections
    // unequal.
    other.changes[0].added = 4;
    EXPECT_NE(other, all[0]);
}

TEST(ChatInspectorSnapshot, EmptyIsEarlierThanAnyRealDate)
{
    const ChatInspectorSnapshot& empty = ChatInspectorSnapshot::empty();
    EXPECT_TRUE(empty.projects.empty());
    EXPECT_FALSE(empty.evidence);
    ASSERT_TRUE(empty.loadedAt.isValid());
    // The number of seconds is the start of year 1 in UTC; with one day added, the empty
    // snapshot's date must lie before 2 January of that year.
    EXPECT_LT(empty.loadedAt, QDateTime::fromSecsSinceEpoch(-62135596800LL + 86400, Qt::UTC));
    // The same address on each call: one shared object is returned by reference, not a new one.
    EXPECT_EQ(&empty, &ChatInspectorSnapshot::empty());
}
