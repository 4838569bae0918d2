/*
 * Turns the engine's state files and /proc entries into typed values, giving an empty answer
 * instead of an error when something does not fit. Both readBytes and readObject ask the current
 * EngineFileCache when there is one and go to the disk otherwise; the text and JSON helpers build
 * on these two, and the readers of particular files build on the helpers. The pipeline and
 * watchdog checks take a pid and also look at the live command line, since a number alone may by
 * now belong to another program. The folder checks compare places only after links are resolved.
 */
#include "engine/files/EngineFiles.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "base/LiveProcess.h"
#include "engine/files/EngineFileCache.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/Json.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::enginefiles {

namespace {

using json::key;

// The two /proc reads in processCommandLine have this cap of their own, 1 MiB, far below the 32
// MiB allowed for state files.
constexpr qint64 kProcFileLimit = 1024 * 1024;

// A JSON number cut toward zero, when it fits an int.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double cut = std::trunc(value.toDouble());
    // The range is tested before the cast because converting a double that int cannot hold is
    // undefined. The cut comes first, so 2147483647.9 becomes 2147483647 and passes, while
    // 2147483648 gives nothing.
    if (!std::isfinite(cut) || cut < double(INT_MIN) || cut > double(INT_MAX))
        return std::nullopt;
    return int(cut);
}

} // namespace

std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes)
{
    if (EngineFileCache* cache = EngineFileCache::current())
        return cache->read(path, maxBytes);
    return BoundedFile::read(path, maxBytes);
}

std::optional<QString> readUtf8(const QString& path)
{
    const auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    // Stateless makes a multi-byte sequence that breaks off at the end of the bytes count as an
    // error. With state kept, the decoder would hold the unfinished part back for a next call, and
    // a truncated file could pass as good text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QJsonObject> readObject(const QString& path)
{
    // The cache is asked for the parsed object, not for bytes to parse here. The limit is the same
    // one that readBytes uses by default on the way below.
    if (EngineFileCache* cache = EngineFileCache::current())
        return cache->readObject(path, kMaxFileBytes);
    const auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return json::parseObject(*bytes);
}

std::optional<QString> readTrimmedText(const QString& path)
{
    const auto text = readUtf8(path);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<double> jsonFileNumber(const QString& path, const QString& name)
{
    const auto object = readObject(path);
    if (!object)
        return std::nullopt;
    const QJsonValue v = object->value(name);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> jsonFileString(const QString& path, const QString& name)
{
    const auto object = readObject(path);
    if (!object)
        return std::nullopt;
    const QJsonValue v = object->value(name);
    if (!v.isString())
        return std::nullopt;
    QString trimmed = v.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> jsonNonEmptyString(const QJsonObject& object, const QString& name)
{
    const QJsonValue v = object.value(name);
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

std::optional<ReviewProgress> readReviewProgress(const QString& path)
{
    const auto object = readObject(path);
    if (!object)
        return std::nullopt;
    const QJsonValue kindValue = object->value(key("kind"));
    if (!kindValue.isString())
        return std::nullopt;
    const auto kind = enumFromRaw<ReviewProgress::Kind>(kindValue.toString());
    const auto round = wholeNumber(object->value(key("round")));
    // An unknown kind or a missing round rejects the whole file, whereas the numbers further down
    // may be absent one by one. The round is already cut here: 1.9 counts as 1 and passes, 0.9
    // becomes 0 and is refused.
    if (!kind || !round || *round < 1)
        return std::nullopt;
    ReviewProgress progress;
    progress.kind = *kind;
    progress.round = *round;
    // A missing or unusable max becomes 0, so a caller cannot tell it from a written 0; the other
    // numbers stay empty in that case.
    progress.max = wholeNumber(object->value(key("max"))).value_or(0);
    progress.findings = wholeNumber(object->value(key("findings")));
    progress.previousFindings = wholeNumber(object->value(key("prev_findings")));
    progress.stall = wholeNumber(object->value(key("stall")));
    progress.stallLimit = wholeNumber(object->value(key("stall_limit")));
    return progress;
}

OutcomeReading readOutcome(const QString& path)
{
    const auto object = readObject(path);
    if (!object)
        return {};
    OutcomeReading reading;
    // The two members are read independently: a result that is not a string leaves the outcome
    // empty, yet the summary is still reported.
    const QJsonValue result = object->value(key("result"));
    if (result.isString())
        reading.outcome = parseWorkerOutcome(result.toString());
    reading.summary = jsonNonEmptyString(*object, key("summary"));
    return reading;
}

std::optional<FrozenRecovery> readFrozenRecovery(const QString& instanceFolder)
{
    // This file is asked first and wins: once it says "hung", the answer is GaveUp whatever
    // hung-recovery.json holds.
    const auto recovery = jsonFileString(instanceFolder + QStringLiteral("/stalled.json"), key("recovery"));
    if (recovery && *recovery == QLatin1StringView("hung"))
        return FrozenRecovery::GaveUp;
    const auto object = readObject(instanceFolder + QStringLiteral("/hung-recovery.json"));
    if (!object)
        return std::nullopt;
    const QJsonValue exhausted = object->value(key("exhausted"));
    // Only a JSON true ends the restarting state. A missing member, a number or the string "true"
    // still reads as Restarting.
    if (exhausted.isBool() && exhausted.toBool())
        return std::nullopt;
    return FrozenRecovery::Restarting;
}

MessageLines readMessageLines(const QString& path)
{
    const auto text = readUtf8(path);
    if (!text)
        return {};
    MessageLines lines;
    for (const QStringView line : QStringView(*text).split(u'\n', Qt::SkipEmptyParts)) {
        // Counted before the line is parsed, so broken lines and lines without a usable id count
        // too. Three lines with one of them malformed give a count of 3 and at most two ids; the
        // ids cannot be matched to lines by index.
        ++lines.count;
        const std::optional<QJsonObject> object = json::parseObject(line.toUtf8());
        if (!object)
            continue;
        const QJsonValue id = object->value(key("id"));
        if (!id.isString())
            continue;
        if (const auto uuid = json::parseUuid(id.toString()))
            lines.ids.push_back(*uuid);
    }
    return lines;
}

std::optional<QString> validBaseSHA(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Trimming comes before the length test, so blanks do not help a short value through: "abc123"
    // with a line feed has 6 digits and is refused, "abc1234" has 7 and is kept. There is no upper
    // length.
    QString trimmed = text->trimmed();
    if (trimmed.size() <= 6)
        return std::nullopt;
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex)
            return std::nullopt;
    }
    return trimmed;
}

std::optional<qint32> parsePid(const QString& text)
{
    // Only ASCII digits after at most one sign reach the number parser. The text must be trimmed
    // before the match, because "$" also matches in front of a final line feed.
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    // A number too long for 64 bits fails through ok, one such as 2147483648 through the range.
    // Zero and negative values pass, so callers have to refuse them themselves, as isWatchdogAlive
    // does.
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return qint32(value);
}

bool processExists(qint64 pid)
{
    return LiveProcess::runs(pid);
}

std::optional<QString> processCommandLine(qint64 pid)
{
    if (pid < 1 || pid > INT32_MAX)
        return std::nullopt;
    const QByteArray base = "/proc/" + QByteArray::number(pid);
    const auto raw = BoundedFile::readKernelFile(QString::fromUtf8(base + "/cmdline"), kProcFileLimit);
    if (!raw)
        return std::nullopt;
    QByteArray joined = *raw;
    // The kernel ends each argument with a zero byte: "bash\0pipeline.sh\0" becomes "bash
    // pipeline.sh" once trimmed. An argument that contains a blank can no longer be told from two
    // arguments.
    joined.replace('\0', ' ');
    QString line = QString::fromUtf8(joined).trimmed();
    if (!line.isEmpty())
        return line;
    // An empty cmdline is not a failed read. The bracketed name gives processRuns something to
    // compare, so such a process is turned down there; an empty optional would count as running.
    const auto comm = BoundedFile::readKernelFile(QString::fromUtf8(base + "/comm"), kProcFileLimit);
    if (!comm)
        return std::nullopt;
    const QString name = QString::fromUtf8(*comm).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return QStringLiteral("[") + name + QStringLiteral("]");
}

bool processRuns(qint64 pid, const QStringList& needles)
{
    if (!processExists(pid))
        return false;
    const auto command = processCommandLine(pid);
    // The process is known to exist here, and without its command line nothing speaks against it,
    // so the doubt is settled in favour of running.
    if (!command)
        return true;
    for (const QString& needle : needles) {
        if (command->contains(needle))
            return true;
    }
    return false;
}

bool isPipelineActive(const QString& path)
{
    return pipelineRuns(pipelinePid(path));
}

std::optional<qint64> pipelinePid(const QString& path)
{
    const auto object = readObject(path);
    if (!object)
        return std::nullopt;
    const QJsonValue pid = object->value(key("pid"));
    if (!pid.isDouble())
        return std::nullopt;
    const double value = pid.toDouble();
    // A fraction is refused instead of cut as wholeNumber does: 12.5 read as 12 would name some
    // other process. The bounds also keep the cast below within range.
    if (value != std::trunc(value) || value < 1 || value > double(INT32_MAX))
        return std::nullopt;
    return qint64(value);
}

bool pipelineRuns(std::optional<qint64> pid)
{
    return pid && processRuns(*pid, {QStringLiteral("pipeline.sh")});
}

bool isWatchdogAlive(std::optional<qint32> pid, const QString& instanceName)
{
    if (!pid || *pid < 1 || !processExists(*pid))
        return false;
    const auto command = processCommandLine(*pid);
    if (!command)
        return true;
    // Both parts must occur, while processRuns is content with any one of its needles; passing the
    // two as needles would therefore accept more than this does.
    return command->contains(QLatin1StringView("watchdog.sh")) && command->contains(instanceName);
}

bool fileHasContent(const QString& path)
{
    struct stat info{};
    // stat follows links, so the size is that of the file a link leads to.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return info.st_size > 0;
}

bool fileHasID(const QString& path, const QString& id)
{
    const auto object = readObject(path);
    if (!object)
        return false;
    const QJsonValue value = object->value(key("id"));
    return value.isString() && value.toString() == id;
}

std::optional<QDateTime> modificationDate(const QString& path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Nanoseconds are cut to whole milliseconds: 1,999,999 ns adds 1 ms. Two files written within
    // the same millisecond can therefore have equal times.
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QDateTime> parseEngineDate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = shape.match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern fixes only the number of digits; the calendar is checked here. "2024-02-30
    // 10:00:00" has the right shape but is no date and gives nothing.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The stamp names no zone, so it is read in this machine's zone and the result depends on that
    // setting. The conversion to UTC gives it the same form as modificationDate.
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

std::optional<QDateTime> readSince(const QString& path)
{
    const auto object = readObject(path);
    if (!object)
        return std::nullopt;
    const QJsonValue since = object->value(key("since"));
    if (!since.isString())
        return std::nullopt;
    return parseEngineDate(since.toString());
}

std::optional<QDateTime> epochTime(const std::optional<double>& seconds)
{
    if (!seconds)
        return std::nullopt;
    return json::dateFromEpochSeconds(*seconds);
}

bool isPathComponent(QStringView id)
{
    return SupervisorPaths::isPlainComponent(id.toString());
}

bool resolvesInside(const QString& path, const QString& folder)
{
    return canonicalInside(path, folder).has_value();
}

std::optional<QString> canonicalInside(const QString& path, const QString& folder)
{
    // The path first: a file that is not there (the common case) needs no look at the folder.
    QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has no canonical path, so nothing counts as inside it. A path
    // that resolves to the folder itself is refused as well.
    if (root.isEmpty() || !FilePaths::isInside(resolved, root, FilePaths::FolderItself::Outside))
        return std::nullopt;
    return resolved;
}

} // namespace orvane::enginefiles
