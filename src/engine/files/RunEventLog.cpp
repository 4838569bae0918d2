#include "engine/files/RunEventLog.h"

#include "base/BoundedFile.h"
#include "engine/files/PipelineAnswers.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <iterator>

#include <sys/stat.h>

namespace orvane {

RunEventLog::RunEventLog(SupervisorPaths paths)
    : m_paths(std::move(paths))
{
}

QString RunEventLog::fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("-1@0.0");
    const double seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    QString time = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!time.contains(QLatin1Char('.')))
        time += QStringLiteral(".0");
    return QString::number(qint64(info.st_size)) + QLatin1Char('@') + time;
}

QString RunEventLog::readTail(const QString& path, qint64 limit)
{
    // The run and its workers write the log: never a blocking open, never a read past the bound.
    // One byte more than the window tells whether the file reaches back before it.
    auto tail = BoundedFile::readTail(path, limit + 1);
    if (!tail)
        return {};
    QByteArray bytes = std::move(*tail);
    if (bytes.size() > limit) {
        bytes.remove(0, 1);
        // The first line was cut by the start position: it is not an event.
        const qsizetype newline = bytes.indexOf('\n');
        if (newline >= 0)
            bytes.remove(0, newline + 1);
    }
    return QString::fromUtf8(bytes);
}

QString RunEventLog::stamp(const QString& projectPath, const std::optional<QString>& runID) const
{
    const auto folder = m_paths.runFolder(runID, projectPath);
    if (!folder)
        return {};
    return fileStamp(*folder + QStringLiteral("/run-events.jsonl.1")) + QLatin1Char('|')
           + fileStamp(*folder + QStringLiteral("/run-events.jsonl")) + QLatin1Char('#') + *folder;
}

std::vector<RunEvent> RunEventLog::events(const QString& projectPath, const std::optional<QString>& runID) const
{
    const auto folder = m_paths.runFolder(runID, projectPath);
    if (!folder)
        return {};
    std::vector<RunEvent> events =
        PipelineAnswers::runEvents(readTail(*folder + QStringLiteral("/run-events.jsonl.1"), kEventTailBytes));
    std::vector<RunEvent> current =
        PipelineAnswers::runEvents(readTail(*folder + QStringLiteral("/run-events.jsonl"), kEventTailBytes));
    events.insert(events.end(), std::make_move_iterator(current.begin()), std::make_move_iterator(current.end()));
    return events;
}

} // namespace orvane
