/*
 * Holds an automation while it is being edited and turns it into a record. A draft starts from
 * blank or fromAutomation, changes through applyTemplate, the setters and the results of folder
 * and tool checks, and ends in record, which gives nothing while problem finds something to say.
 * Fields of every trigger kind sit side by side, and `when` with its sub-kind decides which of
 * them are checked and saved. Flags such as toolsTouched and bringLocalFilesByDefault tell the
 * user's own choices from automatic ones, so that later automatic updates leave the former alone.
 */
#include "automations/draft/AutomationDraft.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "model/common/UiText.h"

#include <QTimeZone>
#include <QUrl>

#include <algorithm>

namespace orvane {

QString draftTrimmed(const QString& text)
{
    return text.trimmed();
}

namespace {

// Text made only of spaces counts as empty in all checks of the draft.
bool draftEmpty(const QString& text)
{
    return draftTrimmed(text).isEmpty();
}

// Watch and event runs are given outside text (letters, feeds, pages, files).
bool feedsOutsideText(AutomationDraft::When when)
{
    return when == AutomationDraft::When::Watch || when == AutomationDraft::When::Event;
}

// For optional fields: " main " becomes "main", while blank text becomes no value instead of an
// empty string.
std::optional<QString> nonEmptyTrimmed(const QString& text)
{
    const QString t = draftTrimmed(text);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

} // namespace

// The anchor starts at `now`, so a biweekly schedule has a reference date even if the user never
// sets one.
AutomationDraft AutomationDraft::blank(const QString& timeZoneID, const QDateTime& now)
{
    AutomationDraft d;
    d.timeZoneID = timeZoneID;
    d.biweeklyAnchor = now;
    return d;
}

AutomationDraft AutomationDraft::blank()
{
    return blank(QString::fromUtf8(QTimeZone::systemTimeZoneId()), QDateTime::currentDateTimeUtc());
}

// Starts from a blank draft, so the zone and anchor given here remain unless the stored trigger
// brings its own.
AutomationDraft AutomationDraft::fromAutomation(const Automation& a, const QString& timeZoneID, const QDateTime& now)
{
    AutomationDraft d = blank(timeZoneID, now);
    d.name = a.name;
    d.productID = a.productID;
    d.projectID = a.projectID;
    d.brief = a.brief;
    d.baseBranch = a.baseBranch.value_or(QString());
    d.confirmFirst = a.confirmFirst;
    d.workMode = a.workMode.value_or(AutomationWorkMode::Branch);
    d.pipelineID = a.pipelineID;
    d.readFolders = a.readFolders.value_or(QStringList());
    const QStringList tools = a.allowedTools.value_or(QStringList());
    d.allowedTools = QSet<QString>(tools.begin(), tools.end());
    // Stored tools count as the user's choice; otherwise refreshAllowedTools would replace them
    // with matches from the brief.
    d.toolsTouched = true;
    d.writesReport = a.writesReport;
    d.localFiles = a.carryFiles.value_or(QStringList());
    d.bringLocalFiles = !d.localFiles.isEmpty();
    // Must be off before applyTrigger below, which calls setWhen; with the default still on,
    // setWhen would work out bringLocalFiles anew.
    d.bringLocalFilesByDefault = false;
    // Remembered apart from localFiles, so that a folder check can drop its own findings and still
    // keep these.
    d.carriedBefore = d.localFiles;
    d.templateID = a.templateID;
    d.applyTrigger(a.trigger);
    return d;
}

void AutomationDraft::applyTemplate(const AutomationTemplate& t)
{
    // Replaces the name only if it is blank or still exactly what the last template put there.
    // Going from one template to another swaps an untouched name, while one the user edited stays.
    // The brief below follows the same rule.
    if (draftEmpty(name) || (appliedName && name == *appliedName))
        name = t.name;
    if (draftEmpty(brief) || (appliedBrief && brief == *appliedBrief))
        brief = t.brief;
    // Remembered even when the user's text was kept, so the next template is compared with this
    // one.
    appliedName = t.name;
    appliedBrief = t.brief;
    templateID = t.id;
    applyTrigger(t.trigger);
}

// Fills only the fields of the trigger's own kind. The others keep their values, so a watch
// trigger leaves the time and cadence as they were.
void AutomationDraft::applyTrigger(const AutomationTrigger& trigger)
{
    if (trigger.isManual()) {
        setWhen(When::Manual);
        return;
    }
    if (const AutomationSchedule* s = trigger.schedule()) {
        setWhen(When::Schedule);
        const QTime at(s->hour, s->minute);
        // An hour and minute that make no valid time, such as 24:00, leave the draft's earlier
        // time in place.
        if (at.isValid())
            time = at;
        waitUntilAway = s->waitUntilAway;
        timeZoneID = s->timeZoneID;
        std::visit(
            [this](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, AutomationSchedule::Hourly>) {
                    cadence = Cadence::Hourly;
                    everyHours = c.every;
                } else if constexpr (std::is_same_v<C, AutomationSchedule::Daily>) {
                    cadence = Cadence::Daily;
                } else if constexpr (std::is_same_v<C, AutomationSchedule::Weekdays>) {
                    cadence = Cadence::Weekdays;
                } else if constexpr (std::is_same_v<C, AutomationSchedule::Weekly>) {
                    cadence = Cadence::Weekly;
                    weekdays = QSet<int>(c.days.begin(), c.days.end());
                } else if constexpr (std::is_same_v<C, AutomationSchedule::Biweekly>) {
                    cadence = Cadence::Biweekly;
                    biweeklyDay = c.day;
                    biweeklyAnchor = c.anchor;
                } else {
                    // The last branch takes whatever is not named above, here Monthly. A new
                    // cadence needs its own branch, and the watch and event visitors below are
                    // built the same way.
                    cadence = Cadence::Monthly;
                    monthDay = c.day;
                }
            },
            s->cadence);
        return;
    }
    if (const AutomationWatch* w = trigger.watch()) {
        setWhen(When::Watch);
        everyMinutes = w->everyMinutes;
        std::visit(
            [this](const auto& source) {
                using S = std::decay_t<decltype(source)>;
                if constexpr (std::is_same_v<S, AutomationWatch::Commits>) {
                    watchKind = WatchKind::Commits;
                    repoPath = source.repoPath;
                    watchBranch = source.branch.value_or(QString());
                } else if constexpr (std::is_same_v<S, AutomationWatch::Feed>) {
                    watchKind = WatchKind::Feed;
                    feedURL = source.url;
                } else if constexpr (std::is_same_v<S, AutomationWatch::HuggingFace>) {
                    watchKind = WatchKind::HuggingFace;
                    hfAuthor = source.author;
                    hfSearch = source.search.value_or(QString());
                } else {
                    watchKind = WatchKind::WebPage;
                    pageURL = source.url;
                }
            },
            w->source);
        return;
    }
    if (const AutomationEvent* e = trigger.event()) {
        setWhen(When::Event);
        std::visit(
            [this](const auto& kind) {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, AutomationEvent::Mail>) {
                    eventKind = EventKind::Mail;
                    mailFrom = kind.from;
                    mailSubject = kind.subject;
                } else if constexpr (std::is_same_v<K, AutomationEvent::Folder>) {
                    eventKind = EventKind::Folder;
                    watchFolder = kind.path;
                } else {
                    eventKind = EventKind::Meeting;
                    meetingTitle = kind.titleContains;
                }
            },
            e->kind);
    }
}

// Every change of kind goes through here, so that the default for local files follows it. With
// files found and no choice by the user, switching to Watch turns them off and going back to
// Schedule turns them on again.
void AutomationDraft::setWhen(When kind)
{
    when = kind;
    if (bringLocalFilesByDefault)
        bringLocalFiles = !localFiles.isEmpty() && !feedsOutsideText(when);
}

// Once the user has chosen, neither setWhen nor takeLocalFiles changes the answer.
void AutomationDraft::setBringLocalFiles(bool on)
{
    bringLocalFiles = on;
    bringLocalFilesByDefault = false;
}

// Names the one trigger field that still lacks usable input. The conditions match those in
// problem, so a change to one belongs in the other too.
std::optional<AutomationDraft::Field> AutomationDraft::fieldNeedingInput() const
{
    switch (when) {
    case When::Watch:
        switch (watchKind) {
        case WatchKind::Commits: return draftEmpty(repoPath) ? std::optional(Field::RepoPath) : std::nullopt;
        case WatchKind::Feed: return isWebAddress(feedURL) ? std::nullopt : std::optional(Field::FeedURL);
        case WatchKind::HuggingFace: return draftEmpty(hfAuthor) ? std::optional(Field::HfAuthor) : std::nullopt;
        case WatchKind::WebPage: return isWebAddress(pageURL) ? std::nullopt : std::optional(Field::PageURL);
        }
        return std::nullopt;
    case When::Event:
        switch (eventKind) {
        case EventKind::Mail:
            // Either a sender or a subject is enough; the sender field is named only when both are
            // blank.
            return draftEmpty(mailFrom) && draftEmpty(mailSubject) ? std::optional(Field::MailFrom) : std::nullopt;
        case EventKind::Folder: return draftEmpty(watchFolder) ? std::optional(Field::WatchFolder) : std::nullopt;
        // A blank title is allowed, so a meeting trigger never waits for input.
        case EventKind::Meeting: return std::nullopt;
        }
        return std::nullopt;
    case When::Schedule:
    case When::Manual: return std::nullopt;
    }
    return std::nullopt;
}

bool AutomationDraft::isWebAddress(const QString& text)
{
    // Strict parsing rejects malformed text instead of repairing it.
    const QUrl url(draftTrimmed(text), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A bare host name has no scheme and fails, as does a scheme other than http or https, or an
    // address without a host.
    return (scheme == u"http" || scheme == u"https") && !url.host(QUrl::FullyEncoded).isEmpty();
}

// Picks tools for a job from the words of its brief until the user toggles one. The whole set is
// replaced, so a tool whose keyword has left the brief drops out again.
void AutomationDraft::refreshAllowedTools()
{
    if (workMode != AutomationWorkMode::Job || toolsTouched)
        return;
    QSet<QString> chosen;
    for (const AutomationToolServer& server : AutomationTools::matchingKeywords(brief, knownTools)) {
        if (toolChoosable(server))
            chosen.insert(server.rule);
    }
    allowedTools = chosen;
}

// A server is ruled out if either its name or its rule is on the shadowed list, whatever the case
// of the letters.
bool AutomationDraft::toolChoosable(const AutomationToolServer& server) const
{
    return !shadowedTools.contains(server.name, Qt::CaseInsensitive)
        && !shadowedTools.contains(server.rule, Qt::CaseInsensitive);
}

// Returns false only when a tool that is off may not be chosen, and then nothing has changed.
bool AutomationDraft::toggleTool(const AutomationToolServer& server)
{
    const bool on = allowedTools.contains(server.rule);
    // Dropping a rule is always allowed, so a stored choice can be undone.
    if (!on && !toolChoosable(server))
        return false;
    // Set only after the refusal above, so a refused click does not stop the automatic choice.
    toolsTouched = true;
    if (on)
        allowedTools.remove(server.rule);
    else
        allowedTools.insert(server.rule);
    return true;
}

void AutomationDraft::setKnownTools(const KnownToolServers& known)
{
    knownTools = known.servers;
    shadowedTools = known.shadowedNames;
    clashingTools = known.clashingNames;
}

// Puts the answer back to unknown, which problem does not treat as an error, and drops files found
// in the previously checked folder.
void AutomationDraft::beginFolderCheck()
{
    folderIsRepository.reset();
    localFiles = carriedBefore;
}

// Files carried before stay listed even if the new check did not find them.
void AutomationDraft::takeLocalFiles(const QStringList& candidates, bool newAutomation)
{
    QStringList all = candidates + carriedBefore;
    // std::unique removes only neighbouring duplicates, so the list is sorted first: b, a plus an
    // earlier a becomes a, a, b and then a, b.
    std::ranges::sort(all);
    all.erase(std::unique(all.begin(), all.end()), all.end());
    localFiles = all;
    // Only a new automation with nothing carried before, and no choice by the user, gets the
    // default; a stored answer stays.
    if (newAutomation && carriedBefore.isEmpty() && bringLocalFilesByDefault)
        bringLocalFiles = !localFiles.isEmpty() && !feedsOutsideText(when);
}

std::optional<AutomationSchedule> AutomationDraft::schedule() const
{
    if (when != When::Schedule)
        return std::nullopt;
    AutomationSchedule s;
    switch (cadence) {
    case Cadence::Hourly: s.cadence = AutomationSchedule::Hourly{everyHours}; break;
    case Cadence::Daily: s.cadence = AutomationSchedule::Daily{}; break;
    case Cadence::Weekdays: s.cadence = AutomationSchedule::Weekdays{}; break;
    case Cadence::Weekly: {
        // A QSet has no fixed order, so the days are sorted to give the same record for the same
        // choice.
        std::vector<int> days(weekdays.begin(), weekdays.end());
        std::ranges::sort(days);
        s.cadence = AutomationSchedule::Weekly{days};
        break;
    }
    case Cadence::Biweekly: s.cadence = AutomationSchedule::Biweekly{biweeklyDay, biweeklyAnchor}; break;
    case Cadence::Monthly: s.cadence = AutomationSchedule::Monthly{monthDay}; break;
    }
    // An invalid time falls back to 03:00.
    s.hour = time.isValid() ? time.hour() : 3;
    s.minute = time.isValid() ? time.minute() : 0;
    s.timeZoneID = timeZoneID;
    s.waitUntilAway = waitUntilAway;
    return s;
}

// The reverse of applyTrigger: reads only the fields of the chosen kind and trims their text, so
// leftovers from other kinds are not saved.
AutomationTrigger AutomationDraft::trigger() const
{
    switch (when) {
    // schedule has a value here, because it is empty only when `when` is something else.
    case When::Schedule: return *schedule();
    case When::Watch: {
        AutomationWatch w;
        w.everyMinutes = everyMinutes;
        switch (watchKind) {
        case WatchKind::Commits:
            // The branch is optional: left blank, it is saved as no value, while the repository is
            // saved as text.
            w.source = AutomationWatch::Commits{draftTrimmed(repoPath), nonEmptyTrimmed(watchBranch)};
            break;
        case WatchKind::Feed: w.source = AutomationWatch::Feed{draftTrimmed(feedURL)}; break;
        case WatchKind::HuggingFace:
            w.source = AutomationWatch::HuggingFace{draftTrimmed(hfAuthor), nonEmptyTrimmed(hfSearch)};
            break;
        case WatchKind::WebPage: w.source = AutomationWatch::WebPage{draftTrimmed(pageURL)}; break;
        }
        return w;
    }
    case When::Event: {
        AutomationEvent e;
        switch (eventKind) {
        case EventKind::Mail: e.kind = AutomationEvent::Mail{draftTrimmed(mailFrom), draftTrimmed(mailSubject)}; break;
        case EventKind::Folder: e.kind = AutomationEvent::Folder{draftTrimmed(watchFolder)}; break;
        case EventKind::Meeting: e.kind = AutomationEvent::MeetingEnded{draftTrimmed(meetingTitle)}; break;
        }
        return e;
    }
    case When::Manual: return {};
    }
    return {};
}

// Returns the first thing that stops saving, in a fixed order, so fixing one message may bring up
// the next.
std::optional<QString> AutomationDraft::problem(const std::vector<QUuid>& productProjects) const
{
    if (draftEmpty(name))
        return uiText("Give it a name.");
    // A folder that is no longer one of the product's own would save an automation that can
    // never start.
    if (!productID || !projectID || std::ranges::find(productProjects, *projectID) == productProjects.end())
        return uiText("Choose the product and the folder it works in.");
    if (draftEmpty(brief))
        return uiText("Say what it should do.");
    // An optional bool equals false only when the check has said no; an unknown answer passes.
    // Jobs are exempt, since they need no git copy.
    if (folderIsRepository == false && workMode != AutomationWorkMode::Job)
        return uiText("This folder is not a git repository. Every run works in a separate git copy, so choose a "
                      "folder under git.");
    if (when == When::Watch) {
        switch (watchKind) {
        case WatchKind::Commits:
            if (draftEmpty(repoPath))
                return uiText("Choose the repository to watch.");
            // As above, a check that has not answered yet does not block saving.
            if (watchedIsRepository == false)
                return uiText("The folder to watch is not a git repository.");
            break;
        case WatchKind::Feed:
            if (!isWebAddress(feedURL))
                return uiText("Give the feed's web address.");
            break;
        case WatchKind::HuggingFace:
            if (draftEmpty(hfAuthor))
                return uiText("Name the Hugging Face author to watch.");
            break;
        case WatchKind::WebPage:
            if (!isWebAddress(pageURL))
                return uiText("Give the page's web address.");
            break;
        }
    }
    // Meeting events have no check here, in line with fieldNeedingInput.
    if (when == When::Event) {
        if (eventKind == EventKind::Mail && draftEmpty(mailFrom) && draftEmpty(mailSubject))
            return uiText("Say whose letters, or which subject, should start it.");
        if (eventKind == EventKind::Folder && draftEmpty(watchFolder))
            return uiText("Choose the folder to watch.");
    }
    return std::nullopt;
}

// Builds a new record with a new id on each call, also for a draft that came from fromAutomation.
std::optional<Automation> AutomationDraft::record(const std::vector<QUuid>& productProjects, const QDateTime& now) const
{
    // problem already covers the two ids; testing them again keeps the dereferences below valid
    // even if its rules change.
    if (problem(productProjects) || !productID || !projectID)
        return std::nullopt;
    const bool job = workMode == AutomationWorkMode::Job;
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = *productID;
    a.projectID = *projectID;
    a.name = draftTrimmed(name);
    a.brief = draftTrimmed(brief);
    a.briefRevision = 1;
    a.trigger = trigger();
    // Settings of the other work mode are left out: a job saves no branch or carried files, and
    // any other mode saves no read folders or tools, even if the draft still holds them.
    a.baseBranch = job ? std::nullopt : nonEmptyTrimmed(baseBranch);
    a.confirmFirst = confirmFirst;
    a.enabled = true;
    a.templateID = templateID;
    a.createdAt = now;
    a.updatedAt = now;
    a.evaluatedThrough = now;
    // Only triggers that compare with an earlier look get a watch state, which starts out empty.
    if (a.trigger.keepsWatchState())
        a.watch = WatchState{};
    a.workMode = workMode;
    a.pipelineID = pipelineID;
    // Left unset rather than saved as an empty list, which fromAutomation reads back as not
    // bringing files.
    if (!job && bringLocalFiles && !localFiles.isEmpty())
        a.carryFiles = localFiles;
    if (job && !readFolders.isEmpty())
        a.readFolders = readFolders;
    if (job && !allowedTools.isEmpty()) {
        QStringList rules(allowedTools.begin(), allowedTools.end());
        // Sorted because the set has no fixed order, so equal choices give equal records.
        std::ranges::sort(rules);
        a.allowedTools = rules;
    }
    a.writesReport = writesReport;
    return a;
}

} // namespace orvane
