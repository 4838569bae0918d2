/*
 * Routes a watch look to the code that can answer it: commits, folders and meetings run as
 * blocking work on the watches' thread pool, while feeds, the model hub, web pages and mail go to
 * the network checks. The trigger's watch is tried first, then its event, and a trigger with
 * neither gets an empty answer. Local looks copy what they need out of the trigger and the state
 * before they leave the main thread.
 */
#include "automations/sources/WatchSources.h"

#include "automations/sources/NetworkWatchChecks.h"
#include "automations/sources/local/CalendarSource.h"
#include "automations/sources/local/CommitsCheck.h"
#include "automations/sources/local/FolderCheck.h"
#include "automations/web/MailWatch.h"
#include "model/common/UiText.h"

#include <QTimer>

namespace orvane {

WatchSources::WatchSources(Options options)
    : m_options(std::move(options))
{
}

std::optional<QDateTime> WatchSources::lastLook(const WatchState& state)
{
    // After failed looks the last success is the older of the two, so a window that starts here
    // still covers the time those failures missed. A success at 10:00 and a failure at 10:05 give
    // 10:00.
    return state.lastSucceededAt ? state.lastSucceededAt : state.lastCheckedAt;
}

bool WatchSources::worksHere(const AutomationTrigger& trigger)
{
    const AutomationEvent* event = trigger.event();
    return !event || !std::holds_alternative<AutomationEvent::Mail>(event->kind) || MailWatch::kWorksHere;
}

WatchCheck WatchSources::notAvailable()
{
    WatchCheck check;
    check.error = uiText("This kind of watch is not available in this version of Orvane.");
    return check;
}

void WatchSources::check(const AutomationTrigger& trigger, const WatchState& state, const QDateTime& now,
                         QObject* context, Done done) const
{
    const bool active = m_options.active && m_options.active();
    NetworkWatchChecks* network = m_options.network;
    // Answers that need no look still come through the event loop, as every other does.
    auto answerNow = [context, &done](WatchCheck check) {
        // Moves the caller's `done` away, so one call of check can use this only once and returns
        // right after it. With `context` as the receiver, the timer drops the answer if `context`
        // is destroyed first.
        QTimer::singleShot(0, context, [done = std::move(done), check = std::move(check)] { done(check); });
    };

    if (const AutomationWatch* watch = trigger.watch()) {
        if (const auto* commits = std::get_if<AutomationWatch::Commits>(&watch->source)) {
            // The captures are copies because `trigger` and `state` are the caller's references
            // and may be gone when a pool thread gets to the work.
            watches::checkOffMain(
                [folder = commits->repoPath, branch = commits->branch, cursor = state.cursor] {
                    return watches::checkCommits(folder, branch, cursor);
                },
                uiText("git did not answer in time; the next look tries again."), m_options.commitsLimitSeconds,
                context, std::move(done));
            return;
        }
        // Tested only after commits, which need no network checks and so still work while
        // `network` is null.
        if (!network) {
            answerNow(notAvailable());
            return;
        }
        if (const auto* feed = std::get_if<AutomationWatch::Feed>(&watch->source))
            network->checkFeed(*feed, state.cursor, context, std::move(done));
        else if (const auto* hub = std::get_if<AutomationWatch::HuggingFace>(&watch->source))
            network->checkModelHub(*hub, context, std::move(done)); // the hub keeps no cursor
        else if (const auto* page = std::get_if<AutomationWatch::WebPage>(&watch->source))
            network->checkWebPage(*page, state.cursor, context, std::move(done));
        return;
    }
    if (const AutomationEvent* event = trigger.event()) {
        if (const auto* folder = std::get_if<AutomationEvent::Folder>(&event->kind)) {
            watches::checkFolderInTime(folder->path, m_options.folderLimitSeconds, context, std::move(done));
            return;
        }
        if (const auto* meeting = std::get_if<AutomationEvent::MeetingEnded>(&event->kind)) {
            // The shared pointer keeps the calendar alive for the worker, and `now` is the time of
            // the request, so waiting in the pool does not move the window.
            watches::checkOffMain(
                [calendar = m_options.calendar, filter = meeting->titleContains, last = lastLook(state), now] {
                    return watches::checkMeetings(calendar.get(), filter, last, now);
                },
                uiText("The calendar did not answer in time; the next look tries again."),
                m_options.calendarLimitSeconds, context, std::move(done));
            return;
        }
        if (const auto* mail = std::get_if<AutomationEvent::Mail>(&event->kind)) {
            if (!network) {
                answerNow(notAvailable());
                return;
            }
            network->checkMail(*mail, lastLook(state), now, active, context, std::move(done));
            return;
        }
    }
    answerNow(WatchCheck{});
}

} // namespace orvane
