/*
 * Runs the network looks: each check validates its address, starts a `WebFetch` on the shared
 * network manager and has the answer parsed on a thread pool before `done` gets the result on the
 * context's thread. An address that cannot be used, and each mail look, is answered without a
 * transfer but still through the event loop. So `done` does not run inside the call that was given
 * it, and callers may finish their own bookkeeping first.
 */
#include "automations/web/WebWatchChecks.h"

#include "automations/web/FeedWatch.h"
#include "automations/web/MailWatch.h"
#include "automations/web/ModelHubWatch.h"
#include "automations/web/WebPageWatch.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"

#include <QNetworkAccessManager>
#include <QTimeZone>

namespace orvane {

namespace {

// An answer known before anything is sent still comes later, as every other does.
void answerLater(QObject* context, NetworkWatchChecks::Done done, WatchCheck check)
{
    // Queued even on the same thread. If `context` is destroyed before the event is handled, Qt
    // drops the call and `done` does not run.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), check = std::move(check)]() mutable { done(std::move(check)); },
        Qt::QueuedConnection);
}

// The answer read on the pool, the check handed to `done` back on the context's thread.
template <class Read>
WebFetch::Done readOnPool(QThreadPool* pool, QObject* context, NetworkWatchChecks::Done done, Read read)
{
    // The returned function is good for one call, because it moves `done` and `read` out of
    // itself.
    return [pool, context, done = std::move(done), read = std::move(read)](WebAnswer answer) mutable {
        // `read` runs on a pool thread, so it must own what it uses: the readers below capture the
        // cursor, address and time by value and do not touch `this`.
        runInBackground(pool, context, [read = std::move(read), answer = std::move(answer)] { return read(answer); },
                        std::move(done));
    };
}

WatchCheck notAWebAddress()
{
    WatchCheck check;
    check.error = uiText("That is not a web address.");
    return check;
}

} // namespace

WebWatchChecks::WebWatchChecks(WebWatchSettings settings)
    : m_settings(std::move(settings)), m_network(std::make_unique<QNetworkAccessManager>())
{
}

// Defined here because destroying the `unique_ptr` needs the complete `QNetworkAccessManager`.
// Replies still open go with the manager, and their looks end without calling `done`.
WebWatchChecks::~WebWatchChecks() = default;

void WebWatchChecks::checkFeed(const AutomationWatch::Feed& feed, const std::optional<QString>& cursor,
                               QObject* context, Done done)
{
    const auto url = WebFetch::webAddress(feed.url);
    if (!url) {
        answerLater(context, std::move(done), notAWebAddress());
        return;
    }
    // The cursor serves twice: it shapes the request's headers, and a copy goes to the reader of
    // the answer.
    WebFetch::get(*m_network, *url, FeedWatch::conditionalHeaders(cursor), m_settings.limits, context,
                  readOnPool(m_settings.readers, context, std::move(done),
                             [cursor](const WebAnswer& answer) { return FeedWatch::answered(answer, cursor); }));
}

void WebWatchChecks::checkModelHub(const AutomationWatch::HuggingFace& hub, QObject* context, Done done)
{
    const auto url = ModelHubWatch::query(m_settings.hub, hub.author, hub.search);
    if (!url) {
        WatchCheck check;
        check.error = uiText("That author name cannot be looked up.");
        answerLater(context, std::move(done), std::move(check));
        return;
    }
    WebFetch::get(*m_network, *url, {}, m_settings.limits, context,
                  readOnPool(m_settings.readers, context, std::move(done), [hubAddress = m_settings.hub](const WebAnswer& answer) {
                      // The hub's address is a copy, since parsing may still be under way when
                      // this object is gone.
                      return ModelHubWatch::answered(answer, hubAddress);
                  }));
}

void WebWatchChecks::checkWebPage(const AutomationWatch::WebPage& page, const std::optional<QString>& cursor,
                                  QObject* context, Done done)
{
    const auto url = WebFetch::webAddress(page.url);
    if (!url) {
        answerLater(context, std::move(done), notAWebAddress());
        return;
    }
    // The change is stamped when the answer came, not when it was read.
    WebFetch::get(*m_network, *url, {}, m_settings.limits, context,
                  [pool = m_settings.readers, context, address = page.url, cursor,
                   done = std::move(done)](WebAnswer answer) mutable {
                      // Whole seconds only: an answer at 10:00:00.900 is stamped 10:00:00.
                      const QDateTime at = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
                      // `readOnPool` only makes a function, so it is called at once with the
                      // answer. The address goes along as stored, for the item's link and as the
                      // last resort for the page's name.
                      readOnPool(pool, context, std::move(done), [address, cursor, at](const WebAnswer& a) {
                          return WebPageWatch::answered(a, address, cursor, at);
                      })(std::move(answer));
                  });
}

// The filters and times are left unnamed because the answer is the same for all of them.
void WebWatchChecks::checkMail(const AutomationEvent::Mail&, const std::optional<QDateTime>&, const QDateTime&, bool,
                               QObject* context, Done done)
{
    // Nothing here can ask a mail program, so no question of the system is ever raised.
    answerLater(context, std::move(done), MailWatch::unavailable());
}

} // namespace orvane
