#pragma once

#include "core/services/RequestFolderService.h"

namespace orvane {

// The controlled browser runs may use, reached through its request folder. Its kept sites
// live in "browser" of the application's state folder.
class AccountBrowser final : public RequestFolderService {
    Q_OBJECT

public:
    explicit AccountBrowser(QString folder, QObject* parent = nullptr)
        : RequestFolderService(QStringLiteral("browser-requests"), parent)
        , m_folder(std::move(folder))
    {
    }

    void applyEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] const QString& folder() const { return m_folder; }

private:
    QString m_folder;
    bool m_enabled = false;
};

} // namespace orvane
