#pragma once

#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <map>
#include <optional>

namespace orvane {

// The programs of the engine folder the application starts.
enum class EngineProgramId {
    WorkerSend,
    WorkerInterrupt,
    Corvathane,
    Verify,
    ToolServers,
    SkillResolver,
    PipelineTool,
    PipelineShare,
    Dispatch,
    Queue,
    ClaudeSources,
};

// How one program of the engine folder is run: "<engine folder>/bin/<name>" under its
// interpreter, the caller's values only as positional parameters, nothing on standard input.
//
// A long call runs isolated, in a process group of its own that is ended as a whole at the
// limit: otherwise a time-out only reaches the shell while the program's own children (test
// runs, agents) go on and hold the result back. Its limit lies above the total the engine
// gives itself, so the engine's own bound fires first and what it leaves can still be read.
// Programs that may leave a runner of their own behind (dispatch, queue) are not isolated.
struct EngineProgram {
    EngineProgramId id = EngineProgramId::Verify;
    // "worker-send.sh": the file in the engine's "bin" folder.
    QString name;
    // "bash", or "/usr/bin/python3" for the pipeline tool.
    QString interpreter;
    // The runner's hard limit in seconds for the longest call of the program.
    double timeout = 0;
    ProcessTree processTree = ProcessTree::Shared;

    [[nodiscard]] static EngineProgram of(EngineProgramId id);

    // The program's path in the engine folder; "engine not found" without an engine folder,
    // "<name> missing" when the folder lacks the program.
    [[nodiscard]] std::expected<QString, QString> locate(const std::optional<QString>& engineRoot) const;

    // `<interpreter> "$@"` with the program's path as "$1" and the values after it; the
    // program's own limit unless `timeout` is given.
    [[nodiscard]] RunRequest request(const QString& path, const QStringList& values = {},
                                     std::map<QString, QString> extraEnv = {},
                                     std::optional<double> timeout = std::nullopt) const;

    bool operator==(const EngineProgram&) const = default;
};

} // namespace orvane
