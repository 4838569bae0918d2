#pragma once

#include "engine/files/EngineBusy.h"
#include "readiness/PreflightCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// What the readiness screen shows for a list of checks, and what each fix control reads and
// asks, decided without a display. Pure.
class ReadinessScreenRules final {
public:
    struct Headline {
        QString title;
        QString subtitle;
        bool operator==(const Headline&) const = default;
    };
    // Translated texts.
    [[nodiscard]] static Headline headline(const QList<PreflightCheck>& checks);

    // One note of the limits panel: what is held back, and the titles holding it back.
    struct LimitNote {
        QString text;
        QString titles;
        bool operator==(const LimitNote&) const = default;
    };
    // Folders, then pull requests, then the real screen; empty when nothing but all work is held.
    [[nodiscard]] static QList<LimitNote> limitNotes(const QList<PreflightCheck>& checks);

    // Required and missing, required and unknown, the limits, then the required ready ones.
    [[nodiscard]] static QList<PreflightCheck> rows(const QList<PreflightCheck>& checks);

    enum class Mark { Ready, RequiredMissing, LimitMissing, Unknown, Checking };
    [[nodiscard]] static Mark markOf(const PreflightCheck& check);

    enum class Role { Primary, Secondary, Quiet, Danger };

    // What holds the engine and what the model is doing to it, as the engine control reads them.
    struct EngineWork {
        std::optional<EngineBusy::Blocker> blocker = {};
        bool stopping = false;
        bool installing = false;
    };

    // A confirmation asked before the control acts.
    struct Confirmation {
        QString title;
        QString message;
        QString confirm;
        bool operator==(const Confirmation&) const = default;
    };

    // The one control a row ends with.
    struct Control {
        enum class Action {
            TrustFolders,
            FinishSetup,
            InstallEngine,
            StopWorkAndInstallEngine,
            InstallPackages,
            InstallAgent,
            RunInTerminal,
            RevealInFiles,
        };
        Action action = Action::InstallEngine;
        QString label;
        Role role = Role::Primary;
        bool enabled = true;
        QString tooltip = {};
        std::optional<Confirmation> confirmation = {};
        bool operator==(const Control&) const = default;
    };
    // What the terminal runs to install an agent with its vendor's own installer.
    [[nodiscard]] static QStringList agentInstallCommand(const QString& agent);
    // None for a ready row, a row without a fix, and a fix Linux has no control for.
    [[nodiscard]] static std::optional<Control> controlOf(const PreflightCheck& check, const EngineWork& engine);
};

} // namespace orvane
