/*
 * Checks a store of explanations kept in one JSON object, keyed by what is explained and at which
 * depth. Tests write a file or start without one, open a store, store explanations and compare
 * memory, file and change signals. Unlike a queued write, a stored explanation is expected on disk
 * as soon as store() returns, so stored() reads the file without flushing. The store keeps the 300
 * newest by time, and entries it can't read are carried along in the file until something new is
 * stored under their key.
 */
#include "persistence/ExplanationStore.h"

#include "LogCapture.h"
#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QDateTime kExplanationBase(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
// Later than any time writeMany() gives out, even for 350 tasks a minute apart, so an explanation
// made at this moment is the newest and survives pruning.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Profile and fingerprint are the same for all, and the language keeps its default. Two calls with
// equal text and time therefore give equal explanations, which the tests for unchanged storing
// rely on.
Explanation madeExplanation(const QString& text, const QDateTime& at)
{
    Explanation e;
    e.text = text;
    e.profile = QStringLiteral("new to programming");
    e.fingerprint = QStringLiteral("abc123");
    e.at = at;
    return e;
}

// Pads n to twelve decimal digits, so 50 ends in 000000000050. Fixed ids let a test ask later for
// the very task that should have been dropped or kept.
QUuid idNumber(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

class ExplanationStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        dir = test::makeTempDir(QStringLiteral("explanations"));
        path = dir + QStringLiteral("/explanations.json");
    }

    // A second store on the same path reads the file afresh, as a restart would.
    [[nodiscard]] std::unique_ptr<ExplanationStore> open() const
    {
        return std::make_unique<ExplanationStore>(path, *writer);
    }

    // Does not flush, so a change that made store() wait in the writer's queue would show up here
    // as old or empty content. Anything but a readable object gives an empty one.
    [[nodiscard]] QJsonObject stored() const
    {
        return json::parse(test::readFile(path)).value_or(QJsonValue()).toObject();
    }

    // A file of `count` explanations of tasks 0..count-1, task n made n minutes after the base.
    void writeMany(int count) const
    {
        QJsonObject object;
        for (int n = 0; n < count; ++n) {
            // The number is both id and age: task 0 is the oldest, and task 49 is from 10:49.
            object.insert(ExplanationStore::key(ExplainAnchor::task(idNumber(n)), ExplainProfile::Brief),
                          madeExplanation(QString::number(n), kExplanationBase.addSecs(60LL * n)).toJson());
        }
        test::writeFile(path, json::write(object).value());
    }

    // Declared before the writer and so destroyed after it.
    test::LogCapture lifecycle;
    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString path;
};

} // namespace

// These strings are the keys in the file. The id is given in lower case with braces and must come
// out in upper case without them; another form would leave explanations already stored where no
// lookup finds them.
TEST_F(ExplanationStoreTest, KeysNameTheAnchorAndTheDepth)
{
    const QUuid id(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(ExplanationStore::key(ExplainAnchor::turn(id), ExplainProfile::Brief),
              QStringLiteral("turn:0F8FAD5B-D9CB-469F-A165-70867728950E#brief"));
    EXPECT_EQ(ExplanationStore::key(ExplainAnchor::turn(id), ExplainProfile::StepByStep),
              QStringLiteral("turn:0F8FAD5B-D9CB-469F-A165-70867728950E#stepByStep"));
    EXPECT_EQ(ExplanationStore::key(ExplainAnchor::task(id), ExplainProfile::Brief),
              QStringLiteral("task:0F8FAD5B-D9CB-469F-A165-70867728950E#brief"));
}

TEST_F(ExplanationStoreTest, StoresBothDepthsAndReplacesUnderOneKey)
{
    auto store = open();
    QSignalSpy changed(store.get(), &ExplanationStore::explanationsChanged);
    const QUuid entry = QUuid::createUuid();
    EXPECT_EQ(store->explanation(ExplainAnchor::turn(entry), ExplainProfile::Brief), std::nullopt);

    store->store(madeExplanation("brief", kExplanationBase), ExplainAnchor::turn(entry), ExplainProfile::Brief);
    store->store(madeExplanation("steps", kExplanationBase), ExplainAnchor::turn(entry), ExplainProfile::StepByStep);
    // The same id as a turn and as a task makes two keys, so this adds a third entry instead of
    // replacing the first.
    store->store(madeExplanation("task", kExplanationBase), ExplainAnchor::task(entry), ExplainProfile::Brief);
    EXPECT_EQ(store->byKey().size(), 3u);
    store->store(madeExplanation("brief again", kExplanationBase.addSecs(5)), ExplainAnchor::turn(entry), ExplainProfile::Brief);
    EXPECT_EQ(store->byKey().size(), 3u);
    EXPECT_EQ(store->explanation(ExplainAnchor::turn(entry), ExplainProfile::Brief)->text, QStringLiteral("brief again"));
    EXPECT_EQ(store->explanation(ExplainAnchor::task(entry), ExplainProfile::Brief)->text, QStringLiteral("task"));
    // Three additions and one replacement, each told once.
    EXPECT_EQ(changed.count(), 4);

    // Storing what is already there changes nothing and tells no one.
    store->store(madeExplanation("task", kExplanationBase), ExplainAnchor::task(entry), ExplainProfile::Brief);
    EXPECT_EQ(changed.count(), 4);

    // Written at once, readable, indented, with every member.
    const QJsonObject file = stored();
    ASSERT_EQ(file.size(), 3);
    const QJsonObject brief = file.value(ExplanationStore::key(ExplainAnchor::turn(entry), ExplainProfile::Brief)).toObject();
    EXPECT_EQ(brief.value("text").toString(), QStringLiteral("brief again"));
    EXPECT_EQ(brief.value("at").toString(), QStringLiteral("2025-03-01T10:00:05Z"));
    // The language was never set by the test but is written all the same, with its default.
    EXPECT_EQ(brief.keys(), (QStringList{"at", "fingerprint", "languageName", "profile", "text"}));
    EXPECT_TRUE(test::readFile(path).contains("\n  "));
    EXPECT_EQ(open()->byKey(), store->byKey());
}

TEST_F(ExplanationStoreTest, TheSameExplanationOverOneReadWithAnUnreadableValueTellsNoOne)
{
    const ExplainAnchor anchor = ExplainAnchor::task(idNumber(1));
    const QString key = ExplanationStore::key(anchor, ExplainProfile::Brief);
    QJsonObject entry = madeExplanation("ok", kExplanationBase).toJson();
    // A number where the language name belongs reads as the default, and the extra key is unknown
    // to the store. Both serve to show whether the entry was rewritten.
    entry.insert("languageName", 7);
    entry.insert("x", true);
    test::writeFile(path, json::write(QJsonObject{{key, entry}}).value());
    auto store = open();
    QSignalSpy changed(store.get(), &ExplanationStore::explanationsChanged);

    // The explaining side hands over the fallback language: no change, and what the file
    // held stays as it was.
    store->store(madeExplanation("ok", kExplanationBase), anchor, ExplainProfile::Brief);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(stored().value(key).toObject(), entry);

    Explanation ukrainian = madeExplanation("ok", kExplanationBase);
    ukrainian.languageName = QStringLiteral("Ukrainian");
    // Now the language really differs, so the store signals and the new name takes the place of
    // the unreadable number.
    store->store(ukrainian, anchor, ExplainProfile::Brief);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored().value(key).toObject().value("languageName"), QJsonValue("Ukrainian"));
}

TEST_F(ExplanationStoreTest, PruneKeepsTheNewestAndBreaksTiesByKey)
{
    ExplanationStore::Entries entries;
    for (int n = 0; n < 300; ++n)
        entries.emplace(QStringLiteral("k%1").arg(n, 3, 10, QLatin1Char('0')), madeExplanation("x", kExplanationBase.addSecs(n + 10)));
    EXPECT_EQ(ExplanationStore::prune(entries, 300), entries);

    // Two equally old candidates: the one whose key sorts last goes.
    entries.emplace(QStringLiteral("old-a"), madeExplanation("a", kExplanationBase));
    entries.emplace(QStringLiteral("old-b"), madeExplanation("b", kExplanationBase));
    // 302 entries against a limit of 301, so one has to go. Both old ones share the earliest time,
    // and the key decides, which keeps the result the same from run to run.
    const auto kept = ExplanationStore::prune(entries, 301);
    EXPECT_EQ(kept.size(), 301u);
    EXPECT_TRUE(kept.contains(QStringLiteral("old-a")));
    EXPECT_FALSE(kept.contains(QStringLiteral("old-b")));
}

TEST_F(ExplanationStoreTest, StoringTheThreeHundredAndFirstDropsTheOldest)
{
    writeMany(300);
    auto store = open();
    ASSERT_EQ(store->byKey().size(), 300u);
    // The new one is the 301st and the newest, so task 0 makes room and task 1 is now the oldest
    // left.
    store->store(madeExplanation("new", kNow), ExplainAnchor::turn(QUuid::createUuid()), ExplainProfile::Brief);
    EXPECT_EQ(store->byKey().size(), 300u);
    EXPECT_EQ(store->explanation(ExplainAnchor::task(idNumber(0)), ExplainProfile::Brief), std::nullopt);
    EXPECT_TRUE(store->explanation(ExplainAnchor::task(idNumber(1)), ExplainProfile::Brief).has_value());
    EXPECT_EQ(stored().size(), 300);
}

TEST_F(ExplanationStoreTest, AnOversizedFileLoadsPrunedAndIsRewrittenOnlyByTheNextStore)
{
    writeMany(350);
    const QByteArray before = test::readFile(path);
    auto store = open();
    EXPECT_EQ(store->byKey().size(), 300u);
    // Of tasks 0 to 349 the 50 oldest are dropped, so 49 is the last one gone and 50 the first one
    // kept.
    EXPECT_EQ(store->explanation(ExplainAnchor::task(idNumber(49)), ExplainProfile::Brief), std::nullopt);
    EXPECT_TRUE(store->explanation(ExplainAnchor::task(idNumber(50)), ExplainProfile::Brief).has_value());
    EXPECT_EQ(test::readFile(path), before);

    store->store(madeExplanation("new", kNow), ExplainAnchor::task(idNumber(1000)), ExplainProfile::Brief);
    // The entries pruned at load leave the file with this write too: 300 in memory plus the new
    // one, cut to 300 again, is all it holds.
    EXPECT_EQ(stored().size(), 300);
}

TEST_F(ExplanationStoreTest, UnreadableEntriesAreKeptAsTheyWere)
{
    const QUuid id = QUuid::createUuid();
    const QString damagedKey = ExplanationStore::key(ExplainAnchor::turn(id), ExplainProfile::Brief);
    const QString undatedKey = QStringLiteral("task:00000000-0000-4000-8000-000000000002#brief");
    const QString textlessKey = QStringLiteral("task:00000000-0000-4000-8000-000000000003#brief");
    const QString okKey = QStringLiteral("task:00000000-0000-4000-8000-000000000001#brief");
    // Three ways to be unreadable: a list instead of an object, a time that is no time, and no
    // text at all. The fourth entry has a bad language only, which does not cost it its place.
    const QByteArray original = QStringLiteral(R"({
        "%1": ["written", "by", "something", "else"],
        "%2": {"text": "when?", "at": "soon"},
        "%3": {"fingerprint": "ab", "at": "2025-03-01T10:00:00Z"},
        "%4": {"text": "ok", "languageName": 7, "at": "2025-03-01T10:00:00Z"}
    })").arg(damagedKey, undatedKey, textlessKey, okKey).toUtf8();
    test::writeFile(path, original);
    const QJsonObject before = json::parse(original).value().toObject();
    // Drops earlier lines so that the count below covers this load.
    lifecycle.clear();
    auto store = open();
    EXPECT_EQ(store->unreadableCount(), 3);
    EXPECT_EQ(lifecycle.startingWith(QStringLiteral("explanations.json: the entry")).size(), 3)
        << lifecycle.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(store->byKey().size(), 1u);
    // A damaged field of a sound entry takes its default; the rest of the entry stays.
    const Explanation ok = store->byKey().begin()->second;
    EXPECT_EQ(ok.text, QStringLiteral("ok"));
    EXPECT_EQ(ok.languageName, QStringLiteral("English"));
    EXPECT_EQ(ok.at, kExplanationBase);

    // An unrelated explanation makes the store write the whole file, which has to bring along what
    // it could not read: three kept entries, the sound one and this one make five.
    store->store(madeExplanation("other", kNow), ExplainAnchor::task(QUuid::createUuid()), ExplainProfile::StepByStep);
    QJsonObject file = stored();
    EXPECT_EQ(file.size(), 5);
    for (const QString& key : {damagedKey, undatedKey, textlessKey})
        EXPECT_EQ(file.value(key), before.value(key)) << key.toStdString() << " is written back as it was";
    EXPECT_EQ(file.value(okKey).toObject().value("languageName"), QJsonValue(7)) << "an unreadable value goes back too";

    // A new explanation under the damaged key replaces it for good.
    store->store(madeExplanation("fresh", kNow), ExplainAnchor::turn(id), ExplainProfile::Brief);
    file = stored();
    EXPECT_EQ(file.value(damagedKey).toObject().value("text").toString(), QStringLiteral("fresh"));
    EXPECT_EQ(open()->unreadableCount(), 2);
}

TEST_F(ExplanationStoreTest, AnUnreadableFileIsSetAsideBeforeItIsWrittenOver)
{
    // One text breaks off in the middle, the other is valid JSON with a list at its root. Both
    // must count as corrupt.
    for (const QByteArray& original : {QByteArray(R"({"turn:)"), QByteArray(R"([{"text":"a list"}])")}) {
        // Each pass needs an empty folder, or the file set aside by the first would be counted
        // again in the second.
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        test::writeFile(path, original);
        auto store = open();
        EXPECT_EQ(store->loadStatus(), LoadStatus::Corrupt);
        EXPECT_TRUE(store->byKey().empty());
        store->store(madeExplanation("new", kNow), ExplainAnchor::task(QUuid::createUuid()), ExplainProfile::Brief);
        EXPECT_EQ(stored().size(), 1);
        const QStringList aside = QDir(dir).entryList({QStringLiteral("explanations.json.corrupt-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside.first()), original);
    }
}

TEST_F(ExplanationStoreTest, MissingFileStartsEmptyAndIsNotWrittenAtStart)
{
    auto store = open();
    EXPECT_TRUE(store->byKey().empty());
    EXPECT_EQ(store->loadStatus(), LoadStatus::Missing);
    // Flushing first makes the check mean something: a write merely queued at start would land
    // here and create the file.
    writer->flushAll();
    EXPECT_FALSE(QFileInfo::exists(path));
}
