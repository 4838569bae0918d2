/*
 * Turns an automation's settings and watch state into short lines for display, each a symbol name,
 * a text in a colour and perhaps a subtitle or a fix. The settings summary adds its lines in a
 * fixed order: place, work mode, asking and reporting, next runs, then whatever the watch status
 * returns. Nothing is kept between calls, so a caller gets fresh lines from the same inputs, a
 * TimeWords for dates and a locale for the number of pending finds. Lines that have nothing to say
 * are mostly left out, so the length of the result varies.
 */
#include "automations/views/detail/AutomationSummary.h"

#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QDir>

namespace orvane {

namespace {

// Shortens a path under the home folder: with home "/home/ada/", cleaned to "/home/ada",
// "/home/ada/notes" becomes "~/notes". The path itself is compared as stored.
QString tildePath(const QString& path, const QString& home)
{
    const QString h = QDir::cleanPath(home);
    // With an empty home every absolute path would match the prefix test below, and with "/" the
    // root folder itself would read as "~".
    if (!h.isEmpty() && h != QStringLiteral("/")) {
        if (path == h)
            return QStringLiteral("~");
        // The added slash keeps a sibling such as "/home/adam" from matching "/home/ada".
        if (path.startsWith(h + QLatin1Char('/')))
            return QStringLiteral("~") + path.mid(h.size());
    }
    return path;
}

QString dayAndTime(const QDateTime& moment, const TimeWords& words)
{
    return words.dayLabel(moment) + QStringLiteral(", ") + words.time(moment);
}

// An absent list and one holding nothing but empty strings both come back empty, so callers need a
// single isEmpty test before adding a line.
QStringList nonEmpty(const std::optional<QStringList>& list)
{
    QStringList out;
    for (const QString& entry : list.value_or(QStringList()))
        if (!entry.isEmpty())
            out << entry;
    return out;
}

// Leaves subtitle and fix unset; callers that need one set it on the returned line before adding
// it.
SummaryLine line(QString symbol, QString text, AutomationColor color = AutomationColor::InkSecondary)
{
    SummaryLine l;
    l.symbol = std::move(symbol);
    l.text = std::move(text);
    l.color = color;
    return l;
}

} // namespace

std::vector<SummaryLine> AutomationSummary::settingsSummary(const Automation& automation, const Inputs& inputs,
                                                            const TimeWords& words, const QLocale& interfaceLocale)
{
    std::vector<SummaryLine> lines;

    // A project named like its product is listed once: "Orchard" and "Orchard" give "Orchard",
    // while "Orchard" and "Site" give "Orchard · Site". With neither present the text is empty,
    // but the line is still added.
    QStringList names;
    for (const std::optional<QString>& name :
         {inputs.product ? std::optional(inputs.product->name) : std::nullopt,
          inputs.project ? std::optional(inputs.project->name) : std::nullopt}) {
        if (name && !names.contains(*name))
            names << *name;
    }
    SummaryLine where = line(QStringLiteral("folder"), names.join(QStringLiteral(" \u00b7 ")));
    if (inputs.project)
        where.subtitle = inputs.project->displayPath(inputs.home.isEmpty() ? QDir::homePath() : inputs.home);
    lines.push_back(where);

    // A missing and an empty base branch read the same. The Branch and CheckOnly lines use this
    // text; Job has no branch to name.
    const QString branch = automation.baseBranch && !automation.baseBranch->isEmpty() ? *automation.baseBranch
                                                                                       : uiText("the default branch");
    // An automation with no stored work mode is described as Branch.
    switch (automation.workMode.value_or(AutomationWorkMode::Branch)) {
    case AutomationWorkMode::CheckOnly:
        lines.push_back(line(QStringLiteral("checkmark.seal"),
                         uiText("Each run checks %@ in a copy of its own and leaves nothing to merge", {branch})));
        break;
    case AutomationWorkMode::Job: {
        lines.push_back(line(QStringLiteral("tray"),
                         uiText("Each run does the job in a folder of its own, with no git and nothing to merge")));
        // Read folders and allowed tools are listed for Job alone; the other modes do not mention
        // them even when the automation has them stored.
        QStringList folders;
        for (const QString& folder : nonEmpty(automation.readFolders))
            folders << tildePath(folder, inputs.home.isEmpty() ? QDir::homePath() : inputs.home);
        if (!folders.isEmpty())
            lines.push_back(line(QStringLiteral("eye"), uiText("Reads %@", {folders.join(QStringLiteral(", "))})));
        const QStringList tools = nonEmpty(automation.allowedTools);
        if (!tools.isEmpty())
            lines.push_back(line(QStringLiteral("puzzlepiece.extension"),
                             uiText("May use %@ without asking", {tools.join(QStringLiteral(", "))})));
        break;
    }
    case AutomationWorkMode::Branch:
        lines.push_back(line(QStringLiteral("arrow.triangle.branch"),
                         uiText("Each run starts from %@ in a copy of its own", {branch})));
        break;
    }

    if (automation.confirmFirst)
        lines.push_back(line(QStringLiteral("hand.raised"), uiText("Asks you before each run")));
    if (automation.makesReport())
        lines.push_back(line(QStringLiteral("doc.text"), uiText("Writes a report after a run that did something")));
    else
        lines.push_back(line(QStringLiteral("bell.slash"), uiText("No report: you hear about it only when it fails or needs you")));

    if (!inputs.next.empty()) {
        QStringList dates;
        // The cap is applied here too, so a longer list still shows its first three moments, in
        // the order given.
        for (std::size_t i = 0; i < inputs.next.size() && i < std::size_t(kNextShown); ++i)
            dates << dayAndTime(inputs.next[i], words);
        lines.push_back(line(QStringLiteral("calendar"), uiText("Next: %@", {dates.join(QStringLiteral(" \u00b7 "))})));
    }

    // Watch lines come last, and an automation without a watch gets none.
    if (automation.watch) {
        for (SummaryLine& watchLine : watchStatus(*automation.watch, words, interfaceLocale))
            lines.push_back(std::move(watchLine));
    }
    return lines;
}

// Gives one line for how the last look went and, when something is waiting, a second for the
// finds. The first line is picked by precedence: an error, then never looked, then the time of the
// last look, then still learning.
std::vector<SummaryLine> AutomationSummary::watchStatus(const WatchState& watch, const TimeWords& words,
                                                        const QLocale& interfaceLocale)
{
    std::vector<SummaryLine> lines;
    // An empty error text counts as no error, so the branches below still get to describe the
    // watch.
    if (watch.lastError && !watch.lastError->isEmpty()) {
        SummaryLine error = line(QStringLiteral("exclamationmark.triangle"), *watch.lastError, AutomationColor::Amber);
        // A fix may still come back empty from fixFor, in which case the error line shows without
        // a button.
        if (watch.lastErrorFix)
            error.fix = fixFor(*watch.lastErrorFix);
        lines.push_back(error);
    } else if (!watch.lastCheckedAt) {
        lines.push_back(line(QStringLiteral("eye"), uiText("Has not looked yet")));
    } else if (watch.baselined) {
        // The branch above has already ruled out a missing lastCheckedAt, which makes the
        // dereference valid; keep that order.
        lines.push_back(line(QStringLiteral("eye"), uiText("Last looked %@", {dayAndTime(*watch.lastCheckedAt, words)})));
    } else {
        lines.push_back(line(QStringLiteral("eye"), uiText("Learning what is already there")));
    }
    // Tested apart from the chain above, so finds already gathered are reported even while the
    // watch has an error.
    if (!watch.pending.empty()) {
        lines.push_back(line(QStringLiteral("tray.full"),
                         uiText("%lld found, gathering before a run",
                                {interfaceLocale.toString(qint64(watch.pending.size()))}),
                         AutomationColor::Lime));
    }
    return lines;
}

// Revision 1 gives nothing and revision 2 gives "version 2"; zero and negative values also give
// nothing.
std::optional<QString> AutomationSummary::versionText(int briefRevision)
{
    if (briefRevision < 2)
        return std::nullopt;
    return uiText("version %@", {QString::number(briefRevision)});
}

std::optional<SummaryLine::Fix> AutomationSummary::fixFor(WatchFix fix)
{
    switch (fix) {
    case WatchFix::OpenMail:
        // The desktop's mail program, as xdg-email finds it.
        return SummaryLine::Fix{uiText("Open Mail"), QUrl(QStringLiteral("mailto:"))};
    case WatchFix::CalendarPrivacy:
        // Meetings come from a folder of .ics files here, not from a calendar store to allow.
        return SummaryLine::Fix{uiText("Choose the calendar folder…"), {}, SummaryLine::Fix::Action::ChooseCalendarFolder};
    case WatchFix::AutomationPrivacy:
        // This desktop keeps no privacy pane to open for it.
        return std::nullopt;
    }
    // Reached just for a value outside the enum; the switch has no default, so a compiler can warn
    // when a new fix is not handled.
    return std::nullopt;
}

} // namespace orvane
