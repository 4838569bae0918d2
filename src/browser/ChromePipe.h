#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace orvane {

// What the broker speaks to a browser through: DevTools protocol messages, one JSON text each.
class CDPTransport {
public:
    virtual ~CDPTransport() = default;
    // Hands one message on; dropped once the browser has gone.
    virtual void send(const QByteArray& message) = 0;
    // Begins delivering the browser's messages. Both callbacks run on a thread of the
    // transport's own, in stream order; `onExit` once, after the browser has gone.
    virtual void start(std::function<void(const QByteArray&)> onMessage, std::function<void()> onExit) = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;
    // Asks the browser to quit, then ends it by signals; returns at once.
    virtual void close() = 0;
};

// The application's own Chrome (Chromium on Debian), started as a child with the DevTools
// pipe on its descriptors 3 (commands) and 4 (events): each message a JSON text followed by
// one NUL byte. Nothing the application writes waits for Chrome: messages queue for a writer
// thread, so a Chrome that stops reading holds up no caller and its shut-down still escalates.
class ChromePipe final : public CDPTransport, public std::enable_shared_from_this<ChromePipe> {
public:
    struct LaunchError {
        enum class Kind { Spawn, Pipe };
        Kind kind = Kind::Spawn;
        // The error number process creation gave (ENOENT when no browser is known).
        int number = 0;
        bool operator==(const LaunchError&) const = default;
    };
    // Whether the browser opens the windows of its last session again: only a window the user
    // works in does; a driven one would bring back tabs nobody owns.
    enum class Restore { LastSession, No };

    // The first browser found among `candidates` (an absolute path, or a name looked up on
    // PATH) that is an executable file; looks afresh every call.
    [[nodiscard]] static std::optional<QString> locateChrome(const QStringList& candidates = defaultCandidates());
    [[nodiscard]] static QStringList defaultCandidates();
    // The profile folder and its "Default" inside, both readable by this user only.
    static void prepareProfile(const QString& profileFolder);
    [[nodiscard]] static QStringList launchArguments(const QString& profileFolder, Restore restore);
    // Chromium refuses to start as root with its sandbox: for the effective user 0 it runs
    // without it ("--no-sandbox"); for anyone else the sandbox stays.
    [[nodiscard]] static QStringList sandboxArguments(uid_t effectiveUser);
    [[nodiscard]] static bool runsWithoutSandbox();
    // What a browser driven over the pipe is started with after the launch arguments: the pipe
    // itself, and no window for a quiet one.
    enum class Windows { Shown, None };
    [[nodiscard]] static QStringList drivenArguments(Windows windows);
    // Starts Chrome detached from the application: standard streams on /dev/null, each
    // (from, to) descriptor given as `to`, nothing else open, no signal blocked and SIGPIPE at
    // its default. posix_spawn's answer: 0, or the error number.
    [[nodiscard]] static int spawnChrome(const QString& executable, const QStringList& arguments,
                                         const std::vector<std::pair<int, int>>& descriptors, pid_t& pid);
    [[nodiscard]] static std::expected<std::shared_ptr<ChromePipe>, LaunchError> launch(const QString& executable,
                                                                                       const QStringList& arguments);
    // The profile prepared and the browser started with the pipe; `extra` follows the
    // launch arguments (the debugging pipe, headless, the sandbox switch where one is needed).
    [[nodiscard]] static std::expected<std::shared_ptr<CDPTransport>, LaunchError>
    openTransport(const std::optional<QString>& executable, const QString& profileFolder, const QStringList& extra);

    // The shut-down's steps after "Browser.close": SIGTERM, then SIGKILL.
    struct Escalation {
        std::chrono::milliseconds term{4000};
        std::chrono::milliseconds kill{3000};
    };
    static constexpr qint64 kCloseID = 2147483000;

    ~ChromePipe() override;
    ChromePipe(const ChromePipe&) = delete;
    ChromePipe& operator=(const ChromePipe&) = delete;

    void send(const QByteArray& message) override;
    void start(std::function<void(const QByteArray&)> onMessage, std::function<void()> onExit) override;
    [[nodiscard]] bool isRunning() const override;
    void close() override;
    void setEscalation(Escalation escalation) { m_escalation = escalation; }

    [[nodiscard]] pid_t pid() const { return m_pid; }

    // Splits what came so far into whole messages; what is left waits for its NUL.
    [[nodiscard]] static std::vector<QByteArray> takeMessages(QByteArray& buffer);

private:
    struct Shared;
    struct Outbox;
    ChromePipe(pid_t pid, int toChrome, int fromChrome);

    pid_t m_pid = -1;
    int m_fromChrome = -1;
    bool m_started = false;
    Escalation m_escalation;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Outbox> m_outbox;
};

} // namespace orvane
