#include "automations/web/WebFetch.h"

#include "automations/web/LocalAddresses.h"
#include "model/common/UiText.h"

#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace orvane {

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == u"http" || scheme == u"https";
}

// Statuses that send the look on to their "Location".
bool sendsOn(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One transfer, a child of the context: when the context goes, so does the transfer, and the
// reply is dropped without a word. Redirects are followed here, one request per hop, so each
// hop is judged and counted the same way (the platform, following them itself, ends a loop
// with a status nobody sent).
class Transfer final : public QObject {
public:
    Transfer(QNetworkAccessManager& network, const QNetworkRequest& request, const WebFetchLimits& limits,
             QObject* context, WebFetch::Done done)
        : QObject(context)
        , m_network(&network)
        , m_request(request)
        , m_watchUrl(request.url())
        , m_url(request.url())
        , m_limits(limits)
        , m_done(std::move(done))
    {
        send();
    }

    ~Transfer() override { dropReply(); }

private:
    void send()
    {
        QNetworkRequest request = m_request;
        request.setUrl(m_url);
        m_body.clear();
        m_overCap = false;
        m_reply = m_network->get(request);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkAnnouncedLength(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { take(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        // The manager took the reply with it.
        connect(m_reply, &QObject::destroyed, this, [this] { deleteLater(); });
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    void checkAnnouncedLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > WebFetchLimits::kMaxBody) {
            m_overCap = true;
            m_reply->abort();
        }
    }

    void take()
    {
        if (m_overCap || !m_reply)
            return;
        m_body += m_reply->readAll();
        if (m_body.size() > WebFetchLimits::kMaxBody) {
            m_overCap = true;
            m_reply->abort();
        }
    }

    void finish()
    {
        if (!m_reply)
            return;
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        if (m_overCap)
            return fail(uiText("The answer was larger than 5 MiB, so it was not read."));
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            // Only the transfer time-out cancels a reply that was not refused here.
            const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_limits.transferTimeout).count();
            return fail(uiText("The address did not answer for %@ seconds.", {QString::number(seconds)}));
        }
        if (error != QNetworkReply::NoError && status == 0)
            return fail(m_reply->errorString());
        const QByteArray location = m_reply->rawHeader("Location");
        if (sendsOn(status) && !location.isEmpty())
            return sendOn(m_url.resolved(QUrl::fromEncoded(location)));
        take();
        if (m_overCap)
            return fail(uiText("The answer was larger than 5 MiB, so it was not read."));
        WebAnswer answer;
        answer.status = status;
        answer.body = std::move(m_body);
        answer.headers = m_reply->rawHeaderPairs();
        deliver(std::move(answer));
    }

    void sendOn(const QUrl& next)
    {
        dropReply();
        if (!isWebScheme(next.scheme()))
            return fail(uiText("The address sent the look on to %@, which is not an http or https address.",
                               {next.toDisplayString()}));
        if (m_url.scheme() == u"https" && next.scheme() != u"https")
            return fail(uiText("The address sent the look on to %@, which is not encrypted, so it was not followed.",
                               {next.toDisplayString()}));
        if (++m_hops > m_limits.maxRedirects)
            return fail(uiText("The address sent the look on more than %@ times, so it was not followed.",
                               {QString::number(m_limits.maxRedirects)}));
        // The watch's own host may be whatever it is: the user named it.
        if (next.host().compare(m_watchUrl.host(), Qt::CaseInsensitive) == 0)
            return follow(next);
        // A name is judged by what it resolves to, as the platform will connect to it.
        lookUp(next.host(), [this, next](const QList<QHostAddress>& target) {
            // Known to be elsewhere: the watch's own host need not be looked up.
            if (!target.isEmpty() && !LocalAddresses::isLocal(next.host(), target))
                return follow(next);
            lookUp(m_watchUrl.host(), [this, next, target](const QList<QHostAddress>& watch) {
                if (LocalAddresses::redirectAllowed(m_watchUrl.host(), watch, next.host(), target))
                    return follow(next);
                if (LocalAddresses::isLocal(next.host(), target))
                    return fail(uiText("The address sent the look on to %@, which is this computer itself "
                                       "or a link-local address, so it was not followed.",
                                       {next.toDisplayString()}));
                fail(uiText("The address sent the look on to %@, whose name could not be looked up, so it was not "
                            "followed.",
                            {next.toDisplayString()}));
            });
        });
    }

    // The addresses a host resolves to (none when it does not), never once the transfer is gone.
    template <class Then>
    void lookUp(const QString& host, Then then)
    {
        const QHostAddress literal(host);
        if (!literal.isNull()) {
            then(QList<QHostAddress>{literal});
            return;
        }
        QHostInfo::lookupHost(host, this, [then = std::move(then)](const QHostInfo& info) {
            then(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
        });
    }

    void follow(const QUrl& next)
    {
        // The manager went meanwhile: the look ends without a word, as it would have with it.
        if (!m_network) {
            deleteLater();
            return;
        }
        m_url = next;
        send();
    }

    void fail(const QString& failure)
    {
        WebAnswer answer;
        answer.failure = failure;
        deliver(std::move(answer));
    }

    void deliver(WebAnswer answer)
    {
        dropReply();
        setParent(nullptr);
        deleteLater();
        // May delete the context.
        auto done = std::move(m_done);
        done(std::move(answer));
    }

    QPointer<QNetworkAccessManager> m_network;
    const QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    // The address the watch names, and where the look has been sent on to since.
    const QUrl m_watchUrl;
    QUrl m_url;
    WebFetchLimits m_limits;
    WebFetch::Done m_done;
    QByteArray m_body;
    int m_hops = 0;
    bool m_overCap = false;
};

} // namespace

std::optional<QString> WebAnswer::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return std::nullopt;
}

std::optional<QUrl> WebFetch::webAddress(const QString& text)
{
    // The scheme as written: the platform lower-cases it.
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !isWebScheme(text.left(colon)))
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void WebFetch::get(QNetworkAccessManager& network, const QUrl& url, const HttpHeaders& extraHeaders,
                   const WebFetchLimits& limits, QObject* context, Done done)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "Orvane");
    for (const auto& [name, value] : extraHeaders)
        request.setRawHeader(name, value);
    request.setTransferTimeout(static_cast<int>(limits.transferTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    new Transfer(network, request, limits, context, std::move(done));
}

} // namespace orvane
