/*
 * Checks the wording and ordering logic behind the automations list with no widget involved. A
 * test that needs records builds a Lists, puts products, projects, automations and runs into its
 * fixture, and reads back what AutomationsList works out from them. The list holds pointers to
 * those stores and not a snapshot, so a test can change a record and ask the same object again.
 * Time comes from the fixture's clockNow and waiting chats from a set of run ids, which keeps the
 * expected texts exact. Other tests call static functions with plain flags or look into the
 * translation tables.
 */
#include "ListTestSupport.h"

#include "automations/views/list/AutomationsList.h"
#include "model/common/UiText.h"

#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test::automationslist {
namespace listlogic {

// Members are initialised in the order they are declared, so the fixture and the words have to
// stand before the list, which takes pointers to both. Destruction runs backwards and drops the
// list first. Two of the sources capture this, so a Lists has to stay where it was made.
struct Lists {
    ListFixture f{QStringLiteral("autolist")};
    std::unique_ptr<TimeWords> words = englishWords(f);
    // Ids of the runs whose chat counts as wanting an answer. The list reads it through a
    // callback, so an id inserted after the list was made still counts at the next question.
    QSet<QUuid> answering;
    AutomationsList list{AutomationsList::Sources{
        .automations = &f.store(),
        .products = &f.model->products(),
        .projects = &f.model->projects(),
        .words = words.get(),
        .now = [this] { return f.clockNow; },
        .chatWantsAnswer = [this](const AutomationRun& run) { return answering.contains(run.id); },
    }};
};

// Some automations carry facts for two wordings at once, which is what shows the precedence:
// failing has a finished run and a check error, and the error wins; watched has a check time and
// runs, and its running run wins. off and paused are both disabled, and having a pausedReason is
// what tells them apart.
TEST(AutomationsList, StatusLineTakesTheFirstRuleThatHoldsAndItsColourIsItsOwn)
{
    Lists l;
    const Project folder = l.f.project(QStringLiteral("app"));
    const Product product = l.f.product(QStringLiteral("App"), folder);
    const QDateTime now = l.f.clockNow;
    const QString today = QStringLiteral("Today, ");

    Automation off = l.f.automation(product, folder, QStringLiteral("off"), {}, false);
    Automation paused = l.f.automation(product, folder, QStringLiteral("paused"), {}, false);
    l.f.store().updateAutomation(paused.id, [](Automation& a) { a.pausedReason = QString(); });
    // The local value is a copy that the update in the store does not reach, so it is read again
    // before it serves as a case. The same is done for failing, watched and checked.
    paused = *l.f.store().automation(paused.id);
    const Automation scheduled = l.f.automation(product, folder, QStringLiteral("daily"), ListFixture::dailyAt(21, 30));
    AutomationWatch feed;
    feed.source = AutomationWatch::Feed{QStringLiteral("https://example.org/feed")};
    Automation failing = l.f.automation(product, folder, QStringLiteral("failing"), feed);
    l.f.store().updateAutomation(failing.id, [&](Automation& a) {
        // A WatchState has to be put in place first, because the next lines write through the
        // arrow.
        a.watch = WatchState{};
        // The status line is expected to say only "Could not check", so none of this error's text
        // may turn up in it.
        a.watch->lastError = QStringLiteral("<b>404</b> & gone");
        a.watch->lastCheckedAt = now.addSecs(-600);
    });
    l.f.run(failing, AutomationRun::State::Finished, AutomationRun::Result::Done, now.addSecs(-3600));
    failing = *l.f.store().automation(failing.id);
    Automation watched = l.f.automation(product, folder, QStringLiteral("watched"), feed);
    l.f.store().updateAutomation(watched.id, [&](Automation& a) {
        a.watch = WatchState{};
        a.watch->lastError = QString();
        a.watch->lastCheckedAt = now.addSecs(-600);
    });
    l.f.run(watched, AutomationRun::State::Finished, AutomationRun::Result::NoChange, now.addSecs(-7200));
    // Made 300 s ago, so it is newer than both the last check (600 s) and the finished run (7200
    // s).
    const AutomationRun latest = l.f.run(watched, AutomationRun::State::Running, std::nullopt, now.addSecs(-300));
    watched = *l.f.store().automation(watched.id);
    Automation checked = l.f.automation(product, folder, QStringLiteral("checked"), feed);
    l.f.store().updateAutomation(checked.id, [&](Automation& a) {
        a.watch = WatchState{};
        a.watch->lastCheckedAt = now.addSecs(-600);
    });
    checked = *l.f.store().automation(checked.id);
    const Automation never = l.f.automation(product, folder, QStringLiteral("never"));

    // The colour is asked for separately from the text: statusIsAmber is static and is given the
    // automation alone, with no clock, words or answering chats.
    struct Case {
        Automation automation;
        QString text;
        bool amber;
    };
    // With the clock at 20:00 the 21:30 schedule is still ahead, so its next run falls today. The
    // checks 600 s back happened at 19:50, which is today as well.
    const std::vector<Case> cases = {
        {off, QStringLiteral("Off"), false},
        {paused, QStringLiteral("Switched itself off"), true},
        {scheduled, QStringLiteral("Next run ") + today + l.words->time(QDateTime(now.date(), QTime(21, 30), QTimeZone::utc())), false},
        {failing, QStringLiteral("Could not check"), true},
        // A running run is worded by its state and the time it was made.
        {watched, QStringLiteral("Running · ") + today + l.words->time(latest.createdAt), false},
        {checked, QStringLiteral("Checked ") + today + l.words->time(now.addSecs(-600)), false},
        {never, QStringLiteral("Not run yet"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(l.list.statusText(c.automation), c.text) << c.automation.name.toStdString();
        EXPECT_EQ(AutomationsList::statusIsAmber(c.automation), c.amber) << c.automation.name.toStdString();
    }
    // A chat that wants an answer words the running run so.
    l.answering.insert(latest.id);
    // Nothing about the automation changed since the loop above; the id in the set is enough to
    // replace "Running" with the request for an answer.
    EXPECT_TRUE(l.list.statusText(watched).startsWith(QStringLiteral("Needs your answer · ")));
}

// The line is the trigger's words, a middle dot and the project's name. When the project cannot be
// found the dot goes with the name. Markup in a name comes back untouched, so whoever shows the
// line must treat it as plain text.
TEST(AutomationsList, TriggerLineNamesTheFolderOnlyWhileItsProjectExists)
{
    Lists l;
    const Project folder = l.f.project(QStringLiteral("<b>site<b> & co"));
    const Product product = l.f.product(QStringLiteral("Site"), folder);
    Automation a = l.f.automation(product, folder, QStringLiteral("by hand"));
    EXPECT_EQ(l.list.triggerLine(a), QStringLiteral("Only when you start it · <b>site<b> & co"));
    // Only the local copy gets an unknown project, not the store, so the line has to follow the
    // automation it is given.
    a.projectID = QUuid::createUuid();
    EXPECT_EQ(l.list.triggerLine(a), QStringLiteral("Only when you start it"));
}

// The runs are a minute apart with made[0] the oldest. stripRuns gives them newest first, 19 down
// to 6, and dots turns them round, so dot 0 is run 6 and dot 13 is run 19.
TEST(AutomationsList, StripShowsTheNewestFourteenOldestFirstAndSpeaksTheNewestFive)
{
    Lists l;
    const Project folder = l.f.project(QStringLiteral("app"));
    const Product product = l.f.product(QStringLiteral("App"), folder);
    const Automation a = l.f.automation(product, folder, QStringLiteral("many"));
    std::vector<AutomationRun> made;
    // The remainder picks the outcome: 0 is skipped with no result, 1 found nothing new, 2 failed.
    // For the newest run 19 % 3 is 1, which is why the texts below begin with "Nothing new".
    for (int i = 0; i < 20; ++i) {
        const auto state = i % 3 == 0 ? AutomationRun::State::Skipped : AutomationRun::State::Finished;
        const auto result = i % 3 == 0 ? std::nullopt
                                       : std::optional(i % 3 == 1 ? AutomationRun::Result::NoChange : AutomationRun::Result::Failed);
        made.push_back(l.f.run(a, state, result, l.f.clockNow.addDays(-1).addSecs(i * 60)));
    }
    const std::vector<AutomationRun> strip = l.list.stripRuns(a);
    ASSERT_EQ(strip.size(), 14U);
    EXPECT_EQ(strip.front().id, made.back().id);
    const std::vector<AutomationsList::Dot> dots = l.list.dots(strip);
    ASSERT_EQ(dots.size(), 14U);
    EXPECT_EQ(dots.back().runID, made.back().id);
    // Twenty runs less the fourteen shown leaves out 0 to 5, so dot i belongs to made[6 + i].
    EXPECT_EQ(dots.front().runID, made[6].id);
    for (size_t i = 0; i < dots.size(); ++i) {
        const AutomationRun& run = made[6 + i];
        EXPECT_EQ(dots[i].quiet, run.isQuiet()) << i;
        // The tint is compared only for runs that are not quiet; in this mix those are expected to
        // be the failed ones, in brick.
        if (!run.isQuiet())
            EXPECT_EQ(dots[i].tint, AutomationColor::Brick) << i;
    }
    // The time shown is the finish time, so the run must have a finishedAt before it is
    // dereferenced here.
    EXPECT_EQ(dots.back().tooltip, QStringLiteral("Nothing new · Yesterday, ") + l.words->time(*made.back().finishedAt));

    // Spoken text runs the other way from the dots, newest first, and stops after five of the
    // fourteen runs. The semicolon can separate the runs because each one uses commas inside.
    const QStringList spoken = l.list.spokenValue(strip).split(QStringLiteral("; "));
    ASSERT_EQ(spoken.size(), 5);
    EXPECT_EQ(spoken.front(), QStringLiteral("Nothing new, Yesterday, ") + l.words->time(*made.back().finishedAt));
    EXPECT_EQ(l.list.spokenValue({}), QString());

    // A row's redraw words both at once, with the same result.
    for (const std::vector<AutomationRun>& runs : {strip, std::vector<AutomationRun>(strip.begin(), strip.begin() + 3),
                                                   std::vector<AutomationRun>{}}) {
        // The inputs hold 14, 3 and 0 runs: more than the five that are spoken, fewer, and none.
        // Comparing with dots() and spokenValue() keeps the combined call from drifting away from
        // the two single ones.
        const AutomationsList::Strip both = l.list.strip(runs);
        EXPECT_EQ(both.dots, l.list.dots(runs)) << runs.size();
        EXPECT_EQ(both.spokenValue, l.list.spokenValue(runs)) << runs.size();
    }
}

// First is made before Pinned, so the pin alone puts Pinned ahead. Three products and four
// automations give two groups, because Empty has no automation and the orphan has no product.
TEST(AutomationsList, GroupsFollowTheProductOrderAndLeaveOutWhatHasNoPlace)
{
    Lists l;
    const Project one = l.f.project(QStringLiteral("one"));
    const Project two = l.f.project(QStringLiteral("two"));
    const Project three = l.f.project(QStringLiteral("three"));
    const Product first = l.f.product(QStringLiteral("First"), one);
    const Product pinned = l.f.product(QStringLiteral("Pinned"), two);
    l.f.product(QStringLiteral("Empty"), three);
    l.f.model->products().togglePinned(pinned.id);
    // Three products exist by now, so this answer depends on automations and not on products.
    EXPECT_FALSE(l.list.hasAutomations());
    l.f.automation(first, one, QStringLiteral("a"));
    l.f.automation(pinned, two, QStringLiteral("b"));
    l.f.automation(pinned, two, QStringLiteral("c"));
    // Gets an id but is never added to the products, so the automation made for it points at
    // nothing the list can find.
    Product gone;
    gone.id = QUuid::createUuid();
    l.f.automation(gone, one, QStringLiteral("orphan"));

    const std::vector<AutomationsList::Group> groups = l.list.groups();
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].product.id, pinned.id);
    ASSERT_EQ(groups[0].automations.size(), 2U);
    // Inside a group the automation added first comes first, b before c.
    EXPECT_EQ(groups[0].automations[0].name, QStringLiteral("b"));
    EXPECT_EQ(groups[1].product.id, first.id);
    EXPECT_TRUE(l.list.hasAutomations());
}

// Approval still to be given, Changes and NeedsYou all count as waiting. The Done run is newer
// than those three and still stays out, and a running run joins only when its chat wants an
// answer.
TEST(AutomationsList, WaitingRunsAreTheLatestFirstAndKeepTheirOrderOnEqualTimes)
{
    Lists l;
    const Project folder = l.f.project(QStringLiteral("app"));
    const Product product = l.f.product(QStringLiteral("App"), folder);
    const Automation a = l.f.automation(product, folder, QStringLiteral("a"));
    const QDateTime t = l.f.clockNow.addSecs(-3600);
    const AutomationRun older = l.f.run(a, AutomationRun::State::AwaitingApproval, std::nullopt, t.addSecs(-60));
    // This run and the next share the time t exactly, so sorting by time alone cannot decide
    // between them; they must keep the order they were made in, or rows could change places
    // without cause.
    const AutomationRun sameA = l.f.run(a, AutomationRun::State::Finished, AutomationRun::Result::Changes, t);
    const AutomationRun sameB = l.f.run(a, AutomationRun::State::Finished, AutomationRun::Result::NeedsYou, t);
    l.f.run(a, AutomationRun::State::Finished, AutomationRun::Result::Done, t.addSecs(60));
    const AutomationRun asking = l.f.run(a, AutomationRun::State::Running, std::nullopt, t.addSecs(120));

    // Asks the list afresh at each call, so the second comparison sees the id inserted in between.
    auto ids = [&] {
        QList<QUuid> out;
        for (const AutomationRun& run : l.list.waitingRuns())
            out.append(run.id);
        return out;
    };
    EXPECT_EQ(ids(), (QList<QUuid>{sameA.id, sameB.id, older.id}));
    l.answering.insert(asking.id);
    EXPECT_EQ(ids(), (QList<QUuid>{asking.id, sameA.id, sameB.id, older.id}));
}

TEST(AutomationsList, WorkIsNearForRunsUnderWayAndSchedulesDueWithinTwelveHours)
{
    Lists l;
    const Project folder = l.f.project(QStringLiteral("app"));
    const Product product = l.f.product(QStringLiteral("App"), folder);
    // 20:00 now: 07:30 is 11.5 h away, 09:00 13 h.
    const Automation far = l.f.automation(product, folder, QStringLiteral("far"), ListFixture::dailyAt(9, 0));
    EXPECT_FALSE(l.list.workIsNear());
    // Due within the twelve hours but switched off, so it must not count until setEnabled turns it
    // on.
    const Automation nearOff = l.f.automation(product, folder, QStringLiteral("off"), ListFixture::dailyAt(7, 30), false);
    EXPECT_FALSE(l.list.workIsNear());
    l.f.store().setEnabled(nearOff.id, true);
    EXPECT_TRUE(l.list.workIsNear());
    l.f.store().setEnabled(nearOff.id, false);
    // The schedule of far is 13 h away and the near one is off again, so a true answer can only
    // come from the run.
    for (const auto state : {AutomationRun::State::AwaitingAway, AutomationRun::State::Preparing, AutomationRun::State::Running}) {
        const AutomationRun run = l.f.run(far, state, std::nullopt, l.f.clockNow.addSecs(-30));
        EXPECT_TRUE(l.list.workIsNear());
        // Ends the run before the next state is tried. A run left under way would keep the answer
        // true and hide a state that does not count.
        l.f.store().updateRun(run.id, [](AutomationRun& r) { r.state = AutomationRun::State::Skipped; });
        EXPECT_FALSE(l.list.workIsNear());
    }
}

// Computer and Branch stand in every case. A line comes between them only when work is near:
// Battery while on battery, whatever the keep-awake setting, otherwise Cup if that setting is on.
// With all three flags true the battery line wins over the cup.
TEST(AutomationsList, NoteLinesFollowWorkBatteryAndTheKeepAwakeSetting)
{
    using S = AutomationsList::NoteSymbol;
    struct Case {
        bool near, battery, awake;
        std::vector<S> symbols;
    };
    const std::vector<Case> cases = {
        {false, true, true, {S::Computer, S::Branch}},
        {true, true, false, {S::Computer, S::Battery, S::Branch}},
        {true, true, true, {S::Computer, S::Battery, S::Branch}},
        {true, false, true, {S::Computer, S::Cup, S::Branch}},
        {true, false, false, {S::Computer, S::Branch}},
    };
    for (const Case& c : cases) {
        const auto lines = AutomationsList::noteLines(c.near, c.battery, c.awake);
        std::vector<S> symbols;
        for (const auto& line : lines) {
            symbols.push_back(line.symbol);
            EXPECT_EQ(line.amber, line.symbol == S::Battery);
        }
        EXPECT_EQ(symbols, c.symbols) << c.near << c.battery << c.awake;
    }
}

TEST(AutomationsList, NewAutomationsStartInTheLastOpenedProduct)
{
    Lists l;
    const Product a = l.f.product(QStringLiteral("A"), l.f.project(QStringLiteral("a")));
    const Product b = l.f.product(QStringLiteral("B"), l.f.project(QStringLiteral("b")));
    // Both products exist already, so merely having products does not count; one has to be opened.
    EXPECT_EQ(l.list.lastOpenedProductID(), std::nullopt);
    l.f.model->products().markOpened(b.id);
    EXPECT_EQ(l.list.lastOpenedProductID(), b.id);
    (void)a;
}

TEST(AutomationsList, OpenAtLoginShowsOnlyWithAutomationsOffTheDevelopmentChannel)
{
    EXPECT_TRUE(AutomationsList::showsOpenAtLogin(true, false));
    EXPECT_FALSE(AutomationsList::showsOpenAtLogin(true, true));
    EXPECT_FALSE(AutomationsList::showsOpenAtLogin(false, false));
}

TEST(AutomationsList, EveryTextOfTheScreenHasUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/automations/views/list"));
    // An empty list of keys would pass the comparison below without checking a single text, so a
    // minimum is asked for first.
    ASSERT_GE(keys.size(), 20);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/automations_list_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace listlogic
} // namespace orvane::test::automationslist

namespace orvane::test::automationslist {
namespace listlogic {

// The keys are English texts themselves, and Qt shows the key when it finds no translation, so a
// missing entry would put "Mac" on the screen unnoticed.
TEST(AutomationsList, EnglishTableSaysComputerWhereTheKeysSayMac)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/automations_list_en.qm")));
    for (const char* key : {"Runs on this Mac while Orvane is open", "On battery: if the Mac sleeps, the run starts when it wakes",
                            "The Mac stays awake for the next run, lid open"}) {
        // The table is asked directly and not installed, so other tests are unaffected. For a key
        // it lacks it returns an empty text, which fails the first check below.
        const QString text = english.translate("orvane", key);
        EXPECT_TRUE(text.contains(QStringLiteral("computer"))) << key;
        EXPECT_FALSE(text.contains(QStringLiteral("Mac"))) << key;
    }
}

} // namespace listlogic
} // namespace orvane::test::automationslist
