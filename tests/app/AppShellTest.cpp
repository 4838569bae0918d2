/*
 * Checks the shell's window, its menu bar item and the check for a usable display, each built or
 * called on its own. EnvGuard swaps environment variables for the length of a block, so each
 * display case sees the settings it names and the process gets its own back afterwards.
 */
#include "platform/DisplayCheck.h"
#include "app/MainWindow.h"
#include "platform/MenuBarExtra.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

class EnvGuard {
public:
    explicit EnvGuard(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            // Saved before the change. The flag is kept because qgetenv gives an empty array both
            // for an unset and for an empty variable.
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~EnvGuard()
    {
        for (const auto& [name, value, wasSet] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    // Names are kept as bare pointers, so they must outlive the guard, as string literals do.
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
};

TEST(AppShell, MainWindowHasTitleAndDefaultSize)
{
    app::MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane"));
    EXPECT_EQ(window.size(), QSize(1380, 900));
}

TEST(AppShell, MenuBarExtraOffersOpenAndQuit)
{
    platform::MenuBarExtra extra;
    QSignalSpy open(&extra, &platform::MenuBarExtra::openRequested);
    QSignalSpy quit(&extra, &platform::MenuBarExtra::quitRequested);
    const auto actions = extra.menu()->actions();
    ASSERT_GE(actions.size(), 2);
    actions.first()->trigger();
    actions.last()->trigger();
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(quit.count(), 1);
}

TEST(AppShell, DisplayCheck)
{
    {
        EnvGuard env{{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
        EXPECT_FALSE(platform::missingDisplayReason());
    }
    {
        EnvGuard env{{"QT_QPA_PLATFORM", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
        const auto reason = platform::missingDisplayReason();
        ASSERT_TRUE(reason);
        EXPECT_TRUE(reason->contains(QStringLiteral("no graphical display")));
    }
    {
        // Setting DISPLAY is not enough: a reason is still expected for :917, where no X server
        // should answer.
        EnvGuard env{{"QT_QPA_PLATFORM", nullptr}, {"DISPLAY", ":917"}, {"WAYLAND_DISPLAY", nullptr}};
        EXPECT_TRUE(platform::missingDisplayReason());
    }
}

} // namespace
