/*
 * Runs a table of command lines through CommandLine::read and compares the action and its text
 * with what is expected. PrintTo makes a failed comparison readable. The help text comes from the
 * code itself, so apart from its first words its content is not checked here, while version and
 * refusal texts are spelled out.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace orvane;
using app::CommandLine;

namespace {

} // namespace

namespace orvane::app {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// CommandLine and not in the unnamed one.
void PrintTo(const CommandLine::Reading& reading, std::ostream* out)
{
    *out << int(reading.action) << " " << reading.text.toStdString();
}
} // namespace orvane::app

namespace {

TEST(CommandLine, HelpVersionQtsOptionsAndRefusals)
{
    using A = CommandLine::Action;
    struct Case {
        QStringList arguments;
        A action;
        QString text;
    };
    const QString help = CommandLine::helpText();
    const QString version = QStringLiteral("Orvane 1.2.3\n");
    // In the long row offscreen and fusion are taken as values, so reading gets to the last word,
    // -v, and answers Version. In the row after it -v is itself the value of -qwindowtitle, so the
    // application runs.
    const std::vector<Case> cases{
        {{}, A::Run, {}},
        {{"orvane://week"}, A::Run, {}},
        {{"--help"}, A::Help, help},
        {{"-h"}, A::Help, help},
        {{"-?"}, A::Help, help},
        {{"--version"}, A::Version, version},
        {{"-v"}, A::Version, version},
        // Qt reads its own options after this, with one dash or two; their values are no options.
        {{"-platform", "offscreen", "--style", "fusion", "-reverse", "-style=fusion", "-qmljsdebugger=port:1", "-v"}, A::Version, version},
        {{"-qwindowtitle", "-v"}, A::Run, {}},
        {{"-session", "1234-5678", "orvane://week"}, A::Run, {}},
        // The relaunch in a new language.
        {{"--interface-language", "uk", "--after-pid", "42"}, A::Run, {}},
        {{"--", "--help"}, A::Run, {}},
        {{"-"}, A::Run, {}},
        // The first word decides, as it is read.
        {{"--bogus", "--help"}, A::Refuse, "orvane: unknown option '--bogus'\nTry 'orvane --help' for the options.\n"},
        {{"--help", "--bogus"}, A::Help, help},
        {{"-x"}, A::Refuse, "orvane: unknown option '-x'\nTry 'orvane --help' for the options.\n"},
        {{"--after-pid"}, A::Refuse, "orvane: option '--after-pid' needs a value\nTry 'orvane --help' for the options.\n"},
        {{"-platform"}, A::Refuse, "orvane: option '-platform' needs a value\nTry 'orvane --help' for the options.\n"},
    };
    for (const Case& c : cases) {
        // The program's path comes first, as in a real argument list.
        const QStringList arguments = QStringList{QStringLiteral("/usr/bin/orvane")} + c.arguments;
        EXPECT_EQ(CommandLine::read(arguments, QStringLiteral("1.2.3")), (CommandLine::Reading{c.action, c.text}))
            << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: orvane ")));
    EXPECT_EQ(CommandLine::versionText({}), QStringLiteral("Orvane (version unknown)\n"));
}

} // namespace
