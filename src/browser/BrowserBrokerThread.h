#pragma once

#include "browser/BrowserBroker.h"

#include <QThread>

#include <functional>
#include <memory>

namespace orvane {

// Hosts the browser broker on a thread of its own ("orvane.account-browser"), so the broker
// never waits on the interface and the interface never waits on Chrome or a run. The owner
// reaches the broker only through `post` and `call`; the broker's callbacks run on its thread,
// and their receivers move what they need to their own.
class BrowserBrokerThread final {
public:
    explicit BrowserBrokerThread(BrowserBrokerTiming timing = {}, Clock clock = {});
    // Stops the broker on its thread, then ends the thread.
    ~BrowserBrokerThread();
    BrowserBrokerThread(const BrowserBrokerThread&) = delete;
    BrowserBrokerThread& operator=(const BrowserBrokerThread&) = delete;

    // Runs `work` on the broker's thread later; returns at once.
    void post(std::function<void(BrowserBroker&)> work);
    // Runs `work` on the broker's thread and waits for it. Never from the broker's own thread.
    void call(const std::function<void(BrowserBroker&)>& work);
    template <typename T>
    [[nodiscard]] T query(const std::function<T(BrowserBroker&)>& work)
    {
        T result{};
        call([&](BrowserBroker& broker) { result = work(broker); });
        return result;
    }

    // The broker's Chrome as it last left it, read at once.
    [[nodiscard]] BrowserBroker::ChromeState chrome() const { return m_chromeBoard->load(); }

    [[nodiscard]] QThread* thread() { return &m_thread; }

private:
    QThread m_thread;
    // Lives on the broker's thread and carries the work there; the broker itself may go
    // inside a call.
    std::unique_ptr<QObject> m_carrier;
    BrowserBroker* m_broker = nullptr;
    const std::shared_ptr<const BrowserBroker::ChromeBoard> m_chromeBoard;
};

} // namespace orvane
