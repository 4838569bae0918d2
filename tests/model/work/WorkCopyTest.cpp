/*
 * Checks the stored form of a WorkCopy and the few rules on its state. Most tests turn one sample
 * record into JSON, change a single key and read it back, so a failure points at that key.
 * Required keys have no fallback value, optional ones may be missing or null, and the owner is an
 * object whose single known key names its kind. The rest covers which states count as live, and
 * equality.
 */
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

// Fixed so that the owner JSON below can be written out literally; the lower-case spelling in one
// case must give the same id.
const QUuid kTask = QUuid::fromString(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));

// Each call makes new random ids, so two samples are not equal. Tests compare against a copy of
// one sample or look at single fields.
WorkCopy sampleCopy()
{
    WorkCopy c;
    c.id = QUuid::createUuid();
    c.path = QStringLiteral("/copies/app-1/web");
    c.checkoutRoot = QStringLiteral("/copies/app-1");
    c.sourcePath = QStringLiteral("/home/me/app/web");
    c.sourceRoot = QStringLiteral("/home/me/app");
    c.projectID = QUuid::createUuid();
    c.branch = QStringLiteral("orvane/task-1");
    c.baseRef = QStringLiteral("main");
    c.baseSHA = QStringLiteral("abc");
    c.owner = {WorkCopy::Owner::Kind::Task, kTask};
    c.state = WorkCopy::State::Active;
    // A whole second, because the stored time has no fractions and the round trip would otherwise
    // not compare equal.
    c.createdAt = QDateTime::fromSecsSinceEpoch(1740823200, Qt::UTC);
    c.copiedFiles = {QStringLiteral(".env")};
    return c;
}

// The sample copy's JSON with one key replaced (or removed when `raw` is empty).
QJsonObject copyWith(const QString& key, const QByteArray& raw)
{
    // The value is parsed as JSON, so a string has to bring its own quotes; the text null inserts
    // a JSON null instead of removing the key.
    QJsonObject o = sampleCopy().toJson();
    if (raw.isEmpty())
        o.remove(key);
    else
        o.insert(key, parsed(raw));
    return o;
}

} // namespace

TEST(WorkCopy, RoundTripsAndLeavesOutAbsentOptionals)
{
    WorkCopy c = sampleCopy();
    QJsonObject o = c.toJson();
    for (const char* key : {"removedAt", "mergedSHA", "note", "integrating"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    // The kind is the key, and the id sits under "_0" in upper case.
    EXPECT_EQ(o.value(QStringLiteral("owner")).toObject(),
              parsed(R"({"task":{"_0":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"}})").toObject());
    EXPECT_EQ(o.value(QStringLiteral("state")), QJsonValue(QStringLiteral("active")));
    EXPECT_EQ(WorkCopy::fromJson(o).value(), c);

    // The same keys holding null read as absent.
    for (const char* key : {"removedAt", "mergedSHA", "note", "integrating"})
        o.insert(QLatin1String(key), QJsonValue::Null);
    EXPECT_EQ(WorkCopy::fromJson(o).value(), c);

    c.removedAt = c.createdAt.addSecs(5);
    c.mergedSHA = QStringLiteral("def");
    c.note = QStringLiteral("n");
    c.integrating = c.createdAt.addSecs(9);
    // An empty list must come back as an empty list, since a record without this key is refused.
    c.copiedFiles.clear();
    EXPECT_EQ(WorkCopy::fromJson(c.toJson()).value(), c);

    // Fractions of a second do not survive the file.
    WorkCopy fractional = sampleCopy();
    // The 400 milliseconds are dropped on writing, so the copy read back differs from this one but
    // has the sample's time again.
    fractional.createdAt = fractional.createdAt.addMSecs(400);
    EXPECT_NE(WorkCopy::fromJson(fractional.toJson()).value(), fractional);
    EXPECT_EQ(WorkCopy::fromJson(fractional.toJson())->createdAt, sampleCopy().createdAt);
}

TEST(WorkCopy, HasNoDefaults)
{
    struct Case {
        const char* key;
        QByteArray raw; // empty: the key is removed
    } cases[] = {
        {"copiedFiles", ""},
        {"branch", ""},
        {"createdAt", ""},
        {"owner", ""},
        {"state", R"("Active")"},
        {"state", R"("paused")"},
        {"state", "null"},
        {"copiedFiles", R"([".env",3])"},
        {"projectID", R"("nope")"},
        {"createdAt", "1740823200"},
        {"note", "5"},
        {"removedAt", R"("2025-03-01T10:00:00.5Z")"},
        {"owner", R"("task")"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_FALSE(WorkCopy::fromJson(copyWith(key, c.raw))) << c.key << " " << c.raw.constData();
    }
    // An unknown key is ignored, and an empty branch is a valid value; only a missing one is
    // refused.
    EXPECT_TRUE(WorkCopy::fromJson(copyWith(QStringLiteral("extra"), "1")));
    EXPECT_TRUE(WorkCopy::fromJson(copyWith(QStringLiteral("branch"), R"("")")));
}

TEST(WorkCopy, OwnerObject)
{
    // The wording is compared exactly to tell a wrong number of owner keys from a bad value under
    // the right key.
    const QString countError = QStringLiteral("Invalid number of keys found, expected one.");
    struct Case {
        const char* owner;
        std::optional<WorkCopy::Owner::Kind> kind; // none: unreadable
        bool countFailure = false;
    } cases[] = {
        {R"({"run":{"_0":"7c9e6679-7425-40de-944b-e07fc1f90ae7"}})", WorkCopy::Owner::Kind::Run},
        {R"({"chat":{"_0":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","x":1}})", WorkCopy::Owner::Kind::Chat},
        {R"({"task":{"_0":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"},"other":2})", WorkCopy::Owner::Kind::Task},
        {R"({"run":{"_0":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"},"chat":{"_0":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"}})",
         std::nullopt, true},
        {R"({})", std::nullopt, true},
        {R"({"Task":{"_0":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"}})", std::nullopt, true},
        {R"({"run":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"})", std::nullopt},
        {R"({"run":{}})", std::nullopt},
        {R"({"run":{"_0":"nope"}})", std::nullopt},
        {R"({"run":{"_1":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"}})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto record = WorkCopy::fromJson(copyWith(QStringLiteral("owner"), c.owner));
        EXPECT_EQ(record.has_value(), c.kind.has_value()) << c.owner;
        if (record && c.kind) {
            EXPECT_EQ(record->owner.kind, *c.kind) << c.owner;
            EXPECT_EQ(record->owner.id, kTask) << c.owner;
        }
        if (!record) {
            EXPECT_EQ(record.error().message == countError, c.countFailure) << c.owner;
            // Either way the error names the owner key, so the faulty part of the record can be
            // found.
            EXPECT_TRUE(record.error().key.startsWith(QLatin1String("owner"))) << c.owner;
        }
    }
    // The id is the same in both, so the kind has to take part in the comparison.
    const WorkCopy::Owner run{WorkCopy::Owner::Kind::Run, kTask};
    const WorkCopy::Owner chat{WorkCopy::Owner::Kind::Chat, kTask};
    EXPECT_NE(run, chat);
}

TEST(WorkCopy, LivenessAndEquality)
{
    using S = WorkCopy::State;
    struct Case {
        S state;
        bool live;
    } cases[] = {{S::Preparing, true}, {S::Active, true},     {S::Waiting, true},
                 {S::Merged, false},   {S::Discarded, false}, {S::Removed, false}};
    for (const auto& c : cases) {
        WorkCopy copy = sampleCopy();
        copy.state = c.state;
        EXPECT_EQ(copy.isLive(), c.live) << enumRaw(c.state).toStdString();
    }

    const WorkCopy a = sampleCopy();
    WorkCopy b = a;
    EXPECT_EQ(a, b);
    // A note that is present but empty differs from an absent one.
    b.note = QString();
    EXPECT_NE(a, b);

    // The status of a missing copy has zero, empty and false values throughout; one flag is enough
    // to tell another status from it.
    EXPECT_EQ(WorkCopyStatus::missing(), (WorkCopyStatus{0, {}, {}, false, false}));
    EXPECT_NE(WorkCopyStatus::missing(), (WorkCopyStatus{0, {}, {}, true, false}));
}
