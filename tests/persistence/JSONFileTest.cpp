/*
 * Exercises JSONFile: typed and raw loads, immediate and delayed saves, and what becomes of a file
 * that cannot be read. The tests make short-lived JSONFile objects over a path in a temporary
 * folder; a delayed write outlives the object that asked for it, because it waits in the
 * CoalescedWrites they share. That writer runs on a ManualScheduler, so a delay passes when a test
 * moves the clock and not by sleeping. Captured log lines are checked too, often by their exact
 * number, so an added or dropped message in the persistence code can fail a test here.
 */
#include "LogCapture.h"

#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/JSONFile.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

// A small store record with a date, decoded strictly.
struct Note {
    QString title;
    QDateTime at;
    int count = 0;

    // Nothing returns early: a field that fails to read is remembered by the reader, and finish
    // then gives the error in place of the note.
    static std::expected<Note, json::DecodeError> fromJson(const QJsonValue& value)
    {
        json::ObjectReader r(value);
        Note note;
        note.title = r.required<QString>(QStringLiteral("title"));
        note.at = r.required<QDateTime>(QStringLiteral("at"));
        // Optional, unlike the two above: the raw-form test reads an element without a count as a
        // good note.
        note.count = r.value<int>(QStringLiteral("count"));
        return r.finish(std::move(note));
    }
    QJsonObject toJson() const
    {
        return json::ObjectWriter().set(QStringLiteral("title"), title).set(QStringLiteral("at"), at).set(QStringLiteral("count"), count);
    }
    bool operator==(const Note&) const = default;
};

using Notes = std::vector<Note>;

using test::utc;

// Whole seconds on purpose of the format: a stored date with a fraction does not decode, so a
// fraction here could not make the round trip. The slash takes a character that JSON may escape
// through it.
const Notes kNotes = {{QStringLiteral("first"), utc("2025-03-01T10:00:00Z"), 1},
                      {QStringLiteral("second/with slash"), utc("2025-03-02T11:30:15Z"), 2}};

class JSONFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scheduler = std::make_unique<ManualScheduler>();
        clock = scheduler.get();
        writer = std::make_unique<CoalescedWrites>(std::move(scheduler));
        dir = test::makeTempDir(QStringLiteral("jsonfile"));
        path = dir + QStringLiteral("/store.json");
    }

    // A new object per call, so the tests also show that no state depends on keeping a JSONFile
    // alive. An empty argument stands for the fixture's own path; another type reads the same file
    // differently, as in file<bool>().
    template <class T = Notes>
    JSONFile<T> file(const QString& at = {}) const
    {
        return JSONFile<T>(at.isEmpty() ? path : at, *writer);
    }

    QStringList entries() const { return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }

    test::LogCapture log;
    // Points at the scheduler that writer owns, so it must not be used once a test has replaced
    // writer.
    ManualScheduler* clock = nullptr;
    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString path;
};

TEST_F(JSONFileTest, SaveWritesIndentedSortedWholeSecondUtcAndLoadsBack)
{
    ASSERT_TRUE(file().save(kNotes));
    const QByteArray text = test::readFile(path);
    EXPECT_TRUE(text.contains("\n  ")) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\"at\"\\s*:\\s*\"2025-03-01T10:00:00Z\""))
                    .match(QString::fromUtf8(text))
                    .hasMatch())
        << text.toStdString();
    // Keys come out in alphabetical order, at, count, title, although toJson sets title first.
    EXPECT_LT(text.indexOf("\"at\""), text.indexOf("\"count\""));
    EXPECT_LT(text.indexOf("\"count\""), text.indexOf("\"title\""));

    const LoadResult<Notes> loaded = file().load();
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.value, std::optional<Notes>(kNotes));
    EXPECT_EQ(log.count(), 0);
}

TEST_F(JSONFileTest, SaveLaterWritesCompactAfterTheDelay)
{
    file().saveLater(kNotes, 2.0);
    EXPECT_FALSE(QFileInfo::exists(path));
    clock->advanceTo(2.0);
    const QByteArray text = test::readFile(path);
    EXPECT_FALSE(text.contains('\n')) << text.toStdString();
    EXPECT_TRUE(text.contains("\"at\":\"2025-03-01T10:00:00Z\"")) << text.toStdString();
    EXPECT_EQ(file().load().value, std::optional<Notes>(kNotes));
}

TEST_F(JSONFileTest, SaveLaterKeepsTheValueAsItWasAtTheCall)
{
    Notes notes = kNotes;
    file().saveLater(notes, 2.0);
    // Changed between the call and the write. If the waiting write referred to the caller's list
    // instead of its state at the call, an empty list would land.
    notes.clear();
    clock->advanceTo(2.0);
    EXPECT_EQ(file().load().value, std::optional<Notes>(kNotes));
}

TEST_F(JSONFileTest, TwoSaveLaterHalfASecondApartGiveOneWriteWithTheSecondState)
{
    Notes second = kNotes;
    second[0].count = 99;
    file().saveLater(kNotes, 2.0);
    clock->advance(0.5);
    file().saveLater(second, 2.0);
    // The first call at 0 is due at 2.0; the second comes at 0.5 and would be due at 2.5 on its
    // own. No file at 1.999 and the second state at 2.0 show that a later call replaces the value
    // but does not push the time back. With nothing waiting afterwards, no second write follows at
    // 2.5.
    clock->advanceTo(1.999);
    EXPECT_FALSE(QFileInfo::exists(path));
    clock->advanceTo(2.0);
    EXPECT_EQ(file().load().value, std::optional<Notes>(second));
    EXPECT_EQ(clock->waiting(), 0u);
}

TEST_F(JSONFileTest, SaveAfterSaveLaterIsTheOneWrite)
{
    Notes newer = kNotes;
    newer.pop_back();
    file().saveLater(kNotes, 2.0);
    ASSERT_TRUE(file().save(newer));
    EXPECT_EQ(file().load().value, std::optional<Notes>(newer));

    // Put there behind the store's back: if the delayed write were still waiting, moving the clock
    // past its time would replace this text.
    test::writeFile(path, "sentinel");
    clock->advance(10);
    EXPECT_EQ(test::readFile(path), "sentinel");
}

TEST_F(JSONFileTest, LoadLandsAWaitingWriteFirst)
{
    file().saveLater(kNotes, 60.0);
    // The delay is 60 and the clock never moves, so it is the load that makes the write land.
    const LoadResult<Notes> loaded = file().load();
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.value, std::optional<Notes>(kNotes));
}

TEST_F(JSONFileTest, MissingFileIsNotAnUnreadableOne)
{
    const LoadResult<Notes> loaded = file().load();
    EXPECT_EQ(loaded.status, LoadStatus::Missing);
    EXPECT_FALSE(loaded.value.has_value());
    EXPECT_TRUE(loaded.setAsideAs.isEmpty());
    EXPECT_EQ(loaded.valueOr({}), Notes{});
    // Looking for a missing file must leave no trace: no file set aside, nothing created and no
    // line in the log.
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(file().loadRaw().status, LoadStatus::Missing);
}

TEST_F(JSONFileTest, FlagFileHoldsABareTruthValue)
{
    ASSERT_TRUE(file<bool>().save(true));
    EXPECT_EQ(test::readFile(path).trimmed(), "true");
    EXPECT_EQ(file<bool>().load().value, std::optional<bool>(true));
}

struct CorruptCase {
    const char* name;
    QByteArray bytes;
    const char* reason; // expected in the logged reason
};

TEST_F(JSONFileTest, UnreadableFileIsSetAsideBeforeAnythingCanOverwriteIt)
{
    // The cases fail at two stages: bytes that do not parse, and JSON that parses but does not fit
    // Notes. In the typed form one bad element is enough: "yesterday" makes the whole list corrupt
    // although its first note is good.
    const std::vector<CorruptCase> cases = {
        {"not JSON", "{\"title\": ", "not JSON"},
        {"empty file", "", "not JSON"},
        {"wrong top-level type", "{\"title\":\"x\"}", "do not decode"},
        {"one element unreadable",
         R"([{"title":"a","at":"2025-03-01T10:00:00Z"},{"title":"b","at":"yesterday"}])", "do not decode"},
        {"fractional-second date", R"([{"title":"a","at":"2025-03-01T10:00:00.250Z"}])", "do not decode"},
        {"invalid UTF-8", "[\"\xff\xfe\"]", ""},
    };
    // Matches a name such as store.json.corrupt-20250301T100000Z, with an optional number at the
    // end, as in -1, that can tell two names of the same second apart.
    const QRegularExpression asideName(QStringLiteral("^store\\.json\\.corrupt-\\d{8}T\\d{6}Z(-\\d+)?$"));
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case in an empty folder, so files set aside in earlier rounds cannot affect
        // the name or the checks.
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        log.clear();
        test::writeFile(path, c.bytes);

        const LoadResult<Notes> loaded = file().load();
        EXPECT_EQ(loaded.status, LoadStatus::Corrupt);
        EXPECT_FALSE(loaded.value.has_value());
        const QString aside = QFileInfo(loaded.setAsideAs).fileName();
        EXPECT_TRUE(asideName.match(aside).hasMatch()) << aside.toStdString();
        EXPECT_EQ(test::readFile(loaded.setAsideAs), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(path));
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("moved unreadable store.json aside as %1: ").arg(aside)))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromLatin1(c.reason))) << lines[0].toStdString();

        // The store starts from its default and saves; the unreadable bytes stay.
        ASSERT_TRUE(file().save(kNotes));
        EXPECT_EQ(test::readFile(loaded.setAsideAs), c.bytes);
        EXPECT_EQ(file().load().value, std::optional<Notes>(kNotes));
    }
}

TEST_F(JSONFileTest, RecordDecodeFailureNamesTheField)
{
    test::writeFile(path, R"({"title":"a","at":"2025-03-01T10:00:00.5Z"})");
    EXPECT_EQ(file<Note>().load().status, LoadStatus::Corrupt);
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.lines()[0].endsWith(QStringLiteral(": at: unreadable value"))) << log.lines()[0].toStdString();
}

TEST_F(JSONFileTest, SomethingThatIsNotAFileIsSetAsideToo)
{
    // Creates a folder under the store's own name with another inside it. Finding inner below the
    // new name shows that the folder was moved whole.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
    const LoadResult<Notes> loaded = file().load();
    EXPECT_EQ(loaded.status, LoadStatus::Corrupt);
    EXPECT_TRUE(QFileInfo(loaded.setAsideAs + QStringLiteral("/inner")).isDir());
    EXPECT_TRUE(file().save(kNotes)) << "the way is clear for the store's next save";
}

TEST_F(JSONFileTest, EveryUnreadableVersionIsKept)
{
    test::writeFile(path, "first bad");
    const QString firstAside = file().load().setAsideAs;
    test::writeFile(path, "second bad");
    const QString secondAside = file().load().setAsideAs;
    ASSERT_FALSE(firstAside.isEmpty());
    ASSERT_FALSE(secondAside.isEmpty());
    // The two loads can fall within the same second, so the time alone would not keep the second
    // file from taking the first one's name.
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(test::readFile(firstAside), "first bad");
    EXPECT_EQ(test::readFile(secondAside), "second bad");
}

// When the unreadable file cannot be set aside (here its aside name would be too long for
// the file system), nothing may write over it.
TEST_F(JSONFileTest, UnreadableFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // The name has 235 + 5 = 240 characters, which fits the usual limit of 255. Setting it aside
    // would add ".corrupt-" and a time of 16 characters, 25 in all, and 265 is too long. So the
    // file can be written but not renamed.
    const QString longPath = dir + QStringLiteral("/") + QString(235, u'n') + QStringLiteral(".json");
    test::writeFile(longPath, "precious but unreadable");
    ASSERT_EQ(test::readFile(longPath), "precious but unreadable");

    const LoadResult<Notes> loaded = file(longPath).load();
    EXPECT_EQ(loaded.status, LoadStatus::Corrupt);
    EXPECT_TRUE(loaded.setAsideAs.isEmpty());
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("could not set unreadable "))) << log.lines()[0].toStdString();

    EXPECT_FALSE(file(longPath).save(kNotes));
    file(longPath).saveLater(kNotes, 1.0);
    clock->advance(600);
    EXPECT_EQ(test::readFile(longPath), "precious but unreadable");
    EXPECT_EQ(clock->waiting(), 0u);
    // One line from the load and two more over the refused save and saveLater. Advancing the clock
    // by 600 adds no line per retry, as a refused write is not left waiting.
    EXPECT_EQ(log.count(), 3) << log.lines().join(u'\n').toStdString();

    // Other files are written as usual.
    EXPECT_TRUE(file().save(kNotes));
}

TEST_F(JSONFileTest, RawFormLoadsWhatParsesForAnElementByElementStore)
{
    const QByteArray text = R"([{"title":"a","at":"2025-03-01T10:00:00Z"},{"title":"b","at":"yesterday"}])";
    test::writeFile(path, text);

    const LoadResult<QJsonValue> raw = file().loadRaw();
    ASSERT_EQ(raw.status, LoadStatus::Loaded);
    KeptElements unreadable;
    // Decodes element by element: good ones are returned, bad ones go into unreadable as they
    // were. writeKeeping needs both to build the file again, or the next save would lose what this
    // code could not read.
    const auto notes = readKeeping<Note>(*raw.value, unreadable, [](const QJsonValue& v) { return Note::fromJson(v); });
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(test::readFile(path), text) << "a file that parses stays where it is";

    // Written back with the unreadable element unchanged.
    ASSERT_TRUE(file<QJsonValue>().save(writeKeeping(notes, unreadable, [](const Note& n) { return n.toJson(); })));
    EXPECT_EQ(file<QJsonValue>().load().value->toArray().at(1).toObject().value(QStringLiteral("at")).toString(),
              QStringLiteral("yesterday"));

    // The raw form is lenient about elements, not about syntax: a file that does not parse is
    // still set aside.
    test::writeFile(path, "[not json");
    const LoadResult<QJsonValue> broken = file<QJsonValue>().load();
    EXPECT_EQ(broken.status, LoadStatus::Corrupt);
    EXPECT_EQ(test::readFile(broken.setAsideAs), "[not json");
}

// The type of what is at the path itself, links not followed.
// A pipe or a device under a store's name would hold the load for ever or feed it without
// end; it is refused at once, left where it is, and never written over.
TEST_F(JSONFileTest, PipeOrDeviceIsRefusedAndLeftInPlace)
{
    const QString fifo = dir + QStringLiteral("/a-pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The cases share one path, so each is made by a callback once the one before has been
    // removed. The type is that of the entry at the path itself, hence S_IFLNK for both links.
    const struct {
        const char* name;
        std::function<void()> make;
        mode_t type;
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, S_IFIFO},
        {"link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); }, S_IFLNK},
        {"link to a pipe", [&] { ASSERT_TRUE(QFile::link(fifo, path)); }, S_IFLNK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        log.clear();
        c.make();
        // Loads on another thread, so that a load stuck in opening the pipe shows up as a timeout
        // instead of hanging the test.
        auto loading = std::async(std::launch::async, [this] { return file().load(); });
        if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // Let the blocked open go, so the test can end.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            loading.wait();
            FAIL() << "the load blocked";
        }
        const LoadResult<Notes> loaded = loading.get();
        EXPECT_EQ(loaded.status, LoadStatus::Corrupt);
        EXPECT_TRUE(loaded.setAsideAs.isEmpty());
        EXPECT_EQ(test::fileTypeAt(path), c.type);
        ASSERT_EQ(log.count(), 1);
        EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("not a regular file"))) << log.lines()[0].toStdString();

        EXPECT_FALSE(file().save(kNotes));
        EXPECT_EQ(test::fileTypeAt(path), c.type);
        // Gives the next case a new writer, so nothing the old one holds about this path carries
        // over.
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
    }
}

TEST_F(JSONFileTest, FileOverTheBoundIsUnreadable)
{
    // Two brackets and three spaces are 5 bytes. A bound of 4 refuses the file and a bound of 5
    // reads it, so the bound itself is still allowed.
    test::writeFile(path, "[]   ");
    const auto bytes = storefile::readRegularFile(path, 4);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error().kind, storefile::RefusalKind::Unreadable);
    EXPECT_EQ(storefile::readRegularFile(path, 5).value_or(QByteArray()), QByteArray("[]   "));
    EXPECT_EQ(storefile::readRegularFile(dir + QStringLiteral("/none")).error().kind, storefile::RefusalKind::Missing);
}

// A process killed between writing and renaming leaves the writer's temporary file; the
// next load removes it, and nothing that is not such a file.
TEST_F(JSONFileTest, LoadRemovesTheFilesOwnStaleTemporaries)
{
    ASSERT_TRUE(file().save(kNotes));
    // The first two must go and the other four stay. Ab3xQz1 is one character too long, and the
    // last two do not start with "store.json.". The ending "backup" has six characters like the
    // two removed, so length alone must not decide.
    for (const char* name : {"store.json.Ab3xQz", "store.json.q1w2e3", "store.json.backup", "store.json.Ab3xQz1",
                             "other.json.Ab3xQz", "store.jsonXAb3xQz"})
        test::writeFile(dir + QLatin1Char('/') + QString::fromLatin1(name), "{\"half\":");
    // A folder stays even when its name has the form of a temporary.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/store.json.Zz9Zz9")));

    EXPECT_EQ(file().load().value, std::optional<Notes>(kNotes));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("other.json.Ab3xQz"), QStringLiteral("store.json"),
                                      QStringLiteral("store.json.Ab3xQz1"), QStringLiteral("store.json.Zz9Zz9"),
                                      QStringLiteral("store.json.backup"), QStringLiteral("store.jsonXAb3xQz")}));

    // Also when the store file itself is missing.
    test::writeFile(dir + QStringLiteral("/gone.json.X1y2Z3"), "[");
    EXPECT_EQ(file(dir + QStringLiteral("/gone.json")).load().status, LoadStatus::Missing);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/gone.json.X1y2Z3")));
}

// A store file may be a link out of the folder. A readable target is written in place with
// the mode it has; a target the store cannot read is never written: the link is set aside.
TEST_F(JSONFileTest, LinkIsWrittenAtItsTargetKeepingItsModeUnlessTheTargetIsUnreadable)
{
    const QString elsewhere = test::makeTempDir(QStringLiteral("jsonfile-elsewhere"));
    const QString target = elsewhere + QStringLiteral("/notes.json");
    test::writeFile(target, *json::write(json::encode(Notes{kNotes.front()})));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    const QFileDevice::Permissions mode = QFileInfo(target).permissions();
    ASSERT_TRUE(QFile::link(target, path));

    EXPECT_EQ(file().load().value, std::optional<Notes>(Notes{kNotes.front()}));
    ASSERT_TRUE(file().save(kNotes));
    // Renaming a new file onto the path would replace the link and leave the target old, so the
    // save has to work on the target.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(QFileInfo(target).permissions(), mode);
    EXPECT_EQ(file().load().value, std::optional<Notes>(kNotes));

    const QString text = elsewhere + QStringLiteral("/readme.txt");
    test::writeFile(text, "a plain text file");
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(text, path));
    const LoadResult<Notes> loaded = file().load();
    EXPECT_EQ(loaded.status, LoadStatus::Corrupt);
    // What gets renamed is the link, not the text file it points to. That frees the path, and the
    // next save creates a plain file there.
    EXPECT_TRUE(QFileInfo(loaded.setAsideAs).isSymLink());
    ASSERT_TRUE(file().save(kNotes));
    EXPECT_EQ(test::readFile(text), "a plain text file");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
}

TEST_F(JSONFileTest, ValueThatCannotBeEncodedLeavesTheFileAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    test::writeFile(path, "1.5");

    EXPECT_FALSE(file<double>().save(nan));
    // The caller of save learns of the failure from its result. A delayed write has no caller left
    // to tell, so below the log has to say it, and just once: a value that cannot be encoded is
    // not tried again.
    EXPECT_EQ(log.count(), 0) << "an immediate write that cannot encode is not logged";
    EXPECT_EQ(test::readFile(path), "1.5");

    file<double>().saveLater(nan, 2.0);
    clock->advance(600);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("could not encode store.json")});
    EXPECT_EQ(test::readFile(path), "1.5");
}

} // namespace
} // namespace orvane
