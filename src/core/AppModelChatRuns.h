#pragma once

#include <QObject>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace orvane {

class AppModel;

// What following a chat's run asks of the chats: whether work runs on the chat now (its
// phase is preparing, waiting for a limit or for Codex, starting, queued, restarting,
// working, verifying, reviewing, auditing or reviving). The wiring fills it; without it no
// chat counts as working. Main thread only.
class ChatRunNeighbours {
public:
    virtual ~ChatRunNeighbours() = default;
    [[nodiscard]] virtual bool chatWorks(const QUuid& chatID) const = 0;
};

// One chat's run kept fresh for whoever shows the chat (AppModel::followChatRun): a read at
// once, then one a pause after each read ends, 1 s while the run moves or work runs on the
// chat, else 4 s; and a read at once when the chat's messages are first read or its last
// user message changes (after a read under way, when one is). Reads never overlap. It ends
// when the last holder lets it go; a read under way then stores nothing. Main thread only.
class ChatRunFollow final : public QObject {
    Q_OBJECT
public:
    static constexpr int kBusyPauseMs = 1000;
    static constexpr int kQuietPauseMs = 4000;

    ChatRunFollow(AppModel& model, const QUuid& chatID);
    ~ChatRunFollow() override;
    ChatRunFollow(const ChatRunFollow&) = delete;
    ChatRunFollow& operator=(const ChatRunFollow&) = delete;

    [[nodiscard]] const QUuid& chatID() const { return m_chat; }
    // The pause after the last read (tests: it scales by the factor below).
    [[nodiscard]] int nextPause() const { return m_nextPause; }
    [[nodiscard]] bool readInFlight() const { return m_inFlight; }
    // A next read waits for its pause to end.
    [[nodiscard]] bool nextReadDue() const { return m_pause.isActive(); }
    [[nodiscard]] int readsEnded() const { return m_readsEnded; }
    // Reads that found the event files or the chat's last user message changed.
    [[nodiscard]] int folds() const { return m_folds; }
    // Tests only: every pause is multiplied by this (0: the next read follows at once).
    void setPauseScale(double scale)
    {
        m_scale = scale;
        if (m_pause.isActive())
            m_pause.start(int(m_nextPause * m_scale));
    }

signals:
    // `folded`: the event files or the chat's last user message had changed.
    void readEnded(bool folded);

private:
    void read();
    void readNow();
    void finish(bool folded);

    AppModel& m_model;
    QUuid m_chat;
    bool m_inFlight = false;
    int m_readsEnded = 0;
    int m_folds = 0;
    int m_nextPause = kQuietPauseMs;
    double m_scale = 1.0;
    bool m_again = false;
    std::optional<QUuid> m_lastUser;
    QTimer m_pause;
};

} // namespace orvane
