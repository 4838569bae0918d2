#include "app/CommandLine.h"

#include <array>

namespace orvane::app {

namespace {

// Qt's own options, read by Qt after this (with one dash or two): those that take the next
// word, and those that stand alone.
constexpr std::array kQtWithValue{"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                  "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
                                  "geometry", "title", "icon", "name"};
constexpr std::array kQtAlone{"reverse", "widgetcount", "sync", "nograb", "dograb"};
// Qt's options written as -name=value.
constexpr std::array kQtJoined{"style=", "stylesheet=", "qmljsdebugger="};
// The relaunch in a new interface language passes these to the new copy.
constexpr std::array kOwnWithValue{"--interface-language", "--after-pid"};

template<std::size_t N>
bool among(const std::array<const char*, N>& names, QStringView word)
{
    for (const char* name : names) {
        if (word == QLatin1StringView(name))
            return true;
    }
    return false;
}

QString refusal(const QString& sentence)
{
    return QStringLiteral("orvane: %1\nTry 'orvane --help' for the options.\n").arg(sentence);
}

} // namespace

CommandLine::Reading CommandLine::read(const QStringList& arguments, const QString& version)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (word == QLatin1String("--"))
            break;
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-"))
            continue;
        if (word == QLatin1String("-h") || word == QLatin1String("--help") || word == QLatin1String("-?"))
            return {Action::Help, helpText()};
        if (word == QLatin1String("-v") || word == QLatin1String("--version"))
            return {Action::Version, versionText(version)};
        // Qt reads "--name" as "-name".
        const QStringView bare = QStringView(word).mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool takesValue = among(kOwnWithValue, word) || among(kQtWithValue, bare);
        if (takesValue) {
            if (i + 1 >= arguments.size())
                return {Action::Refuse, refusal(QStringLiteral("option '%1' needs a value").arg(word))};
            ++i;
            continue;
        }
        if (among(kQtAlone, bare))
            continue;
        bool joined = false;
        for (const char* prefix : kQtJoined)
            joined = joined || bare.startsWith(QLatin1StringView(prefix));
        if (joined)
            continue;
        return {Action::Refuse, refusal(QStringLiteral("unknown option '%1'").arg(word))};
    }
    return {Action::Run, {}};
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: orvane [OPTION]... [orvane://week]\n"
        "Runs command-line coding agents (Claude Code, Codex) on your projects, unattended,\n"
        "and lets you review what they did. An orvane://week link brings the running copy\n"
        "to the front.\n"
        "\n"
        "  -h, --help       show this help and exit\n"
        "  -v, --version    show the version and exit\n"
        "\n"
        "Qt's own options (-platform, -style, -session, ...) are passed on to Qt.\n"
        "\n"
        "Environment:\n"
        "  ORVANE_STATE_DIR      the state folder (default ~/.local/share/Corvathane)\n"
        "  SUPERVISOR_STATE_DIR  the engine's state folder (default ~/.claude/supervisor)\n"
        "  ORVANE_COPIES_DIR     where work copies are made (default ~/.local/share/Orvane)\n"
        "\n"
        "It needs a graphical display (X11 or Wayland); without one it says so and exits 2.\n");
}

QString CommandLine::versionText(const QString& version)
{
    return QStringLiteral("Orvane %1\n").arg(version.isEmpty() ? QStringLiteral("(version unknown)") : version);
}

} // namespace orvane::app
