#include "week/WeekRaw.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace orvane {

WeekRaw WeekRaw::empty(const QDateTime& instant, const QTimeZone& zone)
{
    WeekRaw raw;
    raw.bounds = WeekCalendar::bounds(instant, zone);
    raw.today = WeekCalendar::todayIndex(instant, raw.bounds);
    raw.isoWeek = WeekCalendar::isoWeek(instant, zone);
    return raw;
}

namespace weekcollector {

namespace {

struct TurnInterval {
    QDateTime start, end;
    std::optional<QString> project;
};

// A count a transcript gave may be held at either end of the range on purpose: sums stop
// there too rather than wrapping.
void addHeld(qint64& sum, qint64 value)
{
    if (__builtin_add_overflow(sum, value, &sum))
        sum = value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

void buildRaw(WeekRaw& raw, const QDateTime& upTo, const QTimeZone& zone, const TranscriptCache& cache,
              const ProjectName& projectName, const QString& home)
{
    QSet<QString> turnsSeen, editsSeen, paths, sessions;
    std::map<QString, WeekTranscript::Answer> answers;
    std::vector<QString> answerOrder;
    std::map<QString, std::vector<double>> samples;
    std::array<std::map<QString, double>, 7> weightedByDay;
    std::vector<TurnInterval> intervals;

    for (const auto& [path, transcript] : cache) {
        for (const auto& [model, observed] : transcript.prices) {
            std::vector<double>& merged = samples[model];
            merged.insert(merged.end(), observed.begin(), observed.end());
        }
        if (transcript.isService)
            continue;
        const std::optional<QString> project =
            transcript.cwd && projectName ? std::optional(projectName(*transcript.cwd)) : std::nullopt;
        for (const WeekTranscript::Turn& turn : transcript.turns) {
            if (turnsSeen.contains(turn.uuid))
                continue;
            turnsSeen.insert(turn.uuid);
            if (turn.end > upTo)
                continue;
            intervals.push_back({turn.start, turn.end, project});
            if (transcript.session)
                sessions.insert(*transcript.session);
        }
        // Claude Code writes an answer once per content block under one id, the counts
        // growing to their final values: each count is the largest any of its lines shows.
        for (const WeekTranscript::Answer& answer : transcript.answers) {
            const auto [known, fresh] = answers.try_emplace(answer.id, answer);
            if (fresh) {
                answerOrder.push_back(answer.id);
                continue;
            }
            WeekTranscript::Answer& merged = known->second;
            merged.input = std::max(merged.input, answer.input);
            merged.output = std::max(merged.output, answer.output);
            merged.cacheRead = std::max(merged.cacheRead, answer.cacheRead);
            merged.cacheWrite = std::max(merged.cacheWrite, answer.cacheWrite);
        }
        for (const WeekTranscript::Edit& edit : transcript.edits) {
            if (editsSeen.contains(edit.uuid))
                continue;
            editsSeen.insert(edit.uuid);
            const std::optional<int> day = WeekCalendar::dayIndex(edit.at, raw.bounds);
            if (!(edit.at < upTo) || !countsEditPath(edit.path, home, transcript.cwd) || !day)
                continue;
            addHeld(raw.added[size_t(*day)], edit.added);
            addHeld(raw.removed[size_t(*day)], edit.removed);
            paths.insert(edit.path);
        }
    }

    for (const QString& id : answerOrder) {
        const WeekTranscript::Answer& answer = answers.at(id);
        const std::optional<int> day = WeekCalendar::dayIndex(answer.at, raw.bounds);
        if (!(answer.at < upTo) || !day)
            continue;
        addHeld(raw.tokensIn, answer.input);
        addHeld(raw.tokensOut, answer.output);
        addHeld(raw.cacheRead, answer.cacheRead);
        addHeld(raw.cacheWrite, answer.cacheWrite);
        weightedByDay[size_t(*day)][answer.model] +=
            weightedTokens(double(answer.input), double(answer.output), double(answer.cacheRead), double(answer.cacheWrite));
    }

    // A model's price is the median of what its cost records showed (the upper middle one).
    std::map<QString, double> prices;
    for (auto& [model, list] : samples) {
        if (list.empty())
            continue;
        std::sort(list.begin(), list.end());
        prices[model] = list[list.size() / 2];
    }
    double total = 0;
    std::map<QString, double> unpricedTally;
    for (size_t day = 0; day < 7; ++day) {
        for (const auto& [model, weighted] : weightedByDay[day]) {
            total += weighted;
            if (const auto price = prices.find(model); price != prices.end())
                raw.costPerDay[day] += weighted * price->second;
            else
                unpricedTally[model] += weighted;
        }
    }
    raw.unpriced.clear();
    if (total > 0) {
        for (const auto& [model, weighted] : unpricedTally) {
            if (weighted / total > 0.01)
                raw.unpriced.append(model);
        }
    }
    std::sort(raw.unpriced.begin(), raw.unpriced.end());
    raw.files = paths.size();
    raw.sessions = sessions.size();

    for (const TurnInterval& interval : intervals) {
        const double seconds = double(interval.start.msecsTo(interval.end)) / 1000.0;
        if (seconds > raw.longestSec) {
            raw.longestSec = seconds;
            raw.longestProject = interval.project;
            raw.longestEnd = interval.end;
        }
        WeekCalendar::spreadOverHours(interval.start, interval.end, raw.bounds, zone, [&](int day, int hour, double s) {
            raw.agentSec[size_t(day)] += s;
            raw.heatSec[size_t(day)][size_t(hour)] += s;
        });
    }
    if (raw.bounds.size() >= 8) {
        for (size_t day = 0; day < 7; ++day) {
            std::vector<WeekCalendar::Interval> pieces;
            for (const TurnInterval& interval : intervals) {
                const QDateTime start = std::max(interval.start, raw.bounds[day]);
                const QDateTime end = std::min(interval.end, raw.bounds[day + 1]);
                if (start < end)
                    pieces.emplace_back(start, end);
            }
            raw.wallSec[day] = WeekCalendar::unionSeconds(std::move(pieces));
        }
    }
    std::vector<WeekCalendar::Interval> all;
    all.reserve(intervals.size());
    for (const TurnInterval& interval : intervals)
        all.emplace_back(interval.start, interval.end);
    raw.peakParallel = WeekCalendar::peakOverlap(all);
}

} // namespace weekcollector

} // namespace orvane
