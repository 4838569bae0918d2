#pragma once

#include <atomic>
#include <memory>

namespace orvane {

// A cancellable background job as the model keeps it: the job polls `cancelled()` and the
// model calls `cancel()`. Handles compare by identity (two empty handles are equal), which
// is what the change rule asks of task properties.
class TaskToken final {
public:
    void cancel() { m_cancelled.store(true); }
    [[nodiscard]] bool cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled = false;
};

using TaskHandle = std::shared_ptr<TaskToken>;

[[nodiscard]] inline TaskHandle makeTaskHandle() { return std::make_shared<TaskToken>(); }

} // namespace orvane
