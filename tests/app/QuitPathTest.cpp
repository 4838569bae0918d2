#include "AppPeer.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Every way out, with the main window open or closed, stops the model and lands the write
// that was still pending.
TEST(QuitPath, EveryWayOutStopsAndFlushes)
{
    struct Case {
        const char* name;
        std::function<void(test::AppPeer&)> quit;
    };
    const std::vector<Case> cases{
        {"sigterm", [](test::AppPeer& p) { p.signal(SIGTERM); }},
        {"sigint", [](test::AppPeer& p) { p.signal(SIGINT); }},
        {"ctrl-q", [](test::AppPeer& p) { p.send("ctrl-q"); }},
        {"tray-quit", [](test::AppPeer& p) { p.send("tray-quit"); }},
    };
    for (const Case& c : cases) {
        test::AppPeer peer(QString::fromUtf8(c.name));
        ASSERT_TRUE(peer.ready()) << c.name;
        EXPECT_FALSE(peer.written()) << c.name;
        c.quit(peer);
        ASSERT_TRUE(peer.ended()) << c.name;
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(peer.exitCode(), 0) << c.name;
        EXPECT_TRUE(peer.written()) << c.name;
    }
}

} // namespace
