/*
 * Makes the HTTP calls to the push relay: reading its features, posting messages for other
 * classes, and sending notifications with their retries. Every POST goes through post, which
 * reduces the exchange to one status for its callback, with 0 for no answer. notify acts on that
 * status; a 429 parks the wake in m_pendingWakes, and the timer set by retryWake sends it through
 * notify again. Once stop has run, baseURL gives nothing and late answers are dropped without a
 * callback.
 */
#include "phonelink/push/PushRelay.h"

#include "phonelink/LinkDevices.h"
#include "phonelink/LinkLog.h"
#include "phonelink/push/PushTimers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>

#include <memory>

namespace orvane {

namespace {

QNetworkRequest relayRequest(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect could carry a body full of push tokens to another host; none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // No cookies are loaded or saved and no answer is cached, so one call leaves nothing behind
    // for the next.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

int relayStatusOf(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without response headers, as when the connection failed, the attribute is invalid and the
    // result is 0.
    return status.isValid() ? status.toInt() : 0;
}

} // namespace

std::optional<RelayFeatures> RelayFeatures::fromJson(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue kinds = o.value(QLatin1String("kinds"));
    const QJsonValue sealed = o.value(QLatin1String("sealed"));
    // Both fields are required, and one kind that is not a string rejects the whole answer. An
    // empty list of kinds is accepted.
    if (!kinds.isArray() || !sealed.isBool())
        return std::nullopt;
    RelayFeatures features;
    for (const QJsonValue& kind : kinds.toArray()) {
        if (!kind.isString())
            return std::nullopt;
        features.kinds.append(kind.toString());
    }
    features.sealed = sealed.toBool();
    return features;
}

PushRelay::PushRelay(LinkDevices& devices, PushTimers& timers, Options options, QObject* parent)
    : QObject(parent)
    , m_devices(devices)
    , m_timers(timers)
    , m_options(std::move(options))
    , m_network(new QNetworkAccessManager(this))
{
    // Ephemeral: no disk cache; each request keeps no cookies (relayRequest).
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PushRelay::~PushRelay()
{
    for (quint64 id : std::as_const(m_wakeTimers))
        m_timers.cancel(id);
}

QUrl PushRelay::builtIn()
{
    return QUrl(QStringLiteral("https://push.orvane.app"));
}

std::optional<QUrl> PushRelay::baseFrom(const std::optional<QString>& environment, const std::optional<QString>& setting,
                                        bool underTests)
{
    // A given environment value wins even if it turns out unusable: the result is then nothing,
    // not the setting or the built-in address.
    const std::optional<QString> text = environment ? environment : setting;
    // Under tests the built-in relay is never the fallback; an address has to be given.
    if (!text)
        return underTests ? std::nullopt : std::optional<QUrl>(builtIn());
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    // Any host is accepted over https. Other schemes pass only for the literal loopback address,
    // so plain http to the name localhost is refused.
    if (url.scheme() == QLatin1String("https") || url.host() == QLatin1String("127.0.0.1"))
        return url;
    return std::nullopt;
}

std::optional<QUrl> PushRelay::baseURL() const
{
    // The order is stopped, override, environment, stored setting, built-in. It is worked out anew
    // at each call, so a changed setting applies to the next request.
    if (m_stopped)
        return std::nullopt;
    if (m_options.relayOverride)
        return m_options.relayOverride;
    std::optional<QString> environment;
    if (qEnvironmentVariableIsSet("ORVANE_PUSH_RELAY"))
        environment = qEnvironmentVariable("ORVANE_PUSH_RELAY");
    std::optional<QString> setting;
    if (!environment) {
        const QVariant stored = QSettings().value(QStringLiteral("OrvanePushRelayURL"));
        if (stored.isValid())
            setting = stored.toString();
    }
    return baseFrom(environment, setting, m_options.underTests);
}

QUrl PushRelay::appended(const QUrl& base, const QString& path)
{
    // Not QUrl::resolved: it would drop the base's last path part.
    QUrl url = base;
    QString basePath = url.path();
    // A base path of "/relay" gives "/relay/v1/notify", where plain joining would give
    // "/relayv1/notify"; an empty base path gives "/v1/notify".
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    return url;
}

void PushRelay::fetchFeatures()
{
    const std::optional<QUrl> base = baseURL();
    if (!base || m_featuresInFlight)
        return;
    // The time is set only by a usable answer, so after a failure the next call asks again without
    // waiting.
    if (m_featuresCheckedAt && m_featuresCheckedAt->secsTo(m_timers.now()) < m_options.featuresFreshSeconds)
        return;
    m_featuresInFlight = true;
    QNetworkReply* reply = m_network->get(relayRequest(appended(*base, QStringLiteral("v1/features")), m_options.transferTimeoutMs));
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, body, tooLarge] {
        if (*tooLarge)
            return;
        // Reads at most one byte past the limit: with a limit of 1000 and 900 bytes held, up to
        // 101 more. A size of 1001 proves the answer too large without storing the rest.
        body->append(reply->read(m_options.featuresLimit + 1 - body->size()));
        if (body->size() > m_options.featuresLimit) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge] {
        reply->deleteLater();
        m_featuresInFlight = false;
        if (m_stopped)
            return;
        // Qt reports a 404 as an error too, so only an error without a status counts as
        // unreachable. The features known so far then stay in place.
        if (*tooLarge || (reply->error() != QNetworkReply::NoError && relayStatusOf(reply) == 0))
            return;
        const int status = relayStatusOf(reply);
        if (status == 404) {
            // A 404 counts as a real answer: default features are stored, and the check time below
            // delays the next request.
            m_features = RelayFeatures{};
        } else if (status == 200) {
            // Bytes still unread when the reply finishes are taken under the same limit.
            body->append(reply->read(m_options.featuresLimit + 1 - body->size()));
            if (body->size() > m_options.featuresLimit)
                return;
            std::optional<RelayFeatures> decoded = RelayFeatures::fromJson(*body);
            if (!decoded)
                return;
            m_features = std::move(decoded);
        } else {
            return;
        }
        m_featuresCheckedAt = m_timers.now();
        if (onFeatures)
            onFeatures();
    });
}

// done runs at most once, from the finished signal, and not at all after stop. Callers must not
// rely on it for cleanup.
void PushRelay::post(const QUrl& url, const QJsonObject& body, Done done)
{
    QNetworkRequest request = relayRequest(url, m_options.transferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    const QString call = url.fileName();
    struct Exchange {
        bool answered = false;
        int status = 0;
    };
    // Shared by both handlers, because the status is learned in the first and reported in the
    // second, after the reply was aborted.
    auto exchange = std::make_shared<Exchange>();
    ++m_postsInFlight;
    // The status line is all that counts: the rest of an answer is never read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, exchange] {
        const int status = relayStatusOf(reply);
        // The signal can come more than once; the first real status wins and only one abort is
        // queued.
        if (status == 0 || exchange->answered)
            return;
        exchange->answered = true;
        exchange->status = status;
        // Not from inside the reply's own signal: Qt would report the end twice.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, exchange, call, done = std::move(done)] {
        reply->deleteLater();
        --m_postsInFlight;
        // Nothing follows an answer that comes after the link stopped: no retry, no next message.
        if (m_stopped)
            return;
        // The noted status goes first, since the abort above leaves an error on the reply and an
        // accepted message would otherwise pass for a failed one.
        int status = exchange->answered ? exchange->status : relayStatusOf(reply);
        if (!exchange->answered && status == 0 && reply->error() != QNetworkReply::NoError) {
            qCWarning(lcMobileLink).noquote() << "push relay unreachable:" << reply->errorString();
            done(0);
            return;
        }
        // These three are normal answers that callers handle themselves; others are logged as well
        // as passed on.
        if (status != 202 && status != 410 && status != 429)
            qCWarning(lcMobileLink).noquote() << "push relay answered" << status << "for" << call;
        done(status);
    });
}

void PushRelay::stop()
{
    // Requests under way are not aborted here; their finished handlers see this flag and do
    // nothing further.
    m_stopped = true;
    for (quint64 id : std::as_const(m_wakeTimers))
        m_timers.cancel(id);
    m_wakeTimers.clear();
    m_pendingWakes.clear();
}

// One wake can wait per token and kind. A missing kind shares its key with an explicit
// "attention".
QString PushRelay::wakeKey(const QString& token, const std::optional<QString>& kind)
{
    return token + QLatin1Char('|') + kind.value_or(QStringLiteral("attention"));
}

bool PushRelay::replaceWake(const QString& key, const std::optional<QString>& sealed,
                            const std::optional<QString>& attentionID)
{
    const auto it = m_pendingWakes.find(key);
    if (it == m_pendingWakes.end())
        return false;
    // Only the content changes. The timer already running keeps its due time, so repeated wakes
    // cannot push the retry further and further back.
    it->sealed = sealed;
    it->attentionID = attentionID;
    return true;
}

void PushRelay::notify(const QString& token, const QString& environment, const std::optional<QString>& kind,
                       const std::optional<QString>& sealed, const QUrl& base, int attempt,
                       const std::optional<QString>& attentionID)
{
    QJsonObject body{{QStringLiteral("token"), token}, {QStringLiteral("environment"), environment}};
    if (kind)
        body.insert(QStringLiteral("kind"), *kind);
    if (sealed)
        body.insert(QStringLiteral("sealed"), *sealed);
    const QPointer<PushRelay> self(this);
    post(appended(base, QStringLiteral("v1/notify")), body,
         [self, token, environment, kind, sealed, base, attempt, attentionID](int status) {
             if (!self)
                 return;
             // Only a 429 is retried, and only below kMaxAttempt; other failures end the wake
             // here.
             if (status == 202) {
                 ++self->m_pushesSent;
             } else if (status == 410) {
                 self->m_devices.forgetPushToken(token);
             } else if (status == 429 && attempt < kMaxAttempt) {
                 const QString key = wakeKey(token, kind);
                 // If a wake with this key is already waiting, it takes over the content and no
                 // second timer is started.
                 if (self->replaceWake(key, sealed, attentionID))
                     return;
                 self->m_pendingWakes.insert(key, {sealed, attentionID});
                 self->retryWake(key, token, environment, kind, base, attempt + 1);
             }
         });
}

void PushRelay::retryWake(const QString& key, const QString& token, const QString& environment,
                          const std::optional<QString>& kind, const QUrl& base, int attempt)
{
    const QPointer<PushRelay> self(this);
    // The id is known only once callAfter returns, after the callback was built, so the callback
    // holds a shared slot that is filled afterwards.
    auto id = std::make_shared<quint64>(0);
    const auto fire = [self, id, key, token, environment, kind, base, attempt] {
        if (!self)
            return;
        self->m_wakeTimers.removeOne(*id);
        const auto it = self->m_pendingWakes.find(key);
        if (it == self->m_pendingWakes.end())
            return;
        // Copied and erased before notify, so that another 429 finds the key free and can queue
        // the next attempt.
        const PendingWake wake = *it;
        self->m_pendingWakes.erase(it);
        // An attention wake is for one item: answered meanwhile, it is not pushed again.
        if (!kind && (!self->attentionWaiting || !self->attentionWaiting(wake.attentionID)))
            return;
        // The token may have been forgotten or replaced during the wait; a wake for a token no
        // device holds any more is dropped.
        const auto& devices = self->m_devices.devices();
        if (std::none_of(devices.begin(), devices.end(), [&token](const PairedDevice& d) { return d.pushToken == token; }))
            return;
        self->notify(token, environment, kind, wake.sealed, base, attempt, wake.attentionID);
    };
    // Counted on the continuous clock: a wake due during a sleep goes out on waking.
    *id = m_timers.callAfter(m_options.wakeRetryAfterMs, PushTimers::Wait::Continuous, fire);
    // Kept so that stop and the destructor can cancel it; the callback takes its own id out when
    // it fires.
    m_wakeTimers.append(*id);
}

} // namespace orvane
