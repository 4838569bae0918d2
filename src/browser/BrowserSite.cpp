#include "browser/BrowserSite.h"

#include "base/WholeFileWrite.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcBrowserSites, "orvane.browser.sites")

// Missing and null are the same as absent; any other type makes the record unreadable.
bool absent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

} // namespace

std::optional<BrowserSite> BrowserSite::fromTyped(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty() || text.contains(u' '))
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    QString host = url.host().toLower();
    if (host.isEmpty() || !host.contains(u'.') || host.startsWith(u'.') || host.endsWith(u'.'))
        return std::nullopt;
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    BrowserSite site;
    site.id = QUuid::createUuid();
    // As typed: the parsed address's own text, letter case kept.
    site.url = text;
    site.host = host;
    site.addedAt = QDateTime::currentDateTimeUtc();
    return site;
}

bool BrowserSite::hostMatches(const QUrl& address, const QStringList& hosts)
{
    const QString host = address.host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString& entry : hosts) {
        if (host == entry || host.endsWith(u'.' + entry))
            return true;
    }
    return false;
}

namespace {

// Whether the lower-cased path holds the word with no letter or digit right before it and no
// letter right after it.
bool browserSitePathHasWord(const QString& path, QLatin1String word)
{
    for (qsizetype at = path.indexOf(word); at >= 0; at = path.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || !path.at(at - 1).isLetterOrNumber();
        const bool endsWord = end >= path.size() || !path.at(end).isLetter();
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool browserSiteSignInPath(const QString& path)
{
    static const QLatin1String words[] = {
        QLatin1String("login"),  QLatin1String("log-in"), QLatin1String("signin"), QLatin1String("sign-in"),
        QLatin1String("sign_in"), QLatin1String("logon"), QLatin1String("auth"),   QLatin1String("sso"),
        QLatin1String("oauth"),  QLatin1String("authorize")};
    for (const QLatin1String word : words) {
        if (browserSitePathHasWord(path, word))
            return true;
    }
    return false;
}

} // namespace

const QStringList& BrowserSite::identityProviderHosts()
{
    static const QStringList hosts{
        QStringLiteral("accounts.google.com"),       QStringLiteral("appleid.apple.com"),
        QStringLiteral("idmsa.apple.com"),           QStringLiteral("login.microsoftonline.com"),
        QStringLiteral("login.live.com"),            QStringLiteral("github.com"),
        QStringLiteral("auth0.com"),                 QStringLiteral("okta.com")};
    return hosts;
}

bool BrowserSite::looksSignedOut(const QUrl& site, const QUrl& final)
{
    const QString finalPath = final.path().toLower();
    const bool signInWord = browserSiteSignInPath(finalPath);
    QString siteHost = site.host().toLower();
    const QString finalHost = final.host().toLower();
    if (siteHost.isEmpty() || finalHost.isEmpty())
        return false;
    if (siteHost.startsWith(QLatin1String("www.")))
        siteHost.remove(0, 4);
    if (!hostMatches(final, {siteHost}))
        return signInWord || hostMatches(final, identityProviderHosts());
    return signInWord && !site.path().toLower().contains(finalPath);
}

std::optional<BrowserSite> BrowserSite::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    BrowserSite site;
    const QJsonValue id = o.value(QLatin1String("id"));
    if (absent(id)) {
        site.id = QUuid::createUuid();
    } else {
        if (!id.isString())
            return std::nullopt;
        site.id = QUuid::fromString(id.toString());
        if (site.id.isNull())
            return std::nullopt;
    }
    const QJsonValue url = o.value(QLatin1String("url"));
    const QJsonValue host = o.value(QLatin1String("host"));
    if (!url.isString() || !host.isString())
        return std::nullopt;
    site.url = url.toString();
    site.host = host.toString();
    const auto flag = [&](const char* key, bool& into) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (absent(v))
            return true;
        if (!v.isBool())
            return false;
        into = v.toBool();
        return true;
    };
    const auto date = [&](const char* key, std::optional<QDateTime>& into) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (absent(v))
            return true;
        if (!v.isDouble())
            return false;
        into = json::dateFromReferenceSeconds(v.toDouble());
        return true;
    };
    std::optional<QDateTime> added;
    if (!flag("withoutMe", site.withoutMe) || !flag("signedOut", site.signedOut) || !date("addedAt", added)
        || !date("signedInAt", site.signedInAt) || !date("checkedAt", site.checkedAt))
        return std::nullopt;
    site.addedAt = added.value_or(QDateTime::currentDateTimeUtc());
    return site;
}

QJsonObject BrowserSite::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                  {QStringLiteral("url"), url},
                  {QStringLiteral("host"), host},
                  {QStringLiteral("withoutMe"), withoutMe},
                  {QStringLiteral("addedAt"), json::referenceSeconds(addedAt)},
                  {QStringLiteral("signedOut"), signedOut}};
    if (signedInAt)
        o.insert(QStringLiteral("signedInAt"), json::referenceSeconds(*signedInAt));
    if (checkedAt)
        o.insert(QStringLiteral("checkedAt"), json::referenceSeconds(*checkedAt));
    return o;
}

BrowserSitesFile::BrowserSitesFile(QString folder)
    : m_folder(std::move(folder))
{
}

QString BrowserSitesFile::path() const
{
    return m_folder + QStringLiteral("/sites.json");
}

std::vector<BrowserSite> BrowserSitesFile::read()
{
    m_notWhole.reset();
    // A small list the user made by hand: far below this.
    constexpr qint64 kLimit = 8 * 1024 * 1024;
    const auto bytes = storefile::readRegularFile(path(), kLimit);
    if (!bytes) {
        if (bytes.error().kind != storefile::RefusalKind::Missing)
            m_notWhole = bytes.error().reason;
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        m_notWhole = QStringLiteral("not a list of sites");
        return {};
    }
    std::vector<BrowserSite> sites;
    int unreadable = 0;
    for (const QJsonValue& record : document.array()) {
        if (std::optional<BrowserSite> site = BrowserSite::fromJson(record))
            sites.push_back(std::move(*site));
        else
            ++unreadable;
    }
    if (unreadable > 0) {
        m_notWhole = QStringLiteral("%1 unreadable record(s)").arg(unreadable);
        qCWarning(lcBrowserSites) << "sites.json:" << *m_notWhole << "left out; the file is set aside before it is next written";
    }
    return sites;
}

bool BrowserSitesFile::write(const std::vector<BrowserSite>& sites)
{
    if (!QDir().mkpath(m_folder))
        return false;
    if (m_notWhole && QFileInfo::exists(path())) {
        // What could not be read stays beside it, not under the list that replaces it.
        if (storefile::moveAside(path(), *m_notWhole).isEmpty())
            return false;
    }
    m_notWhole.reset();
    QJsonArray array;
    for (const BrowserSite& site : sites)
        array.append(site.toJson());
    return !WholeFileWrite::writeFile(path(), QJsonDocument(array).toJson(QJsonDocument::Compact),
                                      WholeFileWrite::Mode::Kept);
}

} // namespace orvane
