/*
 * Turns opening at login on and off by writing or removing one desktop file, and reads the state
 * back from that file. Nothing is cached: enabled() looks at the disk on each call, so a change
 * made by the desktop's own settings shows at once. setEnabled() writes what entryText() builds,
 * with the executable's path escaped by execArgument(), and entryStarts() judges the text that
 * enabled() reads.
 */
#include "platform/OpenAtLogin.h"

#include "base/WholeFileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvane::platform {

namespace {

// An entry is a few lines; anything larger is not one we could have written.
constexpr qint64 kEntryReadLimit = 64 * 1024;

QString userConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories count only as absolute paths.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

AutostartEntry::AutostartEntry(QString executable, QString configHome)
    : m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
    , m_configHome(configHome.isEmpty() ? userConfigHome() : std::move(configHome))
{
}

QString AutostartEntry::path() const
{
    return m_configHome + QStringLiteral("/autostart/") + QLatin1String(kEntryName);
}

// Two layers are applied, the inner one first: quoting for the command line, then escaping for the
// file's string values. The path /opt/a b/$x holds a space, so it becomes "/opt/a b/\$x" in
// quotes, and the second pass doubles the backslash to give "/opt/a b/\\$x".
QString AutostartEntry::execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes too, or it would vanish from the command line.
    bool quote = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserved.contains(c)) {
            quote = true;
            break;
        }
    }
    QString arg;
    for (const QChar c : argument) {
        // A percent sign starts a field code in an Exec line, quoted or not, so it is doubled in
        // both cases: 50% becomes 50%%.
        if (c == QLatin1Char('%'))
            arg += QStringLiteral("%%");
        else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\') + c;
        else
            arg += c;
    }
    if (quote)
        arg = QLatin1Char('"') + arg + QLatin1Char('"');
    // The value's string escapes are undone before the quoting is read.
    QString value;
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value;
}

QByteArray AutostartEntry::entryText(const QString& executable)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Orvane\n");
    text += QStringLiteral("Exec=") + execArgument(executable) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

// A key that is absent leaves the entry on, so an empty text counts as starting. Either switch
// alone turns it off, whatever the other says.
bool AutostartEntry::entryStarts(const QByteArray& text)
{
    bool inEntry = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Other groups may carry keys of the same name; those say nothing about the entry
            // itself.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        // A commented-out "#Hidden=true" gives the key "#Hidden", which matches neither name.
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return true;
}

bool AutostartEntry::enabled() const
{
    QFile file(path());
    // A folder of that name, or a file that cannot be read, counts as off.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    return entryStarts(file.read(kEntryReadLimit));
}

std::optional<QString> AutostartEntry::setEnabled(bool on)
{
    if (!on) {
        QFile file(path());
        // Switching off what is already gone is a success, so repeated calls do no harm.
        if (!file.exists() || file.remove())
            return std::nullopt;
        return file.errorString();
    }
    // A new account may have no autostart folder yet, and the entry cannot be written without one.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // The whole text is replaced, so a "Hidden=true" or a switch-off that the desktop left in the
    // entry does not survive switching on.
    if (const auto failure = WholeFileWrite::writeFile(path(), entryText(m_executable), WholeFileWrite::Mode::Kept))
        return failure->text;
    return std::nullopt;
}

} // namespace orvane::platform
