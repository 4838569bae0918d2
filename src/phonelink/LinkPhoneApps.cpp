/*
 * Keeps one validated answer about the phone apps in memory, filled from a cache file or from the
 * network. Both sources go through the same parse, so a cached document is held to the same rules
 * as a fetched one. A fetch runs asynchronously: refresh starts it, its finished handler checks
 * and parses the reply, and store then updates memory, the file and the listeners.
 */
#include "phonelink/LinkPhoneApps.h"

#include "base/WholeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace orvane {

LinkPhoneApps::LinkPhoneApps(QString folder, std::optional<QUrl> source, Clock clock, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_source(std::move(source))
    , m_clock(std::move(clock))
    , m_network(new QNetworkAccessManager(this))
{
    // A redirect is not followed: the document lives at its one address.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

LinkPhoneApps::~LinkPhoneApps() = default;

QString LinkPhoneApps::cachePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("phone-apps.json"));
}

std::optional<PhoneAppDTO> LinkPhoneApps::validated(const PhoneAppDTO& app)
{
    if (app.version.isEmpty() || app.build <= 0 || !app.url.startsWith(QLatin1StringView("https://")))
        return std::nullopt;
    return app;
}

std::optional<PhoneAppsDTO> LinkPhoneApps::parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    const std::optional<PhoneAppsDTO> decoded = PhoneAppsDTO::fromJson(document.object());
    // An array or bare value at the top decodes as an empty object above, so the document's own
    // kind is checked too.
    if (!document.isObject() || !decoded)
        return std::nullopt;
    PhoneAppsDTO kept;
    // Each platform is judged alone: an Android entry with build 0 is dropped while a good iOS
    // entry beside it stays.
    if (decoded->android)
        kept.android = validated(*decoded->android);
    if (decoded->ios)
        kept.ios = validated(*decoded->ios);
    if (!kept.android && !kept.ios)
        return std::nullopt;
    return kept;
}

void LinkPhoneApps::loadCache()
{
    // A value already held may come from a fetch, and an older cached one must not replace it.
    if (m_apps)
        return;
    QFile file(cachePath());
    // Our own small file; anything else in its place is ignored.
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() > kMaxBytes || !file.open(QIODevice::ReadOnly))
        return;
    m_apps = parse(file.readAll());
}

void LinkPhoneApps::refresh()
{
    if (m_inFlight || !m_source)
        return;
    const QDateTime now = timeNow(m_clock);
    // A clock set back counts as recent.
    if (m_checkedAt && m_checkedAt->secsTo(now) < kRefreshSeconds)
        return;
    m_inFlight = true;
    QNetworkRequest request(*m_source);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    const QPointer<LinkPhoneApps> self(this);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting ends the reply with an error, so the finished handler below still runs and
        // clears the in-flight mark.
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [self, reply] {
        reply->deleteLater();
        if (!self)
            return;
        self->m_inFlight = false;
        // An unfollowed redirect finishes without a network error, so the status has to be checked
        // as well.
        if (reply->error() != QNetworkReply::NoError ||
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        const std::optional<PhoneAppsDTO> apps = parse(reply->read(kMaxBytes + 1));
        if (!apps)
            return;
        // Set only once a document has parsed: after a failure the next refresh may try again at
        // once.
        self->m_checkedAt = timeNow(self->m_clock);
        self->store(*apps);
    });
}

void LinkPhoneApps::store(const PhoneAppsDTO& apps)
{
    // A fetch that confirms the cached value neither rewrites the file nor signals.
    if (m_apps == apps)
        return;
    // Assigned before the signal, so a listener that calls apps() sees the new value.
    m_apps = apps;
    QDir().mkpath(m_folder);
    (void)WholeFileWrite::writeFile(cachePath(), QJsonDocument(apps.toJson()).toJson(QJsonDocument::Compact),
                                    WholeFileWrite::Mode::Kept);
    emit changed();
}

} // namespace orvane
