#pragma once

#include "readiness/PreflightCheck.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// The probes of one readiness run, in the order the run asks them. Each answers through its
// callback exactly once, on the main thread, and may answer at once or after waiting for a
// child process; none blocks the main thread. The runner asks one at a time.
class ReadinessProbes {
public:
    using One = std::function<void(PreflightCheck)>;
    using Maybe = std::function<void(std::optional<PreflightCheck>)>;
    using Many = std::function<void(QList<PreflightCheck>)>;
    using Path = std::function<void(QString)>;

    virtual ~ReadinessProbes() = default;

    // "engine".
    virtual void engine(One done) = 0;
    // Where the login shell finds `program`; "" when it finds none.
    virtual void commandPath(const QString& program, Path done) = 0;
    // The live sign-in calls: "claude-auth" and "codex-auth", ready or not.
    virtual void claudeSignIn(One done) = 0;
    virtual void codexSignIn(One done) = 0;
    // "codex-update", or nothing when the installed or newest version cannot be told.
    virtual void codexUpdate(Maybe done) = 0;
    // "tool-jq", "tool-python3", "tool-tmux", "tool-git", in that order.
    virtual void tools(Many done) = 0;
    // "gh".
    virtual void gitHub(One done) = 0;
    // "folders".
    virtual void folders(One done) = 0;
    // "claude-setup".
    virtual void claudeSetup(One done) = 0;
    // "folder-trust".
    virtual void folderTrust(One done) = 0;
    // "ax".
    virtual void accessibility(One done) = 0;
    // "screen".
    virtual void screenRecording(One done) = 0;
    // "old-copy".
    virtual void oldCopy(One done) = 0;
    // "browser".
    virtual void browser(One done) = 0;
    // "notify".
    virtual void notifications(One done) = 0;
    // "keyring".
    virtual void keyring(One done) = 0;
    // "mic".
    virtual void microphone(One done) = 0;
};

} // namespace orvane
