#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvane::platform {

// SIGTERM and SIGINT turned into a signal on the main thread: the handler only writes the
// signal's number into a pipe, whose reading end a socket notifier watches, so the quit
// runs through the event loop like any other (stop the model, flush, then exit).
// One per process; main thread only.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // The handlers are in place (the pipe could be made).
    [[nodiscard]] bool installed() const { return m_notifier != nullptr; }

signals:
    // A termination signal arrived (its number).
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvane::platform
