#pragma once

#include "core/services/RequestFolderService.h"

namespace orvane {

// Lets workers drive other applications through its request folder, when the settings allow.
class UIControlService final : public RequestFolderService {
    Q_OBJECT

public:
    explicit UIControlService(QObject* parent = nullptr) : RequestFolderService(QStringLiteral("ui-requests"), parent) {}

    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool enabled() const { return m_enabled; }

private:
    bool m_enabled = false;
};

} // namespace orvane
