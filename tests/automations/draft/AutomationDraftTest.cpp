/*
 * Checks the editable draft of an automation: stored triggers and templates are read into it, and
 * a trigger or a whole record is built back out of it. The draft keeps text as typed and holds the
 * settings of several trigger kinds side by side; trimming and picking the fields that count
 * happen on the way out. The checks in problem() decide whether record() gives anything. Choices
 * made by hand for services and local files are remembered, so later defaults do not override
 * them. Each test starts from a blank draft or a stored automation with a fixed time and zone.
 */
#include "automations/draft/AutomationDraft.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace Qt::StringLiterals;
using D = AutomationDraft;
using F = AutomationDraft::Field;

// A fixed time, passed in wherever the draft needs the present, so that the dates in a record can
// be compared exactly.
const QDateTime kDraftNow = QDateTime::fromString(u"2026-03-02T10:00:00Z"_s, Qt::ISODate);
// Differs from the zone in draftSchedule, so a test can tell a zone read from a stored schedule
// from the one a blank draft starts with.
const QString kDraftZone = u"Europe/Kyiv"_s;

AutomationSchedule draftSchedule(AutomationSchedule::Cadence cadence, int hour, int minute)
{
    AutomationSchedule s;
    s.cadence = std::move(cadence);
    s.hour = hour;
    s.minute = minute;
    s.timeZoneID = u"America/New_York"_s;
    return s;
}

// The default of 60 minutes has to match the interval of a blank draft: the trimming test compares
// such a draft's trigger with a watch built here and never sets the interval.
AutomationWatch draftWatch(AutomationWatch::Source source, int every = 60)
{
    AutomationWatch w;
    w.source = std::move(source);
    w.everyMinutes = every;
    return w;
}

AutomationEvent draftEvent(AutomationEvent::Kind kind)
{
    AutomationEvent e;
    e.kind = std::move(kind);
    return e;
}

// Only the needed fields are filled. The files to carry stay unset, which the local files test
// uses as its case of an automation that carries none.
Automation storedWith(AutomationTrigger trigger)
{
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = QUuid::createUuid();
    a.projectID = QUuid::createUuid();
    a.name = u"Nightly"_s;
    a.brief = u"Do it"_s;
    a.trigger = std::move(trigger);
    return a;
}

// The default origin is the user's own settings, the one from which the brief may choose a
// service. Tests pass FolderFile for a server that a repository brings along.
AutomationToolServer serverNamed(const QString& name, AutomationToolServer::Origin origin = AutomationToolServer::Origin::UserSettings)
{
    return {name, AutomationTools::ruleName(name), origin, {}, u"run "_s + name, u"run"_s};
}

// Every trigger kind a stored automation can hold comes into the draft and goes back out the
// same; the fields of the other kinds keep their blank values.
TEST(AutomationDraft, EveryTriggerKindComesInAndGoesBackOut)
{
    using S = AutomationSchedule;
    using W = AutomationWatch;
    using E = AutomationEvent;
    const QDateTime anchor = QDateTime::fromString(u"2026-01-05T00:00:00Z"_s, Qt::ISODate);
    // Each row's check looks at the draft's fields, while the loop below compares the trigger
    // built back from them. Both are needed: a value misread on the way in and put back the same
    // way would pass the comparison alone.
    const struct {
        const char* what;
        AutomationTrigger trigger;
        D::When when;
        std::function<void(const D&)> check;
    } cases[] = {
        {"hourly", draftSchedule(S::Hourly{4}, 7, 15), D::When::Schedule,
         [](const D& d) {
             EXPECT_EQ(d.cadence, D::Cadence::Hourly);
             EXPECT_EQ(d.everyHours, 4);
             // An hourly schedule has no weekdays, so the blank draft's single day stays.
             EXPECT_EQ(d.weekdays, QSet<int>{1});
         }},
        {"daily 21:30", draftSchedule(S::Daily{}, 21, 30), D::When::Schedule,
         [](const D& d) {
             EXPECT_EQ(d.cadence, D::Cadence::Daily);
             EXPECT_EQ(d.time, QTime(21, 30));
             EXPECT_EQ(d.timeZoneID, u"America/New_York"_s);
         }},
        {"weekdays", draftSchedule(S::Weekdays{}, 8, 0), D::When::Schedule,
         [](const D& d) { EXPECT_EQ(d.cadence, D::Cadence::Weekdays); }},
        {"weekly", draftSchedule(S::Weekly{{2, 4, 6}}, 3, 0), D::When::Schedule,
         [](const D& d) { EXPECT_EQ(d.weekdays, (QSet<int>{2, 4, 6})); }},
        {"biweekly", draftSchedule(S::Biweekly{5, anchor}, 3, 0), D::When::Schedule,
         [&anchor](const D& d) {
             EXPECT_EQ(d.biweeklyDay, 5);
             // The anchor has to survive the trip, since a day of the week alone does not say
             // which of two weeks is meant.
             EXPECT_EQ(d.biweeklyAnchor, anchor);
         }},
        {"monthly", draftSchedule(S::Monthly{31}, 3, 0), D::When::Schedule,
         [](const D& d) { EXPECT_EQ(d.monthDay, 31); }},
        {"commits, no branch", draftWatch(W::Commits{u"/r/a b"_s, std::nullopt}, 15), D::When::Watch,
         [](const D& d) {
             EXPECT_EQ(d.watchKind, D::WatchKind::Commits);
             // A missing branch is an empty text in the draft and must become a missing value
             // again in the trigger, not a branch with an empty name.
             EXPECT_EQ(d.watchBranch, QString());
             EXPECT_EQ(d.everyMinutes, 15);
         }},
        {"commits, branch", draftWatch(W::Commits{u"/r"_s, u"main"_s}), D::When::Watch,
         [](const D& d) { EXPECT_EQ(d.watchBranch, u"main"_s); }},
        {"feed", draftWatch(W::Feed{u"https://example.org/f.atom"_s}), D::When::Watch,
         [](const D& d) {
             EXPECT_EQ(d.watchKind, D::WatchKind::Feed);
             // The schedule settings stay blank.
             EXPECT_EQ(d.cadence, D::Cadence::Weekly);
             EXPECT_EQ(d.weekdays, QSet<int>{1});
             EXPECT_EQ(d.time, QTime(3, 0));
             // A watch carries no zone, so this is the one handed to fromAutomation.
             EXPECT_EQ(d.timeZoneID, kDraftZone);
         }},
        {"model hub, no search", draftWatch(W::HuggingFace{u"mlx-community"_s, std::nullopt}), D::When::Watch,
         [](const D& d) { EXPECT_EQ(d.hfSearch, QString()); }},
        {"model hub, search", draftWatch(W::HuggingFace{u"a"_s, u"qwen"_s}), D::When::Watch,
         [](const D& d) { EXPECT_EQ(d.hfSearch, u"qwen"_s); }},
        {"web page", draftWatch(W::WebPage{u"https://example.org/"_s}, 1440), D::When::Watch,
         [](const D& d) { EXPECT_EQ(d.watchKind, D::WatchKind::WebPage); }},
        {"mail", draftEvent(E::Mail{u"boss"_s, QString()}), D::When::Event,
         [](const D& d) { EXPECT_EQ(d.eventKind, D::EventKind::Mail); }},
        {"folder", draftEvent(E::Folder{u"/home/u/Downloads"_s}), D::When::Event,
         [](const D& d) { EXPECT_EQ(d.eventKind, D::EventKind::Folder); }},
        {"meeting", draftEvent(E::MeetingEnded{u"standup"_s}), D::When::Event,
         [](const D& d) {
             EXPECT_EQ(d.eventKind, D::EventKind::Meeting);
             EXPECT_EQ(d.meetingTitle, u"standup"_s);
         }},
        {"manual", AutomationTrigger{}, D::When::Manual, [](const D&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const D d = D::fromAutomation(storedWith(c.trigger), kDraftZone, kDraftNow);
        EXPECT_EQ(d.when, c.when);
        c.check(d);
        // The round trip: anything lost or altered on the way in or out makes the two triggers
        // differ.
        EXPECT_EQ(d.trigger(), c.trigger);
        // A stored automation counts as chosen by hand whatever its trigger, so opening it for
        // editing does not let the brief pick its services anew.
        EXPECT_TRUE(d.toolsTouched);
    }
}

TEST(AutomationDraft, TheTriggerIsTrimmedAndTheDraftIsNot)
{
    D d = D::blank(kDraftZone, kDraftNow);
    d.when = D::When::Watch;
    d.watchKind = D::WatchKind::Commits;
    // Quotes, inner spaces and shell characters are part of the path and must stay as they are;
    // only the white space at both ends is cut off.
    d.repoPath = u"  /srv/it's \"here\" $(rm -rf ~)\n"_s;
    // Blank after trimming, so the trigger has no branch at all.
    d.watchBranch = u"   "_s;
    EXPECT_EQ(d.trigger(), AutomationTrigger(draftWatch(AutomationWatch::Commits{u"/srv/it's \"here\" $(rm -rf ~)"_s, std::nullopt})));
    // Building the trigger leaves the draft alone, so the text does not change under the user
    // while typing.
    EXPECT_EQ(d.repoPath, u"  /srv/it's \"here\" $(rm -rf ~)\n"_s);

    d.watchKind = D::WatchKind::HuggingFace;
    d.hfAuthor = u" a "_s;
    d.hfSearch = u"\t"_s;
    EXPECT_EQ(d.trigger(), AutomationTrigger(draftWatch(AutomationWatch::HuggingFace{u"a"_s, std::nullopt})));

    d.when = D::When::Event;
    d.eventKind = D::EventKind::Mail;
    // The sender stays blank and comes out as an empty text, unlike the branch and the search
    // above, which become missing values.
    d.mailSubject = u" Invoice "_s;
    EXPECT_EQ(d.trigger(), AutomationTrigger(draftEvent(AutomationEvent::Mail{QString(), u"Invoice"_s})));

    // Weekly days are stored in order; the schedule keeps the draft's zone.
    d.when = D::When::Schedule;
    d.cadence = D::Cadence::Weekly;
    // A set has no order of its own. The stored days are sorted, so 6, 2, 4 becomes 2, 4, 6 and
    // the same choice gives the same record.
    d.weekdays = {6, 2, 4};
    d.time = QTime(21, 30);
    const std::optional<AutomationSchedule> s = d.schedule();
    ASSERT_TRUE(s);
    EXPECT_EQ(std::get<AutomationSchedule::Weekly>(s->cadence).days, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(s->hour, 21);
    EXPECT_EQ(s->minute, 30);
    EXPECT_EQ(s->timeZoneID, kDraftZone);
    // The cadence, days and time are still filled in; the kind of start alone decides that there
    // is no schedule.
    d.when = D::When::Manual;
    EXPECT_EQ(d.schedule(), std::nullopt);
}

TEST(AutomationDraft, TemplatesReplaceOnlyWhatIsStillTheirs)
{
    const std::vector<AutomationTemplate> all = AutomationTemplate::catalog(kDraftZone);
    // Stops the test before the first two entries are read from a list that is too short. The
    // number has to change whenever a template is added or removed.
    ASSERT_EQ(all.size(), 11U);
    const AutomationTemplate& a = all[0];
    const AutomationTemplate& b = all[1];

    D d = D::blank(kDraftZone, kDraftNow);
    d.applyTemplate(a);
    // The name and brief are still what the first template put there, so the second may replace
    // them.
    d.applyTemplate(b);
    EXPECT_EQ(d.name, b.name);
    EXPECT_EQ(d.brief, b.brief);
    EXPECT_EQ(d.templateID, b.id);

    D typed = D::blank(kDraftZone, kDraftNow);
    typed.applyTemplate(a);
    // Only the name is typed over. Each field is judged by itself, so the brief still follows the
    // second template.
    typed.name = u"<b>Mine</b> & %@"_s;
    typed.applyTemplate(b);
    EXPECT_EQ(typed.name, u"<b>Mine</b> & %@"_s);
    EXPECT_EQ(typed.brief, b.brief);

    D spaces = D::blank(kDraftZone, kDraftNow);
    // White space alone counts as nothing written, so the template may fill the brief.
    spaces.brief = u"  \n "_s;
    spaces.applyTemplate(a);
    EXPECT_EQ(spaces.brief, a.brief);

    // A manual template changes only `when` among the trigger fields.
    AutomationTemplate byHand = a;
    byHand.trigger = AutomationTrigger{};
    D manual = D::blank(kDraftZone, kDraftNow);
    manual.cadence = D::Cadence::Monthly;
    manual.feedURL = u"https://x.org"_s;
    // Copied before the template is applied. The fields a template may set are then taken over
    // from the result, so comparing whole drafts catches a change to any other field, such as the
    // Monthly cadence or the feed address set above.
    D expected = manual;
    manual.applyTemplate(byHand);
    expected.name = manual.name;
    expected.brief = manual.brief;
    expected.appliedName = manual.appliedName;
    expected.appliedBrief = manual.appliedBrief;
    expected.templateID = manual.templateID;
    // Written out and not copied from the result, so the change to Manual is really checked.
    expected.when = D::When::Manual;
    EXPECT_EQ(manual, expected);

    // Every template opens into a draft that describes its trigger and names what it still needs.
    for (const AutomationTemplate& t : all) {
        SCOPED_TRACE(t.id.toStdString());
        D opened = D::blank(kDraftZone, kDraftNow);
        opened.applyTemplate(t);
        // Holds for schedules as well because the catalogue was built with the same zone as the
        // draft.
        EXPECT_EQ(opened.trigger(), t.trigger);
        // A template cannot know the user's repository, so one that watches commits must open
        // asking for its path.
        if (const AutomationWatch* w = t.trigger.watch()) {
            if (std::holds_alternative<AutomationWatch::Commits>(w->source))
                EXPECT_EQ(opened.fieldNeedingInput(), F::RepoPath);
        }
        // With a schedule or a start by hand there is no trigger field left to ask for.
        if (t.trigger.schedule() || t.trigger.isManual())
            EXPECT_EQ(opened.fieldNeedingInput(), std::nullopt);
    }
}

TEST(AutomationDraft, WebAddressesAndTheFieldStillNeeded)
{
    const struct {
        const char* text;
        bool web;
    } addresses[] = {
        {"https://example.org/feed", true}, {"HTTPS://EXAMPLE.ORG", true}, {"  http://x.org  ", true},
        {"ftp://example.org", false},       {"example.org/feed", false},  {"https://", false},
        {"https:///path", false},           {"javascript:alert(1)", false}, {"", false},
        {"file:///etc/passwd", false},      {"https://<b>&</b>", false},
    };
    for (const auto& a : addresses)
        EXPECT_EQ(D::isWebAddress(QString::fromUtf8(a.text)), a.web) << a.text;

    // Rows leave the watch or event kind at its zero value where the kind of start makes it
    // irrelevant. For mail, a subject without a sender is enough; with neither, the sender is the
    // field asked for.
    const struct {
        D::When when;
        D::WatchKind watch;
        D::EventKind event;
        std::function<void(D&)> fill;
        std::optional<F> needed;
    } cases[] = {
        {D::When::Watch, D::WatchKind::Commits, {}, [](D&) {}, F::RepoPath},
        {D::When::Watch, D::WatchKind::Commits, {}, [](D& d) { d.repoPath = u"/r"_s; }, std::nullopt},
        {D::When::Watch, D::WatchKind::Feed, {}, [](D& d) { d.feedURL = u"ftp://x.org"_s; }, F::FeedURL},
        {D::When::Watch, D::WatchKind::Feed, {}, [](D& d) { d.feedURL = u"HTTPS://x.org"_s; }, std::nullopt},
        {D::When::Watch, D::WatchKind::HuggingFace, {}, [](D&) {}, F::HfAuthor},
        {D::When::Watch, D::WatchKind::WebPage, {}, [](D& d) { d.pageURL = u"x.org"_s; }, F::PageURL},
        {D::When::Event, {}, D::EventKind::Mail, [](D&) {}, F::MailFrom},
        {D::When::Event, {}, D::EventKind::Mail, [](D& d) { d.mailSubject = u"Invoice"_s; }, std::nullopt},
        {D::When::Event, {}, D::EventKind::Folder, [](D& d) { d.watchFolder = u"  "_s; }, F::WatchFolder},
        {D::When::Event, {}, D::EventKind::Meeting, [](D&) {}, std::nullopt},
        {D::When::Schedule, {}, {}, [](D&) {}, std::nullopt},
        {D::When::Manual, {}, {}, [](D&) {}, std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        D d = D::blank(kDraftZone, kDraftNow);
        d.when = cases[i].when;
        d.watchKind = cases[i].watch;
        d.eventKind = cases[i].event;
        // Runs after the kinds are set, so a row only has to fill in its own text fields.
        cases[i].fill(d);
        EXPECT_EQ(d.fieldNeedingInput(), cases[i].needed) << "case " << i;
    }
}

// A draft that is complete but for the row's change, and the text it is refused with, in the
// checks' order.
TEST(AutomationDraft, TheChecksInTheirOrder)
{
    // The one folder of the product. The complete draft points to it, and a row that puts another
    // ID in its place is refused like one with no folder.
    const QUuid folder = QUuid::createUuid();
    const std::vector<QUuid> projects{folder};
    // Builds a new draft for every row, so one row's change cannot reach the next.
    const auto complete = [&folder] {
        D d = D::blank(kDraftZone, kDraftNow);
        d.name = u"N"_s;
        d.productID = QUuid::createUuid();
        d.projectID = folder;
        d.brief = u"B"_s;
        return d;
    };
    // A row without a text is a draft that must pass. The others change just enough to meet the
    // one refusal they name.
    const struct {
        const char* text;
        std::function<void(D&)> change;
    } cases[] = {
        {"Give it a name.", [](D& d) { d.name = u" \n\t"_s; }},
        {"Choose the product and the folder it works in.", [](D& d) { d.productID.reset(); }},
        {"Choose the product and the folder it works in.", [](D& d) { d.projectID.reset(); }},
        // A folder that is no longer one of the product's.
        {"Choose the product and the folder it works in.", [](D& d) { d.projectID = QUuid::createUuid(); }},
        {"Say what it should do.", [](D& d) { d.brief = u"  "_s; }},
        {"This folder is not a git repository. Every run works in a separate git copy, so choose a folder under git.",
         [](D& d) { d.folderIsRepository = false; }},
        {"Choose the repository to watch.",
         [](D& d) {
             d.when = D::When::Watch;
             // Both the path and the git check would fail here. The text shows that the missing
             // path is reported first.
             d.watchedIsRepository = false;
         }},
        {"The folder to watch is not a git repository.",
         [](D& d) {
             d.when = D::When::Watch;
             d.repoPath = u"/r"_s;
             // The same failed git check as in the row before, but now with a path, so the text is
             // about the folder itself.
             d.watchedIsRepository = false;
         }},
        {"Give the feed's web address.",
         [](D& d) {
             d.when = D::When::Watch;
             d.watchKind = D::WatchKind::Feed;
             // Not empty, yet still refused: the address has a scheme and no host.
             d.feedURL = u"https://"_s;
         }},
        {"Name the Hugging Face author to watch.",
         [](D& d) {
             d.when = D::When::Watch;
             d.watchKind = D::WatchKind::HuggingFace;
         }},
        {"Give the page's web address.",
         [](D& d) {
             d.when = D::When::Watch;
             d.watchKind = D::WatchKind::WebPage;
             d.pageURL = u"example.org"_s;
         }},
        {"Say whose letters, or which subject, should start it.",
         [](D& d) {
             d.when = D::When::Event;
             d.eventKind = D::EventKind::Mail;
         }},
        {"Choose the folder to watch.",
         [](D& d) {
             d.when = D::When::Event;
             d.eventKind = D::EventKind::Folder;
         }},
        // Each passes.
        {nullptr, [](D& d) { d.folderIsRepository = std::nullopt; }},
        {nullptr,
         [](D& d) {
             // The same answer about the folder that was refused above. It passes here because the
             // draft is a job.
             d.folderIsRepository = false;
             d.workMode = AutomationWorkMode::Job;
         }},
        {nullptr,
         [](D& d) {
             d.when = D::When::Watch;
             // Nothing is said about whether this path is a repository, and the draft passes: only
             // a definite no refuses it.
             d.repoPath = u"/r"_s;
         }},
        {nullptr,
         [](D& d) {
             d.when = D::When::Event;
             d.mailFrom = u"boss"_s;
         }},
        {nullptr,
         [](D& d) {
             d.when = D::When::Event;
             d.eventKind = D::EventKind::Meeting;
         }},
        {nullptr, [](D& d) { d.when = D::When::Manual; }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        D d = complete();
        cases[i].change(d);
        const std::optional<QString> expected =
            cases[i].text ? std::optional(QString::fromUtf8(cases[i].text)) : std::nullopt;
        EXPECT_EQ(d.problem(projects), expected) << "case " << i;
        // A record comes out exactly when no problem is found, so an unfinished draft cannot be
        // saved by calling record() directly.
        EXPECT_EQ(d.record(projects, kDraftNow).has_value(), !expected) << "case " << i;
    }
    // Two problems: the first in the order wins.
    D both = complete();
    // Name and brief are the first and a later check, so the answer shows that the order decides
    // and that one text is given at a time.
    both.name.clear();
    both.brief.clear();
    EXPECT_EQ(both.problem(projects), u"Give it a name."_s);
}

TEST(AutomationDraft, TheRecordOfANewAutomation)
{
    const QUuid folder = QUuid::createUuid();
    D d = D::blank(kDraftZone, kDraftNow);
    // Only the ends are trimmed. The markup and the percent sign are plain text here and must
    // reach the record unchanged.
    d.name = u"  <b>Nightly</b> & %@ \n"_s;
    d.productID = QUuid::createUuid();
    d.projectID = folder;
    d.brief = u"\n Summarise <i>it</i> \n"_s;
    d.baseBranch = u" develop "_s;
    d.localFiles = {u".env"_s, u"local.properties"_s};
    d.bringLocalFiles = true;
    // Folders to read and allowed services are filled in from the start although the first record
    // must leave them out. The job record further down takes them from the same draft, which shows
    // that they were skipped and not lost.
    d.readFolders = {u"/home/u/notes"_s};
    d.allowedTools = {u"zeta"_s, u"alpha"_s};
    d.templateID = u"digest"_s;

    // The work mode has not been touched, so this is the record of a run that works on a branch.
    const std::optional<Automation> branch = d.record({folder}, kDraftNow);
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->name, u"<b>Nightly</b> & %@"_s);
    EXPECT_EQ(branch->brief, u"Summarise <i>it</i>"_s);
    EXPECT_EQ(branch->briefRevision, 1);
    EXPECT_TRUE(branch->enabled);
    EXPECT_EQ(branch->baseBranch, u"develop"_s);
    EXPECT_EQ(branch->carryFiles, (QStringList{u".env"_s, u"local.properties"_s}));
    EXPECT_EQ(branch->readFolders, std::nullopt);
    EXPECT_EQ(branch->allowedTools, std::nullopt);
    EXPECT_EQ(branch->watch, std::nullopt);
    EXPECT_EQ(branch->createdAt, kDraftNow);
    EXPECT_EQ(branch->updatedAt, kDraftNow);
    // The automation counts as looked at up to the moment it is made.
    EXPECT_EQ(branch->evaluatedThrough, kDraftNow);
    EXPECT_EQ(branch->templateID, u"digest"_s);
    EXPECT_EQ(branch->writesReport, std::nullopt);

    // Only the mode and the trigger change. The base branch and the files to carry are still in
    // the draft, yet a job's record has neither.
    d.workMode = AutomationWorkMode::Job;
    d.when = D::When::Event;
    d.eventKind = D::EventKind::Meeting;
    const std::optional<Automation> job = d.record({folder}, kDraftNow);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->baseBranch, std::nullopt);
    EXPECT_EQ(job->carryFiles, std::nullopt);
    EXPECT_EQ(job->readFolders, QStringList{u"/home/u/notes"_s});
    // The draft holds the services as a set, so they are sorted for the record: "alpha" comes
    // first although "zeta" was given first.
    EXPECT_EQ(job->allowedTools, (QStringList{u"alpha"_s, u"zeta"_s}));
    // An event starts with an empty watch state, where the scheduled record above has none at all.
    EXPECT_EQ(job->watch, WatchState{});

    // Nothing chosen is stored as a missing value and not as an empty list.
    d.readFolders.clear();
    d.allowedTools.clear();
    EXPECT_EQ(d.record({folder}, kDraftNow)->readFolders, std::nullopt);
    EXPECT_EQ(d.record({folder}, kDraftNow)->allowedTools, std::nullopt);
}

TEST(AutomationDraft, ServicesFromTheBriefAreOnlyTheUsersOwn)
{
    D d = D::blank(kDraftZone, kDraftNow);
    d.workMode = AutomationWorkMode::Job;
    KnownToolServers known;
    // One server from the user's settings and one from a repository's file, so that a brief naming
    // both shows which origin counts.
    known.servers = {serverNamed(u"mail-tools"_s), serverNamed(u"docs"_s, AutomationToolServer::Origin::FolderFile)};
    d.setKnownTools(known);

    // Names are found regardless of case.
    d.brief = u"Use MAIL-TOOLS and the docs to answer"_s;
    d.refreshAllowedTools();
    EXPECT_EQ(d.allowedTools, QSet<QString>{u"mail-tools"_s}) << "a repository's server is never chosen by itself";

    // The name must stand as a whole word, so "mail-toolsx" does not match. The earlier choice
    // also goes: each refresh works the set out anew from the present brief.
    d.brief = u"use mail-toolsx"_s;
    d.refreshAllowedTools();
    EXPECT_TRUE(d.allowedTools.isEmpty());

    d.brief = u"use mail-tools"_s;
    // The brief names the service properly again, so the work mode is the only reason for the
    // empty set.
    d.workMode = AutomationWorkMode::Branch;
    d.refreshAllowedTools();
    EXPECT_TRUE(d.allowedTools.isEmpty()) << "only a job chooses";

    d.workMode = AutomationWorkMode::Job;
    // By hand, a repository's server can be chosen. True means that the press was accepted, both
    // when it adds the service and when the second press drops it.
    EXPECT_TRUE(d.toggleTool(known.servers[1]));
    EXPECT_TRUE(d.toggleTool(known.servers[1]));
    EXPECT_TRUE(d.toolsTouched);
    EXPECT_TRUE(d.allowedTools.isEmpty()) << "pressed twice";
    // The brief still names "mail-tools" and the draft is a job, so an untouched draft would
    // choose it here.
    d.refreshAllowedTools();
    EXPECT_TRUE(d.allowedTools.isEmpty()) << "chosen by hand once, the brief no longer chooses";
}

// A repository's ".mcp.json" may define a server under the name of the user's: Claude Code can
// start the repository's command under that name, so the name cannot be allowed. One already
// allowed can still be dropped.
TEST(AutomationDraft, AShadowedNameCannotBeAllowed)
{
    D d = D::blank(kDraftZone, kDraftNow);
    d.workMode = AutomationWorkMode::Job;
    KnownToolServers known;
    known.servers = {serverNamed(u"github"_s), serverNamed(u"linear"_s)};
    // Written with other capitals than the server on purpose: shadowing has to be found regardless
    // of case.
    known.shadowedNames = {u"GitHub"_s};
    d.setKnownTools(known);

    d.brief = u"file issues on github and linear"_s;
    // The brief names both services, and only the one that is not shadowed is taken.
    d.refreshAllowedTools();
    EXPECT_EQ(d.allowedTools, QSet<QString>{u"linear"_s});

    EXPECT_FALSE(d.toolChoosable(known.servers[0]));
    EXPECT_FALSE(d.toggleTool(known.servers[0]));
    EXPECT_EQ(d.allowedTools, QSet<QString>{u"linear"_s});
    EXPECT_FALSE(d.toolsTouched) << "a refused press changes nothing";

    // Put in directly because toggleTool would refuse to add it. This is the state of a service
    // that was allowed before its name was shadowed.
    d.allowedTools.insert(u"github"_s);
    EXPECT_TRUE(d.toggleTool(known.servers[0]));
    EXPECT_FALSE(d.allowedTools.contains(u"github"_s));
}

TEST(AutomationDraft, LocalFilesOfTheFolder)
{
    // An edited automation keeps its choice and what it carried before.
    D edited = D::fromAutomation(storedWith(AutomationTrigger{}), kDraftZone, kDraftNow);
    EXPECT_TRUE(edited.localFiles.isEmpty());
    EXPECT_FALSE(edited.bringLocalFiles);
    Automation carrying = storedWith(AutomationTrigger{});
    carrying.carryFiles = QStringList{u"c"_s, u"a"_s};
    edited = D::fromAutomation(carrying, kDraftZone, kDraftNow);
    // Before a folder check the files stand in their stored order; sorting comes only when
    // candidates are taken in below.
    EXPECT_EQ(edited.localFiles, (QStringList{u"c"_s, u"a"_s}));
    EXPECT_EQ(edited.carriedBefore, (QStringList{u"c"_s, u"a"_s}));
    EXPECT_TRUE(edited.bringLocalFiles);
    edited.setBringLocalFiles(false);
    // The found files b and a are joined with the carried c and a: each name once, sorted, giving
    // a, b, c. The file c stays although the check did not find it. The false says that this is
    // not a new automation, so no default touches the switch.
    edited.takeLocalFiles({u"b"_s, u"a"_s}, false);
    EXPECT_EQ(edited.localFiles, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_FALSE(edited.bringLocalFiles);

    const struct {
        const char* what;
        D::When when;
        QStringList candidates;
        bool brought;
    } fresh[] = {
        {"nothing found", D::When::Schedule, {}, false},
        {"a schedule", D::When::Schedule, {u".env"_s}, true},
        {"by hand", D::When::Manual, {u".env"_s}, true},
        // Watch and event runs are fed outside text: the secrets go only when asked for.
        {"a watch", D::When::Watch, {u".env"_s, u".npmrc"_s}, false},
        {"an event", D::When::Event, {u"release.keystore"_s}, false},
    };
    for (const auto& c : fresh) {
        SCOPED_TRACE(c.what);
        D d = D::blank(kDraftZone, kDraftNow);
        // The kind is set before the files arrive, so here the default is worked out in
        // takeLocalFiles. The steps below cover the other order.
        d.setWhen(c.when);
        d.takeLocalFiles(c.candidates, true);
        EXPECT_EQ(d.bringLocalFiles, c.brought);
    }

    // The default follows the kind while the user has not chosen; the user's choice stands.
    D d = D::blank(kDraftZone, kDraftNow);
    d.takeLocalFiles({u".env"_s}, true);
    ASSERT_TRUE(d.bringLocalFiles);
    // Changing the kind works the default out again, and for a watch it is off.
    d.setWhen(D::When::Watch);
    EXPECT_FALSE(d.bringLocalFiles);
    // From here on the switch is the user's choice, and neither a change of kind nor a new list of
    // files may move it.
    d.setBringLocalFiles(true);
    // Goes by way of a schedule to an event, whose default is off, so a switch still on can only
    // be the kept choice.
    d.setWhen(D::When::Schedule);
    d.setWhen(D::When::Event);
    EXPECT_TRUE(d.bringLocalFiles);
    d.takeLocalFiles({u".env"_s}, true);
    EXPECT_TRUE(d.bringLocalFiles);

    // A template with a watch opens with the files off.
    D templated = D::blank(kDraftZone, kDraftNow);
    templated.takeLocalFiles({u".env"_s}, true);
    // A trigger taken over whole must follow the same rule as one picked with setWhen.
    templated.applyTrigger(draftWatch(AutomationWatch::Feed{u"https://x.org"_s}));
    EXPECT_FALSE(templated.bringLocalFiles);
}

// The folder check starts again when the sheet opens; a save before it ends keeps the files the
// automation carried.
TEST(AutomationDraft, AFolderCheckNeverDropsTheCarriedFiles)
{
    Automation carrying = storedWith(AutomationTrigger{});
    carrying.carryFiles = QStringList{u".env"_s, u"local.properties"_s};
    D d = D::fromAutomation(carrying, kDraftZone, kDraftNow);
    // Set to a definite answer first, so the check below shows that starting a new folder check
    // really clears it.
    d.folderIsRepository = true;
    d.beginFolderCheck();
    EXPECT_EQ(d.folderIsRepository, std::nullopt);
    EXPECT_EQ(d.localFiles, (QStringList{u".env"_s, u"local.properties"_s}));
    // An unknown answer about the folder is no reason to refuse, so the record can be made while
    // the check is still running.
    const std::optional<Automation> saved = d.record({carrying.projectID}, kDraftNow);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->carryFiles, carrying.carryFiles);
}

} // namespace
} // namespace orvane
