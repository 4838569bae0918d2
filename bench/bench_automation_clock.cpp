// What one automation tick pays for one scheduled automation: the owed occurrences of an
// hourly schedule left unevaluated for 31 days, the worst a schedule check meets.
#include "automations/clock/AutomationClock.h"

#include <benchmark/benchmark.h>

namespace {

orvane::AutomationSchedule hourly(const char* zone)
{
    orvane::AutomationSchedule s;
    s.cadence = orvane::AutomationSchedule::Hourly{1};
    s.minute = 15;
    s.timeZoneID = QString::fromLatin1(zone);
    return s;
}

void BM_OwedHourlyAfter31Days(benchmark::State& state)
{
    const auto schedule = hourly("Europe/Kyiv");
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-04-10T12:00:00Z"), Qt::ISODate);
    for (auto _ : state) {
        const auto owed = orvane::AutomationClock::owed(schedule, now.addDays(-31), now);
        benchmark::DoNotOptimize(owed.skipped.size());
    }
}
BENCHMARK(BM_OwedHourlyAfter31Days)->Unit(benchmark::kMillisecond);

// The next run shown in the automation list, with a slot id for it.
void BM_NextOccurrenceAndSlot(benchmark::State& state)
{
    orvane::Automation automation;
    automation.enabled = true;
    automation.trigger = hourly("America/New_York");
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-09T05:00:00Z"), Qt::ISODate);
    for (auto _ : state) {
        const auto next = orvane::AutomationClock::nextOccurrence(automation, 1, now);
        benchmark::DoNotOptimize(orvane::AutomationClock::slotID(next.front(), *automation.trigger.schedule()));
    }
}
BENCHMARK(BM_NextOccurrenceAndSlot)->Unit(benchmark::kMicrosecond);

} // namespace
