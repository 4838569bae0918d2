#pragma once

#include "engine/client/EngineSkills.h"
#include "engine/files/SkillInventory.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ChatModel;

// What deleting or updating a skill gave: whether it worked, and the engine's words (or why
// nothing was asked of the engine).
struct SkillActionResult {
    bool succeeded = false;
    QString message;

    bool operator==(const SkillActionResult&) const = default;
};

// The model's side of the engine's skill resolver, for every screen that lists skills: the
// inventory over all registered projects, the folders that narrow it to one product, and
// deleting or updating one skill in the folder it belongs to, each with its notice and its
// line in the event log. The notices and the event are posted even when the caller is gone by
// then; `done` runs on `context`'s thread, never once `context` is gone. Main thread only.
class SkillActions final {
public:
    explicit SkillActions(ChatModel& model);

    // The folder of every registered project, in stored order, whatever product it serves.
    [[nodiscard]] QStringList knownProjectFolders() const;
    // The non-empty folders of the product's registered projects, in resource order; empty
    // for a product that is gone.
    [[nodiscard]] QStringList projectFoldersOf(const QUuid& productID) const;
    // The folder of the product's primary project, else of its first resource with one.
    [[nodiscard]] std::optional<QString> productFolder(const QUuid& productID) const;
    // Where an action on the skill runs: its own project folder; else the product's folder;
    // a global or plugin skill falls back on the first registered project, then the home
    // folder. None only for a project skill with neither.
    [[nodiscard]] std::optional<QString> skillFolder(const InstalledSkill& skill,
                                                     const std::optional<QUuid>& productID) const;

    // The machine-wide inventory; the empty one when nothing could be read.
    void loadInventory(EngineSkills::Scan scan, QObject* context, std::function<void(const SkillInventory&)> done) const;
    void deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) const;
    // Takes the skill again from its recorded source; the engine audits it like a new one.
    void updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                     std::function<void(const SkillActionResult&)> done) const;

private:
    enum class Kind { Delete, Update };
    void run(Kind kind, const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
             std::function<void(const SkillActionResult&)> done) const;

    ChatModel& m_model;
};

} // namespace orvane
