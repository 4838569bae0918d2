/*
 * Writes trace records as JSON lines to a file that is rotated by size. A record is formatted on
 * the caller's thread, then a task on a one-thread pool looks up the path, rotates the file if
 * needed and appends. The folder setting is shared between callers and that pool, so it has its
 * own lock. waitForLines has to be called before the process ends if queued lines are to reach the
 * file.
 */
#include "persistence/Trace.h"

#include "base/UserCharacters.h"
#include "model/common/AppChannel.h"
#include "model/common/RunContext.h"
#include "persistence/Persistence.h"
#include "persistence/PrivateTempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <array>

namespace orvane {

namespace {

// format walks this list and not the hash, whose order is unspecified. A key that is missing here
// is dropped from the record without notice.
constexpr std::array<const char*, 9> kKeys{"ts", "kind", "task", "dispatch", "report", "chat", "project", "file", "detail"};

QMutex& directoryLock()
{
    static QMutex lock;
    return lock;
}

// Hands out a reference to the shared value, so directoryLock must be held for as long as it is
// used.
std::optional<QString>& directorySetting()
{
    static std::optional<QString> folder;
    return folder;
}

// The serial trace queue: one thread, so appends never interleave and a rotation never
// races an append. Made on first use, also under concurrent first use.
QThreadPool& queue()
{
    // The pool is never deleted, so no destructor waits for its tasks at exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("app.orvane.trace"));
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// A value as a JSON string body: backslash, double quote and control characters escaped,
// every other character as it is.
QString escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'"')
            out += QStringLiteral("\\\"");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20)
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// An empty SUPERVISOR_STATE_DIR counts as unset.
QString defaultEngineStateFolder()
{
    const QString overridden = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::homePath()
           + (AppChannel::isDevChannel() ? QStringLiteral("/.claude/supervisor-dev") : QStringLiteral("/.claude/supervisor"));
}

} // namespace

QByteArray Trace::format(const Fields& fields)
{
    QByteArray out = "{";
    bool first = true;
    for (const char* key : kKeys) {
        const auto found = fields.constFind(QString::fromLatin1(key));
        if (found == fields.constEnd())
            continue;
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += key;
        out += "\":\"";
        out += escaped(*found).toUtf8();
        out += '"';
    }
    out += "}\n";
    return out;
}

QString Trace::timestamp(const QDateTime& moment)
{
    // A moment given in UTC or another zone is converted first, so all stamps follow the local
    // clock.
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void Trace::setDirectory(const QString& folder)
{
    QMutexLocker guard(&directoryLock());
    directorySetting() = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

std::optional<QString> Trace::directory()
{
    // Returns a copy made under the lock, so the caller can go on using it while another thread
    // sets a new folder.
    QMutexLocker guard(&directoryLock());
    return directorySetting();
}

QString Trace::filePath()
{
    if (RunContext::underTests())
        // The private folder, or the state folder when it cannot be had (tests only).
        return PrivateTempFolder::path().value_or(Persistence::stateFolder()) + QStringLiteral("/orvane-trace-tests.jsonl");
    return engineFilePath();
}

QString Trace::engineFilePath()
{
    const QString folder = directory().value_or(defaultEngineStateFolder());
    return QDir(folder).filePath(QStringLiteral("app-trace.jsonl"));
}

void Trace::line(const Fields& fields)
{
    QByteArray bytes = format(fields);
    // The path is looked up when the task runs, not here, so a line still waiting when
    // setDirectory is called goes to the new folder.
    queue().start([bytes = std::move(bytes)] { append(filePath(), bytes); });
}

void Trace::append(const QString& file, const QByteArray& line)
{
    // This must come before the existence check: after a rotation the path is free, and the code
    // at the end creates a new file there.
    rotateTraceFile(file);
    // Once per file and process (a new file after a rotation included): the trace names
    // the user's tasks and folders, so it and its folder are the user's only.
    static QSet<QString> tightened;
    QFile existing(file);
    if (existing.exists() && existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (!tightened.contains(file)) {
            Persistence::makePrivateFolder(QFileInfo(file).absolutePath());
            Persistence::makePrivateFile(file);
            tightened.insert(file);
        }
        existing.write(line);
        existing.close();
        return;
    }
    // Reached when the file is missing or could not be opened. The folder comes first because
    // opening a file does not create its folder.
    Persistence::makePrivateFolder(QFileInfo(file).absolutePath());
    QFile created(file);
    if (created.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Done before the write, so that the line goes into a file that has already been
        // restricted. If the open fails, the line is dropped.
        Persistence::makePrivateFile(file);
        tightened.insert(file);
        created.write(line);
    }
}

void Trace::waitForLines()
{
    // Must not be called from a task on the queue itself, which would then wait for its own end.
    queue().waitForDone();
}

void Trace::logCommandFailure(const QLoggingCategory& category, const QString& label, int exitStatus,
                              const QString& output)
{
    QString firstLine;
    // Empty parts are skipped, so output that starts with blank lines still gives its first line
    // with text. Without any such line the message ends after the colon.
    for (const QString& part : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        firstLine = part;
        break;
    }
    firstLine = UserCharacters::head(firstLine, 300);
    qCCritical(category).noquote() << QStringLiteral("%1 failed (exit %2): %3").arg(label, QString::number(exitStatus), firstLine);
}

void rotateTraceFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() <= Trace::kRotationSize)
        return;
    const QString aside = path + QStringLiteral(".1");
    // QFile::rename does not overwrite an existing file, so the older one has to go first. If the
    // rename fails, the trace stays in place and the next append tries again.
    QFile::remove(aside);
    QFile::rename(path, aside);
}

} // namespace orvane
