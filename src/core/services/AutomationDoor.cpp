#include "core/services/AutomationDoor.h"

#include "base/HeldFolder.h"
#include "core/services/RequestFiles.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "model/common/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

AutomationDoor::AutomationDoor(const QString& tokensFile, QObject* parent)
    : RequestFolderService(QStringLiteral("automation-requests"), parent)
    , m_sessionTokens(tokensFile)
{
    connect(this, &RequestFolderService::runningChanged, this, &AutomationDoor::followRunning);
}

AutomationDoor::~AutomationDoor()
{
    removeHeartbeat();
}

void AutomationDoor::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    followRunning();
}

void AutomationDoor::followRunning()
{
    // A move of the engine state folder is a stop and a start: the old heartbeat goes first.
    removeHeartbeat();
    if (!running() || !m_handler) {
        m_timer.stop();
        return;
    }
    m_passes = 0;
    writeHeartbeat();
    m_timer.start(*requestFolder());
}

void AutomationDoor::tick()
{
    pollRequests();
    if (++m_passes % kPassesPerHeartbeat == 0)
        writeHeartbeat();
}

void AutomationDoor::pollRequests(std::function<void()> done)
{
    const std::optional<QString> folder = requestFolder();
    if (!m_handler || !folder || m_passRunning) {
        if (done)
            done();
        return;
    }
    m_passRunning = true;
    const auto rules = [this] {
        RequestPass::Rules rules;
        rules.maxBytes = kMaxRequestBytes;
        rules.wellFormed = [](const QByteArray& bytes) { return json::parseObject(bytes).has_value(); };
        // The handler's answer to a file it cannot read, given to every name that is no request.
        rules.junkReply = m_handler(std::nullopt);
        rules.staleAfter = kStaleAfter;
        rules.now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
        // Who asks is proven on the worker against the secrets of the live sessions as they are
        // now: a request of no live chat is answered there, and each chat has its share of the pass.
        if (!m_refusals.unnamed.isEmpty())
            rules.prove = prover(m_refusals, rules.now);
        rules.maxPerWriter = kRequestsPerWriter;
        rules.skip = m_inFlight;
        return rules;
    };
    // Only the door's own listing is trusted: it names no answered request, in plain string
    // order, and says which names are own regular files. Anything else (a link, a pipe,
    // another user's file) is answered as unreadable without being opened, and never deleted.
    RequestPass::start(this, *folder, requestListing(), rules,
                       [this, done = std::move(done)](const RequestPass::Found& found) {
                           for (const RequestPass::Request& request : found.requests) {
                               if (!m_handler || !running())
                                   break;
                               if (m_inFlight.contains(request.id))
                                   continue;
                               m_inFlight.insert(request.id);
                               const QJsonObject answer = m_handler(request.acceptable ? request.bytes : std::nullopt);
                               writeFile(request.reply, answer);
                               m_inFlight.remove(request.id);
                           }
                           m_passRunning = false;
                           if (done)
                               done();
                       });
}

std::optional<QUuid> AutomationDoor::chatOfCodexTurn(const QString& turnID) const
{
    const QByteArray asked = turnID.toUtf8();
    std::optional<QUuid> found;
    for (auto it = m_codexTurns.constBegin(); it != m_codexTurns.constEnd(); ++it) {
        if (SessionTokens::constantTimeEquals(it.key().toUtf8(), asked))
            found = it.value();
    }
    return found;
}

RequestProof::Checked AutomationDoor::proveRequest(const QString& id, const QByteArray& bytes)
{
    QList<QString> secrets;
    for (const auto& [secret, chat] : m_sessionTokens.liveTokens())
        secrets.append(secret);
    for (auto it = m_codexTurns.constBegin(); it != m_codexTurns.constEnd(); ++it)
        secrets.append(it.key());
    const qint64 now = (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toSecsSinceEpoch();
    RequestProof::Checked checked = RequestProof::check(id, bytes, secrets, *m_seen, now);
    if (checked.verdict == RequestProof::Verdict::proven)
        m_seen->note(id, now);
    return checked;
}

std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>
AutomationDoor::prover(Refusals refusals, const QDateTime& now, const QString& timeKey, Askers askers) const
{
    // Each secret with the writer it speaks for: a chat by its id, a run by its dispatch's.
    QList<std::pair<QString, QString>> secrets;
    for (const auto& [secret, chat] : m_sessionTokens.liveTokens())
        secrets.append({secret, chat.toString(QUuid::WithoutBraces)});
    for (auto it = m_codexTurns.constBegin(); it != m_codexTurns.constEnd(); ++it)
        secrets.append({it.key(), it.value().toString(QUuid::WithoutBraces)});
    if (askers == Askers::chatsAndRuns) {
        for (const auto& [secret, dispatchID] : m_runSecrets.liveSecrets())
            secrets.append({secret, QStringLiteral("run ") + dispatchID});
    }
    return [secrets, seen = m_seen, refusals = std::move(refusals), at = now.toSecsSinceEpoch(),
            timeKey](const QString& id, const QByteArray& bytes) -> RequestPass::Rules::Proof {
        QList<QString> keys;
        keys.reserve(secrets.size());
        for (const auto& [secret, chat] : secrets)
            keys.append(secret);
        RequestProof::Checked checked = RequestProof::check(id, bytes, keys, *seen, at, timeKey);
        if (checked.verdict != RequestProof::Verdict::proven)
            return {std::nullopt, refusals.of(checked.verdict), std::nullopt, {}};
        QString writer;
        for (const auto& [secret, who] : secrets) {
            if (secret == checked.secret)
                writer = who;
        }
        return {writer, {}, std::move(checked.bytes), [seen, id, at] { seen->note(id, at); }};
    };
}

std::optional<QUuid> AutomationDoor::chatOfToken(const QString& token) const
{
    if (const auto turn = chatOfCodexTurn(token))
        return turn;
    return m_sessionTokens.chatOf(token);
}

} // namespace orvane
