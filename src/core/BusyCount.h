#pragma once

#include <QObject>

namespace orvane {

// The model's busy mark as a count of engine actions in flight, so the first of two actions
// to end does not bring the controls back while the second still runs. Main thread.
class BusyCount final : public QObject {
    Q_OBJECT

public:
    explicit BusyCount(QObject* parent = nullptr);

    [[nodiscard]] bool busy() const { return m_running > 0; }
    [[nodiscard]] int running() const { return m_running; }

    void enter();
    // An unmatched leave is ignored (logged), never a negative count.
    void leave();

signals:
    void busyChanged(bool busy);

private:
    int m_running = 0;
};

} // namespace orvane
