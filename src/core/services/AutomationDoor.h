#pragma once

#include "core/services/RequestFolderService.h"

namespace orvane {

// Takes automation requests that agents leave in its request folder.
class AutomationDoor final : public RequestFolderService {
    Q_OBJECT

public:
    explicit AutomationDoor(QObject* parent = nullptr) : RequestFolderService(QStringLiteral("automation-requests"), parent) {}
};

} // namespace orvane
