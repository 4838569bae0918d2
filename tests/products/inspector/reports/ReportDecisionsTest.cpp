#include "products/inspector/reports/ReportDecisions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Answer = ReportDecisions::Answer;

const QByteArray kValid = R"({"title":"  Pick a colour ","items":[{"id":"q1","title":"Blue?"}]})";

// A report in a folder of its own, with what the test puts beside it.
QString reportIn(const QString& root, const QString& name)
{
    QDir().mkpath(root + u'/' + name);
    const QString report = root + u'/' + name + u"/index.html"_s;
    writeFile(report, "<html></html>");
    return report;
}

bool settled(const ReportDecisions& decisions, const QString& report)
{
    return decisions.looksInFlight() == 0 && decisions.known(report).has_value();
}

// A reader that waits until the test lets it go, as a file on a slow mount would.
struct HeldReader {
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> offMain = std::make_shared<std::atomic<bool>>(true);
    QThread* main = QThread::currentThread();

    ReportDecisions::Reader reader() const
    {
        return [gate = gate, calls = calls, offMain = offMain, main = main](const QString& path) {
            ++*calls;
            if (QThread::currentThread() == main)
                *offMain = false;
            gate->tryAcquire(1, 30'000);
            return ReportDecisions::readDecisions(path);
        };
    }
};

// The file is read on a thread of its own: while the read hangs, looking returns at once,
// the main thread keeps turning and the row knows nothing yet.
TEST(ReportDecisions, AHangingReadLeavesTheMainThreadTurning)
{
    const QString report = reportIn(makeTempDir(u"held"_s), u"r"_s);
    writeFile(ReportDecisions::decisionsPath(report), kValid);
    HeldReader held;
    ReportDecisions decisions(nullptr, held.reader());
    decisions.look({report});
    EXPECT_FALSE(decisions.known(report).has_value());
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(waitFor("the main thread's timer", [&] { return ticked && *held.calls == 1; }));
    EXPECT_EQ(decisions.looksInFlight(), 1);
    EXPECT_FALSE(decisions.known(report).has_value());

    held.gate->release();
    ASSERT_TRUE(waitFor("the answer", [&] { return settled(decisions, report); }));
    EXPECT_EQ(decisions.known(report), (Answer{true, u"Pick a colour"_s, std::nullopt}));
    EXPECT_TRUE(*held.offMain);
}

// Only one look per file at a time; one asked for meanwhile runs once after it, so the
// newest content still shows.
TEST(ReportDecisions, LooksAskedDuringAReadRunOnceAfterIt)
{
    const QString report = reportIn(makeTempDir(u"again"_s), u"r"_s);
    HeldReader held;
    ReportDecisions decisions(nullptr, held.reader());
    writeFile(ReportDecisions::decisionsPath(report), "{}");
    decisions.look({report});
    ASSERT_TRUE(waitFor("the first read", [&] { return *held.calls == 1; }));
    writeFile(ReportDecisions::decisionsPath(report), kValid);
    decisions.look({report});
    decisions.look({report});
    EXPECT_EQ(decisions.looksInFlight(), 1);
    held.gate->release(2);
    ASSERT_TRUE(waitFor("the answers", [&] { return *held.calls == 2 && settled(decisions, report); }));
    EXPECT_EQ(decisions.known(report), (Answer{true, u"Pick a colour"_s, std::nullopt}));
    EXPECT_EQ(*held.calls, 2);
}

// Missing, broken, refused, huge, a pipe, a link or a folder: no questions, nothing shown as
// an error; a valid set gives its trimmed title.
TEST(ReportDecisions, OnlyAValidRegularFileOfAtMostAMebibyteHoldsQuestions)
{
    const QString root = makeTempDir(u"kinds"_s);
    const QString elsewhere = root + u"/elsewhere.json"_s;
    writeFile(elsewhere, kValid);
    struct Case {
        const char* name;
        std::function<void(const QString& decisionsPath)> make;
        Answer expected;
    };
    const std::vector<Case> cases = {
        {"valid", [](const QString& p) { writeFile(p, kValid); }, {true, u"Pick a colour"_s, std::nullopt}},
        {"valid without a title", [](const QString& p) { writeFile(p, R"({"items":[{"id":"a","title":"A?"}]})"); },
         {true, u"Decisions"_s, std::nullopt}},
        {"missing", [](const QString&) {}, {}},
        {"not JSON", [](const QString& p) { writeFile(p, "{ not json"); }, {}},
        {"refused: no items", [](const QString& p) { writeFile(p, R"({"title":"T","items":[]})"); }, {}},
        {"50 MB", [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             const QByteArray chunk(1 << 20, ' ');
             f.write(kValid);
             for (int i = 0; i < 50; ++i)
                 f.write(chunk);
         }, {}},
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }, {}},
        {"a link to a valid set", [elsewhere](const QString& p) { ASSERT_TRUE(QFile::link(elsewhere, p)); }, {}},
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString report = reportIn(root, u"case%1"_s.arg(n++));
        c.make(ReportDecisions::decisionsPath(report));
        ReportDecisions decisions;
        decisions.look({report});
        ASSERT_TRUE(waitFor(c.name, [&] { return settled(decisions, report); })) << c.name;
        EXPECT_EQ(decisions.known(report), c.expected) << c.name;
    }
}

// Kept by size, change time and file identity: an unchanged file is not read again; a
// rewritten or removed one is looked at afresh.
TEST(ReportDecisions, AnUnchangedFileIsNotReadAgain)
{
    const QString report = reportIn(makeTempDir(u"cache"_s), u"r"_s);
    const QString file = ReportDecisions::decisionsPath(report);
    writeFile(file, kValid);
    ReportDecisions decisions;
    decisions.look({report});
    ASSERT_TRUE(waitFor("the first look", [&] { return settled(decisions, report); }));
    EXPECT_EQ(decisions.reads(), 1);
    decisions.look({report, report});
    ASSERT_TRUE(waitFor("the second look", [&] { return decisions.looksInFlight() == 0; }));
    EXPECT_EQ(decisions.reads(), 1);

    writeFile(file, R"({"title":"Another","items":[{"id":"q1","title":"Red?"}]})");
    int told = 0;
    QObject::connect(&decisions, &ReportDecisions::answered, [&] { ++told; });
    decisions.look({report});
    ASSERT_TRUE(waitFor("the new title", [&] { return decisions.known(report)->title == u"Another"_s; }));
    EXPECT_EQ(decisions.reads(), 2);
    EXPECT_EQ(told, 1);

    QFile::remove(file);
    decisions.look({report});
    ASSERT_TRUE(waitFor("no questions", [&] { return !decisions.known(report)->questions; }));
}

} // namespace
} // namespace orvane::test
