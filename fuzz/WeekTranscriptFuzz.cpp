// Claude Code's transcripts as another program or a hostile prompt may leave them: the week
// collector reads every line, folds the week from what it read and must neither crash nor
// wrap a sum round (a count held at the end of the range stays held).
#include "week/WeekRaw.h"
#include "week/WeekTranscript.h"

#include <QByteArray>
#include <QList>
#include <QTimeZone>

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTimeZone zone("Europe/Kyiv");
    static const QDateTime now(QDate(2026, 12, 23), QTime(12, 0), zone);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The lines as one transcript, and again split in two at a blank line as two files of
    // one week.
    weekcollector::TranscriptCache cache;
    WeekTranscript& first = cache[QStringLiteral("a.jsonl")];
    WeekTranscript& second = cache[QStringLiteral("b.jsonl")];
    WeekTranscript* into = &first;
    WeekRaw raw = WeekRaw::empty(now, zone);
    const QDateTime since = raw.bounds.front();
    for (const QByteArray& line : input.split('\n')) {
        if (line.isEmpty()) {
            into = &second;
            continue;
        }
        if (weekcollector::mayGiveRecord(line, *into))
            weekcollector::readTranscriptLine(line, *into, since);
    }
    weekcollector::buildRaw(raw, now, zone, cache, [](const QString& cwd) { return cwd.section(u'/', -1); },
                            QStringLiteral("/home/me"));
    // Counts that were none of them negative never sum to a negative number.
    bool negative = false;
    for (const auto& [path, transcript] : cache) {
        for (const WeekTranscript::Answer& a : transcript.answers)
            negative = negative || a.input < 0 || a.output < 0 || a.cacheRead < 0 || a.cacheWrite < 0;
        for (const WeekTranscript::Edit& e : transcript.edits)
            negative = negative || e.added < 0 || e.removed < 0;
    }
    if (!negative) {
        if (raw.tokensIn < 0 || raw.tokensOut < 0 || raw.cacheRead < 0 || raw.cacheWrite < 0)
            __builtin_trap();
        for (size_t day = 0; day < 7; ++day) {
            if (raw.added[day] < 0 || raw.removed[day] < 0)
                __builtin_trap();
        }
    }
    return 0;
}
