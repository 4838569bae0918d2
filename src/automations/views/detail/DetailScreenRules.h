#pragma once

#include "model/run/AutomationRun.h"

#include <QLocale>
#include <QString>
#include <QUuid>

#include <vector>

namespace orvane {

class TimeWords;

// One entry of the detail screen's run list: a run of its own, or two or more quiet runs in a
// row folded into one line. Its identity is its (newest) run's id.
struct DetailLine {
    enum class Kind { Run, Quiet };
    Kind kind = Kind::Run;
    // Newest first; one for a run line, at least two for a fold.
    std::vector<AutomationRun> runs;

    [[nodiscard]] QUuid identity() const { return runs.empty() ? QUuid() : runs.front().id; }
};

// The detail screen's rules, without a display: how its runs become lines, how a fold is
// worded, when its header stacks, which runs showing it marks seen.
class DetailScreenRules final {
public:
    // Runs newest first; a lone quiet run between others stays a run line.
    [[nodiscard]] static std::vector<DetailLine> lines(const std::vector<AutomationRun>& newestFirst);
    // "3 runs with nothing new, 2 skipped · Yesterday – Today"; the counts in the interface
    // locale, the days in `words`.
    [[nodiscard]] static QString quietSummary(const std::vector<AutomationRun>& fold, const TimeWords& words,
                                              const QLocale& interfaceLocale);
    // The header stacks while measured narrower than 600; unmeasured (0) counts as wide.
    [[nodiscard]] static bool headerIsNarrow(int width) { return width > 0 && width < kNarrowBelow; }
    // The unseen runs whose state is failed (not those that finished with a failed result).
    [[nodiscard]] static std::vector<QUuid> failedRunsToMarkSeen(const std::vector<AutomationRun>& runs);
    // The newest 30, for the result strip.
    [[nodiscard]] static std::vector<AutomationRun> stripRuns(const std::vector<AutomationRun>& newestFirst);
    // "Delete “%@”?" with the name as stored.
    [[nodiscard]] static QString deleteTitle(const QString& name);
    // A run's moment as its row shows it: started, else recorded.
    [[nodiscard]] static QString runMoment(const AutomationRun& run, const TimeWords& words);

    // A text with a number, in its plural form from the tables ("%lld skipped"), the number
    // written in `locale`.
    [[nodiscard]] static QString counted(const char* key, qint64 n, const QLocale& locale);

    static constexpr int kNarrowBelow = 600;
    static constexpr std::size_t kStripRuns = 30;
};


} // namespace orvane
