#pragma once

#include "core/services/RequestFolderService.h"

#include <QJsonArray>

namespace orvane {

// The links shared with the phone, as read from "share/links.json". The links are kept as
// read: this side does not edit them yet.
struct ShareStore {
    QString file;
    QJsonArray links;

    // A missing or unreadable file gives no links.
    [[nodiscard]] static ShareStore load(const QString& file);
};

// The share server over the store's links and its request folder.
class ShareCenter final : public RequestFolderService {
    Q_OBJECT

public:
    explicit ShareCenter(ShareStore store, QObject* parent = nullptr)
        : RequestFolderService(QStringLiteral("share-requests"), parent)
        , m_store(std::move(store))
    {
    }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] const ShareStore& store() const { return m_store; }

private:
    ShareStore m_store;
    bool m_enabled = false;
};

} // namespace orvane
