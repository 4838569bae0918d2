#pragma once

namespace orvane {

class ClientCore;
class DispatchModel;
class EngineCommands;
class EngineReview;
class SnapshotReader;

// The engine as the dispatch area meets it: the one file of the area that reaches the engine
// client, over the area's view of the model. Main thread.
class DispatchEngine final {
public:
    explicit DispatchEngine(const DispatchModel& model);

    // Whether this copy drives the engine, its paths and the commands it runs.
    [[nodiscard]] ClientCore& core() const;
    [[nodiscard]] EngineCommands& commands() const;
    [[nodiscard]] EngineReview& review() const;
    // A fresh reading of the engine, not the model's last snapshot.
    [[nodiscard]] SnapshotReader& snapshotReader() const;

private:
    const DispatchModel& m_model;
};

} // namespace orvane
