#include "model/snapshot/SupervisorSnapshot.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

SupervisorInstance instance(const char* slug, std::optional<qint64> started)
{
    SupervisorInstance i;
    i.slug = QString::fromLatin1(slug);
    if (started)
        i.startedAt = at(*started);
    return i;
}

QueueDoneEntry doneEntry(const char* dir, std::optional<qint64> finished)
{
    QueueDoneEntry e;
    e.dirName = QString::fromLatin1(dir);
    if (finished)
        e.finishedAt = at(*finished);
    return e;
}

DispatchRecord dispatch(const char* id, std::optional<qint64> finished)
{
    DispatchRecord d;
    d.id = QString::fromLatin1(id);
    if (finished)
        d.finishedAt = at(*finished);
    return d;
}

template <class T, class Key>
std::vector<QString> keys(const std::vector<T>& list, Key key)
{
    std::vector<QString> out;
    for (const T& item : list)
        out.push_back(key(item));
    return out;
}

std::vector<QString> names(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* n : list)
        out.push_back(QString::fromUtf8(n));
    return out;
}

TEST(SupervisorSnapshot, EmptySnapshotHoldsNothingAndTheCreationTime)
{
    const SupervisorSnapshot s = SupervisorSnapshot::empty(at(1000));
    EXPECT_FALSE(s.capacity.claude.present);
    EXPECT_FALSE(s.capacity.codex.present);
    EXPECT_EQ(s.capacity.claude, UsageSnapshot::absent());
    EXPECT_TRUE(s.instances.empty());
    EXPECT_EQ(s.queue, QueueState{});
    EXPECT_FALSE(s.queue.runnerAlive);
    EXPECT_FALSE(s.queue.current);
    EXPECT_FALSE(s.queue.stopRequested);
    EXPECT_FALSE(s.corvathaneModeActive);
    EXPECT_EQ(s.takenAt, at(1000));
}

TEST(SupervisorSnapshot, InstancesNewestStartFirstWithUnstartedLastInListingOrder)
{
    std::vector<SupervisorInstance> list = {instance("none-1", std::nullopt), instance("old", 100),
                                            instance("tie-a", 300), instance("none-2", std::nullopt),
                                            instance("new", 500), instance("tie-b", 300)};
    listorder::instances(list);
    EXPECT_EQ(keys(list, [](const SupervisorInstance& i) { return i.slug; }),
              names({"new", "tie-a", "tie-b", "old", "none-1", "none-2"}));
}

TEST(SupervisorSnapshot, QueueFinishedNewestFirstAndDispatchesOldestFirst)
{
    std::vector<QueueDoneEntry> done = {doneEntry("x", std::nullopt), doneEntry("a", 10), doneEntry("b", 30),
                                        doneEntry("c", 10)};
    listorder::queueFinished(done);
    EXPECT_EQ(keys(done, [](const QueueDoneEntry& e) { return e.dirName; }), names({"b", "a", "c", "x"}));

    // The latest dispatch is the last: records without a finish time stand before all others.
    std::vector<DispatchRecord> dispatches = {dispatch("late", 50), dispatch("open-1", std::nullopt),
                                              dispatch("early", 10), dispatch("open-2", std::nullopt),
                                              dispatch("late-2", 50)};
    listorder::finishedDispatches(dispatches);
    EXPECT_EQ(keys(dispatches, [](const DispatchRecord& d) { return d.id; }),
              names({"open-1", "open-2", "early", "late", "late-2"}));
}

TEST(SupervisorSnapshot, ReviewArtifactsOldestFirstStable)
{
    std::vector<CodexReviewArtifact> list(3);
    list[0].key = QStringLiteral("review:b");
    list[0].at = at(20);
    list[1].key = QStringLiteral("audit:a");
    list[1].at = at(10);
    list[2].key = QStringLiteral("review:c");
    list[2].at = at(20);
    listorder::reviewArtifacts(list);
    EXPECT_EQ(keys(list, [](const CodexReviewArtifact& a) { return a.key; }), names({"audit:a", "review:b", "review:c"}));
}

TEST(SupervisorSnapshot, FileNamesByCharacterCodeWithoutNumberOrLocaleRules)
{
    std::vector<QString> list = names({"a.json", "9.json", "B.json", "10.json", "é.json", "z.json"});
    // An astral character (U+1F600) sorts after U+FFFD by code point, though its first
    // UTF-16 unit is smaller.
    list.push_back(QString::fromUtf8("\xF0\x9F\x98\x80.json"));
    list.push_back(QString::fromUtf8("\xEF\xBF\xBD.json"));
    listorder::fileNames(list);
    EXPECT_EQ(list, names({"10.json", "9.json", "B.json", "a.json", "z.json", "é.json", "\xEF\xBF\xBD.json",
                           "\xF0\x9F\x98\x80.json"}));

    // Paths compare by their last component; a prefix comes first.
    QStringList paths = {QStringLiteral("/q/a/2.json"), QStringLiteral("/b/1.json"), QStringLiteral("/z/1"),
                         QStringLiteral("/a/1.json")};
    listorder::fileNames(paths);
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/z/1"), QStringLiteral("/b/1.json"), QStringLiteral("/a/1.json"),
                                  QStringLiteral("/q/a/2.json")}));

    std::vector<QueuePendingEntry> pending(2);
    pending[0].dirName = QStringLiteral("9-b");
    pending[1].dirName = QStringLiteral("10-a");
    listorder::pendingEntries(pending);
    EXPECT_EQ(pending[0].dirName, QStringLiteral("10-a"));
    EXPECT_FALSE(listorder::fileNameBefore(u"same", u"same"));
}

} // namespace
