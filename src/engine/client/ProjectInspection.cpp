#include "engine/client/ProjectInspection.h"

#include "base/GitGuard.h"
#include "engine/client/ClientCore.h"
#include "engine/files/ProjectProbeReader.h"

#include "base/UserCharacters.h"
#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorProject.h"
#include "model/chat/ChatProjectInspection.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace orvane {

namespace {

// Repository configuration must not run anything for a read-only look (GitGuard; diffs
// without external diff and text conversion besides). Paths come unquoted and, with -z,
// exactly as they are (non-ASCII and renamed files keep their counts).
constexpr auto kProbeScript = R"sh(g() { git -c core.quotePath=false -c core.fsmonitor=false "$@"; }
if ! g rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  printf '@@NOT_GIT@@\n'
  exit 0
fi
printf '@@BRANCH@@\n'
g symbolic-ref --quiet --short HEAD 2>/dev/null || g rev-parse --short HEAD 2>/dev/null
printf '@@STATUS@@\n'
g status --porcelain=v1 -z --untracked-files=all -- .
printf '@@GITLINKS@@\n'
g ls-files --full-name --stage -- . 2>/dev/null | grep ^160000 || true
printf '@@NUMSTAT@@\n'
g diff --numstat -z --no-ext-diff --no-textconv HEAD -- . 2>/dev/null)sh";

// The inspection lists paths from the repository's top folder, so a relative path is taken
// from there (from the project folder outside a repository). The file must lie inside that
// folder: an absolute path, "../" or a link to a folder elsewhere gives nothing, so no
// readable file of the user's can be shown as a "diff". Pathspecs are literal and from the
// top, after "--"; the output is bounded before it is read.
constexpr auto kDiffScript = R"sh(g() { git -c core.quotePath=false -c core.fsmonitor=false "$@"; }
top="$(g rev-parse --show-toplevel 2>/dev/null)" || top=""
[ -n "$top" ] || top="$PWD"
cd "$top" 2>/dev/null || exit 0
top="$(pwd -P)"
case "$1" in /*) p="$1" ;; *) p="$top/$1" ;; esac
name="${p##*/}"
case "$name" in ""|.|..) exit 0 ;; esac
d="${p%/*}"; [ -n "$d" ] || d=/
dir="$(cd "$d" 2>/dev/null && pwd -P)" || exit 0
case "$dir/" in "$top"/*) ;; *) exit 0 ;; esac
rel="${dir#"$top"}/$name"; rel="${rel#/}"
if g ls-files --error-unmatch -- ":(top,literal)$rel" >/dev/null 2>&1; then
  g diff --no-ext-diff --no-textconv --unified=3 HEAD -- ":(top,literal)$rel" 2>/dev/null | head -c 1048576
elif [ -f "$rel" ]; then
  { g diff --no-index --no-ext-diff --no-textconv --unified=3 -- /dev/null "$rel" 2>/dev/null || true; } | head -c 1048576
fi
exit 0)sh";

// A read-only probe never takes git's optional index lock, which a worker committing in the
// same folder would otherwise find held.
const std::map<QString, QString>& readOnlyGit()
{
    static const std::map<QString, QString> environment{{QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")}};
    return environment;
}



} // namespace

ProjectInspection::ProjectInspection(const ClientCore& client)
    : m_client(client)
{
}

QString ProjectInspection::projectProbeScript()
{
    return GitGuard::shellPrelude() + QString::fromUtf8(kProbeScript);
}

QString ProjectInspection::fileDiffScript()
{
    return GitGuard::shellPrelude() + QString::fromUtf8(kDiffScript);
}

RunRequest ProjectInspection::projectProbeRequest(const QString& projectPath)
{
    return RunRequest{.script = projectProbeScript(),
                      .cwd = projectPath,
                      .extraEnv = readOnlyGit(),
                      .timeout = double(kInspectionTimeout.count()),
                      .processTree = ProcessTree::Isolated};
}

RunRequest ProjectInspection::fileDiffRequest(const QString& projectPath, const QString& filePath)
{
    return RunRequest{.script = fileDiffScript(),
                      .args = {filePath},
                      .cwd = projectPath,
                      .extraEnv = readOnlyGit(),
                      .timeout = double(kInspectionTimeout.count()),
                      .processTree = ProcessTree::Isolated};
}




void ProjectInspection::inspectChatProject(const ChatInspectorProject& project, QObject* context,
                                          std::function<void(ChatProjectInspection)> done) const
{
    if (!QFileInfo::exists(project.path)) {
        done(ProjectProbeReader::notARepository(project));
        return;
    }
    ProcessRunner::run(projectProbeRequest(project.path), context,
                       [this, project, context, done = std::move(done)](const CommandResult& result) mutable {
                           // A probe stopped before its markers reads as no repository.
                           m_client.perform(context, [output = result.stdout, project] { return ProjectProbeReader::parseProjectProbe(output, project); },
                                   std::move(done));
                       });
}

FileDiff ProjectInspection::diffFrom(const CommandResult& result)
{
    // The script itself stops reading at 1 MiB, far past the cap, so a longer diff still
    // counts as more than the cap here.
    const bool stopped = result.endedBy.isHitCeiling() || result.endedBy.isWentQuiet();
    return FileDiff{UserCharacters::head(result.stdout, kDiffCharacters),
                    stopped || UserCharacters::exceeds(result.stdout, kDiffCharacters)};
}

void ProjectInspection::fileDiff(const QString& projectPath, const QString& filePath, QObject* context,
                                std::function<void(FileDiff)> done) const
{
    if (!QFileInfo::exists(projectPath)) {
        done(FileDiff{});
        return;
    }
    ProcessRunner::run(fileDiffRequest(projectPath, filePath), context,
                       [done = std::move(done)](const CommandResult& result) { done(diffFrom(result)); });
}

} // namespace orvane
