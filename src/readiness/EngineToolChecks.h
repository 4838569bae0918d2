#pragma once

#include "engine/client/EngineInstaller.h"
#include "engine/files/EngineBusy.h"
#include "readiness/CodexUpdate.h"
#include "readiness/PreflightCheck.h"

#include <QString>

#include <optional>

namespace orvane {

// The checks of the software the work runs on, built from what the probes found. Pure,
// except where a function says it reads a file.
class EngineToolChecks final {
public:
    // "engine" from the installer's state and what holds the engine now.
    [[nodiscard]] static PreflightCheck engineCheck(const EngineInstaller::State& state,
                                                    const std::optional<EngineBusy::Blocker>& blocker);
    // What stops the engine from being replaced, or none.
    [[nodiscard]] static std::optional<QString> engineNote(const std::optional<EngineBusy::Blocker>& blocker);

    // The tools the engine needs, in check order.
    [[nodiscard]] static QStringList toolNames();
    // "tool-<name>": `foundPath` empty when not on PATH; `standIn` when only a stand-in
    // waiting for a tools install is there (never on Linux).
    [[nodiscard]] static PreflightCheck toolCheck(const QString& tool, const QString& foundPath, bool standIn);

    // "codex-update" when both versions are known.
    [[nodiscard]] static PreflightCheck codexUpdateCheck(const QString& installed, const QString& newest,
                                                         const CodexUpdate::Install& install);

    // Whether Claude Code's first-run set-up is still to do, from its personal file: a
    // missing file is a home where it never ran; a file that exists but cannot be read, or
    // is no JSON object, counts as set up. Reads the file: not on the main thread.
    [[nodiscard]] static bool claudeSetupNeeded(const QString& personalFile);
    [[nodiscard]] static PreflightCheck claudeSetupCheck(bool needed);

    // "ax": whether the desktop's accessibility bus is on, none when it cannot be told.
    [[nodiscard]] static PreflightCheck accessibilityCheck(std::optional<bool> enabled);

    // Claude Code's personal file can hold every project's history; larger reads as unreadable.
    static constexpr qint64 kConfigLimit = 64LL * 1024 * 1024;
};

} // namespace orvane
