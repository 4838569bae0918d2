#include "model/chat/DeliveryMode.h"

#include "model/common/UiText.h"

namespace orvane {

QString label(DeliveryMode mode)
{
    switch (mode) {
    case DeliveryMode::Personal: return uiText("Merges locally");
    case DeliveryMode::Client: return uiText("Opens a pull request");
    case DeliveryMode::Prototype: return uiText("Prototype — merges locally");
    case DeliveryMode::Research: break;
    }
    return uiText("Research — no merge");
}

bool mergesLocally(DeliveryMode mode)
{
    return mode == DeliveryMode::Personal || mode == DeliveryMode::Prototype;
}

} // namespace orvane
