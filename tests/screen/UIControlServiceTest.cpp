/*
 * Runs a UIControlService against scripted desktop, input and accessibility backends and talks to
 * it through its request folder. A test writes `<id>.json`, drives a pass and reads the answer
 * from `<id>.done`; actions also leave a line in the journal, and service.json carries the
 * heartbeat. Passes and heartbeat writes run off the calling thread, so a test has to wait for a
 * pass to end and flush the heartbeats before it looks at the files. The listing probe is set for
 * RequestPass as a whole, not for one service, so a test that sets it must clear it again.
 */
#include "screen/UIControlService.h"
#include "core/services/RequestPass.h"

#include "capture/ScriptedDesktop.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <unistd.h>

#include <gtest/gtest.h>

namespace orvane::ui_control_service_test {
namespace {

using test::u;

// Members initialise in declaration order, so `state` has to stay above `folder` and `journal`,
// which are built from it.
struct Service {
    QString state = test::makeTempDir(u("ui-service"));
    QString folder = state + u("/ui-requests");
    QString journal = state + u("/ui-actions.log");
    std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
    std::shared_ptr<RecordedInput> input = std::make_shared<RecordedInput>();
    std::shared_ptr<ScriptedAccessibility> accessibility = std::make_shared<ScriptedAccessibility>();
    std::shared_ptr<ScriptedNode> button;
    UIControlService service;

    Service()
    {
        // One process, 4711, with one window holding one button. The button is the first child of
        // the first window, which is why requests name it "w0.c0", and `button->presses` counts
        // how often that ref was really pressed.
        desktop->apps = {{4711, u("TextEdit"), u("textedit"), {}}};
        desktop->shown = {{1, 4711, QRect(0, 0, 800, 600), u("Notes")}};
        auto window = ScriptedNode::make(u("frame"), u("Notes"));
        button = window->add(u("push button"), u("Save"));
        accessibility->apps[4711] = {u("TextEdit"), {window}, nullptr};
        // Backends and clock go in before start, so the service never runs on others. The fixed
        // clock is what lets tests compare whole journal lines, time included.
        service.setBackends({desktop, input, accessibility});
        service.setClock([] { return test::kNow; });
        service.start(state);
    }
    // Written aside and renamed in, as the engine's tools write them: a pass may run meanwhile.
    void request(const QString& id, const QByteArray& bytes) { test::writeFileAtomically(folder + u("/") + id + u(".json"), bytes); }
    QJsonObject reply(const QString& id) { return QJsonDocument::fromJson(test::readFile(folder + u("/") + id + u(".done"))).object(); }
    QStringList journalLines() { return QString::fromUtf8(test::readFile(journal)).split(u'\n', Qt::SkipEmptyParts); }
    QJsonObject heartbeat()
    {
        // Written on the heartbeat writer: what was asked before is waited for.
        RequestFolderService::flushHeartbeats();
        return QJsonDocument::fromJson(test::readFile(folder + u("/service.json"))).object();
    }
    // pollRequests only sets the pass going, and the replies can be relied on once busy() is
    // false. A failed ASSERT here leaves pass() alone; the calling test goes on.
    void pass()
    {
        service.pollRequests();
        ASSERT_TRUE(test::waitFor("the pass", [this] { return !service.busy(); }));
    }
};

QJsonObject failure(const char* text)
{
    return {{u("ok"), false}, {u("error"), u(text)}};
}

TEST(UIControlService, AnswersInTheOrderTheyCameAndJournalsEachAction)
{
    Service s;
    s.request(u("b"), R"({"action":"click","pid":4711,"at":"5,5"})");
    // The order is taken from the files' change times, so a later write must get a later time.
    // With equal times b and a could be answered either way round.
    ASSERT_TRUE(test::waitForALaterChangeTime(s.folder + u("/b.json")));
    s.request(u("a"), R"({"action":"click","pid":4711,"ref":"w0.c0"})");
    ASSERT_TRUE(test::waitForALaterChangeTime(s.folder + u("/a.json")));
    // The pid is a string here, not a number. It is refused rather than converted, and the journal
    // shows the missing target as "-(-)".
    s.request(u("c"), R"({"action":"tree","pid":"4711"})");
    s.pass();
    EXPECT_EQ(s.reply(u("a")), (QJsonObject{{u("ok"), true}, {u("result"), u("pressed w0.c0")}}));
    EXPECT_EQ(s.reply(u("b")), (QJsonObject{{u("ok"), true}, {u("result"), u("clicked 5,5")}}));
    EXPECT_EQ(s.reply(u("c")), failure("this action needs a target pid"));
    // b came first, though its name sorts after a's.
    EXPECT_EQ(s.journalLines(), (QStringList{u("2025-03-01T10:00:00Z\tclick\tTextEdit(4711)\t\tok"),
                                             u("2025-03-01T10:00:00Z\tclick\tTextEdit(4711)\tw0.c0\tok"),
                                             u("2025-03-01T10:00:00Z\ttree\t-(-)\t\trefused: this action needs a target pid")}));
    // The mask 0x0077 covers the read, write and execute bits of group and others, so the journal
    // must be closed to everyone but its owner.
    EXPECT_EQ(QFileInfo(s.journal).permissions() & 0x0077, QFileDevice::Permissions{});
    // The heartbeat lies in the same folder and ends in .json as well, so it must not be taken for
    // a request with the id "service".
    EXPECT_FALSE(QFile::exists(s.folder + u("/service.done")));

    // A reply deleted by its agent is a request asked again.
    QFile::remove(s.folder + u("/a.done"));
    s.pass();
    // Three lines from the first pass and one for a asked again. b and c still have their replies
    // and are not repeated, so the button counts two presses, both from a.
    EXPECT_EQ(s.journalLines().size(), 4);
    EXPECT_EQ(s.button->presses, 2);
}

TEST(UIControlService, UnreadableRequestsAndTheSwitch)
{
    Service s;
    // Each entry breaks one rule: the action inside an array, an action that is not text, no
    // action, no JSON. The last is well-formed JSON with 70 * 1024 padding bytes, so its size
    // alone makes it unreadable.
    const std::pair<const char*, QByteArray> unreadable[] = {
        {"array", R"([{"action":"apps"}])"}, {"number", R"({"action":7})"}, {"none", R"({"pid":4711})"},
        {"text", "click please"}, {"big", QByteArray(R"({"action":"apps","pad":")") + QByteArray(70 * 1024, 'x') + "\"}"},
    };
    for (const auto& [id, bytes] : unreadable)
        s.request(u(id), bytes);
    s.pass();
    for (const auto& [id, bytes] : unreadable)
        EXPECT_EQ(s.reply(u(id)), failure("request is not readable")) << id;
    // Unreadable requests are answered but not journalled, so not even an empty journal file may
    // appear.
    EXPECT_FALSE(QFile::exists(s.journal));

    EXPECT_EQ(s.heartbeat().value(u("enabled")), true);
    s.service.setEnabled(false);
    EXPECT_EQ(s.heartbeat().value(u("enabled")), false) << "rewritten at once";
    // Readability is judged before the switch: the readable request hears that control is off, the
    // unreadable one gets the same error as when it is on.
    s.request(u("off"), R"({"action":"click","pid":4711,"ref":"w0.c0"})");
    s.request(u("offunreadable"), "[]");
    s.pass();
    EXPECT_EQ(s.reply(u("off")), failure("UI control is switched off in Orvane's settings"));
    EXPECT_EQ(s.reply(u("offunreadable")), failure("request is not readable"));
    EXPECT_EQ(s.button->presses, 0);
    EXPECT_FALSE(QFile::exists(s.journal)) << "nothing refused by the switch is journalled";
    s.service.setEnabled(true);
    EXPECT_EQ(s.heartbeat().value(u("enabled")), true);
    EXPECT_EQ(s.heartbeat().value(u("pid")).toInteger(), QCoreApplication::applicationPid());
}

// A flood of junk is answered off the main thread, and the action asked for behind it is
// done within the first passes; while a pass lists, the event loop goes on.
TEST(UIControlService, AFloodOfJunkNeitherHoldsTheWindowNorKeepsARequestWaiting)
{
    Service s;
    for (int i = 0; i < 3000; ++i) {
        const QString id = u("junk-%1").arg(i, 4, 10, QLatin1Char('0'));
        // Every tenth request, 300 in all, is a link to a device that never ends. Reading one to
        // its end would hang the pass, so it has to be answered as unreadable like the rest.
        if (i % 10 == 0)
            ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(s.folder + u("/") + id + u(".json")).constData()), 0);
        else
            s.request(id, i % 2 ? QByteArray("not json") : QByteArray(R"({"action":7})"));
    }
    // Last both by time and by name, so neither order helps it past the junk.
    s.request(u("zz-good"), R"({"action":"click","pid":4711,"ref":"w0.c0"})");

    QSemaphore entered;
    QSemaphore release;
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
    // A zero timer fires only when this thread's event loop runs, so `ticked` proves the loop is
    // free while the lister still waits on `release`.
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(test::waitFor("the event loop while the pass lists", [&] { return ticked; }));
    EXPECT_NE(lister.load(), QThread::currentThread());
    // Cleared before the release, so later passes do not stop in it and nothing calls it after the
    // locals it refers to are gone. The 100 permits cover a probe that was already entered more
    // than once.
    RequestPass::setListingProbe({});
    release.release(100);

    ASSERT_TRUE(test::waitFor("the pass", [&] { return !s.service.busy(); }));
    // With the pass above this allows three at most, and the loop ends as soon as the reply is
    // there.
    for (int pass = 0; pass < 2 && !QFile::exists(s.folder + u("/zz-good.done")); ++pass)
        s.pass();
    EXPECT_TRUE(s.reply(u("zz-good")).value(u("ok")).toBool()) << QJsonDocument(s.reply(u("zz-good"))).toJson().toStdString();
    EXPECT_EQ(s.journalLines().size(), 1) << "only the good request is an action";
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(s.reply(u("junk-%1").arg(i, 4, 10, QLatin1Char('0'))), failure("request is not readable")) << i;
}

TEST(UIControlService, AnActionWhoseReplyFailedIsNeverDoneAgain)
{
    Service s;
    bool failing = true;
    // Returning false tells the service that the reply was not stored. `failing` is captured by
    // reference, so the test can mend the writer between passes.
    s.service.setReplyWriter([&](const QString& path, const QByteArray& reply) {
        return failing ? false : RequestFolderService::writeAnswerBytes(path, reply);
    });
    s.request(u("t"), R"({"action":"type","pid":4711,"text":"secret"})");
    // The request stays without a reply through all three passes, so each one meets it again. The
    // fourth may only write the kept result.
    s.pass();
    s.pass();
    s.pass();
    EXPECT_FALSE(QFile::exists(s.folder + u("/t.done")));
    failing = false;
    s.pass();
    EXPECT_EQ(s.reply(u("t")), (QJsonObject{{u("ok"), true}, {u("result"), u("typed 6 characters")}}));
    // "secret" has six characters and each is one event; a second run would make it twelve.
    EXPECT_EQ(s.input->events.filter(u("type ")).size(), 6) << "typed once";
    EXPECT_EQ(s.journalLines(), QStringList{u("2025-03-01T10:00:00Z\ttype\tTextEdit(4711)\t<6 characters>\tok")})
        << "one line, and never the text itself";
}

TEST(UIControlService, StopRemovesTheHeartbeatAndTheStatusNeedsNoPermission)
{
    Service s;
    // Status answers with ok true even without the permission, since reporting that is its
    // purpose. It is journalled too, which is why the journal exists at the end.
    s.accessibility->isTrusted = false;
    s.request(u("s"), R"({"action":"status"})");
    s.pass();
    EXPECT_EQ(s.reply(u("s")), (QJsonObject{{u("ok"), true}, {u("result"), u("Orvane is NOT trusted for Accessibility yet.")}}));
    EXPECT_TRUE(s.service.polling());
    s.service.stop();
    EXPECT_FALSE(s.service.polling());
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(s.folder + u("/service.json")));
    EXPECT_TRUE(QFile::exists(s.journal));
}

} // namespace
} // namespace orvane::ui_control_service_test
