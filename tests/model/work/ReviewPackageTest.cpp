/*
 * Checks the parts of ReviewPackage that derive one value from another: the project name from its
 * path, the line sums from the changed files, the shown text from the raw diff, and the sentence
 * for each merge outcome. The setters matter because they keep such pairs together:
 * setChangedFiles() updates the sums and setDiff() the truncation flag. Most of the care goes into
 * cutting a long diff without breaking a UTF-8 character.
 */
#include "model/work/ReviewPackage.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(ReviewPackage, EmptyPackage)
{
    // The time is passed in, so loadedAt can be compared exactly instead of with the clock.
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc());
    const ReviewPackage p = ReviewPackage::empty("/home/me/Projects/app", now);
    EXPECT_EQ(p.projectPath, "/home/me/Projects/app");
    EXPECT_EQ(p.projectName, "app");
    EXPECT_EQ(p.loadedAt, now);
    EXPECT_EQ(p.branch, std::nullopt);
    EXPECT_EQ(p.evidence, std::nullopt);
    EXPECT_TRUE(p.changedFiles.empty());
    EXPECT_EQ(p.insertions, 0);
    EXPECT_EQ(p.scopeViolationCount, 0);
    EXPECT_TRUE(p.diffText.isEmpty());
    EXPECT_FALSE(p.truncatedDiff);
    // A trailing slash must not leave the name empty.
    EXPECT_EQ(ReviewPackage::empty("/home/me/app/", now).projectName, "app");
}

TEST(ReviewPackage, LineSumsFollowTheChangedFiles)
{
    ReviewPackage p;
    // Each entry is a path, its insertions and its deletions: 10 + 0 + 3 gives 13, and 2 + 0 + 7
    // gives 9. A file with no counted lines still takes its place in the list.
    p.setChangedFiles({{"a.cpp", 10, 2}, {"logo.png", 0, 0}, {"b.h", 3, 7}});
    EXPECT_EQ(p.insertions, 13);
    EXPECT_EQ(p.deletions, 9);
    EXPECT_EQ(p.changedFiles.size(), 3u);
}

TEST(ReviewPackage, DiffIsCutAtACharacterBoundary)
{
    // The cases are built around the constant itself, so they still probe the boundary if its
    // value changes.
    const qsizetype cut = ReviewPackage::kDiffCutBytes;
    struct Case {
        const char* name;
        QByteArray raw;
        bool saidCut; // by the diff's writer
        qsizetype keptBytes;
        bool truncated;
    };
    const QByteArray ascii(cut - 1, 'a');
    const QByteArray threeBytes = "\xE2\x80\x94"; // an em dash
    const QByteArray fourBytes = "\xF0\x9F\x98\x80";
    // A character split by the cut is dropped whole. With cut - 2 letters and a four-byte
    // character, only two of its bytes fit, so cut - 2 bytes remain. The same trimming applies to
    // input that already ends in half a character. The flag is set when the writer said so or when
    // the input is longer than the cut.
    const Case cases[] = {
        {"short", "diff --git a b\n", false, 15, false},
        {"just under the cut", ascii, false, cut - 1, false},
        // The size alone says nothing: only the writer knows whether there was more.
        {"exactly at the cut, whole", ascii + "b", false, cut, false},
        {"exactly at the cut, said cut", ascii + "b", true, cut, true},
        {"shorter than the cut, said cut", "diff --git a b\n", true, 15, true},
        {"longer than the cut: cut here", ascii + QByteArray(500, 'b'), false, cut, true},
        // The cut would split the dash after its first byte: the dash is left out.
        {"split three-byte character", ascii + threeBytes + "tail", false, cut - 1, true},
        {"split four-byte character", QByteArray(cut - 2, 'a') + fourBytes, false, cut - 2, true},
        {"complete character at the end", QByteArray(cut - 3, 'a') + threeBytes + "x", false, cut, true},
        {"already cut by the script", QByteArray(cut - 2, 'a') + threeBytes.left(2), true, cut - 2, true},
        {"cut by the script after a whole character", QByteArray(cut - 3, 'a') + threeBytes, true, cut, true},
    };
    for (const Case& c : cases) {
        ReviewPackage p;
        p.setDiff(c.raw, c.saidCut);
        // Measured in UTF-8 bytes, because the limit is in bytes while QString counts UTF-16
        // units.
        EXPECT_EQ(p.diffText.toUtf8().size(), c.keptBytes) << c.name;
        EXPECT_EQ(p.truncatedDiff, c.truncated) << c.name;
        // A replacement character would mean that part of a character had reached the decoder.
        EXPECT_FALSE(p.diffText.contains(QChar::ReplacementCharacter)) << c.name;
    }
}

TEST(ReviewPackage, MergeOutcomeWording)
{
    // Failed carries its own text, which is shown unchanged. The percent signs in the last case
    // check that the text is not treated as a format string.
    const std::pair<MergeOutcome, const char*> cases[] = {
        {{MergeOutcome::Merged{}}, "Merged into the target branch"},
        {{MergeOutcome::TargetDirty{}}, "The target branch has uncommitted changes; commit or stash them first"},
        {{MergeOutcome::Conflicts{}}, "The merge hit conflicts; resolve them in the repository, then merge by hand"},
        {{MergeOutcome::NoBranch{}}, "No branch to merge"},
        {{MergeOutcome::SameBranch{}},
         "No separate branch to merge into — the run reused its own; open a PR or pick a target by hand"},
        {{MergeOutcome::NotReached{}},
         "The merge ran, but the reviewed commit is not on the target; nothing was marked as merged"},
        {{MergeOutcome::Failed{"merge failed"}}, "merge failed"},
        {{MergeOutcome::Failed{"FAIL: %@ 100%"}}, "FAIL: %@ 100%"},
    };
    for (const auto& [outcome, text] : cases)
        EXPECT_EQ(ReviewPackage::mergeOutcomeText(outcome), QString::fromUtf8(text));
}

} // namespace
