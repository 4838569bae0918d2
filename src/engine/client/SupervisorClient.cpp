#include "engine/client/SupervisorClient.h"

#include "base/FilePaths.h"
#include "engine/process/CommandResult.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

QString hashOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

bool isClientLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

QStringList linesAtEveryBreak(const QString& output)
{
    QStringList lines;
    QString current;
    for (const QChar c : output) {
        if (isClientLineBreak(c)) {
            if (!current.isEmpty())
                lines.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

// ---- EngineCommand ----------------------------------------------------------------------

QString EngineCommand::script(const QString& tail) const
{
    return tail.isEmpty() ? prefix : prefix + QLatin1Char(' ') + tail;
}

QStringList EngineCommand::arguments(const QStringList& values) const
{
    QStringList args{program};
    args += values;
    return args;
}

RunRequest EngineCommand::request(const QString& tail, const QStringList& values, double timeout) const
{
    return RunRequest{.script = script(tail), .args = arguments(values), .timeout = timeout};
}

// ---- construction -----------------------------------------------------------------------

SupervisorClient::SupervisorClient(SupervisorPaths paths, QObject* parent)
    : SupervisorClient(std::move(paths), SupervisorPaths::engineRoot(), parent)
{
}

SupervisorClient::SupervisorClient(SupervisorPaths paths, std::optional<QString> engineRoot, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
{
    m_executor.setMaxThreadCount(1);
    setUpCommands(engineRoot);
}

SupervisorClient::~SupervisorClient()
{
    m_executor.waitForDone();
}

void SupervisorClient::setUpCommands(const std::optional<QString>& engineRoot)
{
    const QString bash = QStringLiteral("bash \"$1\"");
    if (engineRoot && QFileInfo::exists(*engineRoot + QStringLiteral("/bin/corvathane.sh"))) {
        const QString bin = *engineRoot + QStringLiteral("/bin");
        m_corvathaneCmd = {bash, bin + QStringLiteral("/corvathane.sh")};
        // The queue script is taken on trust: an engine with a main script has one.
        m_pelquistCmd = {bash, bin + QStringLiteral("/queue.sh")};
        if (QFileInfo::exists(bin + QStringLiteral("/dispatch.sh")))
            m_dispatchCmd = EngineCommand{bash, bin + QStringLiteral("/dispatch.sh")};
        m_engineBin = bin;
        return;
    }
    m_corvathaneCmd = {QStringLiteral("\"$1\""), QStringLiteral("corvathane")};
    m_pelquistCmd = {QStringLiteral("\"$1\""), QStringLiteral("pelquist")};
}

// ---- engine scripts by name --------------------------------------------------------------

RunRequest SupervisorClient::engineScriptRequest(const QString& name, double timeout) const
{
    // The script's name or path is the first argument, never part of the script text.
    if (m_engineBin && QFileInfo::exists(*m_engineBin + QLatin1Char('/') + name))
        return RunRequest{.script = QStringLiteral("bash \"$1\" 2>&1"), .args = {*m_engineBin + QLatin1Char('/') + name}, .timeout = timeout};
    return RunRequest{.script = QStringLiteral("\"$1\" 2>&1"), .args = {name}, .timeout = timeout};
}

namespace {

void noteEngineScript(const QString& name, const CommandResult& result)
{
    if (result.launched && result.exitCode == 0) {
        qCDebug(lcEngine, "%s ok", qUtf8Printable(name));
        return;
    }
    Trace::logCommandFailure(lcEngine(), name, result.exitCode, result.stdout + result.stderr);
}

} // namespace

void SupervisorClient::runEngineScript(const QString& name, double timeout, QObject* context,
                                       std::function<void(const CommandResult&)> done) const
{
    ProcessRunner::run(engineScriptRequest(name, timeout), context, [name, done = std::move(done)](const CommandResult& result) {
        noteEngineScript(name, result);
        if (done)
            done(result);
    });
}

CommandResult SupervisorClient::runEngineScriptAndWait(const QString& name, double timeout) const
{
    CommandResult result = ProcessRunner::runAndWait(engineScriptRequest(name, timeout));
    noteEngineScript(name, result);
    return result;
}

// ---- names of folders -------------------------------------------------------------------

QString SupervisorClient::folderSlug(const QString& folderPath)
{
    const QString name = FilePaths::lastComponent(folderPath);
    QString slug;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    while (start < name.size()) {
        qsizetype end = clusters.toNextBoundary();
        if (end <= start)
            end = name.size();
        const QStringView cluster = QStringView(name).mid(start, end - start);
        const bool kept = cluster.size() == 1 && cluster.at(0).unicode() < 128 && cluster.at(0).isLetterOrNumber();
        if (kept)
            slug.append(cluster.at(0));
        else if (!slug.endsWith(QLatin1Char('-')))
            slug.append(QLatin1Char('-'));
        start = end;
    }
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug.isEmpty() ? QStringLiteral("proj") : slug;
}

QString SupervisorClient::instanceNameOfCanonical(const QString& canonicalPath)
{
    return folderSlug(canonicalPath) + QLatin1Char('-') + hashOf(canonicalPath);
}

QString SupervisorClient::instanceName(const QString& folderPath)
{
    return instanceNameOfCanonical(CanonicalPaths::canonicalPath(folderPath));
}

QString SupervisorClient::folderKey(const QString& folderPath)
{
    QString path = folderPath;
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(folderPath).constData(), buffer))
        path = QFile::decodeName(buffer);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return folderSlug(path) + QLatin1Char('-') + hashOf(path);
}

std::optional<QString> SupervisorClient::folderAccessProblem(const QString& folderPath, const QString& projectName)
{
    const QStringList values{projectName, folderPath};
    const auto cannotRead = [&] {
        return uiText("I cannot read the folder of “%@” (%@). Check that your user may open it, or connect another path.", values);
    };
    const auto notThere = [&] {
        return uiText("The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.", values);
    };
    const QByteArray path = QFile::encodeName(folderPath);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return (errno == EACCES || errno == EPERM) ? cannotRead() : notThere();
    if (!S_ISDIR(info.st_mode))
        return notThere();
    if (::access(path.constData(), X_OK) != 0)
        return cannotRead();
    return std::nullopt;
}

// ---- marker lines -----------------------------------------------------------------------

bool SupervisorClient::outputHasLine(const QString& output, const QString& marker)
{
    return linesAtEveryBreak(output).contains(marker);
}

std::optional<QString> SupervisorClient::missingToolMarker(const QString& output)
{
    static const QString prefix = QStringLiteral("start-refused=tool:");
    for (const QString& line : linesAtEveryBreak(output)) {
        if (!line.startsWith(prefix))
            continue;
        const QString tool = line.mid(prefix.size());
        if (tool.isEmpty() || tool.size() > 40)
            continue;
        const bool plain = std::all_of(tool.begin(), tool.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
                || u == '.' || u == '+';
        });
        if (plain)
            return tool;
    }
    return std::nullopt;
}

QString SupervisorClient::handshakeMarker(const QString& output)
{
    QStringList kept;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("handshake-blocked=")) || line.startsWith(QLatin1String("start-refused="))
            || line.startsWith(QLatin1String("resume-refused=")))
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

std::optional<QString> SupervisorClient::packageForTool(const QString& tool)
{
    if (tool == QLatin1String("tmux"))
        return QStringLiteral("tmux");
    if (tool == QLatin1String("jq"))
        return QStringLiteral("jq");
    return std::nullopt;
}

// ---- files ------------------------------------------------------------------------------

void SupervisorClient::sortByName(QStringList& files)
{
    std::stable_sort(files.begin(), files.end(),
                     [](const QString& a, const QString& b) { return FilePaths::lastComponent(a) < FilePaths::lastComponent(b); });
}

std::optional<QDateTime> SupervisorClient::readSince(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(f.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue since = document.object().value(QStringLiteral("since"));
    if (!since.isString())
        return std::nullopt;
    const QString text = since.toString();
    // Exactly the engine's form: QDateTime::fromString also takes single-digit fields.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QLocale::c().toDateTime(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> SupervisorClient::modificationDate(const QString& file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return std::nullopt;
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace orvane
