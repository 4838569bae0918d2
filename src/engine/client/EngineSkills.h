#pragma once

#include "engine/files/SkillInventory.h"
#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QObject;

namespace orvane {

// Skills through the engine's bin/skill-resolver.sh. Looks for the engine anew at every call
// and hands exactly one result to `done` on `context` (call on that thread); nothing is
// delivered when `context` is gone by then. Never fails: a missing engine or script gives the
// empty inventory or a failed result.
class EngineSkills final {
public:
    // A full scan counts uses in every transcript; a fast one answers from what is known.
    enum class Scan { Full, Fast };

    static constexpr std::chrono::seconds kUsageLimit{180};
    static constexpr std::chrono::seconds kUsageFastLimit{30};
    static constexpr std::chrono::seconds kRemoveLimit{60};
    static constexpr std::chrono::seconds kUpdateLimit{420};

    void skillUsage(const QStringList& folders, Scan scan, QObject* context,
                    std::function<void(const SkillInventory&)> done) const;
    void removeSkill(const InstalledSkill& skill, const QString& project, QObject* context,
                     std::function<void(const SkillCommandResult&)> done) const;
    void updateSkill(const InstalledSkill& skill, const QString& project, QObject* context,
                     std::function<void(const SkillCommandResult&)> done) const;
    void runSkillResolver(const QStringList& arguments, std::chrono::seconds timeout, QObject* context,
                          std::function<void(const SkillCommandResult&)> done) const;
    [[nodiscard]] static RunRequest skillUsageRequest(const QString& scriptPath, const QStringList& folders, Scan scan);
    [[nodiscard]] static RunRequest skillResolverRequest(const QString& scriptPath, const QStringList& arguments,
                                                         std::chrono::seconds timeout);
};

} // namespace orvane
