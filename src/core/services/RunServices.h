#pragma once

#include "core/services/ModelService.h"

#include <memory>

namespace orvane {

class CaptureService;
class UIControlService;

// The request-folder services only a running model has: screenshots and the driving of
// applications. Their area makes them (core cannot: it lives above); the model's run owns,
// starts, stops and moves them and tells them the settings. The typed views are for the
// wiring and the tests. None where nobody made them.
struct RunServices {
    std::unique_ptr<ModelService> screenshotsService;
    CaptureService* screenshots = nullptr;
    std::unique_ptr<ModelService> uiControlService;
    UIControlService* uiControl = nullptr;
};

} // namespace orvane
