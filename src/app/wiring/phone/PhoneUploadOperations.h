#pragma once

#include <memory>

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

struct PhoneAreaReach;

// "upload.begin", "upload.chunk", "upload.finish", "upload.cancel" and "audio.transcribe". The
// uploads in progress are per session and go with it. Main thread only.
void registerUploadOperations(AppModel& model, MobileLink& link, std::shared_ptr<PhoneAreaReach> reach);

} // namespace orvane::app::phone
