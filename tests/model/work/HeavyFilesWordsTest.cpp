/*
 * Checks the sentences HeavyFiles builds from its byte totals and its list of files. Each test
 * fills a HeavyFiles by hand, so no folder is scanned, and then compares what summary() and
 * footnote() return. Expected sizes go through byteCount() just as the text does, so the
 * expectations follow the locale the tests run under.
 */
#include "model/work/HeavyFiles.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace orvane {
namespace {

// The size is the same for each file because the footnote cases differ in tracked state and rule
// alone. A rule of std::nullopt means the file has none.
HeavyFiles::File heavyFile(const QString& path, bool tracked, std::optional<QString> rule)
{
    return HeavyFiles::File{path, 1'000'000, tracked, std::move(rule)};
}

TEST(HeavyFilesWords, SummarySaysOverTheLimitOnlyWhenTheTotalExceedsIt)
{
    struct Case {
        const char* name;
        qint64 total;
        qint64 limit;
        bool overLimit;
    };
    // The comparison is strict. 3'000'000'000 against 2'000'000'000 gives the over-limit sentence,
    // while a total equal to the limit falls through to the sentence about one file being too big.
    const Case cases[] = {
        {"over", 3'000'000'000, 2'000'000'000, true},
        {"equal", 2'000'000'000, 2'000'000'000, false},
        {"under", 10, 2'000'000'000, false},
    };
    for (const Case& c : cases) {
        HeavyFiles files;
        files.totalBytes = c.total;
        files.limitBytes = c.limit;
        // Set in each case, though only the sentence for a total within the limit quotes it.
        files.fileLimitBytes = 500'000'000;
        const QString text = files.summary();
        if (c.overLimit) {
            EXPECT_EQ(text, QString("With these files the checkpoint would take %1, over its %2 limit. They are where "
                                    "you left them, and nothing was changed.")
                                .arg(HeavyFiles::byteCount(c.total), HeavyFiles::byteCount(c.limit)))
                << c.name;
        } else {
            EXPECT_EQ(text, QString("A file here is bigger than a checkpoint takes in one piece (%1). It is where you "
                                    "left it, and nothing was changed.")
                                .arg(HeavyFiles::byteCount(500'000'000)))
                << c.name;
        }
    }
}

TEST(HeavyFilesWords, ByteCountsBelowOneReadAsZeroWithADigit)
{
    EXPECT_EQ(HeavyFiles::byteCount(-5), HeavyFiles::byteCount(0));
    EXPECT_TRUE(HeavyFiles::byteCount(0).contains(u'0'));
    // The decimal style: a thousand bytes are one kilobyte.
    EXPECT_EQ(HeavyFiles::byteCount(1000), QLocale().formattedDataSize(1000, 1, QLocale::DataSizeSIFormat));
    // The total of -1 exceeds the limit of -2, so the over-limit sentence is chosen, and its sizes
    // must read as zero rather than as negative numbers.
    HeavyFiles negative;
    negative.totalBytes = -1;
    negative.limitBytes = -2;
    EXPECT_TRUE(negative.summary().contains(HeavyFiles::byteCount(0)));
}

TEST(HeavyFilesWords, FootnoteByTrackedFilesRuleFilesAndFit)
{
    const QString tracked = "Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit "
                            "them yourself or move them out of the folder.";
    const QString stillTooBig = "Even with the rest left out, the checkpoint would still be too big.";
    const QString more = "There are more big files. The rest will be listed after these.";
    struct Case {
        const char* name;
        std::vector<HeavyFiles::File> files;
        bool fitsAfter;
        // std::nullopt means there is no footnote at all, which is not the same as an empty one.
        std::optional<QString> note;
    };
    const auto inGit = heavyFile("data/big.bin", true, std::nullopt);
    const auto ruled = heavyFile("out/video.mp4", false, QString("out/video.mp4"));
    const auto unruled = heavyFile("odd.bin", false, std::nullopt);
    // A tracked file decides the first sentence. The second is added only when another file has a
    // rule and the rest still does not fit: with unruled in place of ruled, the tracked sentence
    // stands alone. With nothing tracked, fitsAfter alone picks between no note and the one about
    // more files, even for an empty list.
    const Case cases[] = {
        {"tracked, rule files, too big", {inGit, ruled}, false, tracked + " " + stillTooBig},
        {"tracked, no rule files, too big", {inGit, unruled}, false, tracked},
        {"tracked, rule files, fits", {inGit, ruled}, true, tracked},
        {"nothing tracked, fits", {ruled}, true, std::nullopt},
        {"nothing tracked, too big", {ruled}, false, more},
        {"no files, too big", {}, false, more},
    };
    for (const Case& c : cases) {
        HeavyFiles files;
        files.files = c.files;
        files.fitsAfter = c.fitsAfter;
        EXPECT_EQ(files.footnote(), c.note) << c.name;
    }
}

} // namespace
} // namespace orvane
