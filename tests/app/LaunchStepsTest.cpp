/*
 * Tests the functions behind a launch, which read the debugger flag and start time from process
 * text, build the launch line and pick out the week URL, and the step that sets the application's
 * global names. Text goes in as literals, so malformed input needs no real process. Two tests also
 * ask the running test process itself.
 */
#include "app/LaunchSteps.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(LaunchSteps, TracedFlagFromProcessStatus)
{
    // A number other than zero after TracerPid means traced; a missing line, a word or an empty
    // status counts as not traced.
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

TEST(LaunchSteps, StartTimeFromProcessStat)
{
    // Fields 3 to 21 stand before the start time; the name may hold spaces and parentheses.
    const QByteArray before = "S 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 ";
    // The name ends at the last closing parenthesis. Cut at the first one, the name in the second
    // case would leave c) as an extra field, and the value read would be 21 instead of 77.
    const std::vector<std::pair<QByteArray, std::optional<qint64>>> cases{
        {"42 (orvane) " + before + "123456 99 100", 123456},
        {"42 (a (b) c) " + before + "77 99", 77},
        {"42 (orvane) S 1 2 3", std::nullopt},
        {"42 (orvane) " + before + "soon", std::nullopt},
        {"no name at all", std::nullopt},
    };
    for (const auto& [stat, ticks] : cases)
        EXPECT_EQ(app::LaunchSteps::startTicksIn(stat), ticks) << stat.constData();
    const auto ms = app::LaunchSteps::msSinceProcessStart();
    ASSERT_TRUE(ms.has_value());
    EXPECT_GE(*ms, 0);
}

TEST(LaunchSteps, LaunchLine)
{
    EXPECT_EQ(app::LaunchSteps::launchLine(17, false), QStringLiteral("Orvane launch pid=17 debugger=false"));
    EXPECT_EQ(app::LaunchSteps::launchLine(17, true), QStringLiteral("Orvane launch pid=17 debugger=true"));
}

TEST(LaunchSteps, TheApplicationIsNamedAfterItsLauncher)
{
    // The test main's names come back afterwards: other tests' folders follow them.
    const QString name = QCoreApplication::applicationName();
    const QString organisation = QCoreApplication::organizationName();
    app::LaunchSteps::nameApplication(QStringLiteral("1.2.3"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("orvane")) << "orvane.desktop, Wayland's app id";
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.2.3"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationVersion({});
}

TEST(LaunchSteps, OnlyTheWeekURLCounts)
{
    // Scheme and host decide, whatever their capitals; a path or query after them changes nothing.
    // Without the two slashes, as in orvane:week, there is no host.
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
    // An argument that is not the URL does not end the search.
    EXPECT_TRUE(app::LaunchSteps::weekURLIn({QStringLiteral("orvane"), QStringLiteral("-x"), QStringLiteral("orvane://week")}));
}

} // namespace
