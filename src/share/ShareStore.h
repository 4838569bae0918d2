#pragma once

#include "share/ShareLink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// What in the user's project folders may be opened from the phone, the links made for it and
// "share/links.json", where they are kept. Main thread only; the share server reads a copy.
class ShareStore final : public QObject {
    Q_OBJECT
public:
    struct Validated {
        QString root;
        QString entry;
        ShareLink::Scope scope = ShareLink::Scope::File;
    };

    // Reads the file. Links that cannot be read are left out, and the file that held them is
    // set aside before the next save replaces it, so nothing is lost for good.
    explicit ShareStore(QString file, QObject* parent = nullptr);

    [[nodiscard]] const QString& file() const { return m_file; }
    [[nodiscard]] const std::vector<ShareLink>& links() const { return m_links; }
    // The caller saves afterwards.
    void setLinks(std::vector<ShareLink> links);

    // The link of the file or folder: the one made before for the same thing, else a new one.
    [[nodiscard]] std::expected<ShareLink, ShareRefusal> add(const QString& target, const QStringList& folders,
                                                            const std::optional<QString>& title,
                                                            const std::optional<QString>& project);
    void remove(const QString& token);
    // None for an expired link, too.
    [[nodiscard]] std::optional<ShareLink> link(const QString& token) const;
    // Drops the links whose file is gone, and the expired.
    void prune();
    // False when the file could not be written; the links stay in memory.
    bool save();

    // The six refusals in their order: nothing there, outside every known project folder,
    // hidden, a whole project folder, a folder without its index page, not an ordinary file.
    [[nodiscard]] static std::expected<Validated, ShareRefusal> validate(const QString& target, const QStringList& folders);
    // 22 characters from 16 random bytes of the system's secure source.
    [[nodiscard]] static QString newToken();
    // The JSON text the file holds: indented, keys sorted, "/" written "\/".
    [[nodiscard]] static QByteArray encode(const std::vector<ShareLink>& links);

signals:
    void linksChanged();

private:
    void load();

    QString m_file;
    std::vector<ShareLink> m_links;
    // Why the file as read could not be taken whole; set aside before it is written over.
    std::optional<QString> m_notWhole;
};

} // namespace orvane
