#include "platform/TerminalLauncher.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcTerminal, "app.orvane.terminal")

namespace orvane::platform {

QString TerminalLauncher::terminalProgram()
{
    return QStringLiteral("x-terminal-emulator");
}

bool TerminalLauncher::run(const QStringList& argv)
{
    if (argv.isEmpty() || argv.front().isEmpty())
        return false;
    const bool started = QProcess::startDetached(terminalProgram(), QStringList{QStringLiteral("-e")} + argv);
    if (!started)
        qCWarning(lcTerminal) << "no terminal could be started for" << argv.front();
    return started;
}

bool TerminalLauncher::installPackages(const QStringList& packages)
{
    if (packages.isEmpty())
        return false;
    for (const QString& name : packages) {
        if (!isPackageName(name)) {
            qCWarning(lcTerminal) << "not installed: not a package name";
            return false;
        }
    }
    // A checked name never starts with "-", so none can pass for an option.
    return run(QStringList{QStringLiteral("sudo"), QStringLiteral("apt-get"), QStringLiteral("install"),
                           QStringLiteral("-y")}
               + packages);
}

bool TerminalLauncher::isPackageName(const QString& name)
{
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    return rule.match(name).hasMatch();
}

} // namespace orvane::platform
