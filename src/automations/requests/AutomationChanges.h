#pragma once

#include "automations/requests/AutomationCreation.h"

#include <QJsonObject>

namespace orvane {

struct Automation;

// The "list" and "update" requests of the automation request folder, for the asking chat's
// product. An agent may only replace an automation's brief, found by its name; its name,
// schedule, work mode, folders and tools stay as the user set them. Main thread only.
class AutomationChanges final {
public:
    // "ok", "product" and the product's automations in store order.
    [[nodiscard]] static QJsonObject list(const Product& product, AutomationCreationNeighbours& neighbours);
    // One automation as "list" shows it; its trigger is worded by the neighbours.
    [[nodiscard]] static QJsonObject summary(const Automation& automation, const AutomationStore& store,
                                             const AutomationCreationNeighbours& neighbours);
    [[nodiscard]] static QJsonObject update(const QJsonObject& request, const Chat& chat, const Product& product,
                                            AutomationCreationNeighbours& neighbours);
};

} // namespace orvane
