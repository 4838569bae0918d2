#pragma once

#include "EngineTestSupport.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane::test {

// A private tmux server for one test: its socket lives in a folder of its own (TMUX_TMPDIR),
// so the test never sees or touches another server, and the server is ended with the test.
class TmuxServer final {
public:
    TmuxServer()
        : m_oldTmpDir(qgetenv("TMUX_TMPDIR"))
        , m_oldTmux(qgetenv("TMUX"))
        , m_folder(makeSocketDir(QStringLiteral("tmux")))
    {
        qputenv("TMUX_TMPDIR", m_folder.toUtf8());
        // Inside a tmux session, TMUX would point every command at that session's server.
        qunsetenv("TMUX");
    }

    ~TmuxServer()
    {
        // By its own folder, whatever the test left in TMUX_TMPDIR: never another server.
        runOffMain({.script = QStringLiteral("[ -n \"$1\" ] && TMUX_TMPDIR=\"$1\" tmux kill-server 2>/dev/null || true"),
                    .args = {m_folder}, .timeout = 10});
        restore("TMUX_TMPDIR", m_oldTmpDir);
        restore("TMUX", m_oldTmux);
    }

    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // A detached session running `command` in `folder` (the test's home when empty).
    void start(const QString& name, const QString& command, const QString& folder = {}) const
    {
        runOffMain({.script = QStringLiteral("tmux new-session -d -x 120 -y 40 -s \"$1\" -c \"$2\" \"$3\""),
                    .args = {name, folder.isEmpty() ? tempRoot() : folder, command},
                    .timeout = 10});
    }

    // A second pane in the session, in `folder`.
    void split(const QString& session, const QString& folder) const
    {
        runOffMain({.script = QStringLiteral("tmux split-window -d -t \"=$1:\" -c \"$2\" 'exec sleep 600'"),
                    .args = {session, folder},
                    .timeout = 10});
    }

    [[nodiscard]] QStringList sessions() const
    {
        const CommandResult r = runOffMain({.script = QStringLiteral("tmux list-sessions -F '#S' 2>/dev/null"), .timeout = 10});
        return r.stdout.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits until the session's pane shows `text`.
    [[nodiscard]] bool waitForText(const QString& session, const QString& text) const
    {
        return waitFor([&] {
            const CommandResult r = runOffMain({.script = QStringLiteral("tmux capture-pane -pt \"=$1:\" 2>/dev/null"),
                                                .args = {session},
                                                .timeout = 10});
            return r.stdout.contains(text);
        });
    }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_oldTmpDir;
    QByteArray m_oldTmux;
    QString m_folder;
};

} // namespace orvane::test
