// The week at volume, small enough for every run of the suite: the first collection agreeing
// with ccusage over the same files, the collection after one transcript grew, and the
// presenter's whole snapshot. The times are printed for a look; `bench_week` (`make bench`,
// over 2 GB) is where they are measured, since a loaded machine would fail a timed check.
#include "WeekVolume.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

constexpr qint64 kVolumeMegabytes = 32;

// Runs the callable and returns the middle time, so one slow run does not decide the figure: index
// 1 of 3, 2 of 5, 10 of 21. It needs at least one run, since an empty list has no middle.
// Nanoseconds are cut to whole milliseconds, so anything under one prints as 0. Whatever the
// callable assigns stays from its last run.
template <class F>
qint64 medianMs(int runs, F&& run)
{
    std::vector<qint64> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] / 1'000'000;
}

weekvolume::Corpus& volumeCorpus()
{
    // Built at the first call and shared by the tests of this process, since writing it is slow.
    // Lines that one test appends are therefore there for the next. The token comparison does not
    // depend on test order, because grown lines hold no usage.
    static weekvolume::Corpus corpus(kVolumeMegabytes);
    return corpus;
}

TEST(WeekVolume, TheFirstCollectionCountsTheTokensCcusageCounts)
{
    QProcess install;
    install.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/scripts/install-ccusage.sh"_s, {});
    // The script may have to install first, hence up to five minutes.
    ASSERT_TRUE(install.waitForFinished(300000));
    // Exit code 77 means the tool cannot be had here: the test is skipped with the script's own
    // reason, while other failures fail it.
    if (install.exitCode() == 77)
        GTEST_SKIP() << install.readAllStandardError().toStdString();
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    // The script prints the install folder on standard output; trimming takes off the line break
    // before the path is extended.
    const QString cli = QString::fromUtf8(install.readAllStandardOutput()).trimmed()
                        + u"/node_modules/ccusage/dist/index.js"_s;
    weekvolume::Corpus& corpus = volumeCorpus();

    QProcess ccusage;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points ccusage at the corpus, whose root holds the projects folder, and not at the
    // transcripts of whoever runs the test.
    environment.insert(u"CLAUDE_CONFIG_DIR"_s, corpus.root.path());
    ccusage.setProcessEnvironment(environment);
    QElapsedTimer theirs;
    // One run, the start of node included, so the printed figure is not measured like the median
    // below.
    theirs.start();
    ccusage.start(u"node"_s, {cli, u"daily"_s, u"--json"_s, u"--offline"_s});
    ASSERT_TRUE(ccusage.waitForFinished(300000));
    const qint64 theirMs = theirs.elapsed();
    ASSERT_EQ(ccusage.exitCode(), 0) << ccusage.readAllStandardError().toStdString();
    qint64 theirInput = 0, theirOutput = 0;
    const QJsonArray days =
        QJsonDocument::fromJson(ccusage.readAllStandardOutput()).object().value(u"daily"_s).toArray();
    // The report has a row per day, so the rows are added up to compare with the week's total.
    for (const QJsonValue& day : days) {
        theirInput += day.toObject().value(u"inputTokens"_s).toInteger();
        theirOutput += day.toObject().value(u"outputTokens"_s).toInteger();
    }

    WeekRaw raw;
    // A new collector for each run, so that nothing learned in one run shortens the next.
    const qint64 ourMs = medianMs(3, [&] {
        WeekCollector collector(corpus.sources());
        raw = collector.collect(corpus.now, QTimeZone::systemTimeZone());
    });
    // Two totals of zero would agree as well, so the count must first be shown to have found
    // something.
    EXPECT_GT(raw.tokensIn, 0);
    EXPECT_EQ(raw.tokensIn, theirInput);
    EXPECT_EQ(raw.tokensOut, theirOutput);
    std::cout << "first collection of " << corpus.bytes / (1024 * 1024) << " MB: " << ourMs << " ms, ccusage "
              << theirMs << " ms\n";
}

TEST(WeekVolume, CollectsAgainWhatOneTranscriptGrewBy)
{
    weekvolume::Corpus& corpus = volumeCorpus();
    // The same collector serves all the collections here, unlike in the test above: what is timed
    // is its return to files it has already seen.
    WeekCollector collector(corpus.sources());
    const WeekRaw first = collector.collect(corpus.now, QTimeZone::systemTimeZone());
    WeekRaw again;
    const qint64 ms = medianMs(5, [&] {
        // The append is inside the timed part, and each of the five runs adds one line.
        corpus.grow();
        again = collector.collect(corpus.now, QTimeZone::systemTimeZone());
    });
    double before = 0, after = 0;
    // Summed over the week, so it does not matter on which day the grown turns fall.
    for (int d = 0; d < 7; ++d) {
        before += first.agentSec[d];
        after += again.agentSec[d];
    }
    // Five lines of 1000 ms make 5.0 seconds; a line counted twice or missed would change the sum.
    EXPECT_DOUBLE_EQ(after - before, 5.0) << "five grown turns of a second each";
    std::cout << "collection after growth: " << ms << " ms\n";
}

TEST(WeekVolume, PresentsAFullWeek)
{
    const WeekPresenter presenter = weekvolume::fullWeek(QDateTime::currentDateTime());
    const qint64 ms = medianMs(21, [&] { (void)presenter.snapshot(); });
    EXPECT_TRUE(presenter.snapshot().encoded());
    std::cout << "snapshot of a full week: " << ms << " ms\n";
}

} // namespace
} // namespace orvane::test
