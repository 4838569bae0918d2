#include "core/services/RequestFiles.h"
#include "core/services/RequestFolderListing.h"
#include "base/LatestWrites.h"
#include "core/services/RequestFolderService.h"
#include "core/services/RequestPass.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

QString privateRequestFolder(const char* name)
{
    const QString folder = makeTempDir(u(name));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

TEST(RequestFiles, TakesOnlyOwnRegularRequests)
{
    const QString folder = privateRequestFolder("requests-own");
    writeFile(folder + u("/b.json"), "{}");
    writeFile(folder + u("/a.json"), "{}");
    writeFile(folder + u("/answered.json"), "{}");
    writeFile(folder + u("/answered.done"), "{}");
    writeFile(folder + u("/service.json"), "{}");
    writeFile(folder + u("/notes.txt"), "x");
    const QString outside = makeTempDir(u("requests-outside")) + u("/secret.json");
    writeFile(outside, "{}");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(folder + u("/link.json")).constData()), 0);
    writeFile(folder + u("/foreign.json"), "{}");
    // A file of another user is made by giving it away, which needs root (as tests and CI
    // run); elsewhere that case is left out.
    if (::chown(QFile::encodeName(folder + u("/foreign.json")).constData(), 65534, 65534) != 0)
        QFile::remove(folder + u("/foreign.json"));

    EXPECT_EQ(RequestFiles::pending(folder), (QStringList{folder + u("/a.json"), folder + u("/b.json")}));
}

TEST(RequestFiles, AFolderOthersCanWriteIsNotRead)
{
    const QString folder = privateRequestFolder("requests-open");
    writeFile(folder + u("/a.json"), "{}");
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_TRUE(RequestFiles::pending(folder).isEmpty());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(RequestFiles::pending(folder).size(), 1);
    EXPECT_TRUE(RequestFiles::pending(folder + u("/missing")).isEmpty());
}

// A service takes its requests only through the same rules: what another user, a link or
// a pipe put there is never read, and a read never blocks.
// Agents write the request folder: a pipe planted where the heartbeat is made aside, or a
// link at its name, neither holds the GUI thread nor carries the write out of the folder;
// the folder itself, a link to one of the user's, is never tightened through the link.
TEST(RequestFiles, TheHeartbeatNeitherWaitsOnAPipeNorWritesThroughALink)
{
    const QString engineState = makeTempDir(u("requests-beat"));
    const QString home = makeTempDir(u("requests-beat-home"));
    writeFile(home + u("/.bashrc"), "the user's own\n");
    const QString folder = engineState + u("/capture-requests");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray aside = QFile::encodeName(folder + u("/service.json.") + QString::number(QCoreApplication::applicationPid()) + u(".tmp"));
    ASSERT_EQ(::mkfifo(aside.constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(home + u("/.bashrc"), folder + u("/service.json")));
    RequestFolderService service(u("capture-requests"));
    service.start(engineState);

    auto beating = std::async(std::launch::async, [&] {
        service.writeHeartbeat();
        RequestFolderService::flushHeartbeats();
    });
    const bool returned = beating.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) {
        const int reader = ::open(aside.constData(), O_RDONLY | O_NONBLOCK);
        beating.wait();
        ::close(reader);
    }
    EXPECT_TRUE(returned) << "the heartbeat waited on the pipe";
    EXPECT_EQ(readFile(home + u("/.bashrc")), "the user's own\n");
    ASSERT_FALSE(QFileInfo(folder + u("/service.json")).isSymLink());
    ASSERT_TRUE(QFileInfo(folder + u("/service.json")).isFile()) << "the pipe was renamed in";
    EXPECT_EQ(QJsonDocument::fromJson(readFile(folder + u("/service.json"))).object().value(u("pid")).toInteger(),
              QCoreApplication::applicationPid());

    // The folder a link to one of the user's: its mode stays the user's.
    const QString linked = makeTempDir(u("requests-beat-linked"));
    ASSERT_EQ(::chmod(QFile::encodeName(linked).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(linked, engineState + u("/ui-requests")));
    RequestFolderService other(u("ui-requests"));
    other.start(engineState);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(linked).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// A busy disk holds a rename for a while: the beat is written on the heartbeat writer, the
// main thread's event loop turns meanwhile, and the last word of each file lands by the way
// out (a removal after a write included).
TEST(RequestFiles, AHeartbeatWaitsOnTheDiskOffTheMainThreadAndItsLastWordLands)
{
    const QString engineState = makeTempDir(u("requests-beat-held"));
    RequestFolderService removed(u("capture-requests"));
    RequestFolderService rewritten(u("ui-requests"));
    removed.start(engineState);
    rewritten.start(engineState);
    const QString removedBeat = engineState + u("/capture-requests/service.json");
    const QString rewrittenBeat = engineState + u("/ui-requests/service.json");
    removed.writeHeartbeat();
    RequestFolderService::flushHeartbeats();
    ASSERT_TRUE(QFile::exists(removedBeat));

    // The writer held, as the disk would hold its rename.
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    RequestFolderService::heartbeatWriter().put(u("a held write"), [&] {
        held = true;
        const QDeadlineTimer deadline(std::chrono::minutes(1));
        while (!released && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(waitFor("the writer to be held", [&] { return held.load(); }));

    removed.writeHeartbeat({{u("n"), 2}});
    removed.removeHeartbeat();
    rewritten.writeHeartbeat({{u("n"), 1}});
    rewritten.removeHeartbeat();
    rewritten.writeHeartbeat({{u("n"), 3}});
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    EXPECT_TRUE(waitFor("the event loop to turn while the disk holds the beats", [&] { return turned; }));
    EXPECT_FALSE(QFile::exists(rewrittenBeat)) << "the beat was written on the main thread";
    EXPECT_TRUE(QFile::exists(removedBeat));

    released = true;
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(removedBeat)) << "the removal after the write wins";
    ASSERT_TRUE(QFileInfo(rewrittenBeat).isFile());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(rewrittenBeat)).object().value(u("n")).toInt(), 3);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(rewrittenBeat).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RequestFiles, AServiceReadsOnlyOwnRegularRequestsInItsPrivateFolder)
{
    const QString engineState = makeTempDir(u("requests-service"));
    RequestFolderService service(u("capture-requests"));
    EXPECT_TRUE(service.pendingRequests().isEmpty());
    EXPECT_EQ(service.readRequest(engineState + u("/capture-requests/a.json")), std::nullopt) << "not started";
    service.start(engineState);
    const QString folder = *service.requestFolder();

    const QString own = folder + u("/own.json");
    writeFile(own, "{\"id\":1}");
    const QString foreignTarget = makeTempDir(u("requests-foreign")) + u("/theirs.json");
    writeFile(foreignTarget, "{\"id\":2}");
    const bool canGiveAway = ::chown(QFile::encodeName(foreignTarget).constData(), 65534, 65534) == 0;
    const QString link = folder + u("/link.json");
    ASSERT_EQ(::symlink(QFile::encodeName(foreignTarget).constData(), QFile::encodeName(link).constData()), 0);
    const QString fifo = folder + u("/fifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = folder + u("/big.json");
    writeFile(big, QByteArray(RequestFiles::kMaxRequestBytes + 1, ' '));
    const QString outside = makeTempDir(u("requests-elsewhere")) + u("/own.json");
    writeFile(outside, "{}");

    struct Case {
        const char* name;
        QString path;
        std::optional<QByteArray> read;
    };
    std::vector<Case> cases = {
        {"an own regular request", own, QByteArray("{\"id\":1}")},
        {"a link to another user's file", link, std::nullopt},
        {"a pipe", fifo, std::nullopt},
        {"a request larger than the bound", big, std::nullopt},
        {"a file outside the folder", outside, std::nullopt},
        {"a path that climbs out of the folder", folder + u("/../requests-elsewhere/own.json"), std::nullopt},
    };
    if (canGiveAway) {
        const QString foreign = folder + u("/foreign.json");
        writeFile(foreign, "{}");
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        cases.push_back({"another user's file", foreign, std::nullopt});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service.readRequest(c.path), c.read);
    }
    EXPECT_EQ(service.pendingRequests(), (QStringList{big, own}));

    // A folder others can write is not read at all.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(service.readRequest(own), std::nullopt);
    EXPECT_TRUE(service.pendingRequests().isEmpty());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(service.readRequest(own), QByteArray("{\"id\":1}"));

    service.stop();
    EXPECT_EQ(service.readRequest(own), std::nullopt) << "stopped";
}

QStringList repliesIn(const QString& folder)
{
    QStringList replies = QDir(folder).entryList({u("*.done")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    std::sort(replies.begin(), replies.end());
    return replies;
}

// A pass over a folder where nothing that makes up the listing changed does not list it
// again; every change that does is seen at the very next pass, the same as a fresh listing.
TEST(RequestFolderListing, ListsAgainOnlyWhatChangedTheListingAndSeesItAtTheNextPass)
{
    const QString engineState = makeTempDir(u("requests-kept"));
    RequestFolderService service(u("capture-requests"));
    service.start(engineState);
    const QString folder = *service.requestFolder();
    writeFile(folder + u("/a.json"), "{}");
    writeFile(folder + u("/old.json"), "{}");
    writeFile(folder + u("/old.done"), "{}");
    const std::shared_ptr<RequestFolderListing> listing = service.requestListing();
    ASSERT_EQ(service.requestEntries(), RequestFiles::entries(folder));
    const int first = listing->listings();

    // The heartbeat, a request's bytes and other names leave the listing as it is.
    service.writeHeartbeat();
    RequestFolderService::flushHeartbeats();
    writeFile(folder + u("/a.json"), "{\"more\":true}");
    writeFile(folder + u("/notes.txt"), "x");
    writeFile(folder + u("/.b.tmp"), "{}");
    EXPECT_EQ(service.requestEntries(), RequestFiles::entries(folder));
    EXPECT_EQ(listing->replies(folder), repliesIn(folder));
    EXPECT_EQ(listing->listings(), first) << "nothing it is made of changed";

    const QString outside = makeTempDir(u("requests-kept-outside")) + u("/theirs.json");
    writeFile(outside, "{}");
    const QByteArray path = QFile::encodeName(folder);
    struct Case {
        const char* what;
        std::function<void()> change;
        int listings = 1;
    };
    std::vector<Case> cases = {
        {"a new request", [&] { writeFile(folder + u("/b.json"), "{}"); }},
        {"a request written aside and moved in", [&] { ASSERT_TRUE(QFile::rename(folder + u("/.b.tmp"), folder + u("/c.json"))); }},
        {"a request answered", [&] { writeFile(folder + u("/a.done"), "{}"); }},
        {"a reply taken away", [&] { ASSERT_TRUE(QFile::remove(folder + u("/old.done"))); }},
        {"a request taken back", [&] { ASSERT_TRUE(QFile::remove(folder + u("/b.json"))); }},
        {"a request replaced by a link",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), (path + "/link").constData()), 0);
             ASSERT_EQ(::rename((path + "/link").constData(), (path + "/c.json").constData()), 0);
         }},
        {"the folder opened to others", [&] { ASSERT_EQ(::chmod(path.constData(), 0777), 0); }},
        {"the folder closed again", [&] { ASSERT_EQ(::chmod(path.constData(), 0700), 0); }},
        {"another folder moved in under its name",
         [&] {
             ASSERT_TRUE(QDir().rename(folder, folder + u(".gone")));
             ASSERT_TRUE(QDir().mkdir(folder));
             ASSERT_EQ(::chmod(path.constData(), 0700), 0);
             writeFile(folder + u("/d.json"), "{}");
             writeFile(folder + u("/e.done"), "{}");
         }},
        {"the folder gone", [&] { ASSERT_TRUE(orvane::test::removeTree(folder)); }, 0},
        {"the folder back", [&] { ASSERT_TRUE(QDir().rename(folder + u(".gone"), folder)); }},
    };
    // Giving a file away needs root (as tests and CI run); elsewhere that case is left out.
    const QString giveAway = folder + u("/given.json");
    writeFile(giveAway, "{}");
    ASSERT_EQ(service.requestEntries(), RequestFiles::entries(folder));
    if (::chown(QFile::encodeName(giveAway).constData(), 65534, 65534) == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(giveAway).constData(), ::geteuid(), ::getegid()), 0);
        cases.insert(cases.begin(), {"a request given to another user", [&] {
                                         ASSERT_EQ(::chown(QFile::encodeName(giveAway).constData(), 65534, 65534), 0);
                                     }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const int before = listing->listings();
        EXPECT_EQ(service.requestEntries(), RequestFiles::entries(folder));
        EXPECT_EQ(listing->replies(folder), repliesIn(folder));
        service.writeHeartbeat();
        RequestFolderService::flushHeartbeats();
        EXPECT_EQ(service.requestEntries(), RequestFiles::entries(folder));
        EXPECT_EQ(listing->listings(), before + c.listings) << "listed once for the change, then kept";
    }
    EXPECT_EQ(service.pendingRequests(), RequestFiles::pending(folder));
}

// A folder with no request in which nothing changed is told quiet without a look at the disk;
// any news in its watch, a request in it or a run of quiet answers makes the next pass look.
TEST(RequestFolderListing, IsQuietOnlyWhileTheWatchHasNoNewsAndNoRequestWaits)
{
    const QString engineState = makeTempDir(u("requests-quiet"));
    RequestFolderService service(u("capture-requests"));
    service.start(engineState);
    const QString folder = *service.requestFolder();
    const std::shared_ptr<RequestFolderListing> listing = service.requestListing();
    EXPECT_FALSE(listing->quiet(folder)) << "never listed";
    ASSERT_TRUE(service.requestEntries().isEmpty());
    EXPECT_TRUE(listing->quiet(folder));
    EXPECT_FALSE(listing->quiet(engineState)) << "another folder";

    // Even the heartbeat's own events wait for a pass to drain them.
    service.writeHeartbeat();
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(listing->quiet(folder));
    ASSERT_TRUE(service.requestEntries().isEmpty());
    EXPECT_TRUE(listing->quiet(folder));

    const QByteArray path = QFile::encodeName(folder);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool requestWaits = false;
    };
    const std::vector<Case> cases = {
        {"a new request", [&] { writeFile(folder + u("/a.json"), "{}"); }, true},
        {"the request answered", [&] { writeFile(folder + u("/a.done"), "{}"); }},
        {"the pair taken away",
         [&] {
             ASSERT_TRUE(QFile::remove(folder + u("/a.json")));
             ASSERT_TRUE(QFile::remove(folder + u("/a.done")));
         }},
        {"a file beside the requests", [&] { writeFile(folder + u("/notes.txt"), "x"); }},
        {"the folder opened to others", [&] { ASSERT_EQ(::chmod(path.constData(), 0777), 0); }},
        {"the folder closed again", [&] { ASSERT_EQ(::chmod(path.constData(), 0700), 0); }},
        {"another folder moved in under its name, with a request",
         [&] {
             ASSERT_TRUE(QDir().rename(folder, folder + u(".gone")));
             ASSERT_TRUE(QDir().mkdir(folder));
             ASSERT_EQ(::chmod(path.constData(), 0700), 0);
             writeFile(folder + u("/b.json"), "{}");
         },
         true},
        {"its request taken back", [&] { ASSERT_TRUE(QFile::remove(folder + u("/b.json"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(listing->quiet(folder)) << "the watch has news";
        EXPECT_EQ(service.requestEntries(), RequestFiles::entries(folder));
        EXPECT_EQ(listing->quiet(folder), !c.requestWaits) << "quiet unless a request waits";
    }

    // A kept reply counts only for a service that clears replies away.
    writeFile(folder + u("/x.done"), "{}");
    ASSERT_TRUE(service.requestEntries().isEmpty());
    EXPECT_FALSE(listing->quiet(folder, RequestFolderListing::Held::Nothing));
    EXPECT_TRUE(listing->quiet(folder));
    ASSERT_TRUE(QFile::remove(folder + u("/x.done")));
    ASSERT_TRUE(service.requestEntries().isEmpty());
    EXPECT_TRUE(listing->quiet(folder, RequestFolderListing::Held::Nothing));

    // A folder put in under the name by moving the one above tells the old folder's watch
    // nothing: a look comes after a bounded run of quiet answers, and sees the new folder.
    ASSERT_TRUE(service.requestEntries().isEmpty());
    ASSERT_TRUE(QDir().rename(engineState, engineState + u(".moved")));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
    writeFile(folder + u("/c.json"), "{}");
    int quietAnswers = 0;
    while (quietAnswers <= RequestFolderListing::kQuietPassesBeforeLook && listing->quiet(folder))
        ++quietAnswers;
    EXPECT_EQ(quietAnswers, RequestFolderListing::kQuietPassesBeforeLook);
    EXPECT_EQ(service.requestEntries(), RequestFiles::entries(folder));
    EXPECT_EQ(service.requestEntries().size(), 1);
}

// A pass over a quiet folder wakes no pool thread and makes no rules: it ends later on the
// asking thread with nothing found, and a request that comes is found at the next pass.
TEST(RequestPass, APassOverAQuietFolderListsNothingAndEndsLater)
{
    const QString engineState = makeTempDir(u("requests-quiet-pass"));
    RequestFolderService service(u("capture-requests"));
    service.start(engineState);
    const QString folder = *service.requestFolder();
    std::atomic<int> listed{0};
    RequestPass::setListingProbe([&] { ++listed; });
    int rulesMade = 0;
    const auto rules = [&] {
        ++rulesMade;
        return RequestPass::Rules{};
    };
    QObject context;
    const auto pass = [&] {
        const auto found = std::make_shared<std::optional<RequestPass::Found>>();
        RequestPass::start(&context, folder, service.requestListing(), rules, [found](RequestPass::Found f) { *found = std::move(f); });
        EXPECT_FALSE(found->has_value()) << "ended before the pass began";
        EXPECT_TRUE(waitFor("the pass", [&] { return found->has_value(); }));
        return found->value_or(RequestPass::Found{});
    };

    constexpr int kPasses = 3 * RequestFolderListing::kQuietPassesBeforeLook;
    for (int i = 0; i < kPasses; ++i)
        EXPECT_TRUE(pass().requests.isEmpty()) << i;
    EXPECT_EQ(listed.load(), rulesMade);
    EXPECT_LE(listed.load(), kPasses / RequestFolderListing::kQuietPassesBeforeLook + 1) << "a look now and then, no more";
    EXPECT_GE(listed.load(), kPasses / (RequestFolderListing::kQuietPassesBeforeLook + 1));

    writeFile(folder + u("/a.json"), "{}");
    const int before = listed.load();
    const RequestPass::Found found = pass();
    ASSERT_EQ(found.requests.size(), 1);
    EXPECT_EQ(found.requests.first().id, u("a"));
    EXPECT_EQ(listed.load(), before + 1);
    // While it waits, every pass reads it.
    EXPECT_EQ(pass().requests.size(), 1);
    EXPECT_EQ(listed.load(), before + 2);
    RequestPass::setListingProbe({});
}

// A pass takes the requests in the order they came, whatever their names say: a writer that
// names its requests to sort first never goes before one that came earlier.
TEST(RequestPass, TakesTheRequestsInTheOrderTheyCameNotByName)
{
    const QString folder = privateRequestFolder("requests-order");
    const QStringList came{u("c"), u("a"), u("d"), u("b")};
    for (const QString& id : came) {
        writeFileAtomically(folder + u("/") + id + u(".json"), "{}");
        ASSERT_TRUE(waitForALaterChangeTime(folder + u("/") + id + u(".json")));
    }
    RequestFolderListing listing;
    const RequestPass::Found found = RequestPass::run(folder, listing, RequestPass::Rules{});
    QStringList taken;
    for (const RequestPass::Request& request : found.requests)
        taken << request.id;
    EXPECT_EQ(taken, came);
}

} // namespace
} // namespace orvane::test
