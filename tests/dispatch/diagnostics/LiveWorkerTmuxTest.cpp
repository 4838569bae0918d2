// The live pane and the terminal opener over a real tmux server of the test's own, with
// argv recorders on the PATH for the terminal programs.
#include "../review/ReviewTestSupport.h"
#include "dispatch/diagnostics/ModelDiagnosticsServices.h"
#include "dispatch/views/diagnostics/LiveWorkerPane.h"
#include "engine/EngineTestSupport.h"
#include "engine/TmuxServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace orvane::test {
namespace livetmux {

// The pane shows "line-1" to "line-300", blank rows under them, then each line written into
// `more` as it comes.
QString printingCommand(const QString& more)
{
    return u("sh -c 'seq 1 300 | sed s/^/line-/; printf \"\\n\\n\\n\"; touch \"$0\"; "
             "tail -f \"$0\"' \"")
        + more + u("\"");
}

// A program that adds the arguments it was given to `<its own path>.args`, one call a line,
// the arguments apart by "|".
QString recorder(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = folder + u("/") + name;
    writeFile(path, "#!/bin/sh\n(IFS='|'; printf '%s\\n' \"$*\") >> \"$0.args\"\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QStringList recorded(const QString& program)
{
    return QString::fromUtf8(readFile(program + u(".args"))).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace livetmux

// Over a real session: the pane keeps the last 200 of its 300 lines with no blank rows under
// them, stays on the last line, and shows what the worker prints next on a later capture.
// A session tmux does not know shows the hint.
TEST(LiveWorkerPaneOverTmux, ShowsTheTailOfARealSessionAndFollowsIt)
{
    TmuxServer tmux;
    review::ReviewModel state(u("live-tmux"));
    ModelDiagnosticsServices services(*state.model);
    const QString more = makeTempDir(u("live tmux")) + u("/more.txt");
    tmux.start(u("corvathane-live"), livetmux::printingCommand(more));
    ASSERT_TRUE(tmux.waitForText(u("corvathane-live"), u("line-300")));

    LiveWorkerPane pane(services, u("corvathane-live"), 260, 200, nullptr, std::chrono::milliseconds(50));
    pane.resize(500, 260);
    pane.show();
    ASSERT_TRUE(waitFor("the first capture", [&] { return !pane.loading() && !pane.lines().isEmpty(); }));
    EXPECT_EQ(pane.lines().size(), 200);
    EXPECT_EQ(pane.lines().back(), u("line-300"));
    EXPECT_EQ(pane.lines().front(), u("line-101"));
    QScrollBar* bar = pane.textView()->verticalScrollBar();
    ASSERT_TRUE(waitFor("the pane at its last line", [&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    QFile appended(more);
    ASSERT_TRUE(appended.open(QIODevice::WriteOnly | QIODevice::Append));
    appended.write("worker says more\n");
    appended.close();
    ASSERT_TRUE(waitFor("the new line", [&] { return !pane.lines().isEmpty() && pane.lines().back() == u("worker says more"); }));
    EXPECT_EQ(pane.lines().size(), 200);
    ASSERT_TRUE(waitFor("the pane still at its last line", [&] { return bar->value() == bar->maximum(); }));

    pane.setSession(u("corvathane-not-there"));
    ASSERT_TRUE(waitFor("the empty capture", [&] { return pane.lines().isEmpty(); }));
    EXPECT_EQ(pane.note(), u("No output — the session may have ended; open it in a terminal."));
}

// A session name is checked before it reaches tmux or a terminal: one the engine could not
// have given is neither captured nor attached to. A good one reaches the terminal `$TERMINAL`
// names, else `x-terminal-emulator`, as one exact target, whatever folder the program is in.
TEST(ModelDiagnosticsServices, OnlyAnEngineSessionNameReachesTmuxOrATerminal)
{
    TmuxServer tmux;
    review::ReviewModel state(u("diagnostics-names"));
    ModelDiagnosticsServices services(*state.model);
    const QString root = makeTempDir(u("diagnostics names"));
    const QString bin = root + u("/bin with 'quotes' and $(touch pwned)");
    const QString fallback = livetmux::recorder(bin, u("x-terminal-emulator"));
    const QString chosen = livetmux::recorder(root + u("/my \"term\" $(id)"), u("term it"));
    ScopedEnv path("PATH", bin + u(":") + qEnvironmentVariable("PATH"));

    struct NameCase {
        const char* name;
        bool accepted;
    };
    const std::vector<NameCase> cases{
        {"corvathane-app", true},   {"corvathane-a.b:c_d", true}, {"-t", true},
        {"with space", false},      {"a;touch pwned", false},     {"$(touch pwned)", false},
        {"quote'd", false},         {"", false},                  {"line\nbreak", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(ModelDiagnosticsServices::isSessionName(u(c.name)), c.accepted) << c.name;

    tmux.start(u("corvathane-named"), u("sh -c 'echo hello-from-the-worker; exec sleep 600'"));
    ASSERT_TRUE(tmux.waitForText(u("corvathane-named"), u("hello-from-the-worker")));
    QObject context;
    for (const char* name : {"corvathane-named", "corvathane-named; touch pwned"}) {
        std::optional<QString> pane;
        services.capturePane(u(name), 50, &context, [&](const QString& text) { pane = text; });
        ASSERT_TRUE(waitFor("the capture", [&] { return pane.has_value(); })) << name;
        EXPECT_EQ(pane->contains(u("hello-from-the-worker")), std::string(name) == "corvathane-named") << name;
    }

    // The refused name is asked for first: by the time the two good calls are in, it would be too.
    const QString attach = u("-e|tmux|attach|-t|=corvathane-named");
    services.openWorkerTerminal(u("corvathane named; $(touch pwned)"));
    services.openWorkerTerminal(u("corvathane-named"));
    services.openWorkerTerminal(u("corvathane-named"));
    ASSERT_TRUE(waitFor("the terminal's calls", [&] { return livetmux::recorded(fallback).size() >= 2; }));
    EXPECT_EQ(livetmux::recorded(fallback), (QStringList{attach, attach}));

    {
        ScopedEnv terminal("TERMINAL", chosen);
        services.openWorkerTerminal(u("corvathane-named"));
        ASSERT_TRUE(waitFor("the chosen terminal's call", [&] { return !livetmux::recorded(chosen).isEmpty(); }));
        EXPECT_EQ(livetmux::recorded(chosen), QStringList{attach});
    }
    EXPECT_EQ(livetmux::recorded(fallback).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(u("pwned")));
    EXPECT_FALSE(QFileInfo::exists(root + u("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(bin + u("/pwned")));
}

} // namespace orvane::test
