#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace orvane {

// An inotify watch on a request folder that tells `changed` when a request or a reply comes,
// goes or is renamed in, when the folder itself goes, and when events were lost; the heartbeat
// and names written aside (".name") tell nothing. It reads nothing of the folder: it only says
// a pass is worth making now. Main thread only.
class RequestWatch final : public QObject {
    Q_OBJECT

public:
    explicit RequestWatch(std::function<void()> changed, QObject* parent = nullptr);
    ~RequestWatch() override;

    // Watches `folder` from now on (again, when its watch was lost). Without inotify or a
    // folder there, nothing is watched.
    void start(const QString& folder);
    void stop();
    // Watches the folder again when its watch was lost (it went, or another came under the name).
    void rewatch();
    [[nodiscard]] bool watching() const { return m_watch >= 0; }
    // Reads what the kernel queued so far now, telling `changed` as the notifier would.
    void readEvents();

private:
    std::function<void()> m_changed;
    QByteArray m_folder;
    bool m_active = false;
    int m_fd = -1;
    int m_watch = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// When a request folder's service makes its pass. A change its RequestWatch tells wakes it at
// once and keeps it passing every busy interval (kBusyInterval unless told) for kBusyTicks
// passes after the last change; an idle folder is passed every kIdleInterval, on one clock
// shared by every idle service, so idle services wake the thread once between them. The
// watch only wakes the pass: the pass looks at the folder as it always did, and what the
// watch cannot see (a folder moved in under the name) is found by the idle pass. Without a
// watch every pass is a busy one. Wakes from the watch are at least kLeastGap apart, so a
// flood of names costs a bounded number of passes. Main thread only.
class RequestWake final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBusyInterval{400};
    static constexpr std::chrono::milliseconds kIdleInterval{1000};
    static constexpr int kBusyTicks = 6;
    static constexpr std::chrono::milliseconds kLeastGap{50};

    explicit RequestWake(std::function<void()> fire, std::chrono::milliseconds busyInterval = kBusyInterval,
                         QObject* parent = nullptr);
    ~RequestWake() override;

    // Passes over `folder` from now on (a start while started follows the new folder).
    void start(const QString& folder);
    void stop();
    [[nodiscard]] bool isActive() const { return m_active; }
    // Whether it passes every busy interval now (tests look).
    [[nodiscard]] bool busy() const { return m_busyLeft > 0; }
    // Whether the folder is watched (tests look).
    [[nodiscard]] bool watching() const { return m_watch.watching(); }

    class IdleClock;

private:
    void changed();
    void pass();
    void idleTick();

    std::function<void()> m_fire;
    bool m_active = false;
    QString m_folder;
    RequestWatch m_watch{[this] { changed(); }};
    // At once after a change, then every busy interval while passes are left.
    QTimer m_soon;
    QTimer m_busy;
    int m_busyLeft = 0;
    std::chrono::steady_clock::time_point m_lastFire{};
    std::shared_ptr<IdleClock> m_clock;
};

} // namespace orvane
