#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>

#include <sys/types.h>

namespace orvane {

// The visible Chrome the user signs in in: the application's own profile with nobody driving
// it, started as a plain child (no debugging pipe, nothing of the application's descriptors)
// and reaped by a thread of its own. It outlives the service that started it: ending the
// application lets it run on.
class SignInWindow final {
public:
    // `onExit` runs once, on the reaper thread, after the process has gone.
    [[nodiscard]] static std::expected<std::shared_ptr<SignInWindow>, int>
    launch(const QString& executable, const QStringList& arguments, std::function<void()> onExit);
    // Whether a live process (not this one's) holds Chrome's lock on the profile folder.
    [[nodiscard]] static bool profileLocked(const QString& profileFolder);

    [[nodiscard]] pid_t pid() const { return m_pid; }
    [[nodiscard]] bool isRunning() const { return !m_state->exited.load(); }
    // Asks the browser to quit, as quitting it from its own menu would.
    void quit();

private:
    struct State {
        std::atomic<bool> exited{false};
    };
    SignInWindow(pid_t pid, std::shared_ptr<State> state) : m_pid(pid), m_state(std::move(state)) {}

    pid_t m_pid = -1;
    std::shared_ptr<State> m_state;
};

} // namespace orvane
