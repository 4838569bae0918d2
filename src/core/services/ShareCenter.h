#pragma once

#include "core/services/RequestFolderService.h"
#include "core/services/ShareStore.h"

namespace orvane {

// The share server over the store's links and its request folder.
class ShareCenter final : public RequestFolderService {
    Q_OBJECT

public:
    explicit ShareCenter(const QString& linksFile, QObject* parent = nullptr)
        : RequestFolderService(QStringLiteral("share-requests"), parent)
        , m_store(linksFile)
    {
    }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] ShareStore& store() { return m_store; }
    [[nodiscard]] const ShareStore& store() const { return m_store; }

private:
    ShareStore m_store;
    bool m_enabled = false;
};

} // namespace orvane
