#pragma once

#include "engine/files/SupervisorPaths.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <variant>

class QObject;

namespace orvane {

// Installs the engine the application carries (its resource copy) into the user's data
// folder, updates it, and says where the engine stands. An update never starts while another
// installation runs (an exclusive claim file beside the installed folder, and a look for
// mirror copies into it before and after taking the claim), and an update cut short reads
// as stale afterwards: the installed ".engine-version" is deleted first and written last.
// The engine's pinned key ("decision-key.pem" of the installed folder) is never copied over
// or deleted by the mirror copy; the installer is handed the application's key to pin.
class EngineInstaller final {
public:
    // Where to look; `current()` for the application, a temporary home in tests.
    struct Locations {
        EngineHome home;
        // The engine the application carries; none when this build has none.
        std::optional<QString> resourceEngine;
        // Whether the tool (python3) the engine needs is missing; DeveloperTools by default.
        std::function<bool(const QString& tool)> toolMissing = {};
        // The application's public signing key (PEM) the engine's installer pins: the engine
        // trusts only a key the application hands it, never the copy in its state folder.
        // Asked off the main thread at each installation; none (or no function) leaves the
        // engine's pin as it is.
        std::function<std::optional<QString>()> decisionKey = {};

        [[nodiscard]] static Locations current();
        [[nodiscard]] QString installedFolder() const { return home.installedEngine(); }
    };

    struct Development {
        QString folder;
        bool operator==(const Development&) const = default;
    };
    struct Ready {
        QString folder;
        bool operator==(const Ready&) const = default;
    };
    struct Stale {
        QString folder;
        bool operator==(const Stale&) const = default;
    };
    struct NotInstalled {
        bool operator==(const NotInstalled&) const = default;
    };
    struct Unavailable {
        bool operator==(const Unavailable&) const = default;
    };
    using State = std::variant<Development, Ready, Stale, NotInstalled, Unavailable>;

    struct Outcome {
        bool ok = false;
        // The reason on failure; the installer's own output on success.
        QString log = {};
        // Set once the copy step succeeded, also when a later step failed.
        std::optional<QString> installedAt = {};
        // The installation was refused because a tool the engine needs is missing.
        bool needsCommandLineTools = false;

        bool operator==(const Outcome&) const = default;
    };

    // The engine shipped with the application: "share/orvane/engine" beside the program's
    // folder, else the source tree's engine for a program run from its build folder; only
    // when it holds "install.sh".
    [[nodiscard]] static std::optional<QString> resourceEngine();

    // Whether the installed engine is older than the resource copy (never with a development
    // checkout, without a resource version or without an installed engine; always when the
    // installed engine has no version).
    [[nodiscard]] static bool installedIsOutdated(const Locations& locations);
    // The ".engine-version" of the resource copy, the version installedIsOutdated compares,
    // when it is decimal digits alone; none with a development checkout or without a resource
    // copy. What the engine is told to expect (SUPERVISOR_APP_ENGINE_VERSION).
    [[nodiscard]] static std::optional<QString> shippedVersion(const Locations& locations);
    // A version the engine may be told: decimal digits alone, at most 18 of them, a number the
    // engine's shell reads whole.
    [[nodiscard]] static bool isTellableVersion(const QString& text);
    // Every message the engine's worker-send takes says which engine the application ships:
    // one that says none takes the engine's note of it away, as from a development engine, and
    // lets an older engine's messages go in. Adds the shipped version (of the running
    // application's locations) unless `environment` says it already.
    static void tellShippedVersion(std::map<QString, QString>& environment);
    // Whole numbers of ".engine-version": an optional sign and decimal digits; anything else
    // or an overflow counts as 0.
    [[nodiscard]] static qint64 versionNumber(const QString& text);

    // File-system checks only.
    [[nodiscard]] static State state();
    [[nodiscard]] static State state(const Locations& locations);

    // Installs or updates from the resource copy; `done` runs on `context`'s thread.
    static void install(QObject* context, std::function<void(const Outcome&)> done);
    // The whole installation on the calling thread: never the main thread.
    [[nodiscard]] static Outcome installNow(const Locations& locations);

    // Runs the engine folder's "install.sh --worker-settings-only"; true on exit status 0.
    static void installWorkerSettings(const QString& engineFolder, QObject* context, std::function<void(bool)> done);
    [[nodiscard]] static bool installWorkerSettingsNow(const QString& engineFolder);

    // The exclusive claim of an installation into `installedFolder`: an open descriptor of
    // "<folder>.install-claim" with an advisory lock held, or none when another holds it.
    [[nodiscard]] static std::optional<int> takeClaim(const QString& installedFolder);
    // Unlocks and closes a claim.
    static void releaseClaim(int descriptor);
};

} // namespace orvane
