/*
 * Turns a chat, and the decisions already found for its reports, into the plain facts the report
 * list shows; no widget is made here. `rows` takes the paths from `newestFirst`, asks the
 * decisions about each one and has `subtitle` word its second line. The facts can be compared, so
 * a list can tell whether it has to be rebuilt.
 */
#include "products/inspector/views/reports/ReportRows.h"

#include "model/chat/Chat.h"
#include "model/common/UiText.h"
#include "model/work/ReportManifest.h"
#include "persistence/TimeWords.h"
#include "products/inspector/reports/ReportDecisions.h"

namespace orvane {

QString ReportRows::verificationTitle(CriterionStatus status)
{
    switch (status) {
    case CriterionStatus::Pass: return uiText("All checks passed");
    case CriterionStatus::Fail: return uiText("Checks need attention");
    case CriterionStatus::Inconclusive: return uiText("Checks are inconclusive");
    case CriterionStatus::Skipped: return uiText("Checks were skipped");
    case CriterionStatus::Unknown: return uiText("Verification result");
    }
    // The switch has no default, so a compiler can point out a status left unhandled; a value
    // outside the enum still gets the neutral words.
    return uiText("Verification result");
}

QStringList ReportRows::newestFirst(const Chat& chat)
{
    QStringList out;
    if (!chat.session)
        return out;
    // Read from the back: the paths [a, b, c] come out as [c, b, a].
    const auto& paths = chat.session->reportPaths;
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        out.append(*it);
    return out;
}

QString ReportRows::subtitle(const QString& path, const TimeWords& words, const std::optional<QString>& title)
{
    // The folder's name keeps only plain ASCII words of a title, and at most 40 characters of
    // them: the report's own title is its title, in its own script, whole.
    QStringList parts{title.value_or(ReportManifest::displayTitle(path, words.timeZone()))};
    // Without a date in the folder's name the title stands alone, with no separator after it.
    if (const auto stamp = ReportManifest::folderStamp(path, words.timeZone()))
        parts.append(words.dayAndTime(*stamp));
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::vector<ReportRowFacts> ReportRows::rows(const Chat& chat, const ReportDecisions& decisions, const TimeWords& words)
{
    std::vector<ReportRowFacts> out;
    int position = 0;
    for (const QString& path : newestFirst(chat)) {
        ReportRowFacts row;
        row.path = path;
        row.position = position;
        // A report not looked at yet has no answer and is listed as one without questions.
        const auto answer = decisions.known(path);
        row.questions = answer && answer->questions;
        // Questions win over position: the newest report is not called the latest when it has
        // some.
        if (row.questions)
            row.title = uiText("Questions for you");
        else
            row.title = position == 0 ? uiText("Latest report") : uiText("Report");
        row.subtitle = subtitle(path, words, answer ? answer->reportTitle : std::nullopt);
        // Reading `answer` is sound here, as `questions` is true only when there is one.
        row.openTitle = row.questions ? answer->title : chat.title;
        out.push_back(std::move(row));
        ++position;
    }
    return out;
}

} // namespace orvane
