#pragma once

#include "engine/files/MCPInventory.h"
#include "engine/files/SkillInventory.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What the phone's skills listing asks of the application: the agents' skills and tool servers,
// and the desktop's own update and delete of a skill. The wiring implements it over the model;
// it lives as long as `lifetime()`. Each call answers once on `context`'s thread, never once
// `context` is gone. Main thread only.
class LinkSkillNeighbours {
public:
    // Whether an update or a delete worked, and the words that say how it went.
    struct Outcome {
        bool succeeded = false;
        QString message;
    };

    virtual ~LinkSkillNeighbours() = default;

    // A fast listing answers from what is already known.
    virtual void loadSkillInventory(bool fast, QObject* context, std::function<void(const SkillInventory&)> done) = 0;
    virtual void mcpInventory(bool fast, QObject* context, std::function<void(const MCPInventory&)> done) = 0;
    // The non-empty folders of the product's registered projects, in resource order; none for
    // a product that is gone.
    [[nodiscard]] virtual QStringList projectFolders(const QUuid& productID) const = 0;
    virtual void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                             std::function<void(const Outcome&)> done) = 0;
    virtual void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                             std::function<void(const Outcome&)> done) = 0;
    // The object whose end makes every skill action handed to a phone stale (the model).
    [[nodiscard]] virtual QObject* lifetime() = 0;
};

} // namespace orvane
