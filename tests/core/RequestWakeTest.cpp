#include "core/services/RequestWake.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace orvane::test {
namespace {

QString wakeFolder(const char* name)
{
    const QString folder = makeTempDir(u(name)) + u("/requests");
    EXPECT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

// Written aside and renamed in, as the agents' tool and the heartbeat writer do.
void renameIn(const QString& folder, const QString& name)
{
    const QString aside = folder + u("/.") + name + u(".tmp");
    writeFile(aside, "{}");
    ASSERT_TRUE(QFile::rename(aside, folder + u("/") + name));
}

// The wake's own passes come on the idle clock only: the busy ones after the start are over.
bool settledIdle(RequestWake& wake)
{
    return waitFor("the passes after the start to end", [&] { return !wake.busy(); });
}

// Idle, a folder is passed on the shared clock; a request or a reply that comes or goes wakes
// the pass and keeps it passing often, while the heartbeat and names written aside do not.
TEST(RequestWake, ARequestOrReplyWakesThePassAndTheHeartbeatDoesNot)
{
    const QString folder = wakeFolder("wake-names");
    int fires = 0;
    RequestWake wake([&] { ++fires; });
    wake.start(folder);
    ASSERT_TRUE(wake.isActive());
    ASSERT_TRUE(wake.watching());
    ASSERT_TRUE(settledIdle(wake));

    renameIn(folder, u("service.json"));
    writeFile(folder + u("/.half.json"), "{");
    writeFile(folder + u("/notes.txt"), "x");
    int from = fires;
    ASSERT_TRUE(waitFor("two idle passes", [&] { return fires >= from + 2; }));
    EXPECT_FALSE(wake.busy()) << "the heartbeat and names aside woke the pass";

    renameIn(folder, u("a.json"));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a request renamed in", [&] { renameIn(folder, u("b.json")); }},
        {"a request written in place", [&] { writeFile(folder + u("/c.json"), "{}"); }},
        {"a reply", [&] { renameIn(folder, u("a.done")); }},
        {"a request taken back", [&] { ASSERT_TRUE(QFile::remove(folder + u("/a.json"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settledIdle(wake));
        from = fires;
        c.change();
        ASSERT_TRUE(waitFor("the pass woken", [&] { return wake.busy() && fires > from; }));
    }

    wake.stop();
    EXPECT_FALSE(wake.isActive());
    from = fires;
    renameIn(folder, u("d.json"));
    int ticks = 0;
    RequestWake other([&] { ++ticks; });
    other.start(wakeFolder("wake-other"));
    ASSERT_TRUE(waitFor("another service's passes", [&] { return ticks >= 2; }));
    EXPECT_EQ(fires, from) << "a stopped wake passed";
}

// A folder removed or replaced under its name: the pass comes often until a folder is there to
// watch again, and a request in the new one wakes it.
TEST(RequestWake, AFolderPutInUnderItsNameIsWatchedAgain)
{
    const QString folder = wakeFolder("wake-moved");
    int fires = 0;
    RequestWake wake([&] { ++fires; });
    wake.start(folder);
    ASSERT_TRUE(settledIdle(wake));

    ASSERT_TRUE(QDir().rename(folder, folder + u(".gone")));
    ASSERT_TRUE(waitFor("the pass woken by the folder going", [&] { return wake.busy() && !wake.watching(); }));
    int from = fires;
    ASSERT_TRUE(waitFor("passes without a watch", [&] { return fires >= from + RequestWake::kBusyTicks + 2; }));
    EXPECT_TRUE(wake.busy()) << "no watch, yet passes went idle";

    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(waitFor("the new folder watched", [&] { return wake.watching(); }));
    ASSERT_TRUE(settledIdle(wake));
    from = fires;
    renameIn(folder, u("a.json"));
    ASSERT_TRUE(waitFor("the pass woken", [&] { return wake.busy() && fires > from; }));
}

} // namespace
} // namespace orvane::test
