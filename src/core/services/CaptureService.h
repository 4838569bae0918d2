#pragma once

#include "core/services/RequestFolderService.h"

namespace orvane {

// Takes screen-capture requests that agents leave in its request folder; made by start.
class CaptureService final : public RequestFolderService {
    Q_OBJECT

public:
    explicit CaptureService(QObject* parent = nullptr) : RequestFolderService(QStringLiteral("capture-requests"), parent) {}
};

} // namespace orvane
