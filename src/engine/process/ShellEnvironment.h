#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace orvane {

// The PATH of every child process: the user's login-shell PATH with the usual tool folders
// merged in and the application's own codex link in front, computed once per process.
class ShellEnvironment final {
public:
    using Compute = std::function<QString()>;

    explicit ShellEnvironment(Compute compute);

    // The finished PATH. The first callers wait for one shared computation (up to the probe's
    // deadline plus the pinning step), every later call returns it from memory. Any thread; the
    // first call blocks, so keep it off the main thread.
    [[nodiscard]] QString loginPath();

    // The application's instance: probes the user's login shell, merges, pins codex into the
    // state folder's "codex-bin". Under the test harness the inherited PATH stands in for the
    // login shell's answer, so the fake tools the tests put first on PATH stay first.
    [[nodiscard]] static ShellEnvironment& shared();

    struct Probe {
        // The shell to ask; it is run as SHELL -lc 'printf %s "$PATH"'.
        QString shell;
        // The home folder the fallback list is built from.
        QString home;
        // Covers the whole probe: start-up files, the answer and reading it.
        std::chrono::milliseconds deadline{3000};
    };
    // The user's own login shell from the password database (bash standing in for one of
    // another family, see probeShellFor), and the home folder.
    [[nodiscard]] static Probe defaultProbe();

    // The login shell's PATH merged with the fallback list; the fallback list alone when the
    // shell cannot start, misses the deadline or answers without any "/".
    [[nodiscard]] static QString probeLoginPath(const Probe& probe);

    // The usual tool folders under `home`, then every nvm node version's bin folder, newest first.
    [[nodiscard]] static QString fallbackPath(const QString& home);

    // The login parts first, then the fallback parts; empty parts dropped, repetitions skipped.
    [[nodiscard]] static QString mergePaths(const QString& loginPath, const QString& fallback);

    // The login shell named in the password database for this user; /bin/bash when there is none.
    [[nodiscard]] static QString userLoginShell();

    // The shell to ask for the login PATH: `loginShell` itself when it is of the sh family
    // (sh, bash, zsh, dash, ksh and their kin), else /bin/bash, which reads the profile files
    // of a login too.
    [[nodiscard]] static QString probeShellFor(const QString& loginShell);

private:
    Compute m_compute;
    std::once_flag m_once;
    QString m_cached;
};

} // namespace orvane
