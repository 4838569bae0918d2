/*
 * Works out what a list of runs shows, with no widgets involved: which runs fold together, how a
 * fold is worded, which ones to mark seen and which moment stands for a run. The functions keep no
 * state, and those that speak of newest and oldest rely on the caller passing runs newest first,
 * since nothing here sorts.
 */
#include "automations/views/detail/DetailScreenRules.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane {

QString DetailScreenRules::counted(const char* key, qint64 n, const QLocale& locale)
{
    // Qt picks the plural form from an int, so the number is clamped for that choice alone; the
    // text is filled with the full value.
    const int plural = int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {locale.toString(n)});
}

std::vector<DetailLine> DetailScreenRules::lines(const std::vector<AutomationRun>& newestFirst)
{
    std::vector<DetailLine> out;
    std::vector<AutomationRun> pending;
    // Closes the current stretch of quiet runs: one becomes an ordinary run line, several become a
    // fold, none adds nothing. Quiet, quiet, loud, quiet thus gives a fold of two and two run
    // lines.
    const auto flush = [&] {
        if (pending.size() == 1)
            out.push_back({DetailLine::Kind::Run, std::move(pending)});
        else if (pending.size() > 1)
            out.push_back({DetailLine::Kind::Quiet, std::move(pending)});
        // The vector may have just been moved from; clearing it gives it a known empty state
        // before it is filled again.
        pending.clear();
    };
    for (const AutomationRun& run : newestFirst) {
        if (run.isQuiet()) {
            pending.push_back(run);
            continue;
        }
        flush();
        out.push_back({DetailLine::Kind::Run, {run}});
    }
    // Without this last call, quiet runs at the end of the list would be lost.
    flush();
    return out;
}

QString DetailScreenRules::quietSummary(const std::vector<AutomationRun>& fold, const TimeWords& words,
                                        const QLocale& interfaceLocale)
{
    // front() and back() below need at least one run.
    if (fold.empty())
        return {};
    const qint64 n = qint64(fold.size());
    // Skipped runs are counted apart, and the rest count as having nothing new: five runs with two
    // skipped give 3 and 2. A part whose count is zero is left out.
    const qint64 s = std::count_if(fold.begin(), fold.end(),
                                   [](const AutomationRun& r) { return r.state == AutomationRun::State::Skipped; });
    QStringList parts;
    if (n - s > 0)
        parts << counted(QT_TRANSLATE_NOOP("orvane", "%lld runs with nothing new"), n - s, interfaceLocale);
    if (s > 0)
        parts << counted(QT_TRANSLATE_NOOP("orvane", "%lld skipped"), s, interfaceLocale);
    const QString newest = words.dayLabel(fold.front().createdAt);
    const QString oldest = words.dayLabel(fold.back().createdAt);
    // The list runs newest first, so the ends are swapped to read from oldest to newest; a fold
    // within one day shows that day once.
    const QString range = newest == oldest ? newest : oldest + QStringLiteral(" \u2013 ") + newest;
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" \u00b7 ") + range;
}

std::vector<QUuid> DetailScreenRules::failedRunsToMarkSeen(const std::vector<AutomationRun>& runs)
{
    std::vector<QUuid> ids;
    for (const AutomationRun& run : runs) {
        if (run.state == AutomationRun::State::Failed && !run.seen)
            ids.push_back(run.id);
    }
    return ids;
}

std::vector<AutomationRun> DetailScreenRules::stripRuns(const std::vector<AutomationRun>& newestFirst)
{
    // Taking the smaller number keeps the end iterator inside the list: 12 runs give 12, 45 give
    // 30.
    const std::size_t kept = std::min(newestFirst.size(), kStripRuns);
    return {newestFirst.begin(), newestFirst.begin() + std::ptrdiff_t(kept)};
}

QString DetailScreenRules::deleteTitle(const QString& name)
{
    return uiText("Delete “%@”?", {name});
}

QString DetailScreenRules::runMoment(const AutomationRun& run, const TimeWords& words)
{
    const QDateTime moment = run.startedAt.value_or(run.createdAt);
    return words.dayLabel(moment) + QStringLiteral(", ") + words.time(moment);
}

} // namespace orvane
