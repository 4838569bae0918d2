#include "platform/TerminalLauncher.h"

#include <QClipboard>
#include <QGuiApplication>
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

bool TerminalLauncher::runOrCopy(const QStringList& argv)
{
    if (run(argv))
        return true;
    if (argv.isEmpty() || argv.front().isEmpty())
        return false;
    if (QGuiApplication::clipboard()) {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(commandLine(argv));
    }
    return false;
}

QString TerminalLauncher::commandLine(const QStringList& argv)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    QStringList words;
    for (const QString& arg : argv) {
        if (plain.match(arg).hasMatch()) {
            words.append(arg);
            continue;
        }
        QString quoted = arg;
        quoted.replace(u'\'', QStringLiteral("'\\''"));
        words.append(u'\'' + quoted + u'\'');
    }
    return words.join(u' ');
}

std::optional<QStringList> TerminalLauncher::installCommand(const QStringList& packages)
{
    if (packages.isEmpty())
        return std::nullopt;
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
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    return rule.match(name).hasMatch();
}

} // namespace orvane::platform
