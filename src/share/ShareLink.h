#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

// A link that shares a file or a small site with the phone, named by an unguessable token.
// Pure value; its identity in lists is its token.
struct ShareLink {
    // A site serves its folder, opened at its entry; a file serves its entry alone.
    enum class Scope { Site, File };

    // 22 characters of the URL-safe base64 alphabet.
    QString token;
    // The folder served: for a single file, the folder holding it. Links resolved.
    QString root;
    // The file opened first, relative to `root`.
    QString entry;
    Scope scope = Scope::File;
    // What the list of shared links and the phone call it.
    QString title;
    // The project folder the link was made in, when it was made in one.
    std::optional<QString> project;
    QDateTime createdAt;

    // Links are served for a day from when they were made: the server speaks plain HTTP on the
    // local network, where a token seen once must not open the file for good. Sharing the same
    // thing again after that makes a new link.
    static constexpr qint64 kLifetimeSeconds = 24 * 3600;
    // A link without a creation date counts as expired.
    [[nodiscard]] bool expired(const QDateTime& now) const;

    // The path the shared-links list shows: the project folder's name and the path below it
    // when the file lies in the project, else the whole path.
    [[nodiscard]] QString displayPath() const;
    // Where the share server serves it: "/s/<token>/" and the entry, percent-encoded.
    [[nodiscard]] QString path() const;

    // Every key but "project" is required; dates in seconds since 2001.
    [[nodiscard]] static std::optional<ShareLink> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ShareLink&) const = default;
};

// Why a share was refused, in the interface language.
struct ShareRefusal {
    QString message;
    bool operator==(const ShareRefusal&) const = default;
};

} // namespace orvane
