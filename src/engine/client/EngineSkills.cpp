/*
 * Turns requests about skills into bash commands for the engine's resolver script and hands back
 * what they print. The two request builders run nothing and pass folders and names as positional
 * arguments, so no quoting of them is needed in the script text. Removing and updating first test
 * the folder name, then share one runner; the usage scan has its own path, which ends in an
 * inventory. Answers known before a command starts go through deliverLater.
 */
#include "engine/client/EngineSkills.h"

#include "engine/client/DeliverLater.h"
#include "engine/files/EngineNames.h"
#include "engine/files/SupervisorPaths.h"

#include <QFileInfo>

namespace orvane {

namespace {

// Only builds the path. The callers test whether the script exists, so runSkillResolver can tell a
// missing engine from a missing script.
std::optional<QString> skillResolver()
{
    const auto root = SupervisorPaths::engineRoot();
    if (!root)
        return std::nullopt;
    return *root + QStringLiteral("/bin/skill-resolver.sh");
}

// The resolver joins this into the path it deletes or replaces: the listed skill's own folder,
// since the name a SKILL.md gives can be another skill's folder.
QString resolverName(const InstalledSkill& skill)
{
    // "/p/skills/foo" gives "foo". A path ending in a slash would give an empty name, so
    // skill.path must come without one.
    return skill.path.isEmpty() ? skill.name : QFileInfo(skill.path).fileName();
}

// The order is that of "$2" to "$5" in skillResolverRequest: command, project, name, scope. A
// skill that records its own project is handled there, whatever project the caller passes.
QStringList skillArguments(const QString& command, const InstalledSkill& skill, const QString& project)
{
    return {command, skill.projectPath.isEmpty() ? project : skill.projectPath, resolverName(skill), enumRaw(skill.scope)};
}

} // namespace

// Folders /a, /b, /a give `bash "$1" usage "$2" "$3" --json 2>/dev/null` with the arguments
// script, /a, /b.
RunRequest EngineSkills::skillUsageRequest(const QString& scriptPath, const QStringList& folders, Scan scan)
{
    const bool fast = scan == Scan::Fast;
    QStringList kept;
    for (const QString& folder : folders) {
        // Filtered before the placeholders are numbered, so that their count equals the number of
        // folders in args.
        if (!folder.isEmpty() && !kept.contains(folder))
            kept.append(folder);
    }
    QString script = QStringLiteral("bash \"$1\" usage ");
    QStringList references;
    // Numbering starts at 2 because "$1" is the script: index 0 becomes "$2".
    for (qsizetype i = 0; i < kept.size(); ++i)
        references.append(QStringLiteral("\"$%1\"").arg(i + 2));
    if (!references.isEmpty())
        script += references.join(QLatin1Char(' ')) + QLatin1Char(' ');
    script += QStringLiteral("--json");
    if (fast)
        script += QStringLiteral(" --fast");
    // Stdout is parsed as the answer, so error text must not mix with it.
    script += QStringLiteral(" 2>/dev/null");

    RunRequest request;
    request.script = script;
    request.args = QStringList{scriptPath} + kept;
    request.timeout = double((fast ? kUsageFastLimit : kUsageLimit).count());
    // Counting reads every transcript through child programs: a time-out ends all of them.
    request.processTree = ProcessTree::Isolated;
    return request;
}

// Expects exactly four arguments: a missing one would reach the script as an empty string, and a
// fifth would be ignored.
RunRequest EngineSkills::skillResolverRequest(const QString& scriptPath, const QStringList& arguments,
                                              std::chrono::seconds timeout)
{
    RunRequest request;
    request.script = QStringLiteral("bash \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" 2>&1");
    request.args = QStringList{scriptPath} + arguments;
    request.timeout = double(timeout.count());
    // An update downloads and audits the skill again through child programs: a time-out must
    // end them too, or they would go on changing the skill after the caller was told it failed.
    request.processTree = ProcessTree::Isolated;
    return request;
}

void EngineSkills::skillUsage(const QStringList& folders, Scan scan, QObject* context,
                                  std::function<void(const SkillInventory&)> done) const
{
    const auto script = skillResolver();
    if (!script || !QFileInfo::exists(*script)) {
        deliverLater(context, [done = std::move(done)] { done(SkillInventory::empty()); });
        return;
    }
    const bool fast = scan == Scan::Fast;
    // The locked sources are read when the answer arrives, not when the scan starts.
    ProcessRunner::run(skillUsageRequest(*script, folders, scan), context, [fast, done = std::move(done)](const CommandResult& result) {
        done(SkillInventory::fromAnswer(result.stdout, fast, SkillInventory::lockedSources()));
    });
}

void EngineSkills::runSkillResolver(const QStringList& arguments, std::chrono::seconds timeout, QObject* context,
                                        std::function<void(const SkillCommandResult&)> done) const
{
    const auto script = skillResolver();
    if (!script) {
        deliverLater(context, [done = std::move(done)] { done({false, QStringLiteral("engine not found")}); });
        return;
    }
    if (!QFileInfo::exists(*script)) {
        deliverLater(context, [done = std::move(done)] { done({false, QStringLiteral("skill-resolver.sh missing")}); });
        return;
    }
    ProcessRunner::run(skillResolverRequest(*script, arguments, timeout), context, [done = std::move(done)](const CommandResult& result) {
        // The request folds stderr into stdout, so result.stderr is only the fallback for an empty
        // stdout.
        QString output = ProcessRunner::trimTrailingNewlines(result.stdout.isEmpty() ? result.stderr : result.stdout);
        if (output.isEmpty())
            output = QStringLiteral("no output");
        done({result.launched && result.exitCode == 0, output});
    });
}

void EngineSkills::removeSkill(const InstalledSkill& skill, const QString& project, QObject* context,
                                   std::function<void(const SkillCommandResult&)> done) const
{
    // Tests the very name that skillArguments passes on, not skill.name, which may differ from it.
    if (!EngineNames::isSafeName(resolverName(skill))) {
        deliverLater(context, [done = std::move(done)] { done({false, QStringLiteral("not a skill name")}); });
        return;
    }
    runSkillResolver(skillArguments(QStringLiteral("remove"), skill, project), kRemoveLimit, context, std::move(done));
}

void EngineSkills::updateSkill(const InstalledSkill& skill, const QString& project, QObject* context,
                                   std::function<void(const SkillCommandResult&)> done) const
{
    if (!EngineNames::isSafeName(resolverName(skill))) {
        deliverLater(context, [done = std::move(done)] { done({false, QStringLiteral("not a skill name")}); });
        return;
    }
    // Gets 420 seconds where a removal gets 60, since the skill is downloaded and audited again.
    runSkillResolver(skillArguments(QStringLiteral("update"), skill, project), kUpdateLimit, context, std::move(done));
}

} // namespace orvane
