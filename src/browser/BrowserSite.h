#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// One web site the user signs in to in the application's own browser, so that runs can use
// that sign-in. A value record; kept in order in "sites.json".
struct BrowserSite {
    QUuid id;
    // What is opened for the site: the address as typed, "https://" put in front when it had
    // no scheme.
    QString url;
    // Lower-cased, without a leading "www.": names the site to the user and to runs.
    QString host;
    // Runs working without the user may use the site.
    bool withoutMe = false;
    QDateTime addedAt;
    std::optional<QDateTime> signedInAt;
    std::optional<QDateTime> checkedAt;
    bool signedOut = false;

    // A new record from what the user typed, or none when it is not a web site's address.
    [[nodiscard]] static std::optional<BrowserSite> fromTyped(const QString& typed);
    // Whether the address lies on one of the hosts or below one of them. The hosts are
    // compared as given (kept sites' hosts are lower-case).
    [[nodiscard]] static bool hostMatches(const QUrl& address, const QStringList& hosts);
    // Whether a background visit of the site ended on a sign-in page. Sign-in words count only
    // as whole words of the path ("/authors" and "/lessons" are no sign-in pages).
    [[nodiscard]] static bool looksSignedOut(const QUrl& site, const QUrl& final);
    // The hosts of the big sign-in services, where a signed-out visit is sent.
    [[nodiscard]] static const QStringList& identityProviderHosts();

    // Dates in seconds since 2001, as the file has always held them.
    [[nodiscard]] static std::optional<BrowserSite> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const BrowserSite&) const = default;
};

// "sites.json" in the browser's folder: read once when the browser service starts, written
// whole after every change of the list.
class BrowserSitesFile final {
public:
    explicit BrowserSitesFile(QString folder);

    [[nodiscard]] QString path() const;
    // The records that could be read, in order. A file that could not be read whole is noted:
    // its original is set aside before the first write replaces it, so a record that could
    // not be read here is not lost.
    [[nodiscard]] std::vector<BrowserSite> read();
    // False when the file could not be written.
    bool write(const std::vector<BrowserSite>& sites);
    // What the last read left out, if anything: the reason, for the log.
    [[nodiscard]] const std::optional<QString>& notWhole() const { return m_notWhole; }

private:
    QString m_folder;
    std::optional<QString> m_notWhole;
};

} // namespace orvane
