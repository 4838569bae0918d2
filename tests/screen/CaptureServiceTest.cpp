/*
 * Drives the screenshot service through the folder it polls: a test writes a request as a .json
 * file, starts a pass or lets the service's timer start one, then reads the .done file of the same
 * name. A scripted desktop stands in for the screen and counts the pictures taken, so a test can
 * tell a request answered from a request merely refused or skipped. Passes list the folder on
 * another thread, so each wait keeps the main event loop turning until the service is no longer
 * busy.
 */
#include "screen/CaptureService.h"
#include "core/services/RequestPass.h"

#include "capture/ScriptedDesktop.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::capture_service_test {
namespace {

using test::u;

// Hands the picture and window calls on to the scripted desktop and reports no running
// applications. Only `grab` counts; `grabWindow` passes through uncounted.
class CountingDesktop final : public DesktopSession {
public:
    ScriptedDesktop inner;
    int grabs = 0;
    std::function<void()> onGrab;
    std::optional<QString> unavailable() override { return inner.unavailable(); }
    QRect displayGeometry() override { return inner.displayGeometry(); }
    std::vector<DesktopWindow> windows() override { return inner.windows(); }
    std::expected<QImage, QString> grab(const QRect& area) override
    {
        // Counted before the hook and the inner call, so a grab that fails counts as well. The
        // hook runs once the request has been taken but before its reply is written.
        ++grabs;
        if (onGrab)
            onGrab();
        return inner.grab(area);
    }
    std::expected<QImage, QString> grabWindow(quint32 id) override { return inner.grabWindow(id); }
    std::vector<RunningApp> runningApps() override { return {}; }
    std::optional<RunningApp> app(qint64) override { return std::nullopt; }
    bool activate(qint64) override { return false; }
    std::optional<qint64> activePid() override { return std::nullopt; }
    std::optional<qint64> pidAt(QPointF) override { return std::nullopt; }
};

// Members are built in the order they stand: `folder` is made from `state`, so it must come after
// it.
struct Service {
    QString state = test::makeTempDir(u("capture-service"));
    QString folder = state + u("/capture-requests");
    std::shared_ptr<CountingDesktop> desktop = std::make_shared<CountingDesktop>();
    CaptureService service;

    Service()
    {
        desktop->inner.picture = QImage(640, 480, QImage::Format_RGB32);
        desktop->inner.picture.fill(Qt::white);
        // The desktop is set before the start, because from then on the timer may begin a pass of
        // its own.
        service.setDesktop(desktop);
        service.start(state);
    }
    // Written aside and renamed in, as the engine's tools write them: a pass may run meanwhile.
    void request(const QString& id, const QByteArray& bytes) { test::writeFileAtomically(folder + u("/") + id + u(".json"), bytes); }
    QJsonObject reply(const QString& id) { return QJsonDocument::fromJson(test::readFile(folder + u("/") + id + u(".done"))).object(); }
    bool answered(const QString& id) { return QFile::exists(folder + u("/") + id + u(".done")); }
    // One pass, waited out to its end.
    void pass()
    {
        service.pollRequests();
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(test::waitFor("the pass", [this] { return !service.busy(); }));
    }
};

TEST(CaptureService, AnswersEachRequestOnce)
{
    Service s;
    const QString out = s.state + u("/shot.png");
    s.request(u("a"), QJsonDocument(QJsonObject{{u("out"), out}, {u("region"), u("0,0,100,50")}}).toJson());
    s.request(u("b"), QJsonDocument(QJsonObject{{u("out"), out}}).toJson());
    // A reply already lies beside b, so b counts as answered although its request is still there.
    // c is passed over for its upper-case suffix.
    test::writeFile(s.folder + u("/b.done"), R"({"ok":true})");
    test::writeFile(s.folder + u("/c.JSON"), R"({"out":"/x.png"})");
    s.pass();
    EXPECT_EQ(s.reply(u("a")), (QJsonObject{{u("ok"), true}, {u("path"), out}}));
    // The region of 100 by 50 comes out at two pixels to the unit each way. Both requests name the
    // same file, so this size also shows that b's picture of the whole screen did not land there.
    EXPECT_EQ(QImage(out).size(), QSize(200, 100));
    EXPECT_EQ(test::readFile(s.folder + u("/b.done")), R"({"ok":true})");
    EXPECT_FALSE(s.answered(u("c")));
    // The heartbeat, service.json, lies in the same folder with a request's suffix and must not be
    // answered as one.
    EXPECT_FALSE(s.answered(u("service")));
    EXPECT_EQ(s.desktop->grabs, 1);

    // Heartbeats are written off this thread; without the flush the file might not be there yet.
    RequestFolderService::flushHeartbeats();
    const QJsonObject heartbeat = QJsonDocument::fromJson(test::readFile(s.folder + u("/service.json"))).object();
    EXPECT_EQ(heartbeat.value(u("pid")).toInteger(), QCoreApplication::applicationPid());
    EXPECT_GT(heartbeat.value(u("since")).toInteger(), 1'700'000'000);

    s.pass();
    EXPECT_EQ(s.desktop->grabs, 1) << "an answered request is never taken again";
}

// The agent puts a link to a file of the user's at the reply's name while the picture is
// taken: the reply replaces the link and leaves the file it led to as it was.
TEST(CaptureService, AReplyReplacesALinkPlantedAtItsNameDuringTheGrab)
{
    Service s;
    const QString victim = test::makeTempDir(u("capture-home")) + u("/.bashrc");
    test::writeFile(victim, "the user's own\n");
    s.desktop->onGrab = [&] { QFile::link(victim, s.folder + u("/a.done")); };
    s.request(u("a"), QJsonDocument(QJsonObject{{u("out"), s.state + u("/a.png")}}).toJson());
    s.pass();
    EXPECT_EQ(s.desktop->grabs, 1);
    EXPECT_EQ(test::readFile(victim), "the user's own\n");
    EXPECT_FALSE(QFileInfo(s.folder + u("/a.done")).isSymLink());
    EXPECT_EQ(s.reply(u("a")).value(u("ok")), true);
}

TEST(CaptureService, UnreadableRequestsGetOneClearReply)
{
    Service s;
    // Well-formed JSON with a text `out`; only its length, over 70 KiB, sets it apart from a good
    // request.
    const QString big = u("{\"out\":\"") + QString(70 * 1024, QLatin1Char('x')) + u(".png\"}");
    const std::pair<const char*, QByteArray> cases[] = {
        {"notjson", "not json"}, {"array", R"([{"out":"/a.png"}])"}, {"emptyout", R"({"out":""})"},
        {"numberout", R"({"out":7})"}, {"big", big.toUtf8()},
    };
    for (const auto& [id, bytes] : cases)
        s.request(u(id), bytes);
    // The link leads to a file that was never made, yet its name must still get a reply.
    QFile::link(s.state + u("/elsewhere.json"), s.folder + u("/link.json"));
    s.pass();
    for (const auto& [id, bytes] : cases)
        EXPECT_EQ(s.reply(u(id)), (QJsonObject{{u("ok"), false}, {u("error"), u("request is not readable")}})) << id;
    EXPECT_EQ(s.reply(u("link")), (QJsonObject{{u("ok"), false}, {u("error"), u("request is not readable")}}));
    EXPECT_EQ(s.desktop->grabs, 0);
}

TEST(CaptureService, AReplyThatCannotBeWrittenIsWrittenLaterWithoutASecondPicture)
{
    Service s;
    bool failing = true;
    int attempts = 0;
    // Returning false tells the service that the reply did not reach the disk.
    s.service.setReplyWriter([&](const QString& path, const QByteArray& reply) {
        ++attempts;
        return failing ? false : RequestFolderService::writeAnswerBytes(path, reply);
    });
    s.request(u("a"), QJsonDocument(QJsonObject{{u("out"), s.state + u("/a.png")}}).toJson());
    s.pass();
    s.pass();
    EXPECT_FALSE(s.answered(u("a")));
    // At least two, not exactly two, since the timer may add passes.
    EXPECT_GE(attempts, 2) << "each pass tries the reply again";
    failing = false;
    s.pass();
    EXPECT_EQ(s.reply(u("a")).value(u("ok")), true);
    EXPECT_EQ(s.desktop->grabs, 1) << "the picture was taken once";
}

// A flood of junk is answered off the main thread, and the picture asked for behind it is
// taken within the first passes; while a pass lists, the event loop goes on.
TEST(CaptureService, AFloodOfJunkNeitherHoldsTheWindowNorKeepsARequestWaiting)
{
    Service s;
    for (int i = 0; i < 3000; ++i) {
        const QString id = u("junk-%1").arg(i, 4, 10, QLatin1Char('0'));
        // Every tenth name is a link to an endless device: a service that read through it would
        // never finish. Of the others, odd numbers hold no JSON and even ones an empty `out`.
        if (i % 10 == 0)
            ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(s.folder + u("/") + id + u(".json")).constData()), 0);
        else
            s.request(id, i % 2 ? QByteArray("not json") : QByteArray(R"({"out":""})"));
    }
    const QString out = s.state + u("/shot.png");
    s.request(u("zz-good"), QJsonDocument(QJsonObject{{u("out"), out}}).toJson());

    QSemaphore entered;
    QSemaphore release;
    // Written on the listing thread and read on this one, hence atomic.
    std::atomic<QThread*> lister{nullptr};
    RequestPass::setListingProbe([&] {
        lister = QThread::currentThread();
        entered.release();
        // A deadline, so a pass held on the main thread fails instead of hanging.
        release.tryAcquire(1, 30000);
    });
    s.service.pollRequests();
    ASSERT_TRUE(test::waitFor("the pass to list", [&] { return entered.available() > 0; }));
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    // The lister is still held at `release` here, so the tick can only come from an event loop it
    // does not block.
    EXPECT_TRUE(test::waitFor("the event loop while the pass lists", [&] { return ticked; }));
    EXPECT_NE(lister.load(), QThread::currentThread());
    // Cleared before the release, so later passes do not call a probe that refers to this test's
    // locals. The many permits let through any further calls of the pass now held.
    RequestPass::setListingProbe({});
    release.release(100);

    ASSERT_TRUE(test::waitFor("the pass", [&] { return !s.service.busy(); }));
    // The picture must come within the held pass and at most two more started here.
    for (int pass = 0; pass < 2 && !s.answered(u("zz-good")); ++pass)
        s.pass();
    EXPECT_EQ(s.reply(u("zz-good")), (QJsonObject{{u("ok"), true}, {u("path"), out}}));
    EXPECT_EQ(s.desktop->grabs, 1);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(s.reply(u("junk-%1").arg(i, 4, 10, QLatin1Char('0'))),
                  (QJsonObject{{u("ok"), false}, {u("error"), u("request is not readable")}}))
            << i;
}

TEST(CaptureService, PollsAndMovesWithTheStateFolder)
{
    Service s;
    EXPECT_TRUE(s.service.polling());
    QSignalSpy handled(&s.service, &CaptureService::handled);
    s.request(u("timed"), QJsonDocument(QJsonObject{{u("out"), s.state + u("/t.png")}}).toJson());
    // No pass is asked for here: the service's own timer has to find the request.
    ASSERT_TRUE(test::waitFor("the timer's pass", [&] { return s.answered(u("timed")); }));

    const QString moved = test::makeTempDir(u("capture-moved"));
    s.service.stop();
    s.service.start(moved);
    // Waits for the heartbeat work of both the stop and the new start before looking at either
    // folder.
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(s.folder + u("/service.json"))) << "no heartbeat is left in the old folder";
    EXPECT_TRUE(QFile::exists(moved + u("/capture-requests/service.json")));
    // The mask keeps Qt's permission bits for group and others: a folder of mode 0755 would leave
    // 0x55, one of mode 0700 leaves nothing.
    EXPECT_EQ(QFileInfo(moved + u("/capture-requests")).permissions() & 0x0077, QFileDevice::Permissions{});
}

} // namespace
} // namespace orvane::capture_service_test
