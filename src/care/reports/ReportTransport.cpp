#include "care/reports/ReportTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace orvane {

NetworkReportTransport::NetworkReportTransport(QObject* parent)
    : QObject(parent)
{
}

void NetworkReportTransport::post(const QNetworkRequest& request, const QByteArray& body, std::function<void(int)> done)
{
    // A child of this transport: when the transport goes, the request is abandoned and
    // `done` never runs.
    auto* manager = new QNetworkAccessManager(this);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Loopback is the test's or the developer's own relay: never through a proxy.
    if (request.url().host() == QLatin1String("127.0.0.1"))
        manager->setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = manager->post(request, body);
    connect(reply, &QNetworkReply::finished, manager, [manager, reply, done = std::move(done)] {
        reply->readAll();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int code = status.isValid() ? status.toInt() : -1;
        manager->deleteLater();
        if (done)
            done(code > 0 ? code : -1);
    });
}

} // namespace orvane
