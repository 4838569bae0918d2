#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane::platform {

// Runs a program in a new terminal window through `$TERMINAL -e` or Debian's `x-terminal-emulator -e`, which
// takes the program and each of its arguments as arguments of its own: nothing goes through
// a shell, so a name the engine reported can never become a command. Main thread.
class TerminalLauncher final {
public:
    // The terminal program: the one `$TERMINAL` names when it is found, else
    // `x-terminal-emulator` from the PATH.
    static QString terminalProgram();

    // A terminal that ends with an error this soon after it was started is taken to have
    // failed to open its window or to run the command in it.
    static constexpr std::chrono::seconds kFailureWindow{5};

    // False when `argv` is empty or the terminal could not be started.
    static bool run(const QStringList& argv);
    // The same, with `failed` called on `context`'s thread when the terminal started but ended
    // with an error within kFailureWindow; never once `context` is gone. A terminal still open
    // then is left to the user, also when the application quits.
    static bool run(const QStringList& argv, QObject* context, std::function<void()> failed);

    // Like run; when no terminal starts, the command line, quoted for a shell, goes to the
    // clipboard instead, so the user can paste it into one. False then.
    static bool runOrCopy(const QStringList& argv);
    // The same for a terminal that fails after it started: the command line goes to the
    // clipboard, then `failed` is called on `context`'s thread.
    static bool runOrCopy(const QStringList& argv, QObject* context, std::function<void()> failed);
    // The command line a user would type for `argv`: each argument that needs it in single
    // quotes.
    [[nodiscard]] static QString commandLine(const QStringList& argv);

    // `sudo apt-get install` of the packages in a terminal, where the user gives the password.
    // False, and nothing started, when a name is not a Debian package name.
    static bool installPackages(const QStringList& packages);
    // That command; none when a name is not a package name or there is none.
    [[nodiscard]] static std::optional<QStringList> installCommand(const QStringList& packages);

    // Debian's package name rule: lower-case letters, digits, "+", "-" and ".", at least two
    // characters, starting with a letter or digit.
    [[nodiscard]] static bool isPackageName(const QString& name);
};

} // namespace orvane::platform
