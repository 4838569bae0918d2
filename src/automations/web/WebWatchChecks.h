#pragma once

#include "automations/sources/NetworkWatchChecks.h"
#include "automations/web/WebFetch.h"

#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QThreadPool;

namespace orvane {

struct WebWatchSettings {
    // Where the model hub answers; the model pages are on its host, over https.
    QUrl hub = QUrl(QStringLiteral("https://huggingface.co"));
    WebFetchLimits limits;
    // Where the bodies that came back are read (a feed of many thousand entries takes
    // seconds): the global pool when none.
    QThreadPool* readers = nullptr;
};

// The network looks over one manager of its own, and the mail look, which this system
// cannot make. What came back is read off the main thread; a look still in flight when this
// or its context goes gives no answer. Main thread only.
class WebWatchChecks final : public NetworkWatchChecks {
public:
    explicit WebWatchChecks(WebWatchSettings settings = {});
    ~WebWatchChecks() override;

    void checkFeed(const AutomationWatch::Feed& feed, const std::optional<QString>& cursor, QObject* context,
                   Done done) override;
    void checkModelHub(const AutomationWatch::HuggingFace& hub, QObject* context, Done done) override;
    void checkWebPage(const AutomationWatch::WebPage& page, const std::optional<QString>& cursor, QObject* context,
                      Done done) override;
    void checkMail(const AutomationEvent::Mail& mail, const std::optional<QDateTime>& lastLook, const QDateTime& now,
                   bool active, QObject* context, Done done) override;

private:
    WebWatchSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace orvane
