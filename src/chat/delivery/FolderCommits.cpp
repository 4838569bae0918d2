#include "chat/delivery/FolderCommits.h"

#include "engine/process/ProcessRunner.h"

namespace orvane {

namespace {

// 128 from git is "not a repository"; an empty answer of rev-list over every reference is a
// repository without commits. Everything else is treated as having commits.
const char* kScript = R"sh(inside=$(git -C "$1" rev-parse --is-inside-work-tree 2>/dev/null)
code=$?
if [ "$code" -eq 128 ]; then echo no; exit 0; fi
if [ "$code" -ne 0 ] || [ "$inside" != "true" ]; then echo yes; exit 0; fi
if first=$(git -C "$1" rev-list -n 1 --all 2>/dev/null); then
  if [ -z "$(printf '%s' "$first" | tr -d '[:space:]')" ]; then echo no; exit 0; fi
fi
echo yes
)sh";

} // namespace

bool FolderCommits::verdict(const QString& output, bool launched)
{
    return !(launched && output.trimmed() == QStringLiteral("no"));
}

void FolderCommits::hasCommits(const QString& folder, QObject* context, std::function<void(bool)> done)
{
    ProcessRunner::run({.script = QString::fromUtf8(kScript), .args = {folder}, .timeout = 30}, context,
                       [done = std::move(done)](const CommandResult& result) {
                           done(verdict(result.stdout, result.launched));
                       });
}

} // namespace orvane
