#pragma once

#include "base/Clock.h"
#include "foreman/session/ForemanKey.h"
#include "foreman/session/ForemanSession.h"
#include "foreman/session/ForemanUpdate.h"
#include "persistence/JSONFile.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class ForemanLauncher;

// How long making room waits for a busy session to go idle, and how often it looks.
struct ForemanPoolWaits {
    std::chrono::milliseconds evictionWait{120'000};
    std::chrono::milliseconds evictionPoll{250};
};

// The live foreman sessions, one per product chat, in least-recently-used order: idle ones
// are evicted so that normally no more than four processes run. Each chat's Claude
// conversation id is kept across runs in "foreman-sessions.json". The sessions' updates
// come out of `updated`. Main thread only.
//
// The caller asks for at most one session per key at a time (the chat turn chains its
// requests per key).
class ForemanPool final : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimit = 4;
    using Waits = ForemanPoolWaits;

    // An unreadable file is set aside and the pool starts with no ids.
    ForemanPool(QString resumeFile, ForemanLauncher& launcher, ForemanSessionTiming timing = {}, Waits waits = Waits(),
                Clock clock = {}, CoalescedWrites& writer = CoalescedWrites::shared(), QObject* parent = nullptr);
    ~ForemanPool() override;

    // Gives the chat's session to `then` (on `context`, dropped when it is gone), making one
    // when there is none; may first wait for a busy session to go idle.
    void session(const ForemanKey& key, const QString& folder, QObject* context, std::function<void(ForemanSession&)> then);
    // The chat's live session, if any.
    [[nodiscard]] ForemanSession* existing(const ForemanKey& key) const { return m_sessions.value(key); }
    // Drops the chat's session and stops it; its conversation id stays.
    void discard(const ForemanKey& key);
    // Keeps a new, non-empty conversation id and writes the file at once.
    void rememberResumeID(const std::optional<QString>& id, const ForemanKey& key);
    // Ends every session and every foreman process; does not wait.
    void stopAll();

    [[nodiscard]] const QList<ForemanKey>& order() const { return m_order; }
    [[nodiscard]] qsizetype size() const { return m_sessions.size(); }
    [[nodiscard]] std::optional<QString> storedResumeID(const ForemanKey& key) const;

signals:
    void updated(const orvane::ForemanKey& key, const orvane::ForemanUpdate& update);

private:
    void touch(const ForemanKey& key);
    void makeRoom(const ForemanKey& key, QDateTime deadline, std::function<void()> done);
    void evict(const ForemanKey& key, std::function<void()> done);
    void stopAndDrop(ForemanSession* session, std::function<void()> done = {});

    QHash<ForemanKey, ForemanSession*> m_sessions;
    QList<ForemanKey> m_order;
    ForemanLauncher& m_launcher;
    ForemanSessionTiming m_timing;
    Waits m_waits;
    Clock m_clock;
    JSONFile<QJsonValue> m_resumeFile;
    // The whole stored object: members that are not ids are written back as they were.
    QJsonObject m_resumeIDs;
};

} // namespace orvane
