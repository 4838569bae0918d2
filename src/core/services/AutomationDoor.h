#pragma once

#include "base/Clock.h"
#include "core/services/RequestFolderService.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "core/services/RequestWake.h"
#include "core/services/RunSecrets.h"
#include "core/services/SessionTokens.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// Takes automation requests that agents leave in its request folder. While it runs and has
// a handler, it keeps the "service.json" heartbeat and answers each request in the folder
// with exactly one ".done" reply, passing when RequestWake says; a request of ours left unanswered for
// more than two minutes is deleted without a reply, since its writer has stopped waiting.
// Requests are handled one after another. Main thread only.
class AutomationDoor final : public RequestFolderService {
    Q_OBJECT

public:
    static constexpr int kPassesPerHeartbeat = 12;
    static constexpr std::chrono::seconds kStaleAfter{120};
    // Far more than any request the engine's command writes; a larger file is answered as
    // unreadable, never read whole.
    static constexpr qint64 kMaxRequestBytes = qint64(256) * 1024;
    // One chat's requests handed on in one pass: a chat asking without end leaves the others
    // their turn.
    static constexpr int kRequestsPerWriter = 4;

    // The reply to one request's bytes (none: the file could not be read).
    using Handler = std::function<QJsonObject(const std::optional<QByteArray>& bytes)>;

    // The digests of the sessions' tokens are kept in `tokensFile` (none: in memory only).
    explicit AutomationDoor(const QString& tokensFile = {}, QObject* parent = nullptr);
    ~AutomationDoor() override;

    // Without a handler the door answers nothing and keeps no heartbeat.
    void setHandler(Handler handler);
    // The handler's answers, given off the main thread, to a request that proves no chat, to
    // one whose proof is of no live chat or of other bytes, to one that holds its session's
    // secret itself, to one asked again under the same id, and to a stale one. A request must
    // prove its chat (RequestProof): without these answers the door proves nothing.
    using Refusals = RequestProof::Refusals;
    void setRefusals(Refusals refusals) { m_refusals = std::move(refusals); }
    [[nodiscard]] bool polling() const { return m_timer.isActive(); }
    // What each wake does: one pass, and the heartbeat again after every twelfth.
    void tick();
    // One pass over the folder: listed and read off the main thread, what is no request
    // answered there, the rest (at most RequestPass::kRequestsPerPass, kRequestsPerWriter of one
    // chat, in the order they came) handled here one after
    // another. `done` runs once the pass ended, also when none could start (one is under way).
    void pollRequests(std::function<void()> done = {});
    [[nodiscard]] bool passRunning() const { return m_passRunning; }
    // The moment a pass compares the requests' ages with (tests set it).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Running Codex chat turns by turn id: a request carrying a turn id belongs to that chat.
    void addCodexTurn(const QString& turnID, const QUuid& chatID) { m_codexTurns.insert(turnID, chatID); }
    void removeCodexTurn(const QString& turnID) { m_codexTurns.remove(turnID); }
    // The request folder of one chat's Codex turns ("chats/<chat id>" in the door's folder,
    // made private), the only one such a turn may write: a confined turn given the shared
    // folder could answer another chat's requests before the door does. Its requests are taken
    // as the shared folder's are while one of the chat's turns runs. None while stopped or when
    // it cannot be made.
    [[nodiscard]] std::optional<QString> chatRequestFolder(const QUuid& chatID);
    // The folders a pass goes over: the shared one, then those of the chats whose Codex turns run.
    [[nodiscard]] QStringList passFolders() const;
    // Every running turn is compared in constant time: no lookup that ends early on a near
    // miss.
    [[nodiscard]] std::optional<QUuid> chatOfCodexTurn(const QString& turnID) const;
    // The chat a request's token speaks for: a running Codex turn's, or the chat whose engine
    // session was given the token and has not ended.
    [[nodiscard]] std::optional<QUuid> chatOfToken(const QString& token) const;
    // Request `id` of another door that acts for a chat, checked against the live sessions'
    // secrets (RequestProof); a proven id is used up.
    [[nodiscard]] RequestProof::Checked proveRequest(const QString& id, const QByteArray& bytes);
    // Whose secrets prove a door's requests: the chats' alone, or the dispatched task runs'
    // too (the doors a task's worker asks through).
    enum class Askers { chats, chatsAndRuns };
    // The same for a pass on a worker, against the live sessions' secrets as they are now, at
    // `now`: each proven request names its chat (or run) as its writer, and its id is used up
    // once it is handed on; the others get their refusal there. `timeKey` as
    // RequestProof::check takes it.
    [[nodiscard]] std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>
    prover(Refusals refusals, const QDateTime& now, const QString& timeKey = QStringLiteral("at"),
           Askers askers = Askers::chats) const;
    [[nodiscard]] const QHash<QString, QUuid>& codexTurns() const { return m_codexTurns; }
    // The tokens the chats' engine sessions are started with.
    [[nodiscard]] SessionTokens& sessionTokens() { return m_sessionTokens; }
    // The secrets the dispatched task runs' engine sessions are started with.
    [[nodiscard]] RunSecrets& runSecrets() { return m_runSecrets; }
    [[nodiscard]] const RunSecrets& runSecrets() const { return m_runSecrets; }

private:
    void followRunning();
    void passOver(QStringList folders, std::function<void()> done);
    [[nodiscard]] std::shared_ptr<RequestFolderListing> listingOf(const QString& folder);

    QHash<QString, QUuid> m_codexTurns;
    SessionTokens m_sessionTokens;
    RunSecrets m_runSecrets;
    Handler m_handler;
    RequestWake m_timer{[this] { tick(); }};
    int m_passes = 0;
    QSet<QString> m_inFlight;
    bool m_passRunning = false;
    Clock m_clock;
    Refusals m_refusals;
    std::shared_ptr<RequestProof::Seen> m_seen = std::make_shared<RequestProof::Seen>();
    // The kept listings of the chats' folders, by folder.
    QHash<QString, std::shared_ptr<RequestFolderListing>> m_chatListings;
};

} // namespace orvane
