#pragma once

#include "core/services/RequestFolderService.h"

namespace orvane {

struct AppSettings;

// A request-folder service that one area makes and the model runs for it: the model owns it,
// starts and stops it with its own services and moves it with the engine state folder, and
// tells it the settings; only the area knows what it is, so core includes nothing of the area.
// Main thread only.
class ModelService : public RequestFolderService {
    Q_OBJECT

public:
    using RequestFolderService::RequestFolderService;

    // The settings: once before the first start (`previous` none), then after each change.
    virtual void followSettings(const AppSettings& now, const AppSettings* previous) = 0;
};

} // namespace orvane
