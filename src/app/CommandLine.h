#pragma once

#include <QString>
#include <QStringList>

namespace orvane::app {

// What the command line asks for, read before Qt starts, so that the help and the version
// need no display. Besides its own options it lets through Qt's (-platform, -style,
// -session, ...), which Qt reads itself, and the relaunch's; anything else that looks like
// an option is refused. Words that are no option (an orvane:// link) are left to the launch.
// Pure; any thread.
class CommandLine final {
public:
    enum class Action {
        Run,     // start the application
        Help,    // print `text` on standard output, exit 0
        Version, // print `text` on standard output, exit 0
        Refuse,  // print `text` on standard error, exit 2
    };
    struct Reading {
        Action action = Action::Run;
        QString text;
        bool operator==(const Reading&) const = default;
    };

    // `arguments` as the process got them, the program first.
    [[nodiscard]] static Reading read(const QStringList& arguments, const QString& version);

    [[nodiscard]] static QString helpText();
    [[nodiscard]] static QString versionText(const QString& version);
};

} // namespace orvane::app
