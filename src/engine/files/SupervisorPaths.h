#pragma once

#include <QString>

#include <optional>

namespace orvane {

// The user folders the engine is looked for in. `current()` reads the process (HOME, the XDG
// data home, the release channel); tests build one over a temporary home.
struct EngineHome {
    QString home;
    QString dataHome;
    bool devChannel = false;

    [[nodiscard]] static EngineHome current();

    // "<data home>/Orvane/engine": the copy the application installs.
    [[nodiscard]] QString installedEngine() const;
    // "~/Developer/MyProjects/Corvathane/engine": the development checkout.
    [[nodiscard]] QString developmentCheckout() const;
    // "~/.local/bin/corvathane": a link to the engine's main script made outside the application.
    [[nodiscard]] QString commandLink() const;
};

// Where the engine and its state are. Nothing is cached: every call looks at the file system
// again, so an engine installed or removed meanwhile is seen at the next call.
struct SupervisorPaths {
    // The engine state folder: the engine writes there, the application reads it and writes
    // only its answer files.
    QString stateDir;

    // SUPERVISOR_STATE_DIR when set and not empty, else ~/.claude/supervisor
    // (~/.claude/supervisor-dev on the development channel).
    [[nodiscard]] static QString defaultStateDir();

    // The development checkout (development channel), else the installed engine, else the
    // folder two levels above the target of ~/.local/bin/corvathane; each only when it holds
    // "bin/verify.sh".
    [[nodiscard]] static std::optional<QString> engineRoot();
    [[nodiscard]] static std::optional<QString> engineRoot(const EngineHome& home);
    [[nodiscard]] static std::optional<QString> developmentEngine(bool devChannel, const QString& home);

    // A run's folder: stateDir/runs/RUNID when it exists, else the project's instance folder
    // when its run-id file names that run (or no run id is given). A run id is taken only as
    // one plain path component: one that could lead outside the state folder gives none.
    [[nodiscard]] std::optional<QString> runFolder(const std::optional<QString>& runID, const QString& projectPath) const;

    // ".engine-version" of an engine folder, trimmed; none when unreadable or blank.
    [[nodiscard]] static std::optional<QString> installedEngineVersion(const QString& engineFolder);

    // True for a name read from an engine file that may be used as one folder name below the
    // state folder: letters, digits, ".", "_" and "-" only, and not "." or "..".
    [[nodiscard]] static bool isPlainComponent(const QString& name);

    // stateDir + "/" + relative, when every component of `relative` is a plain component and
    // the real location stays inside the real state folder (a symbolic link that leads out is
    // refused); none otherwise. Nothing needs to exist.
    [[nodiscard]] std::optional<QString> inside(const QString& relative) const;

    bool operator==(const SupervisorPaths&) const = default;
};

} // namespace orvane
