#pragma once

#include "engine/client/EngineInstaller.h"
#include "engine/files/EngineBusy.h"
#include "readiness/AccountFolderChecks.h"
#include "readiness/ProbeShell.h"
#include "readiness/ReadinessProbes.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class DesktopFacts;

// What the probes read of the application's model.
class ReadinessProbeNeighbours {
public:
    virtual ~ReadinessProbeNeighbours() = default;
    [[nodiscard]] virtual EngineInstaller::State engineState() const = 0;
    // What holds the engine now, as last read.
    [[nodiscard]] virtual std::optional<EngineBusy::Blocker> engineBlocker() const = 0;
    // The folders of every product's resources that have a registered project, in product
    // and resource order, repeats kept.
    [[nodiscard]] virtual QStringList connectedFolders() const = 0;
    // Orvane's own browser with its kept sites, when it is switched on and has the browser it
    // drives: the one truth the Browser screen tells too.
    [[nodiscard]] virtual std::optional<AccountFolderChecks::OwnBrowser> ownBrowser() const = 0;
};

// The probes of this computer: command lines through the process runner, files read off
// the main thread, the desktop through `DesktopFacts`. Main thread.
class MachineProbes final : public QObject, public ReadinessProbes {
    Q_OBJECT

public:
    struct Setup {
        ProbeShell shell = {};
        // Claude Code's personal file.
        QString claudeConfig;
        // Where desktop launchers are installed (the former name's launcher is looked for here).
        QString launchers;
        // Where the desktop looks for every program's launcher, the user's own first.
        QStringList applications = {};
        std::chrono::milliseconds claudeLimit{45'000};
        std::chrono::milliseconds codexLimit{90'000};
        std::chrono::milliseconds gitHubLimit{25'000};
        // Whether a folder can be read; safe from any thread. Tests running as root replace it.
        std::function<bool(const QString&)> readable = {};
        QStringList brews = {};
    };
    // The user's own files and the login PATH.
    [[nodiscard]] static Setup standardSetup();

    // `neighbours` and `desktop` outlive the probes.
    MachineProbes(ReadinessProbeNeighbours& neighbours, DesktopFacts& desktop, Setup setup, QObject* parent = nullptr);

    void engine(One done) override;
    void commandPath(const QString& program, Path done) override;
    void claudeSignIn(One done) override;
    void codexSignIn(One done) override;
    void codexUpdate(Maybe done) override;
    void tools(Many done) override;
    void gitHub(One done) override;
    void folders(One done) override;
    void claudeSetup(One done) override;
    void folderTrust(One done) override;
    void accessibility(One done) override;
    void screenRecording(One done) override;
    void oldCopy(One done) override;
    void browser(One done) override;
    void notifications(One done) override;
    void keyring(One done) override;
    void microphone(One done) override;

private:
    void nextTool(QStringList left, QList<PreflightCheck> found, Many done);

    ReadinessProbeNeighbours& m_neighbours;
    DesktopFacts& m_desktop;
    Setup m_setup;
};

} // namespace orvane
