/*
 * Drives an AutomationRunList and a plain std::vector through the same changes and demands that
 * both read alike. The first test mixes appends, replacements and block removals drawn from a
 * seeded generator, then checks the lookups by id, occurrence and automation. The second follows
 * three runs by hand to show what a snapshot keeps. Changes go through keys: keyOf turns a run's
 * id into a key, which replace, removeKeys and at then take.
 */
#include "persistence/AutomationRunList.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

namespace orvane {
namespace {

// The number sets both the occurrence and the creation time, one minute apart, so a caller that
// never repeats n never gets two runs with one occurrence.
AutomationRun listRun(const QUuid& automation, int n)
{
    AutomationRun r;
    r.id = QUuid::createUuid();
    r.automationID = automation;
    r.occurrence = QStringLiteral("slot:%1").arg(n);
    r.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000LL + 60LL * n, Qt::UTC);
    r.state = AutomationRun::State::Finished;
    return r;
}

// Many chunks' worth of runs, taken out and changed at random, read as a plain list would be:
// order, lookups by id and by automation, and a snapshot that keeps what it took.
TEST(AutomationRunList, ManyChunksChangedAtRandomReadAsAPlainList)
{
    const std::vector<QUuid> automations = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                                            QUuid::createUuid(), QUuid::createUuid()};
    // The fixed seed repeats the same steps each time; only the ids differ.
    QRandomGenerator random(51);
    std::vector<AutomationRun> plain;
    for (int n = 0; n < int(AutomationRunList::kChunkRuns) * 6 + 17; ++n)
        plain.push_back(listRun(automations[std::size_t(n) % automations.size()], n));
    AutomationRunList list(plain);
    ASSERT_EQ(list, plain);

    const AutomationRunList::Snapshot first = list.snapshot();
    const std::vector<AutomationRun> atFirst = plain;
    int next = int(plain.size());
    for (int step = 0; step < 4000; ++step) {
        // 0 to 2 append, 3 and 4 replace, 5 to 9 remove. Removals outweigh appends, so the list
        // can run empty, and a step with nothing to pick from is then skipped.
        const int what = random.bounded(10);
        if (what < 3) {
            plain.push_back(listRun(automations[std::size_t(random.bounded(int(automations.size())))], next++));
            list.append(plain.back());
        } else if (what < 5 && !plain.empty()) {
            const std::size_t at = std::size_t(random.bounded(int(plain.size())));
            AutomationRun changed = plain[at];
            changed.seen = !changed.seen;
            // A 4 also draws an automation for the run, so its place in the lookup by automation
            // has to follow.
            if (what == 4)
                changed.automationID = automations[std::size_t(random.bounded(int(automations.size())))];
            list.replace(*list.keyOf(changed.id), changed);
            plain[at] = changed;
        } else if (!plain.empty()) {
            // One to a run of neighbours at once, as a prune takes them.
            const std::size_t at = std::size_t(random.bounded(int(plain.size())));
            // Clamped to the end of the list: with 5 runs left after `at`, a draw of 600 takes 5.
            const std::size_t count = std::min<std::size_t>(plain.size() - at, std::size_t(1 + random.bounded(what == 9 ? 600 : 3)));
            std::vector<quint64> keys;
            for (std::size_t i = at; i < at + count; ++i)
                keys.push_back(*list.keyOf(plain[i].id));
            // The keys go in last run first, so removeKeys cannot count on getting them in list
            // order.
            std::reverse(keys.begin(), keys.end());
            list.removeKeys(keys);
            plain.erase(plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + count));
        }
        if (step % 500 == 0)
            ASSERT_EQ(list, plain) << step;
    }
    ASSERT_EQ(list, plain);
    EXPECT_EQ(list.size(), plain.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), atFirst.begin(), atFirst.end())) << "the snapshot kept its runs";
    EXPECT_EQ(first.size(), atFirst.size());

    for (const AutomationRun& run : plain) {
        const auto key = list.keyOf(run.id);
        ASSERT_TRUE(key);
        EXPECT_EQ(list.at(*key), run);
        EXPECT_TRUE(list.hasOccurrence(run.automationID, run.occurrence));
    }
    for (const QUuid& automation : automations) {
        std::vector<AutomationRun> own;
        std::copy_if(plain.begin(), plain.end(), std::back_inserter(own), [&](const AutomationRun& r) { return r.automationID == automation; });
        std::vector<AutomationRun> listed;
        for (const AutomationRunList::Held& held : list.runsOf(automation)) {
            // Compares addresses: a held run is the very element that at() gives, not a copy of
            // it.
            EXPECT_EQ(&list.at(held.key), held.run);
            listed.push_back(*held.run);
        }
        EXPECT_EQ(listed, own);
    }
    for (const AutomationRun& gone : atFirst) {
        if (std::none_of(plain.begin(), plain.end(), [&](const AutomationRun& r) { return r.id == gone.id; }))
            EXPECT_FALSE(list.keyOf(gone.id));
    }
}

// A snapshot is what the writer encodes on its own thread: nothing done to the list after it
// was taken reaches it, in the chunk it shares or in a new one.
TEST(AutomationRunList, ASnapshotKeepsWhatItTookWhileTheListChanges)
{
    const QUuid a = QUuid::createUuid();
    AutomationRunList list;
    std::vector<AutomationRun> taken;
    for (int n = 0; n < 3; ++n) {
        taken.push_back(listRun(a, n));
        list.append(taken.back());
    }
    const AutomationRunList::Snapshot snapshot = list.snapshot();

    AutomationRun changed = taken[1];
    changed.summary = QStringLiteral("changed after the snapshot");
    list.replace(*list.keyOf(changed.id), changed);
    list.removeKeys({*list.keyOf(taken[0].id)});
    for (int n = 3; n < int(AutomationRunList::kChunkRuns) + 5; ++n)
        list.append(listRun(a, n));

    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), taken.begin(), taken.end()));
    // 3 runs, less the one removed, plus the kChunkRuns + 2 appended by the loop from 3 to
    // kChunkRuns + 4.
    EXPECT_EQ(list.size(), AutomationRunList::kChunkRuns + 4);
    EXPECT_EQ(list.front(), changed);
}

} // namespace
} // namespace orvane
