// The diff a review shows is cut at 80,000 bytes by the review script, which knows nothing of
// characters: a cut through a multi-byte character must cost that character only.
#include "ReviewTestSupport.h"

#include "dispatch/review/ReviewPackageLoader.h"
#include "engine/files/ReviewReadings.h"

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

std::optional<ReviewPackage> decodingLoad(const BacklogTask& task)
{
    const SupervisorPaths paths{makeTempDir(u("decoding-engine"))};
    return std::async(std::launch::async, [&] { return ReviewPackageLoader::loadNow(task, {}, paths); }).get();
}

// A note of `padding` ASCII letters, then a long run of one multi-byte character.
QByteArray splitNote(qsizetype padding, const QByteArray& character)
{
    return QByteArray(padding, 'x') + '\n' + character.repeated(int(90'000 / character.size())) + '\n';
}

// Where the run of characters starts in a diff.
qsizetype runStart(const QByteArray& diff, const QByteArray& character)
{
    return diff.indexOf(character);
}

} // namespace

TEST(ReviewDecoding, ACharacterSplitAtTheDiffCutCostsOnlyThatCharacter)
{
    const qsizetype cut = ReviewPackage::kDiffCutBytes;
    struct Case {
        const char* name;
        QByteArray character;
        qsizetype keptBytes; // of the character the cut goes through
    };
    const std::vector<Case> cases{
        {"two-byte letter, its first byte kept", QByteArray("\xD1\x97"), 1},
        {"three-byte sign, one byte kept", QByteArray("\xE2\x82\xAC"), 1},
        {"three-byte sign, two bytes kept", QByteArray("\xE2\x82\xAC"), 2},
        {"four-byte emoji, three bytes kept", QByteArray("\xF0\x9F\x98\x80"), 3},
    };
    Repo repo(u("review-decoding"));
    const QString base = repo.head();
    int n = 0;
    for (const Case& c : cases) {
        const QString branch = u("corvathane/split-%1").arg(++n);
        const qsizetype width = c.character.size();
        // The diff's header is the same length whatever the note: a first try says where the
        // run of characters starts, and the padding moves it so the cut splits as the case says.
        repo.branchWith(branch, u("notes.txt"), splitNote(0, c.character));
        const qsizetype start = runStart(repo.git({u("diff"), base + u("..") + branch}).toUtf8(), c.character);
        ASSERT_GT(start, 0) << c.name;
        const qsizetype padding = ((cut - start - c.keptBytes) % width + width) % width;
        repo.git({u("checkout"), u("-q"), branch});
        repo.commit(u("notes.txt"), splitNote(padding, c.character), u("pad"));
        repo.git({u("checkout"), u("-q"), u("main")});
        const QByteArray full = repo.git({u("diff"), base + u("..") + branch}).toUtf8();
        const qsizetype splitAt = runStart(full, c.character) + ((cut - runStart(full, c.character)) / width) * width;
        ASSERT_EQ(cut - splitAt, c.keptBytes) << c.name << ": the cut does not fall where the case says";

        BacklogTask task = finishedTask(repo.path(), branch);
        task.boundBaseSHA = base;
        const auto package = decodingLoad(task);
        ASSERT_TRUE(package) << c.name;
        EXPECT_TRUE(package->truncatedDiff) << c.name;
        // Everything before the split character is there as git wrote it; the split one is
        // dropped or stands as one replacement character at the very end.
        const QString before = QString::fromUtf8(full.left(splitAt));
        EXPECT_TRUE(package->diffText.startsWith(before)) << c.name;
        const QString rest = package->diffText.mid(before.size());
        EXPECT_TRUE(rest.isEmpty() || rest == QString(QChar::ReplacementCharacter)) << c.name << ": " << rest.size();
        EXPECT_EQ(before.count(QChar::ReplacementCharacter), 0) << c.name;
        // The sections before the diff are whole.
        ASSERT_EQ(package->changedFiles.size(), 1u) << c.name;
        EXPECT_EQ(package->changedFiles.front().path, u("notes.txt")) << c.name;
        EXPECT_EQ(package->commits.size(), 2u) << c.name;
    }
}

// Only a diff that reached the cut loses its ending: a short one that ends in a character
// git could not give as text keeps it.
TEST(ReviewDecoding, ADiffShortOfTheCutKeepsItsLastCharacters)
{
    const QString ending = u("+caf") + QString(2, QChar::ReplacementCharacter);
    ReviewPackage package;
    ReviewReadings::parseBranchFacts(u("@@DIFF@@\ndiff --git a/menu b/menu\n") + ending, package);
    EXPECT_EQ(package.diffText, u("diff --git a/menu b/menu\n") + ending);
    EXPECT_FALSE(package.truncatedDiff);
}

// Whether the diff was cut is the review script's word, not a guess from its size: a diff of
// exactly the cut size is whole, and one byte more is cut, on a real repository.
TEST(ReviewDecoding, ADiffOfExactlyTheCutSizeIsWholeAndOneByteMoreIsCut)
{
    const qsizetype cut = ReviewPackage::kDiffCutBytes;
    Repo repo(u("review-exact-cut"));
    const QString base = repo.head();
    for (const qsizetype wanted : {cut, cut + 1}) {
        const QString branch = u("corvathane/exact-%1").arg(wanted);
        repo.git({u("checkout"), u("-q"), u("-b"), branch});
        // One line of letters; its length is moved until git's whole diff has the wanted size.
        qsizetype letters = cut - 200;
        qsizetype size = 0;
        for (int attempt = 0; attempt < 6 && size != wanted; ++attempt) {
            repo.commit(u("line.txt"), QByteArray(letters, 'q') + '\n', u("letters"));
            const CommandResult counted = runOffMain({.script = u("git diff \"$1..$2\" | wc -c"),
                                                      .args = {base, branch},
                                                      .cwd = repo.path(),
                                                      .timeout = 60});
            size = counted.stdout.trimmed().toLongLong();
            letters += wanted - size;
        }
        repo.git({u("checkout"), u("-q"), u("main")});
        ASSERT_EQ(size, wanted) << "git's diff never reached the wanted size";
        const QByteArray full = repo.git({u("diff"), base + u("..") + branch}).toUtf8() + '\n';
        ASSERT_EQ(full.size(), wanted);

        BacklogTask task = finishedTask(repo.path(), branch);
        task.boundBaseSHA = base;
        const auto package = decodingLoad(task);
        ASSERT_TRUE(package) << wanted;
        if (wanted == cut) {
            EXPECT_FALSE(package->truncatedDiff) << "a whole diff of the cut's size reads as cut";
            EXPECT_EQ(package->diffText, QString::fromUtf8(full.chopped(1)));
        } else {
            EXPECT_TRUE(package->truncatedDiff);
            EXPECT_EQ(package->diffText, QString::fromUtf8(full.left(cut)));
        }
        EXPECT_EQ(package->branch, branch);
        ASSERT_EQ(package->changedFiles.size(), 1u);
        EXPECT_EQ(package->changedFiles.front().path, u("line.txt"));
    }
}
