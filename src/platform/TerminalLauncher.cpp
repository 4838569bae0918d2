/*
 * Starts a command in a terminal, either detached and forgotten or watched for its first seconds.
 * The short run() learns only whether the terminal process started; the one with a context puts a
 * bash script in between, whose exit status tells of an early failure. The runOrCopy() pair builds
 * on these two and falls back to the clipboard. A failure known at once comes back as false, a
 * later one through the callback.
 */
#include "platform/TerminalLauncher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcTerminal, "app.orvane.terminal")

namespace orvane::platform {

QString TerminalLauncher::terminalProgram()
{
    // The user's own choice first, when it names a program that is there; it is a program,
    // never a command line.
    const QString chosen = qEnvironmentVariable("TERMINAL");
    if (!chosen.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(chosen);
        if (!found.isEmpty())
            return found;
    }
    return QStringLiteral("x-terminal-emulator");
}

bool TerminalLauncher::run(const QStringList& argv)
{
    if (argv.isEmpty() || argv.front().isEmpty())
        return false;
    // True means that the terminal process started, not that the command in it succeeded.
    const bool started = QProcess::startDetached(terminalProgram(), QStringList{QStringLiteral("-e")} + argv);
    if (!started)
        qCWarning(lcTerminal) << "no terminal could be started for" << argv.front();
    return started;
}

namespace {

// Starts the terminal in a job of its own and looks every tenth of a second, for at most the
// window, whether it ended: then its exit status, else 0, leaving it running. The job is in no
// group of this shell's, so ending the shell (the application quitting) leaves the window open.
const char* const kWatch = R"sh(set -m
window="$1"; shift
"$@" </dev/null >/dev/null 2>&1 &
terminal=$!
for ((tenth = 0; tenth < window * 10; tenth++)); do
    if ! kill -0 "$terminal" 2>/dev/null; then
        wait "$terminal"
        exit
    fi
    sleep 0.1
done
exit 0
)sh";

void copyCommandLine(const QStringList& argv)
{
    if (!QGuiApplication::clipboard())
        return;
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(TerminalLauncher::commandLine(argv));
}

} // namespace

bool TerminalLauncher::run(const QStringList& argv, QObject* context, std::function<void()> failed)
{
    // Without an object to tie the watch to, or a callback to tell, there is no use in watching.
    if (!context || !failed)
        return run(argv);
    if (argv.isEmpty() || argv.front().isEmpty())
        return false;
    // What gets started below is bash, so a missing terminal would show only later, as an exit
    // status; looking now lets the caller hear of it as false.
    if (QStandardPaths::findExecutable(terminalProgram()).isEmpty()) {
        qCWarning(lcTerminal) << "no terminal could be started for" << argv.front();
        return false;
    }
    // The watch goes with the context; the terminal it started does not.
    auto* watch = new QProcess(context);
    watch->setStandardInputFile(QProcess::nullDevice());
    watch->setStandardOutputFile(QProcess::nullDevice());
    watch->setStandardErrorFile(QProcess::nullDevice());
    const QString program = argv.front();
    const auto fail = [watch, program, failed = std::move(failed)] {
        qCWarning(lcTerminal) << "the terminal for" << program << "ended with an error at once";
        watch->deleteLater();
        failed();
    };
    // A process that never started emits no finished signal, so that case is taken here. A crash
    // is reported by both signals, and without the check the callback would run twice for it.
    QObject::connect(watch, &QProcess::errorOccurred, watch, [watch, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail();
    });
    QObject::connect(watch, &QProcess::finished, watch, [watch, fail](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            fail();
        else
            watch->deleteLater();
    });
    // The word after the script becomes $0 and the window $1; after the shift, the rest is the
    // command. With a window of 5 and argv {"htop"}, the script runs the terminal with -e htop and
    // looks up to 5 * 10 = 50 times, a tenth of a second apart. argv arrives as positional
    // parameters, so bash does not parse it as script.
    watch->start(QStringLiteral("/bin/bash"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(kWatch), QStringLiteral("orvane-terminal"),
                             QString::number(kFailureWindow.count()), terminalProgram(), QStringLiteral("-e")}
                     + argv);
    return true;
}

bool TerminalLauncher::runOrCopy(const QStringList& argv)
{
    if (run(argv))
        return true;
    // run() is false for an empty argv too, and then there is no command to copy.
    if (argv.isEmpty() || argv.front().isEmpty())
        return false;
    copyCommandLine(argv);
    return false;
}

bool TerminalLauncher::runOrCopy(const QStringList& argv, QObject* context, std::function<void()> failed)
{
    if (!context || !failed)
        return runOrCopy(argv);
    // The callback keeps its own copy of argv, as it can run seconds after this call has returned.
    const bool started = run(argv, context, [argv, failed = std::move(failed)] {
        copyCommandLine(argv);
        failed();
    });
    if (started)
        return true;
    if (argv.isEmpty() || argv.front().isEmpty())
        return false;
    copyCommandLine(argv);
    return false;
}

QString TerminalLauncher::commandLine(const QStringList& argv)
{
    // The pattern asks for at least one character, so an empty argument is written as '' and does
    // not vanish from the line.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    QStringList words;
    for (const QString& arg : argv) {
        if (plain.match(arg).hasMatch()) {
            words.append(arg);
            continue;
        }
        QString quoted = arg;
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        quoted.replace(u'\'', QStringLiteral("'\\''"));
        words.append(u'\'' + quoted + u'\'');
    }
    return words.join(u' ');
}

std::optional<QStringList> TerminalLauncher::installCommand(const QStringList& packages)
{
    if (packages.isEmpty())
        return std::nullopt;
    // One bad name turns down the whole list: {"vim", "-y"} gives no command at all, not one for
    // vim alone.
    for (const QString& name : packages) {
        if (!isPackageName(name)) {
            qCWarning(lcTerminal) << "not installed: not a package name";
            return std::nullopt;
        }
    }
    // A checked name never starts with "-", so none can pass for an option.
    return QStringList{QStringLiteral("sudo"), QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y")}
           + packages;
}

bool TerminalLauncher::installPackages(const QStringList& packages)
{
    const std::optional<QStringList> command = installCommand(packages);
    return command && run(*command);
}

bool TerminalLauncher::isPackageName(const QString& name)
{
    // For example, g++ passes, while a is too short, -y starts with the wrong character and Vim
    // has a capital.
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    return rule.match(name).hasMatch();
}

} // namespace orvane::platform
