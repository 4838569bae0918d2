#pragma once

#include <functional>
#include <mutex>

namespace orvane {

// Lets a caller end one run of the process runner together with everything it started: TERM
// to every descendant of the child (deepest first) and to the child, then KILL to whichever
// of them is still there ProcessRunner::kKillGrace later. Descendants are held by process
// descriptors from the moment they are listed, so a pid the system has since reused is never
// signalled.
//
// Safe from any thread, any number of times. A request made before the run has started
// ends it as soon as it has.
class ProcessTreeStop final {
public:
    void request();
    [[nodiscard]] bool requested() const;

    // For the process runner only: how to wake the run that serves this stop, or nothing
    // once the run is over.
    void attach(std::function<void()> wake);
    void detach();

private:
    mutable std::mutex m_mutex;
    bool m_requested = false;
    std::function<void()> m_wake;
};

} // namespace orvane
