#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QObject;

namespace orvane {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What one GET of a watched address brought back.
struct WebAnswer {
    // Nothing usable came back (no connection, a time-out, a redirect that was refused or
    // one too many, a body over the cap): a text for the user. Then `status` and `body` say nothing.
    std::optional<QString> failure;
    // The HTTP status; 0 when the answer was not HTTP.
    int status = 0;
    QByteArray body;
    HttpHeaders headers;

    // A header's value; the name matches in any case.
    [[nodiscard]] std::optional<QString> header(QByteArrayView name) const;
};

// The bounds of every look over the network.
struct WebFetchLimits {
    static constexpr qint64 kMaxBody = 5 * 1024 * 1024;
    // The longest the transfer may stand still (the wait for the first byte included).
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(30);
    int maxRedirects = 10;
};

// A GET that reaches only http and https addresses (redirects too, and never from https down
// to http, nor to this computer, a link-local address or a name that could not be looked up,
// unless the address asked for is on this computer or its link itself: `LocalAddresses`),
// says "User-Agent: Orvane", gives up after the transfer time-out and refuses a body over
// 5 MiB. The platform cache policy applies.
class WebFetch final {
public:
    using Done = std::function<void(WebAnswer)>;

    // The address as a URL when it is one and its scheme, as written, is http or https.
    [[nodiscard]] static std::optional<QUrl> webAddress(const QString& text);

    // `done` runs once, on `context`'s thread, and never once `context` is gone (the transfer
    // is then dropped). Main thread only, the manager's and the context's.
    static void get(QNetworkAccessManager& network, const QUrl& url, const HttpHeaders& extraHeaders,
                    const WebFetchLimits& limits, QObject* context, Done done);
};

} // namespace orvane
