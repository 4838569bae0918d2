#include "automations/web/WebWatchChecks.h"

#include "automations/web/FeedWatch.h"
#include "automations/web/MailWatch.h"
#include "automations/web/ModelHubWatch.h"
#include "automations/web/WebPageWatch.h"
#include "model/common/UiText.h"

#include <QNetworkAccessManager>
#include <QTimeZone>

namespace orvane {

namespace {

// An answer known before anything is sent still comes later, as every other does.
void answerLater(QObject* context, NetworkWatchChecks::Done done, WatchCheck check)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), check = std::move(check)]() mutable { done(std::move(check)); },
        Qt::QueuedConnection);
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

WebWatchChecks::~WebWatchChecks() = default;

void WebWatchChecks::checkFeed(const AutomationWatch::Feed& feed, const std::optional<QString>& cursor,
                               QObject* context, Done done)
{
    const auto url = WebFetch::webAddress(feed.url);
    if (!url) {
        answerLater(context, std::move(done), notAWebAddress());
        return;
    }
    WebFetch::get(*m_network, *url, FeedWatch::conditionalHeaders(cursor), m_settings.limits, context,
                  [cursor, done = std::move(done)](const WebAnswer& answer) { done(FeedWatch::answered(answer, cursor)); });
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
                  [hubAddress = m_settings.hub, done = std::move(done)](const WebAnswer& answer) {
                      done(ModelHubWatch::answered(answer, hubAddress));
                  });
}

void WebWatchChecks::checkWebPage(const AutomationWatch::WebPage& page, const std::optional<QString>& cursor,
                                  QObject* context, Done done)
{
    const auto url = WebFetch::webAddress(page.url);
    if (!url) {
        answerLater(context, std::move(done), notAWebAddress());
        return;
    }
    WebFetch::get(*m_network, *url, {}, m_settings.limits, context,
                  [address = page.url, cursor, done = std::move(done)](const WebAnswer& answer) {
                      done(WebPageWatch::answered(answer, address, cursor, QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc())));
                  });
}

void WebWatchChecks::checkMail(const AutomationEvent::Mail&, const std::optional<QDateTime>&, const QDateTime&, bool,
                               QObject* context, Done done)
{
    // Nothing here can ask a mail program, so no question of the system is ever raised.
    answerLater(context, std::move(done), MailWatch::unavailable());
}

} // namespace orvane
