/*
 * Maps each engine program id to a fixed description of how to run it, then turns that description
 * into a checked path and a runnable request. Control goes from of() to locate() and on to
 * request(), which takes the path as given and tests nothing itself. No state is shared: every
 * description is a value of its own.
 */
#include "engine/client/EngineProgram.h"

#include <QFileInfo>

namespace orvane {

namespace {

constexpr ProcessTree kIsolated = ProcessTree::Isolated;
constexpr ProcessTree kShared = ProcessTree::Shared;

} // namespace

EngineProgram EngineProgram::of(EngineProgramId id)
{
    const QString bash = QStringLiteral("bash");
    // Without a default label, a compiler can warn when a new enumerator has no case here.
    switch (id) {
    case EngineProgramId::WorkerSend:
        return {id, QStringLiteral("worker-send.sh"), bash, 660, kIsolated};
    case EngineProgramId::WorkerInterrupt:
        return {id, QStringLiteral("worker-interrupt.sh"), bash, 20, kIsolated};
    case EngineProgramId::Corvathane:
        return {id, QStringLiteral("corvathane.sh"), bash, 570, kIsolated};
    case EngineProgramId::Verify:
        // The engine ends its whole run within 900 s whatever the totals it is handed say, so
        // its own limit ends it first and its evidence is written before the runner stops it.
        return {id, QStringLiteral("verify.sh"), bash, 1000, kIsolated};
    case EngineProgramId::ToolServers:
        return {id, QStringLiteral("mcp.sh"), bash, 240, kIsolated};
    case EngineProgramId::SkillResolver:
        return {id, QStringLiteral("skill-resolver.sh"), bash, 420, kIsolated};
    case EngineProgramId::PipelineTool:
        return {id, QStringLiteral("pipeline-tool.py"), QStringLiteral("/usr/bin/python3"), 30, kIsolated};
    case EngineProgramId::PipelineShare:
        return {id, QStringLiteral("pipeline-share.sh"), bash, 420, kIsolated};
    case EngineProgramId::Dispatch:
        return {id, QStringLiteral("dispatch.sh"), bash, 120, kShared};
    case EngineProgramId::Queue:
        return {id, QStringLiteral("queue.sh"), bash, 30, kShared};
    case EngineProgramId::ClaudeSources:
        return {id, QStringLiteral("claude-sources.sh"), bash, 30, kShared};
    }
    // Reached only by a value outside the enumerators. The name is then empty, so locate() builds
    // "<root>/bin/", which is no regular file, and answers " missing".
    return {};
}

std::expected<QString, QString> EngineProgram::locate(const std::optional<QString>& engineRoot) const
{
    // An empty root must stop here: joined below, it would name "/bin/<name>" at the top of the
    // file system.
    if (!engineRoot || engineRoot->isEmpty() || !QFileInfo(*engineRoot).isDir())
        return std::unexpected(QStringLiteral("engine not found"));
    const QString path = *engineRoot + QStringLiteral("/bin/") + name;
    // Execute permission is not tested, because the interpreter reads the file as its argument.
    if (!QFileInfo(path).isFile())
        return std::unexpected(name + QStringLiteral(" missing"));
    return path;
}

// A given limit replaces the program's own, even when it is zero: WorkerInterrupt runs with 20
// without one and with 5 when 5 is passed.
RunRequest EngineProgram::request(const QString& path, const QStringList& values, std::map<QString, QString> extraEnv,
                                  std::optional<double> limit) const
{
    // The path must come first, since the interpreter takes its first argument as the program to
    // run. The quoted "$@" keeps each value one word, spaces included.
    QStringList args{path};
    args += values;
    // The interpreter is a fixed word of ours; the program's path is data like every value.
    return RunRequest{.script = interpreter + QStringLiteral(" \"$@\""),
                      .args = args,
                      .extraEnv = std::move(extraEnv),
                      .timeout = limit.value_or(timeout),
                      .processTree = processTree};
}

} // namespace orvane
