#pragma once

#include "model/run/AutomationTrigger.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// The looks that reach past this machine's folders: feeds, web pages, the model hub and the
// mail program. The watch dispatch hands them on through this; the web folder fills it.
// Every answer lands on `context`'s thread, never once `context` is gone, and never fails:
// a failure is the answer's `error`. Main thread only.
class NetworkWatchChecks {
public:
    using Done = std::function<void(WatchCheck)>;
    virtual ~NetworkWatchChecks() = default;

    // `cursor` is the stored cursor of the watch (the feed's validators as JSON text).
    virtual void checkFeed(const AutomationWatch::Feed& feed, const std::optional<QString>& cursor, QObject* context,
                           Done done) = 0;
    virtual void checkModelHub(const AutomationWatch::HuggingFace& hub, QObject* context, Done done) = 0;
    virtual void checkWebPage(const AutomationWatch::WebPage& page, const std::optional<QString>& cursor,
                              QObject* context, Done done) = 0;
    // `active`: the application is the active one, so a question of the system may be asked.
    virtual void checkMail(const AutomationEvent::Mail& mail, const std::optional<QDateTime>& lastLook,
                           const QDateTime& now, bool active, QObject* context, Done done) = 0;
};

} // namespace orvane
