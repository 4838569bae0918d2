/*
 * Drives a repeating read of one transcript and holds the turns that come out of it. A tick copies
 * the current reading, sends the copy through read() in the background, and applyRead() swaps the
 * result in and flushes if a turn changed. The timer is rearmed only after that. The folding,
 * stopped and pumping flags decide whether a tick may begin, whether its result still counts and
 * whether another follows. The static helpers at the end derive the transcript path and repeatable
 * entry ids.
 */
#include "agents/ChatTranscriptFeed.h"

#include "agents/WorkerActivity.h"
#include "engine/process/Background.h"
#include "model/common/Json.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <atomic>

namespace orvane {

namespace {

// Stamps of turn changes, unique for the life of the process: a turn rebuilt after the
// transcript shrank never reuses the stamp of the turn it replaces.
std::atomic<quint64> g_turnRevision{0};

struct ReadResult {
    ChatTranscriptFeed::Reading reading;
    bool changed = false;
};

} // namespace

// ---- turns and readings ------------------------------------------------------------------

QString ChatTranscriptFeed::Turn::key() const
{
    if (segment == 0)
        return promptKey;
    // Segment 2 of prompt "abc" gives "abc#2", while segment 0 keeps the bare "abc".
    return promptKey + QLatin1Char('#') + QString::number(segment);
}

ChatTranscriptFeed::Turn& ChatTranscriptFeed::Reading::mutableTurn(std::size_t index)
{
    std::shared_ptr<Turn>& slot = m_turns[index];
    // Another reading (the feed's own, while a read runs on a copy) still holds this turn:
    // change a private copy so the other one never sees a half-applied line.
    if (slot.use_count() > 1)
        slot = std::make_shared<Turn>(*slot);
    // Stamped on each call, before the caller edits anything, so ask for a mutable turn only when
    // it is about to change; otherwise a flush takes it for changed.
    slot->revision = ++g_turnRevision;
    return *slot;
}

std::size_t ChatTranscriptFeed::Reading::appendTurn(Turn turn)
{
    turn.revision = ++g_turnRevision;
    const std::size_t index = m_turns.size();
    // Only the first segment 0 turn of a key is indexed; a repeat is still appended but
    // promptTurn() keeps returning the earlier one. This must run before the turn is moved from
    // below.
    if (turn.segment == 0 && !m_promptTurns.contains(turn.promptKey))
        m_promptTurns.insert(turn.promptKey, index);
    m_turns.push_back(std::make_shared<Turn>(std::move(turn)));
    return index;
}

std::optional<std::size_t> ChatTranscriptFeed::Reading::promptTurn(const QString& promptKey) const
{
    const auto it = m_promptTurns.constFind(promptKey);
    if (it == m_promptTurns.cend())
        return std::nullopt;
    return *it;
}

// ---- the feed ----------------------------------------------------------------------------

ChatTranscriptFeed::ChatTranscriptFeed(const QUuid& chatID, const QUuid& productID, QString sessionID,
                                       QString transcript, ConversationStore& store, Clock now, QObject* parent)
    : QObject(parent)
    , m_chatID(chatID)
    , m_productID(productID)
    , m_sessionID(std::move(sessionID))
    , m_transcript(std::move(transcript))
    , m_store(&store)
    , m_now(std::move(now))
{
    m_pump.setSingleShot(true);
    m_pump.setTimerType(Qt::PreciseTimer);
    m_pump.setInterval(kPumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &ChatTranscriptFeed::tick);
}

ChatTranscriptFeed::~ChatTranscriptFeed() = default;

QDateTime ChatTranscriptFeed::now() const
{
    return timeNow(m_now);
}

void ChatTranscriptFeed::start()
{
    // Nothing here clears the stopped flag, so a stopped feed cannot be started again.
    if (m_pumping || m_stopped)
        return;
    m_pumping = true;
    tick();
}

void ChatTranscriptFeed::tick()
{
    // The flag stays set until finishTick(), even across stop(), so a direct call cannot launch a
    // second read from the same offset.
    if (m_folding)
        return;
    if (m_stopped) {
        m_pumping = false;
        return;
    }
    m_folding = true;

    Reading copy = m_reading;
    // The store is the source of these answers: the old list is dropped each tick, and stays empty
    // when the chat has no session.
    copy.screenAnswers.clear();
    if (m_store) {
        if (const auto chat = m_store->chat(m_chatID); chat && chat->session)
            copy.screenAnswers = chat->session->screenAnswers;
    }

    // A feed deleted mid-read never hears the result.
    const QString transcript = m_transcript;
    // The clock is read here on the main thread; the background job works on captured values alone
    // and touches no member of the feed.
    const QDateTime stamp = now();
    runInBackground(nullptr, this, [copy = std::move(copy), transcript, stamp]() mutable {
        auto [reading, changed] = read(std::move(copy), transcript, stamp);
        return ReadResult{std::move(reading), changed};
    }, [this](ReadResult result) { applyRead(std::move(result.reading), result.changed); });
}

void ChatTranscriptFeed::applyRead(Reading result, bool changed)
{
    // The reading that stop() flushed stays in place; the late result is dropped.
    if (m_stopped) {
        finishTick();
        return;
    }
    m_reading = std::move(result);
    m_readOnce = true;
    if (changed) {
        const QDateTime at = now();
        // The first change saves at once, as no earlier save exists. After that the gap must
        // exceed 20000 ms: 20000 does not save, 20001 does.
        const bool persist = !m_lastPersist || m_lastPersist->msecsTo(at) > qint64(kPersistInterval * 1000);
        flush(persist ? ConversationStore::Persist::Yes : ConversationStore::Persist::No);
        // Moved only by saving flushes, so frequent unsaved ones cannot keep postponing the next
        // save.
        if (persist)
            m_lastPersist = at;
    }
    finishTick();
}

void ChatTranscriptFeed::finishTick()
{
    m_folding = false;
    if (m_stopped)
        m_pumping = false;
    // Single-shot and armed after the read, so a 300 ms read puts about 1300 ms between tick
    // starts.
    if (m_pumping)
        m_pump.start();
}

void ChatTranscriptFeed::stop()
{
    m_stopped = true;
    m_pumping = false;
    m_pump.stop();
    flush(ConversationStore::Persist::Yes);
}

// ---- names -------------------------------------------------------------------------------

std::optional<QString> ChatTranscriptFeed::transcriptPath(const QString& projectPath, const QString& sessionID)
{
    // The session id comes from engine files and bindings: it must name one file in the
    // project's folder, never a path.
    static const QRegularExpression plainName(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    // The pattern admits dots, so "." and ".." would match it and need their own checks; "a/b"
    // already fails on the slash.
    if (projectPath.isEmpty() || !plainName.match(sessionID).hasMatch() || sessionID == QLatin1String(".")
        || sessionID == QLatin1String(".."))
        return std::nullopt;
    return WorkerActivity::transcriptFolder(projectPath) + QLatin1Char('/') + sessionID + QStringLiteral(".jsonl");
}

QString ChatTranscriptFeed::promptEntryKey(const QString& promptKey)
{
    return QStringLiteral("prompt:") + promptKey;
}

QUuid ChatTranscriptFeed::entryID(const QUuid& chatID, const QString& sessionID, const QString& key)
{
    // Any change to this text or its order changes every id, so entries stored earlier would no
    // longer be matched.
    const QString name = QStringLiteral("orvane.chat-feed:") + json::uuidText(chatID) + QLatin1Char(':') + sessionID
        + QLatin1Char(':') + key;
    QByteArray bytes = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).left(16);
    // Sets the UUID version nibble to 5 and, below, the RFC 4122 variant bits: 0xAB becomes 0x5B
    // here, and 0xFF becomes 0xBF in byte 8.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

} // namespace orvane
