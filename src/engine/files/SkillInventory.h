#pragma once

#include "model/common/RawEnum.h"
#include "model/snapshot/SkillUseInProject.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace orvane {

// One installed Claude Code skill as the engine's skill script reports it.
struct InstalledSkill {
    enum class Scope { Project, Global, Plugin };

    QString name; // never empty
    Scope scope = Scope::Project;
    QString path{};
    // The project folder a project-scoped skill belongs to; empty when not reported.
    QString projectPath{};
    qint64 uses = 0;
    std::optional<QString> lastUsed{};
    qint64 frontmatterSize = 0;
    QString description{};
    // Where it was installed from (the lock file); absent when the lock file has no entry.
    std::optional<QString> source{};
    // Calls in one product's own transcripts; absent until withProjectUses fills it.
    std::optional<qint64> usesHere{};
    std::optional<QString> lastUsedHere{};

    // `path` when not empty, else "<scope>:<name>".
    [[nodiscard]] QString id() const;
    // A project skill with a non-empty source: only those are offered an update.
    [[nodiscard]] bool hasProjectSource() const;

    bool operator==(const InstalledSkill&) const = default;
};

// A skill the agents called that is not installed as a file.
struct MissingSkill {
    QString name;
    qint64 uses = 0;
    std::optional<QString> lastUsed;

    bool operator==(const MissingSkill&) const = default;
};

// What a removal or an update of one skill gave: whether the script ended with status 0, and
// what it said ("no output" when nothing).
struct SkillCommandResult {
    bool ok = false;
    QString output;

    bool operator==(const SkillCommandResult&) const = default;
};

// The result of one usage run, and the cuts of it that screens show. The operations are pure
// and return new values.
struct SkillInventory {
    std::vector<InstalledSkill> skills;
    std::vector<MissingSkill> missing;
    qint64 transcriptsScanned = 0;
    qint64 transcriptsHere = 0;
    // The engine counted the use figures; while false there are no unused skills.
    bool counted = false;
    // False only for the empty inventory.
    bool loaded = false;

    [[nodiscard]] static const SkillInventory& empty();

    // Reads the usage command's standard output; no "installed" array made only of objects,
    // or anything unreadable, gives the empty inventory. `sources` maps "<scope>:<name>" to the
    // address a skill was installed from (lockedSources). Skills: more uses first, then by
    // name in the user's locale ignoring case, else in answer order; missing skills by uses.
    [[nodiscard]] static SkillInventory fromAnswer(const QString& stdout, bool fast,
                                                   const std::map<QString, QString>& sources);

    // ".orchestrator/skills.lock" in the home folder: "<scope>:<name>" (scope "project" when
    // the entry names none) to its "source_url"; the later entry wins; empty on any fault.
    [[nodiscard]] static std::map<QString, QString> lockedSources();
    [[nodiscard]] static std::map<QString, QString> lockedSources(const QString& lockFile);

    [[nodiscard]] SkillInventory withProjectUses(const SkillUseInProject& use) const;
    // Global and plugin skills, and the project skills of `folder` compared by canonical path;
    // unchanged for an absent or empty folder.
    [[nodiscard]] SkillInventory forProject(const std::optional<QString>& folder) const;
    // The project skills whose folder equals one of `folders` as a string; no missing skills.
    [[nodiscard]] SkillInventory projectSkills(const QStringList& folders) const;
    [[nodiscard]] std::vector<InstalledSkill> unusedSkills() const;
    // Skills used here (usesHere above 0), most first, then by name ignoring case.
    [[nodiscard]] std::vector<InstalledSkill> sortedForDisplay() const;

    bool operator==(const SkillInventory&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::InstalledSkill::Scope> {
    using E = orvane::InstalledSkill::Scope;
    static constexpr std::array table{
        EnumEntry<E>{E::Project, "project"},
        EnumEntry<E>{E::Global, "global"},
        EnumEntry<E>{E::Plugin, "plugin"},
    };
};
