/*
 * Builds the gallery's ready-made automations as plain values in code and picks from them. Both
 * `offered` and `find` go through the `catalog` without arguments, which reads the machine's time
 * zone and passes it to the `catalog` that holds the table. Nothing is cached or shared between
 * calls, so a caller owns the vector or entry it gets, and a change of language or zone shows up
 * in the next call but not in entries already handed out. The table sets the order, and `offered`
 * keeps it while dropping entries whose trigger does not work here. `groupTitle` stands apart and
 * only turns a group into its heading.
 */
#include "automations/catalogue/AutomationTemplate.h"

#include "automations/sources/WatchSources.h"
#include "model/common/UiText.h"

#include <QTimeZone>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {

// Fills one schedule from its parts. The cadence comes as the record's general type, so the three
// helpers in `catalog` can each pass a different kind through the same parameter. Hours count from
// 0 to 23: 16 with minute 0 is four in the afternoon. `away` ends up in `waitUntilAway`, and
// `zone` is stored as given, without a check.
AutomationSchedule at(AutomationSchedule::Cadence cadence, int hour, int minute, bool away, const QString& zone)
{
    AutomationSchedule schedule;
    schedule.cadence = std::move(cadence);
    schedule.hour = hour;
    schedule.minute = minute;
    schedule.timeZoneID = zone;
    schedule.waitUntilAway = away;
    return schedule;
}

} // namespace

std::vector<AutomationTemplate> AutomationTemplate::catalog()
{
    // Qt hands the zone's id over as bytes, while the schedules keep it as text, hence the
    // conversion. The id is read on each call, so templates built after the machine moves to
    // another zone carry the new one.
    return catalog(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
}

// Each entry is filled by position, in the order the struct declares its fields: id, name,
// summary, symbol, brief, trigger, group, output, needs. The first five are all strings, so two of
// them swapped would still compile and show the wrong text on the card. `kCount` in the header is
// a separate number and has to change together with the entries here. Ids must stay unique,
// because `find` stops at the first match. Only the scheduled entries use `timeZoneID`; the last
// three, `releases`, `parity` and `mail`, build a watch or an event trigger directly and ignore
// it.
std::vector<AutomationTemplate> AutomationTemplate::catalog(const QString& timeZoneID)
{
    // Weekday numbers as the records count them: 1 Sunday to 7 Saturday.
    const auto weekdays = [&](int hour, int minute, bool away) {
        // The summary text repeats in words what the trigger says, so the two have to be changed
        // together: `weekdays(8, 30, false)` gives hour 8, minute 30 and no waiting for the user
        // to be away, and the digest's card promises each weekday morning.
        return AutomationTrigger(at(AutomationSchedule::Weekdays{}, hour, minute, away, timeZoneID));
    };
    const auto daily = [&](int hour, int minute, bool away) {
        // Both nightly entries pass `true` for `away`: the tests at 2:30 and the search for bugs
        // at 3:00.
        return AutomationTrigger(at(AutomationSchedule::Daily{}, hour, minute, away, timeZoneID));
    };
    const auto weekly = [&](int day, int hour, int minute, bool away) {
        // The day comes first, then the time. `weekly(6, 16, 0, false)` is day 6, Friday, at
        // 16:00, which is what the release notes' card says; a count starting at Monday would move
        // it to Saturday. `weekly(1, 4, 0, false)` is Sunday at 4:00.
        return AutomationTrigger(at(AutomationSchedule::Weekly{{day}}, hour, minute, away, timeZoneID));
    };
    // The feed, the repository and the letters are left empty for the user to name.
    return {
        {
            u"digest"_s,
            uiText("Summary of what changed"),
            uiText("Each weekday morning: what moved in the repository, and what looks risky or unfinished."),
            u"text.line.first.and.arrowtriangle.forward"_s,
            uiText("Summarise what changed in this repository since the previous run, or in the last day if "
                   "there was none: the commits, the areas that changed most, new TODOs. Point out anything "
                   "that looks risky or unfinished. Change no files."),
            weekdays(8, 30, false),
            Group::AnyRepository,
            Output::Report,
            std::nullopt,
        },
        {
            u"bugs"_s,
            uiText("Find bugs in recent commits"),
            uiText("Each night: reads the day's commits for real defects and reports them with file and line."),
            u"ladybug"_s,
            uiText("Review the commits made since the previous run. Look for real defects: wrong logic, "
                   "crashes, missed edge cases, unsafe concurrency, leaked resources. Report each one with "
                   "its file, line and why it is wrong. Fix one only when the fix is small and you can show "
                   "it with a test; otherwise leave the code as it is."),
            daily(3, 0, true),
            Group::AnyRepository,
            Output::ReportAndSmallFixes,
            std::nullopt,
        },
        {
            u"tests"_s,
            uiText("Fix a failing build or tests"),
            uiText("Each night: builds and runs the tests, and fixes what is clearly broken."),
            u"wrench.and.screwdriver"_s,
            uiText("Build the project and run its tests. If something fails, find the cause and fix it when "
                   "the fix is clear. Never weaken or delete a test to make it pass. If everything passes, "
                   "say so and change nothing. If the build or the tests cannot run on this Mac, say exactly "
                   "what is missing."),
            daily(2, 30, true),
            Group::AnyRepository,
            Output::Changes,
            std::nullopt,
        },
        {
            u"coverage"_s,
            uiText("Add missing tests"),
            uiText("Weekly: adds focused tests to important code that has none, without touching that code."),
            u"checklist"_s,
            uiText("Find code that matters and has no tests, starting with recently changed logic. Add "
                   "focused tests that check real behaviour, then run the whole test suite. Do not change the "
                   "code under test. If the coverage is already sound, say so."),
            weekly(4, 3, 0, true),
            Group::AnyRepository,
            Output::Changes,
            std::nullopt,
        },
        {
            u"security"_s,
            uiText("Security review"),
            uiText("Weekly: committed secrets and vulnerable dependencies, reported without the secret values."),
            u"lock.shield"_s,
            uiText("Look for committed secrets, keys and tokens, and for dependencies with known "
                   "vulnerabilities. Report each finding with its file and line, never the secret itself. Say "
                   "that a leaked key has to be revoked or rotated — removing it from the code does not undo "
                   "the leak — and do not rewrite git history. Fix only what can be fixed without changing "
                   "behaviour, and name the checks you could not run."),
            weekly(5, 3, 30, false),
            Group::AnyRepository,
            Output::ReportAndSmallFixes,
            std::nullopt,
        },
        {
            u"docs"_s,
            uiText("Docs that match the code"),
            uiText("Weekly: corrects what the README and docs say that is no longer true."),
            u"text.book.closed"_s,
            uiText("Compare the README and the docs with what the code actually does. Correct statements that "
                   "are no longer true — facts only, not the style. If everything still holds, say so."),
            weekly(1, 4, 0, false),
            Group::AnyRepository,
            Output::Changes,
            std::nullopt,
        },
        {
            u"deps"_s,
            uiText("Dependency updates"),
            uiText("Weekly: applies patch and minor updates, runs the tests, and lists the major ones."),
            u"shippingbox"_s,
            uiText("Check the project's dependencies for newer versions. Apply patch and minor updates, then "
                   "build and run the tests. List major updates without applying them. Leave anything that "
                   "breaks the build as it was and say why. If this project's package manager is not "
                   "available here, say so instead of guessing."),
            weekly(7, 3, 0, true),
            Group::AnyRepository,
            Output::Changes,
            uiText("The project's package manager on this Mac."),
        },
        {
            u"release-notes"_s,
            uiText("Release notes draft"),
            uiText("Every Friday: what is new and fixed since the last tag, as a draft to edit."),
            u"doc.richtext"_s,
            uiText("Write release notes for the changes since the last tag, or since the previous run if "
                   "there are no tags: what is new, what is fixed, what changes for the people who use it. "
                   "Save them as artifacts/release-notes.md. Do not tag, push or edit the changelog."),
            weekly(6, 16, 0, false),
            Group::AnyRepository,
            Output::Report,
            std::nullopt,
        },
        {
            u"releases"_s,
            uiText("A library you use released"),
            uiText("When a dependency publishes a release: whether it matters here, and how to upgrade."),
            u"sparkles.rectangle.stack"_s,
            uiText("A library or tool this project uses published a release — it is listed below. Read its "
                   "release notes and say whether it matters here: fixes we need, breaking changes, security "
                   "notes. Change nothing; if it is worth upgrading, say how."),
            AutomationTrigger(AutomationWatch{AutomationWatch::Feed{}, 360}),
            Group::NeedsSetup,
            Output::Report,
            uiText("The release feed's address — on GitHub it ends in /releases.atom."),
        },
        {
            u"parity"_s,
            uiText("Keep up with another repository"),
            uiText("When another repository gets commits: makes the matching changes here."),
            u"arrow.triangle.2.circlepath"_s,
            uiText("New commits landed in the repository this one follows — they are listed below. Find the "
                   "ones that need a matching change here: API, data models, features. Make those changes, "
                   "then build and test. List what you did not bring over and why."),
            AutomationTrigger(AutomationWatch{AutomationWatch::Commits{}, 60}),
            Group::NeedsSetup,
            Output::Changes,
            uiText("The repository to follow, on this Mac."),
        },
        {
            u"mail"_s,
            uiText("Letters that need an answer"),
            uiText("When letters you choose arrive in Mail: what each asks, and a draft reply. Sends nothing."),
            u"envelope.badge"_s,
            uiText("New letters arrived — they are below. Sum each one up in a line or two, say what it asks "
                   "of me, and draft a reply where one is needed, in your answer rather than as files. Send "
                   "nothing."),
            AutomationTrigger(AutomationEvent{AutomationEvent::Mail{}}),
            Group::NeedsSetup,
            Output::Report,
            uiText("Mail open on this Mac, Orvane allowed to read it, and a sender or subject to listen for."),
        },
    };
}

// The result can be shorter than `kCount`, so callers should go by its size. Only the trigger
// decides: an entry that still needs something from the user is offered all the same, with its
// `needs` text.
std::vector<AutomationTemplate> AutomationTemplate::offered()
{
    std::vector<AutomationTemplate> works;
    // The loop keeps the temporary vector alive until it ends, and the entries are taken by plain
    // reference so that a match can be moved out instead of copied.
    for (AutomationTemplate& entry : catalog()) {
        // The trigger is read before the entry is moved from; afterwards its fields can no longer
        // be relied on.
        if (WatchSources::worksHere(entry.trigger))
            works.push_back(std::move(entry));
    }
    return works;
}

// Searches the whole catalogue and not just what `offered` returns, so the id of a template that
// does not work on this system is still found: `mail` gives its entry even where the gallery
// leaves it out. A caller that needs a working trigger has to ask for that separately.
std::optional<AutomationTemplate> AutomationTemplate::find(const QString& id)
{
    for (AutomationTemplate& entry : catalog()) {
        // The comparison is exact, including case: `bugs` matches and `Bugs` does not. No entry
        // has an empty id, so an empty text finds nothing.
        if (entry.id == id)
            return std::move(entry);
    }
    return std::nullopt;
}

QString AutomationTemplate::groupTitle(Group group)
{
    // There is no default branch, so a compiler that checks switches over enums can point here
    // when a group is added. A new group also needs its place in `kGroups`.
    switch (group) {
    case Group::AnyRepository:
        return uiText("For any repository");
    case Group::NeedsSetup:
        return uiText("Need a little setup");
    }
    // Reached only by a value outside the named groups, which gets an empty title.
    return {};
}

} // namespace orvane
