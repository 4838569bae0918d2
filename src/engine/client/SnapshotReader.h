#pragma once

#include <QString>

#include <functional>

class QObject;

namespace orvane {

class ClientCore;
struct CapacitySnapshot;
struct QueueState;
struct SupervisorSnapshot;

// One refresh's reading of the engine: usage, every instance with the questions shown on the
// screens of waiting workers, the queue and the unattended mode.
class SnapshotReader final {
public:
    explicit SnapshotReader(const ClientCore& client);

    // Read on the client's executor and handed to `done` on `context`'s thread. Never fails.
    void take(QObject* context, std::function<void(const SupervisorSnapshot&)> done) const;
    // The reading itself on the calling thread: the executor, workers and tests, never the
    // main thread (screen captures wait for tmux).
    [[nodiscard]] SupervisorSnapshot read() const;

    [[nodiscard]] CapacitySnapshot usage() const;
    [[nodiscard]] QueueState queueState() const;

    // How the snapshot reads the last lines of a worker's pane; tmux by default. Set it before
    // the first snapshot (tests put a fixed screen here).
    using PaneCapture = std::function<QString(const QString& session, int lines)>;
    void setPaneCapture(PaneCapture capture);

private:
    const ClientCore& m_client;
    PaneCapture m_paneCapture;
};

} // namespace orvane
