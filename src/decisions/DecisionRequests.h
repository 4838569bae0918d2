#pragma once

#include "core/services/RequestPass.h"
#include "core/services/RequestWake.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class ConversationStore;
class DecisionLogs;
class DecisionNeighbours;
class RequestFolderService;
struct Chat;

// Agents hand a report with decisions to the user through the decision request folder: a
// request names the report and its project; the report is tied to the chat working in that
// project and every request gets exactly one reply, "<id>.done". "service.json" tells agents
// the service is alive. Follows the model's decision request service: polls while it runs,
// removes the heartbeat when it stops. Main thread only; a Markdown report's page is
// rendered and written on a pool thread.
class DecisionRequests final : public QObject {
    Q_OBJECT

public:
    // Milliseconds on a clock that only goes forward; tests pass their own.
    using Ticks = std::function<qint64()>;
    using Answered = std::function<void(const QJsonObject& reply)>;
    // Writes a reply's bytes atomically; true once they are on disk.
    using ReplyWriter = std::function<bool(const QString& path, const QByteArray& bytes)>;

    // The pause between passes while requests come (RequestWake), and the first retry pause.
    static constexpr std::chrono::milliseconds kPollInterval{400};
    // One chat's requests handed on in one pass.
    static constexpr int kRequestsPerWriter = 4;
    // The heartbeat is rewritten after every twelfth pass.
    static constexpr int kPassesPerHeartbeat = 12;
    // Far more than any report an agent writes.
    static constexpr qint64 kMaxMarkdownBytes = qint64(8) * 1024 * 1024;
    // A request that is not readable yet and changed within this time may still be being
    // written: it is answered only once it has stood still that long.
    static constexpr std::chrono::milliseconds kSettleTime{2000};
    // A reply that could not be written is tried again after a pause that doubles up to this.
    static constexpr std::chrono::milliseconds kLongestRetryPause{60000};

    DecisionRequests(ConversationStore& conversations, RequestFolderService& service, DecisionLogs& logs,
                     DecisionNeighbours& neighbours, QObject* parent = nullptr);
    ~DecisionRequests() override;

    void setTicks(Ticks ticks) { m_ticks = std::move(ticks); }
    void setReplyWriter(ReplyWriter writer) { m_writeReply = std::move(writer); }

    [[nodiscard]] bool polling() const { return m_running; }

    // One pass: the folder listed and its requests read on a worker, what stood still long ago
    // and is no request answered there; the rest (at most RequestPass::kRequestsPerPass), in
    // name order, handled and their replies written once ready (a Markdown report's at the end
    // of its page's writing). `done` runs when the pass and its replies ended, also when none
    // could start (one is under way).
    void pollRequests(std::function<void()> done = {});
    [[nodiscard]] bool passRunning() const { return m_passRunning; }
    // The reply to one request's bytes, {"ok": true, "chat", "report"} or {"ok": false,
    // "error"}, handed to `answered` on this thread once the report's files were looked at on
    // a worker (and a Markdown report's page written). Every check runs before anything is
    // written.
    void handleRequest(const std::optional<QByteArray>& bytes, Answered answered);
    // Called on the thread that looks at a report's files, before it does (tests hold it there).
    static void setCheckProbe(std::function<void()> probe);
    // The first chat, in stored order, whose engine instance works in the folder.
    [[nodiscard]] std::optional<Chat> chatWorkingIn(const QString& projectFolder) const;
    // A clicked link to a report with decisions opens it in the viewer (true); anything
    // else is left to the link's usual handling (false). A Markdown report opens only once a
    // request has made its page.
    bool reportHasDecisions(const QString& file);

private:
    struct Seen {
        qint64 size = -1;
        qint64 modifiedNs = -1;
        qint64 since = 0;
    };
    struct Unwritten {
        QJsonObject reply;
        QString secret;
        int attempts = 0;
        qint64 next = 0;
    };

    void followService();
    void pass();
    [[nodiscard]] qint64 now() const;
    // Whether a request that is not readable has stood still long enough to be answered so.
    [[nodiscard]] bool settled(const RequestPass::Request& request);
    void take(const RequestPass::Found& found, std::function<void()> done);
    // The reply to the request at `request`, proven under its asker's `secret`.
    void deliver(const QString& request, const QJsonObject& reply, const QString& secret);
    [[nodiscard]] QJsonObject tie(const Chat& chat, const QString& page);

    ConversationStore& m_conversations;
    RequestFolderService& m_service;
    DecisionLogs& m_logs;
    DecisionNeighbours& m_neighbours;
    Ticks m_ticks;
    ReplyWriter m_writeReply;
    RequestWake m_timer{[this] { pass(); }, kPollInterval};
    bool m_running = false;
    bool m_passRunning = false;
    int m_passes = 0;
    // By request path: the requests being answered, those answered (so a pass never takes
    // them up again), those not readable yet, and replies waiting for a write that failed.
    QSet<QString> m_inFlight;
    QSet<QString> m_answered;
    QHash<QString, Seen> m_settling;
    QHash<QString, Unwritten> m_unwritten;
};

} // namespace orvane
