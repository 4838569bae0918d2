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
    passOver(passFolders(), [this, done = std::move(done)] {
        m_passRunning = false;
        if (done)
            done();
    });
}

QStringList AutomationDoor::passFolders() const
{
    const std::optional<QString> folder = requestFolder();
    if (!folder)
        return {};
    QStringList folders{*folder};
    QSet<QUuid> chats;
    for (auto it = m_codexTurns.constBegin(); it != m_codexTurns.constEnd(); ++it)
        chats.insert(it.value());
    QStringList own;
    for (const QUuid& chat : std::as_const(chats))
        own << QDir(*folder).filePath(QStringLiteral("chats/") + chat.toString(QUuid::WithoutBraces).toLower());
    own.sort();
    return folders + own;
}

std::optional<QString> AutomationDoor::chatRequestFolder(const QUuid& chatID)
{
    const std::optional<QString> folder = requestFolder();
    if (!folder || chatID.isNull())
        return std::nullopt;
    const QString name = chatID.toString(QUuid::WithoutBraces).toLower();
    // Made and tightened on descriptors: a link at either name is never followed.
    const std::optional<HeldFolder> shared = HeldFolder::open(*folder);
    std::optional<HeldFolder> chats = shared ? shared->child(QStringLiteral("chats"), HeldFolder::Create::Yes) : std::nullopt;
    if (!chats || !chats->setMode(0700))
        return std::nullopt;
    const std::optional<HeldFolder> own = chats->child(name, HeldFolder::Create::Yes);
    if (!own || !own->setMode(0700))
        return std::nullopt;
    return QDir(*folder).filePath(QStringLiteral("chats/") + name);
}

std::shared_ptr<RequestFolderListing> AutomationDoor::listingOf(const QString& folder)
{
    if (folder == requestFolder())
        return requestListing();
    // Listings of chats whose turns no longer run are let go.
    const QStringList folders = passFolders();
    for (auto it = m_chatListings.begin(); it != m_chatListings.end();)
        it = folders.contains(it.key()) ? std::next(it) : m_chatListings.erase(it);
    auto& listing = m_chatListings[folder];
    if (!listing)
        listing = std::make_shared<RequestFolderListing>();
    return listing;
}

void AutomationDoor::passOver(QStringList folders, std::function<void()> done)
{
    if (folders.isEmpty() || !m_handler || !running()) {
        done();
        return;
    }
    const QString folder = folders.takeFirst();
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
    RequestPass::start(this, folder, listingOf(folder), rules,
                       [this, folders = std::move(folders), done = std::move(done)](const RequestPass::Found& found) mutable {
                           for (const RequestPass::Request& request : found.requests) {
                               if (!m_handler || !running())
                                   break;
                               if (m_inFlight.contains(request.id))
                                   continue;
                               m_inFlight.insert(request.id);
                               const QJsonObject answer = m_handler(request.acceptable ? request.bytes : std::nullopt);
                               writeAnswer(request.reply, answer, request.secret);
                               m_inFlight.remove(request.id);
                           }
                           passOver(std::move(folders), std::move(done));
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
            return {std::nullopt, refusals.of(checked.verdict), std::nullopt, {}, checked.secret};
        QString writer;
        for (const auto& [secret, who] : secrets) {
            if (secret == checked.secret)
                writer = who;
        }
        return {writer, {}, std::move(checked.bytes), [seen, id, at] { seen->note(id, at); }, checked.secret};
    };
}

std::optional<QUuid> AutomationDoor::chatOfToken(const QString& token) const
{
    if (const auto turn = chatOfCodexTurn(token))
        return turn;
    return m_sessionTokens.chatOf(token);
}

} // namespace orvane
