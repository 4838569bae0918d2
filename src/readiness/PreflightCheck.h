#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What clears a readiness check, carried out by the readiness screen. On Linux the packages
// come from apt and the agents from their own installers; commands are argument vectors
// handed to the terminal, never a shell line.
struct PreflightFix {
    enum class Kind {
        // `items`: the folders to mark as trusted in Claude Code's own configuration.
        TrustFolders,
        // `items`: Debian package names.
        InstallPackages,
        // `items`: the agent whose own installer to run ("claude-code" or "codex").
        InstallAgent,
        // `command`: what the user runs in a terminal to sign in.
        SignIn,
        // `items`: the one path to show in the file manager.
        RevealInFiles,
        // `command`: what updates Codex.
        UpdateCodex,
        FinishClaudeSetup,
        InstallEngine,
        // Never offered here: Linux has no stand-in programs waiting for a tools install.
        InstallCommandLineTools,
        // Never offered here: X11 lets any program read the screen, Wayland asks per capture.
        AskForScreenRecording,
    };

    Kind kind = Kind::InstallEngine;
    QStringList items = {};
    QStringList command = {};

    [[nodiscard]] static PreflightFix of(Kind kind) { return {kind, {}, {}}; }
    [[nodiscard]] static PreflightFix withItems(Kind kind, QStringList items) { return {kind, std::move(items), {}}; }
    [[nodiscard]] static PreflightFix withCommand(Kind kind, QStringList command) { return {kind, {}, std::move(command)}; }

    bool operator==(const PreflightFix&) const = default;
};

// One verdict of one readiness probe. Title and detail are English keys of the interface
// texts, translated when shown; evidence and note are shown as they are.
struct PreflightCheck {
    enum class Status { Ready, Missing, Unknown, Checking };

    // The work a check holds back while it is missing or unknown.
    enum class Gate {
        // Every start of work.
        AllWork,
        // Work that must end in a pull request (a project that delivers to a client).
        PullRequests,
        // Work that drives other programs or looks at the real screen.
        AppDriving,
        // Only work in the folders the check names.
        AffectedWork,
        // Nothing: the check reports a comfort.
        Convenience,
    };

    QString id;
    QString titleKey;
    QString detailKey;
    Status status = Status::Unknown;
    std::optional<QString> evidence = {};
    std::optional<QString> note = {};
    Gate gate = Gate::AllWork;
    std::optional<QString> settingsURL = {};
    std::optional<PreflightFix> fix = {};

    // The title and detail in the interface language, the key itself when untranslated.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString detail() const;

    // "allWork", "pullRequests", "appDriving", "affectedWork", "convenience".
    [[nodiscard]] static QString gateWord(Gate gate);
    [[nodiscard]] static std::optional<Gate> gateFromWord(const QString& word);

    bool operator==(const PreflightCheck&) const = default;
};

// Marks an English text as a key stored in a check and translated when shown.
[[nodiscard]] inline QString textKey(const char* english) { return QString::fromUtf8(english); }
// The translation of a stored key; the key itself when the tables have none.
[[nodiscard]] QString translatedKey(const QString& key);

} // namespace orvane
