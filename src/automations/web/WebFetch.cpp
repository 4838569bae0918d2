#include "automations/web/WebFetch.h"

#include "model/common/UiText.h"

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

// One transfer, a child of the context: when the context goes, so does the transfer, and the
// reply is dropped without a word.
class Transfer final : public QObject {
public:
    Transfer(QNetworkReply* reply, const QUrl& url, const WebFetchLimits& limits, QObject* context,
             WebFetch::Done done)
        : QObject(context), m_reply(reply), m_url(url), m_limits(limits), m_done(std::move(done))
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { checkAnnouncedLength(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { take(); });
        connect(reply, &QNetworkReply::redirected, this, [this](const QUrl& to) { judgeRedirect(to); });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
        // The manager took the reply with it.
        connect(reply, &QObject::destroyed, this, [this] { deleteLater(); });
    }

    ~Transfer() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            if (m_reply->isRunning())
                m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void refuse(bool& reason)
    {
        reason = true;
        m_reply->abort();
    }

    void checkAnnouncedLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > WebFetchLimits::kMaxBody)
            refuse(m_overCap);
    }

    void take()
    {
        if (m_overCap)
            return;
        m_body += m_reply->readAll();
        if (m_body.size() > WebFetchLimits::kMaxBody)
            refuse(m_overCap);
    }

    void judgeRedirect(const QUrl& to)
    {
        const QUrl next = m_url.resolved(to);
        const bool downgrade = m_url.scheme() == u"https" && next.scheme() != u"https";
        if (!isWebScheme(next.scheme()) || downgrade) {
            m_refusedTarget = next;
            m_refusedDowngrade = downgrade;
            refuse(m_refusedRedirect);
            return;
        }
        m_url = next;
        emit m_reply->redirectAllowed();
    }

    std::optional<QUrl> unfollowedRedirect(int status) const
    {
        if (status < 300 || status > 399)
            return std::nullopt;
        const QByteArray location = m_reply->rawHeader("Location");
        if (location.isEmpty())
            return std::nullopt;
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
        if (isWebScheme(next.scheme()))
            return std::nullopt;
        return next;
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        WebAnswer answer;
        if (m_overCap) {
            answer.failure = uiText("The answer was larger than 5 MiB, so it was not read.");
        } else if (m_refusedRedirect && m_refusedDowngrade) {
            answer.failure = uiText("The address sent the look on to %@, which is not encrypted, so it was not followed.",
                                    {m_refusedTarget.toDisplayString()});
        } else if (m_refusedRedirect) {
            answer.failure = uiText("The address sent the look on to %@, which is not an http or https address.",
                                    {m_refusedTarget.toDisplayString()});
        } else if (m_reply->error() == QNetworkReply::OperationCanceledError ||
                   m_reply->error() == QNetworkReply::TimeoutError) {
            // Only the transfer time-out cancels a reply that was not refused here.
            const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_limits.transferTimeout).count();
            answer.failure = uiText("The address did not answer for %@ seconds.", {QString::number(seconds)});
        } else {
            const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            answer.status = status.isValid() ? status.toInt() : 0;
            if (m_reply->error() != QNetworkReply::NoError && answer.status == 0) {
                answer.failure = m_reply->errorString();
            } else if (const auto elsewhere = unfollowedRedirect(answer.status)) {
                // The platform does not follow a redirect to another scheme; say so.
                answer = WebAnswer();
                answer.failure = uiText("The address sent the look on to %@, which is not an http or https address.",
                                        {elsewhere->toDisplayString()});
            } else {
                take();
                if (m_overCap)
                    answer.failure = uiText("The answer was larger than 5 MiB, so it was not read.");
                answer.body = std::move(m_body);
                answer.headers = m_reply->rawHeaderPairs();
            }
        }
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
        setParent(nullptr);
        deleteLater();
        // May delete the context.
        m_done(std::move(answer));
    }

    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    QUrl m_refusedTarget;
    WebFetchLimits m_limits;
    WebFetch::Done m_done;
    QByteArray m_body;
    bool m_overCap = false;
    bool m_refusedRedirect = false;
    bool m_refusedDowngrade = false;
    bool m_finished = false;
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    new Transfer(network.get(request), url, limits, context, std::move(done));
}

} // namespace orvane
