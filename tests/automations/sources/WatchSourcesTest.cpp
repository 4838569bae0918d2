/*
 * Checks that WatchSources sends each kind of trigger to the right check and passes on the right
 * parts of the watch's state. RecordingNetwork stands in for the network checks and notes what it
 * was called with; folder, calendar and commits run for real on temporary folders. answerOf wraps
 * the callback interface so that a test can ask and compare in one line.
 */
#include "automations/sources/NetworkWatchChecks.h"
#include "automations/sources/WatchSources.h"
#include "automations/sources/local/CalendarSource.h"

#include "WatchTestSupport.h"

using namespace orvane;
using namespace orvane::test;

namespace {

// Calls done with an empty check before returning, so no network or waiting is involved. The noted
// strings hold "-" where no cursor was passed, which keeps a missing cursor apart from an empty
// one. The mail values are kept as fields and show the latest call only.
class RecordingNetwork final : public NetworkWatchChecks {
public:
    QStringList calls;
    std::optional<QDateTime> lastLook;
    bool active = false;
    void checkFeed(const AutomationWatch::Feed& feed, const std::optional<QString>& cursor, QObject*, Done done) override
    {
        calls.append(u("feed ") + feed.url + QStringLiteral(" ") + cursor.value_or(u("-")));
        done({});
    }
    void checkModelHub(const AutomationWatch::HuggingFace& hub, QObject*, Done done) override
    {
        calls.append(u("hub ") + hub.author);
        done({});
    }
    void checkWebPage(const AutomationWatch::WebPage& page, const std::optional<QString>& cursor, QObject*,
                      Done done) override
    {
        calls.append(u("page ") + page.url + QStringLiteral(" ") + cursor.value_or(u("-")));
        done({});
    }
    void checkMail(const AutomationEvent::Mail&, const std::optional<QDateTime>& last, const QDateTime&, bool isActive,
                   QObject*, Done done) override
    {
        calls.append(u("mail"));
        lastLook = last;
        active = isActive;
        done({});
    }
};

// Works whether the answer comes during the call or later through the event loop. context and
// answer live on this stack, so the function must not return before the callback has run; if the
// wait runs out, the expectation fails and an empty check is returned.
WatchCheck answerOf(const WatchSources& sources, const AutomationTrigger& trigger, const WatchState& state)
{
    QObject context;
    std::optional<WatchCheck> answer;
    sources.check(trigger, state, kNow, &context, [&](WatchCheck check) { answer = std::move(check); });
    EXPECT_TRUE(waitFor("the answer", [&] { return answer.has_value(); }));
    return answer.value_or(WatchCheck{});
}

TEST(WatchSources, EachKindGoesToItsCheck)
{
    RecordingNetwork network;
    int asked = 0;
    // Counts how often the activity question is put. Three network looks and two mail looks below
    // make five, so it is put for the feed, hub and page too, not just for mail.
    const WatchSources sources(WatchSources::Options{.network = &network, .active = [&] {
                                                         ++asked;
                                                         return true;
                                                     }});
    WatchState state;
    state.cursor = u("K");
    AutomationWatch hub;
    hub.source = AutomationWatch::HuggingFace{u("acme"), std::nullopt};
    AutomationWatch page;
    page.source = AutomationWatch::WebPage{u("https://p")};
    for (const AutomationTrigger& trigger : {feedTrigger(u("https://f")), AutomationTrigger(hub), AutomationTrigger(page)})
        answerOf(sources, trigger, state);
    EXPECT_EQ(network.calls, (QStringList{u("feed https://f K"), u("hub acme"), u("page https://p K")}))
        << "the hub gets no cursor";

    // The last success wins over the last look: after failed looks the mail check reaches back to
    // 300 seconds ago, so mail from the failed stretch isn't skipped. Without a success the time
    // of the last look is used, and a fresh state gives none.
    state.lastSucceededAt = kNow.addSecs(-300);
    state.lastCheckedAt = kNow;
    answerOf(sources, mailTrigger(), state);
    EXPECT_EQ(network.lastLook, kNow.addSecs(-300));
    EXPECT_TRUE(network.active);
    state.lastSucceededAt.reset();
    answerOf(sources, mailTrigger(), state);
    EXPECT_EQ(network.lastLook, kNow);
    EXPECT_EQ(WatchSources::lastLook(WatchState{}), std::nullopt);
    EXPECT_EQ(asked, 5) << "once a look";

    // A schedule or the hand: the empty answer, no check.
    const qsizetype before = network.calls.size();
    // An empty trigger and a schedule still call back, with a default check. A caller that waits
    // for its answer would hang otherwise.
    EXPECT_EQ(answerOf(sources, AutomationTrigger{}, state), WatchCheck{});
    EXPECT_EQ(answerOf(sources, AutomationSchedule{}, state), WatchCheck{});
    EXPECT_EQ(network.calls.size(), before);
}

TEST(WatchSources, WithoutTheNetworkLooksTheyAreNotAvailableAndLocalOnesStillWork)
{
    const QString calendarFolder = makeTempDir(u("sources-calendar"));
    // network and active are left unset. The network kinds then answer with the fixed
    // notAvailable() check, while the local kinds don't need them.
    const WatchSources sources(WatchSources::Options{
        .calendar = std::make_shared<watches::IcsFolderCalendar>(calendarFolder),
    });
    AutomationWatch hub;
    hub.source = AutomationWatch::HuggingFace{u("acme"), std::nullopt};
    for (const AutomationTrigger& trigger : {feedTrigger(), AutomationTrigger(hub), mailTrigger()})
        EXPECT_EQ(answerOf(sources, trigger, {}), WatchSources::notAvailable());
    const QString dir = makeTempDir(u("sources-folder"));
    writeFile(dir + u("/a"), "1");
    EXPECT_EQ(answerOf(sources, folderTrigger(dir), {}).items.size(), 1u);
    // The state is empty, so there is no last look and the window is empty; this shows only that
    // the calendar was reached, not that meetings are found.
    const WatchCheck meetings = answerOf(sources, meetingTrigger(), {});
    EXPECT_EQ(meetings.error, std::nullopt) << "a calendar is configured";
    const QString repo = makeRepository(u("sources-git"));
    // A first look at a repository without a remote: the cursor is the local HEAD.
    const WatchCheck commits = answerOf(sources, commitsTrigger(repo), {});
    EXPECT_EQ(commits.cursor, gitOut(repo, {"rev-parse", "HEAD"}));
}

} // namespace
