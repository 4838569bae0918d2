#include "app/LaunchSteps.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(LaunchSteps, TracedFlagFromProcessStatus)
{
    const std::vector<std::pair<QByteArray, bool>> cases{
        {"Name:\torvane\nTracerPid:\t0\nUid:\t1000\n", false},
        {"Name:\torvane\nTracerPid:\t4242\n", true},
        {"Name:\torvane\n", false},
        {"TracerPid:\tnot-a-number\n", false},
        {"", false},
    };
    for (const auto& [status, traced] : cases)
        EXPECT_EQ(app::LaunchSteps::tracedIn(status), traced) << status.constData();
    // The test runner itself is not traced.
    EXPECT_FALSE(app::LaunchSteps::underDebugger());
}

TEST(LaunchSteps, LaunchLine)
{
    EXPECT_EQ(app::LaunchSteps::launchLine(17, false), QStringLiteral("Orvane launch pid=17 debugger=false"));
    EXPECT_EQ(app::LaunchSteps::launchLine(17, true), QStringLiteral("Orvane launch pid=17 debugger=true"));
}

TEST(LaunchSteps, OnlyTheWeekURLCounts)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"orvane://week", true},
        {"ORVANE://WEEK", true},
        {"orvane://week/anything?x=1", true},
        {"orvane://month", false},
        {"https://week", false},
        {"orvane:week", false},
        {"week", false},
        {"", false},
    };
    for (const auto& [text, week] : cases)
        EXPECT_EQ(app::LaunchSteps::isWeekURL(QUrl(QString::fromUtf8(text))), week) << text;
    EXPECT_FALSE(app::LaunchSteps::weekURLIn({QStringLiteral("orvane"), QStringLiteral("orvane://other")}));
    // The program's own name is never read as a URL.
    EXPECT_FALSE(app::LaunchSteps::weekURLIn({QStringLiteral("orvane://week")}));
    EXPECT_TRUE(app::LaunchSteps::weekURLIn({QStringLiteral("orvane"), QStringLiteral("-x"), QStringLiteral("orvane://week")}));
}

} // namespace
