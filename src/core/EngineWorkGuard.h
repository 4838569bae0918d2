#pragma once

#include <functional>

class QObject;

namespace orvane {

// Whether new engine work may start: while the engine's scripts are replaced, or its runs
// are stopped for that, a session or run started on them would run half-replaced scripts.
// The products area answers; the areas that start engine work ask. Main thread.
class EngineWorkGuard {
public:
    virtual ~EngineWorkGuard() = default;
    // An install, or a stop before one, is under way.
    [[nodiscard]] virtual bool engineBusy() const = 0;
    // `work` at once while the engine is free, else as soon as it is; never when `context`
    // is gone by then.
    virtual void whenEngineFree(QObject* context, std::function<void()> work) = 0;
};

} // namespace orvane
