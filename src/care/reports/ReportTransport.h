#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>

#include <functional>

class QNetworkAccessManager;

namespace orvane {

// Sends one prepared request. Main thread only; `done` runs on the main thread with the HTTP
// status, or -1 when no HTTP answer came (no network, a time-out, a cancellation).
class ReportTransport {
public:
    virtual ~ReportTransport() = default;
    virtual void post(const QNetworkRequest& request, const QByteArray& body, std::function<void(int)> done) = 0;
};

// Over QNetworkAccessManager, one fresh manager per request: no cookies, cache or
// credentials carry from one report to the next. A redirect is not followed; its 3xx is
// the answer. The answer's body is read and dropped.
class NetworkReportTransport final : public QObject, public ReportTransport {
    Q_OBJECT
public:
    explicit NetworkReportTransport(QObject* parent = nullptr);
    void post(const QNetworkRequest& request, const QByteArray& body, std::function<void(int)> done) override;
};

} // namespace orvane
