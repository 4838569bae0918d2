#include "browser/BrokerRules.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUrlQuery>

namespace orvane::BrokerRules {

std::optional<QString> bearerToken(const QString& value)
{
    const qsizetype space = value.indexOf(u' ');
    QStringList parts;
    if (space < 0) {
        parts.append(value);
    } else {
        parts.append(value.left(space));
        parts.append(value.mid(space + 1));
    }
    parts.removeAll(QString());
    if (parts.size() != 2 || parts[0].toLower() != QStringLiteral("bearer"))
        return std::nullopt;
    return parts[1];
}

QString tokenDigest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool sameSecret(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Every byte of the longer one is looked at, whatever differs first.
    const qsizetype length = std::max(x.size(), y.size());
    unsigned difference = x.size() == y.size() ? 0U : 1U;
    for (qsizetype i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(i < x.size() ? x[i] : 0);
        const auto d = static_cast<unsigned char>(i < y.size() ? y[i] : 0);
        difference |= unsigned(c ^ d);
    }
    return difference == 0;
}

const QSet<QString>& refusedMethods()
{
    // Reading, replacing or erasing cookies and site data reaches the user's own sign-ins,
    // which every run shares: none of it is relayed.
    static const QSet<QString> methods{
        QStringLiteral("Browser.close"),
        QStringLiteral("Browser.crash"),
        QStringLiteral("Browser.crashGpuProcess"),
        QStringLiteral("Storage.getCookies"),
        QStringLiteral("Network.getAllCookies"),
        QStringLiteral("Network.getCookies"),
        QStringLiteral("Network.clearBrowserCookies"),
        QStringLiteral("Storage.clearCookies"),
        QStringLiteral("Target.attachToBrowserTarget"),
        QStringLiteral("Target.sendMessageToTarget"),
        QStringLiteral("Target.exposeDevToolsProtocol"),
        QStringLiteral("Network.setCookie"),
        QStringLiteral("Network.setCookies"),
        QStringLiteral("Network.deleteCookies"),
        QStringLiteral("Storage.setCookies"),
        QStringLiteral("Storage.clearDataForOrigin"),
        QStringLiteral("Storage.clearDataForStorageKey"),
    };
    return methods;
}

const QSet<QString>& targetMethods()
{
    static const QSet<QString> methods{
        QStringLiteral("Target.attachToTarget"),    QStringLiteral("Target.activateTarget"),
        QStringLiteral("Target.closeTarget"),       QStringLiteral("Target.getTargetInfo"),
        QStringLiteral("Target.detachFromTarget"),  QStringLiteral("Browser.getWindowForTarget"),
        QStringLiteral("Target.autoAttachRelated"),
    };
    return methods;
}

const QSet<QString>& networkMethods()
{
    // "Network.disable" would switch off the rules that keep kept hosts offline in the session.
    static const QSet<QString> methods{
        QStringLiteral("Network.emulateNetworkConditionsByRule"),
        QStringLiteral("Network.emulateNetworkConditions"),
        QStringLiteral("Network.overrideNetworkState"),
        QStringLiteral("Fetch.enable"),
        QStringLiteral("Fetch.disable"),
        QStringLiteral("Network.disable"),
    };
    return methods;
}

namespace {

void collectBrokerAddresses(const QJsonValue& value, std::vector<QUrl>& into)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (text.size() > kLongestAddress)
            return;
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            return;
        const QString scheme = url.scheme().toLower();
        if ((scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss") && !url.host().isEmpty())
            into.push_back(url);
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collectBrokerAddresses(element, into);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectBrokerAddresses(it.value(), into);
    }
}

} // namespace

std::vector<QUrl> addressesIn(const QJsonValue& value)
{
    std::vector<QUrl> addresses;
    collectBrokerAddresses(value, addresses);
    return addresses;
}

bool isKept(const QUrl& address, const QStringList& blocked)
{
    const QString host = address.host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString& kept : blocked) {
        if (host == kept || host.endsWith(u'.' + kept))
            return true;
    }
    return false;
}

std::optional<QUrl> isSignInPage(const QUrl& address)
{
    if (address.scheme().toLower() != u"https" || address.host().toLower() != QLatin1String(kSignInHost))
        return std::nullopt;
    const QUrlQuery query(address);
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first != u"continue")
            continue;
        const QUrl next(item.second, QUrl::StrictMode);
        if (next.isValid() && next.scheme().toLower() == u"https" && !next.host().isEmpty())
            return next;
        break;
    }
    QUrl root;
    root.setScheme(QStringLiteral("https"));
    root.setHost(QLatin1String(kSignInHost));
    root.setPath(QStringLiteral("/"));
    return root;
}

std::optional<qint64> readLeadingID(const QByteArray& message)
{
    static const QByteArray prefix = QByteArrayLiteral("{\"id\":");
    const QByteArray head = message.left(24);
    if (!head.startsWith(prefix))
        return std::nullopt;
    qsizetype at = prefix.size();
    qint64 id = 0;
    const qsizetype digitsFrom = at;
    while (at < head.size() && head[at] >= '0' && head[at] <= '9') {
        if (at - digitsFrom >= 18)
            return std::nullopt;
        id = id * 10 + (head[at] - '0');
        ++at;
    }
    if (at == digitsFrom || at >= head.size() || (head[at] != ',' && head[at] != '}'))
        return std::nullopt;
    return id;
}

QByteArray rewriteLeadingID(const QByteArray& message, qint64 id)
{
    qsizetype at = 6;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9')
        ++at;
    return QByteArrayLiteral("{\"id\":") + QByteArray::number(id) + message.mid(at);
}

QJsonArray keptRequestPatterns(const QStringList& blocked)
{
    QJsonArray patterns;
    for (const QString& host : blocked) {
        for (const QString& form : {QStringLiteral("*://%1/*"), QStringLiteral("*://%1:*"), QStringLiteral("*://*.%1/*"),
                                    QStringLiteral("*://*.%1:*")})
            patterns.append(QJsonObject{{QStringLiteral("urlPattern"), form.arg(host)}});
    }
    return patterns;
}

QJsonObject keptBlockedURLs(const QStringList& blocked)
{
    QJsonArray patterns;
    for (const QString& host : blocked) {
        const QString pattern = QStringLiteral("*://{*.}?") + host + QStringLiteral(":*/*");
        patterns.append(QJsonObject{{QStringLiteral("urlPattern"), pattern}, {QStringLiteral("block"), true}});
    }
    return QJsonObject{{QStringLiteral("urlPatterns"), patterns}};
}

QJsonObject keptSiteRules(const QStringList& blocked)
{
    QJsonArray rules;
    for (const QString& host : blocked) {
        rules.append(QJsonObject{{QStringLiteral("urlPattern"), QStringLiteral("*://{*.}?") + host + QStringLiteral("/*")},
                                 {QStringLiteral("offline"), true},
                                 {QStringLiteral("latency"), 0},
                                 {QStringLiteral("downloadThroughput"), -1},
                                 {QStringLiteral("uploadThroughput"), -1}});
    }
    return QJsonObject{{QStringLiteral("offline"), !rules.isEmpty()},
                       {QStringLiteral("matchedNetworkConditions"), rules}};
}

} // namespace orvane::BrokerRules
