/*
 * Checks how a need is judged ready, missing, blocked or left until the run, given a description
 * of the machine. The screen kind, the session environment and the browser paths are passed in as
 * values, so the answers do not depend on the computer running the tests. NeedMachine::screenOf
 * turns an environment into a screen kind, and currentState and requestAccess combine that kind
 * with the browser flag and the need. Folder needs are the exception: they look at the real disk,
 * so those cases work in a temporary directory.
 */
#include "automations/needs/AutomationNeedAccess.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace Qt::StringLiterals;
using Screen = NeedMachine::Screen;

// Lets a failed comparison print a word instead of a number. The switch has no default label, so
// compilers that warn about unhandled enum values can point out a state added later.
QString stateName(NeedState state)
{
    switch (state) {
    case NeedState::Ready: return u"ready"_s;
    case NeedState::AskNow: return u"askNow"_s;
    case NeedState::Blocked: return u"blocked"_s;
    case NeedState::CheckNow: return u"checkNow"_s;
    case NeedState::Missing: return u"missing"_s;
    case NeedState::AtRunTime: return u"atRunTime"_s;
    case NeedState::NotFound: return u"notFound"_s;
    }
    return {};
}

// Every need on X11, Wayland and without a display, with and without a browser. Asking gives
// what looking gives: nothing on this system is granted by a prompt.
TEST(AutomationNeedAccess, StatesOnThisSystem)
{
    const QString root = test::makeTempDir(u"need-access"_s);
    // Only "open" is created. "gone" is left out on purpose, so that the needs naming it come out
    // as NotFound.
    QDir().mkpath(root + u"/open"_s);
    // The second value says whether a browser is installed: x11 has one, so the browser need is
    // Ready, while wayland has none, so it is Missing.
    const NeedMachine x11{Screen::Available, true};
    const NeedMachine wayland{Screen::Wayland, false};
    const NeedMachine headless{Screen::NoDisplay, true};
    const struct {
        AutomationNeed need;
        NeedMachine machine;
        NeedState state;
    } cases[] = {
        {AutomationNeed::screen(), x11, NeedState::Ready},
        // The capture service refuses under Wayland: the row must not promise screenshots.
        {AutomationNeed::screen(), wayland, NeedState::Blocked},
        {AutomationNeed::screen(), headless, NeedState::AtRunTime},
        {AutomationNeed::browser(), x11, NeedState::Ready},
        {AutomationNeed::browser(), wayland, NeedState::Missing},
        {AutomationNeed::mail(), x11, NeedState::AtRunTime},
        {AutomationNeed::calendar(), x11, NeedState::AtRunTime},
        {AutomationNeed::folder(root + u"/open"_s), wayland, NeedState::Ready},
        {AutomationNeed::readFolder(root + u"/open"_s), x11, NeedState::Ready},
        {AutomationNeed::folder(root + u"/gone"_s), x11, NeedState::NotFound},
        {AutomationNeed::readFolder(root + u"/gone"_s), x11, NeedState::NotFound},
    };
    for (const auto& c : cases) {
        // The need's id alone would not tell the three screen rows apart, so the screen kind is
        // added to the failure text.
        const QString what = c.need.id() + u" screen "_s + QString::number(int(c.machine.screen));
        EXPECT_EQ(stateName(AutomationNeedAccess::currentState(c.need, c.machine)), stateName(c.state)) << qPrintable(what);
        EXPECT_EQ(stateName(AutomationNeedAccess::requestAccess(c.need, c.machine)), stateName(c.state)) << qPrintable(what);
    }
    for (const bool prompt : {false, true})
        EXPECT_EQ(AutomationNeedAccess::automationPermission(prompt), NeedState::AtRunTime);
}

// The session as the capture service reads it: Wayland wins over an X display it lends to
// its X clients.
TEST(AutomationNeedAccess, TheSessionDecidesTheScreen)
{
    const struct {
        const char* sessionType;
        const char* display;
        const char* waylandDisplay;
        Screen screen;
    } cases[] = {
        {"x11", ":0", "", Screen::Available},
        {"", ":99", "", Screen::Available},
        {"wayland", ":0", "", Screen::Wayland},
        {"Wayland", "", "", Screen::Wayland},
        {"x11", ":0", "wayland-0", Screen::Wayland},
        {"tty", "", "", Screen::NoDisplay},
        {"", "", "", Screen::NoDisplay},
    };
    // The environment starts empty and takes nothing from the running session. An empty string in
    // the table leaves its variable unset. For example, "x11" with ":0" and "wayland-0" sets all
    // three and gives Wayland despite the session type, while ":99" alone is enough for Available.
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        if (*c.sessionType)
            environment.insert(u"XDG_SESSION_TYPE"_s, QString::fromLatin1(c.sessionType));
        if (*c.display)
            environment.insert(u"DISPLAY"_s, QString::fromLatin1(c.display));
        if (*c.waylandDisplay)
            environment.insert(u"WAYLAND_DISPLAY"_s, QString::fromLatin1(c.waylandDisplay));
        EXPECT_EQ(NeedMachine::screenOf(environment), c.screen) << c.sessionType << ' ' << c.display << ' ' << c.waylandDisplay;
    }
}

// Installed means a browser the application's own browser can start: an executable file,
// not a folder or a file that cannot run.
TEST(AutomationNeedAccess, ABrowserCountsOnlyAsAnExecutableFile)
{
    const QString root = test::makeTempDir(u"need-chrome"_s);
    test::writeFile(root + u"/chromium"_s, "#!/bin/sh\n");
    // The owner's execute permission is what sets this file apart from "plain", which is left
    // without it.
    QFile::setPermissions(root + u"/chromium"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    test::writeFile(root + u"/plain"_s, "text");
    QDir().mkpath(root + u"/folder"_s);
    // One usable entry is enough, and a missing path ahead of it does not end the search.
    EXPECT_TRUE(AutomationNeedAccess::chromeInstalled({root + u"/nowhere"_s, root + u"/chromium"_s}));
    // A folder normally carries execute permission as well, so testing that permission alone would
    // take "folder" for a browser.
    EXPECT_FALSE(AutomationNeedAccess::chromeInstalled({root + u"/plain"_s, root + u"/folder"_s, root + u"/nowhere"_s}));
    EXPECT_FALSE(AutomationNeedAccess::chromeInstalled(QStringList{}));
}

TEST(AutomationNeedAccess, OnlyTheBrowserHasAPageToGoTo)
{
    EXPECT_EQ(AutomationNeed::browser().settingsURL(), QUrl(u"https://www.google.com/chrome/"_s));
    // An empty optional, not an empty URL, says that there is no page to offer; callers must look
    // before using the value.
    for (const AutomationNeed& need : {AutomationNeed::calendar(), AutomationNeed::mail(), AutomationNeed::folder(u"/mnt/x"_s),
                                       AutomationNeed::readFolder(u"/mnt/x"_s), AutomationNeed::screen()})
        EXPECT_FALSE(need.settingsURL().has_value()) << qPrintable(need.id());
}

} // namespace
} // namespace orvane
