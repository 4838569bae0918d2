// One first collection of the week, as a whole process, for `bench_week` to time beside
// ccusage: `week_collect <claude projects folder> <instant>` collects the week holding the
// instant (UTC) from that folder's transcripts alone and prints its totals as one line.
#include "week/WeekCollector.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

using namespace orvane;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: week_collect <claude projects folder> <instant>\n");
        return 2;
    }
    const QDateTime now = QDateTime::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODateWithMs);
    if (!now.isValid()) {
        std::fprintf(stderr, "week_collect: not an instant: %s\n", argv[2]);
        return 2;
    }
    WeekCollector::Sources sources;
    sources.claudeProjects = QString::fromLocal8Bit(argv[1]);
    sources.readGit = false;
    WeekCollector collector(sources);
    const WeekRaw raw = collector.collect(now, QTimeZone::utc());
    std::printf("{\"tokensIn\":%lld,\"tokensOut\":%lld,\"cacheRead\":%lld,\"cacheWrite\":%lld,\"sessions\":%lld}\n",
                qlonglong(raw.tokensIn), qlonglong(raw.tokensOut), qlonglong(raw.cacheRead), qlonglong(raw.cacheWrite),
                qlonglong(raw.sessions));
    return 0;
}
