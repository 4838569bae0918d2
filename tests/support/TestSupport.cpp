#include "support/TestSupport.h"

#include <cstdio>
#include "model/common/Json.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTranslator>
#include <QUuid>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace orvane::test {

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

QJsonValue parsed(const QByteArray& text)
{
    auto v = json::parse(text);
    EXPECT_TRUE(v.has_value()) << text.constData();
    return v.value_or(QJsonValue());
}

QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

QString tempRoot()
{
    return qEnvironmentVariable("ORVANE_TEST_ROOT");
}

bool removeTree(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const auto inside = [&clean](const QString& root) {
        const QString r = QDir::cleanPath(root);
        return !root.isEmpty() && r != QStringLiteral("/") && clean.startsWith(r + u'/');
    };
    if (path.isEmpty() || !path.startsWith(u'/') || clean == QStringLiteral("/")
        || !(inside(tempRoot()) || inside(qEnvironmentVariable("ORVANE_TEST_SOCKETS")) || inside(QDir::tempPath()))) {
        ADD_FAILURE() << "refused to remove " << path.toStdString() << ": not a path of this test's own";
        return false;
    }
    return QDir(path).removeRecursively();
}

QString fixturesBin()
{
    return qEnvironmentVariable("ORVANE_FIXTURES_BIN");
}

QString makeTempDir(const QString& name)
{
    const QString path = tempRoot() + QStringLiteral("/") + name + QStringLiteral("-")
        + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

QString makeSocketDir(const QString& name)
{
    const QString path = qEnvironmentVariable("ORVANE_TEST_SOCKETS") + QStringLiteral("/") + name + QStringLiteral("-")
        + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

unsigned fileTypeAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QString aside = QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() + QStringLiteral(".aside");
    writeFile(aside, bytes);
    ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData());
}

void claudeCodeSetUp()
{
    const QString folder = qEnvironmentVariable("CLAUDE_CONFIG_DIR");
    const QString file = (folder.isEmpty() ? QDir::homePath() : folder) + QStringLiteral("/.claude.json");
    if (!QFileInfo::exists(file))
        writeFile(file, R"({"hasCompletedOnboarding":true})");
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QJsonArray storedEntries(const QString& entriesPath)
{
    QJsonArray entries = json::parse(readFile(entriesPath)).value_or(QJsonValue()).toArray();
    const QFileInfo file(entriesPath);
    QByteArray journal = readFile(file.dir().filePath(file.completeBaseName() + QStringLiteral(".journal")));
    journal.truncate(journal.lastIndexOf('\n') + 1);
    const QString kPut = QStringLiteral("put");
    const QString kID = QStringLiteral("id");
    for (const QByteArray& line : journal.split('\n')) {
        const QJsonObject record = json::parse(line).value_or(QJsonValue()).toObject();
        const QString id = record.contains(kPut) ? record.value(kPut).toObject().value(kID).toString()
                                                 : record.value(QStringLiteral("removed")).toString();
        if (id.isEmpty())
            continue;
        qsizetype at = 0;
        while (at < entries.size() && entries.at(at).toObject().value(kID).toString() != id)
            ++at;
        if (record.contains(kPut)) {
            if (at < entries.size())
                entries.replace(at, record.value(kPut));
            else
                entries.append(record.value(kPut));
        } else if (at < entries.size()) {
            entries.removeAt(at);
        }
    }
    return entries;
}

QStringList uiTextKeys(const QString& areaFolder)
{
    const QDir sources(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/") + areaFolder);
    // A key may be written as adjacent literals.
    static const QRegularExpression call(QStringLiteral(R"re(uiText\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList keys;
    for (QDirIterator it(sources.path(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(text); it.hasNext();) {
            QString key;
            const QString literals = it.next().captured(1);
            for (auto part = literal.globalMatch(literals); part.hasNext();)
                key += part.next().captured(1);
            keys.append(key);
        }
    }
    return keys;
}

QStringList untranslatedKeys(const QString& table, const QStringList& keys)
{
    QTranslator translator;
    if (!translator.load(table))
        return {table};
    QStringList missing;
    for (const QString& key : keys) {
        if (translator.translate("orvane", key.toUtf8().constData()).isEmpty())
            missing.append(key);
    }
    return missing;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool returnsWithoutWaitingOn(const QString& pipe, const std::function<void()>& read, std::chrono::milliseconds limit)
{
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read();
        done = true;
    });
    const bool returned = waitFor([&] { return done.load(); }, limit);
    const QByteArray name = QFile::encodeName(pipe);
    // Whichever end the read waits to be met at, both are opened until it is let go.
    while (!done.load()) {
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        const int other = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        if (other >= 0)
            ::close(other);
        QThread::msleep(10);
    }
    reader.join();
    return returned;
}

bool waitForALaterChangeTime(const QString& path)
{
    const auto changed = [](const QByteArray& name) -> std::optional<std::pair<qint64, qint64>> {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            return std::nullopt;
        return std::pair{qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    };
    const std::optional<std::pair<qint64, qint64>> before = changed(QFile::encodeName(path));
    if (!before)
        return false;
    const QByteArray probe = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.clock-probe"));
    const bool later = waitFor("the file clock to move on", [&] {
        ::unlink(probe.constData());
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        const auto now = changed(probe);
        return now && *now > *before;
    });
    ::unlink(probe.constData());
    return later;
}

bool waitFor(const char* what, const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    if (waitFor(condition, timeout))
        return true;
    ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for " << what;
    return false;
}

bool waitUntilSettled(QObject& context, std::chrono::milliseconds timeout)
{
    return waitFor("every run's delivery to its context to be done", [&] {
        // Ordinary queued calls before deferred deletions, so none is dropped unseen.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return context.children().isEmpty();
    }, timeout);
}

int currentThreadID()
{
    return static_cast<int>(::gettid());
}

bool threadAsleep(int threadID)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(threadID));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the parenthesised name, which may itself hold spaces or brackets.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "S";
}

QList<int> liveChildren()
{
    QList<int> out;
    const int self = static_cast<int>(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 2)
            continue;
        // The web engine keeps its own helper processes (zygote, renderers) for the life of
        // the process that made a web view; they are not a test's children.
        const qsizetype open = line.indexOf('(');
        if (open >= 0 && line.mid(open + 1, close - open - 1).startsWith("QtWebEngineProc"))
            continue;
        if (fields.at(1).toInt() == self && fields.at(0) != "Z")
            out.append(pid);
    }
    return out;
}

} // namespace orvane::test
