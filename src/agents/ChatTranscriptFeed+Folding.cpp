#include "agents/ChatTranscriptFeed.h"

#include "engine/files/ChatReportRequest.h"
#include "engine/files/EngineSendBack.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

// A prompt's words as a stored message holds them: line ends of one kind, no blanks around.
QString promptWords(const QString& text)
{
    QString words = text;
    words.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return words.trimmed();
}

bool showsSomething(const std::vector<ConversationBlock>& blocks)
{
    return std::any_of(blocks.begin(), blocks.end(), [](const ConversationBlock& b) { return b.isWorthShowing(); });
}

} // namespace

// The entries of the feed's ids the store holds, asked of the store by id (a copy of the
// whole history would cost a long store on every tick), with those the flush added or
// removed since.
class ChatTranscriptFeed::StoredIDs final {
public:
    explicit StoredIDs(const ConversationStore& store)
        : m_store(store)
    {
    }
    [[nodiscard]] bool contains(const QUuid& id) const
    {
        if (m_added.contains(id))
            return true;
        return !m_removed.contains(id) && m_store.findEntry(id) != nullptr;
    }
    void insert(const QUuid& id)
    {
        m_removed.remove(id);
        m_added.insert(id);
    }
    void remove(const QUuid& id)
    {
        m_added.remove(id);
        m_removed.insert(id);
    }

private:
    const ConversationStore& m_store;
    QSet<QUuid> m_added;
    QSet<QUuid> m_removed;
};

void ChatTranscriptFeed::flush(ConversationStore::Persist persist)
{
    if (!m_store)
        return;
    ConversationStore& store = *m_store;
    StoredIDs existing(store);
    // Turns new to the chat go in as one batch: one chats write and one entries save for
    // the first fold of a long history, not one each.
    std::vector<ConversationEntry> added;
    // A message the application lost (killed before it was written) still reached the
    // agent: the transcript gives it back, above its answer.
    const std::vector<std::size_t> missing = promptsMissing(store);

    for (std::size_t i = 0; i < m_reading.turnCount(); ++i) {
        const Turn& turn = m_reading.turn(i);
        if (std::find(missing.begin(), missing.end(), i) != missing.end()) {
            added.push_back(givenBack(turn));
            existing.insert(added.back().id);
        } else if (turn.segment == 0) {
            // An earlier version gave the engine's send-back back as the user's own message.
            const QUuid restored = entryID(m_chatID, m_sessionID, promptEntryKey(turn.promptKey));
            const ConversationEntry* stored = existing.contains(restored) ? store.findEntry(restored) : nullptr;
            if (stored && stored->kind == ConversationEntry::Kind::User
                && EngineSendBack::sender(promptWords(turn.promptText))) {
                store.removeEntry(restored);
                added.push_back(givenBack(turn));
            }
        }
        const QUuid id = entryID(m_chatID, m_sessionID, turn.key());
        // Written at this revision and still there: writing it again would change nothing.
        const auto written = m_written.constFind(id);
        if (written != m_written.cend() && *written == turn.revision && existing.contains(id))
            continue;

        const std::vector<ConversationBlock> blocks = ConversationBlock::dropEmpty(turn.reducer.blocks());
        if (blocks.empty())
            continue;
        const bool finished = turn.reducer.isFinished();
        const QString text = TurnReducer::displayBlocks(turn.reducer);
        if (!existing.contains(id)) {
            ConversationEntry entry;
            entry.id = id;
            entry.productID = m_productID;
            entry.chatID = m_chatID;
            entry.kind = ConversationEntry::Kind::Foreman;
            entry.at = turn.at.addMSecs(1);
            entry.tone = ConversationEntry::Tone::Neutral;
            entry.blocks = blocks;
            entry.text = text;
            entry.turnFinished = finished;
            entry.turnEndedAt = finished ? turn.finishedAt : std::nullopt;
            added.push_back(std::move(entry));
            existing.insert(id);
        } else {
            store.updateEntryContent(id, blocks, text, persist);
            store.setTurnFinished(id, finished, finished ? turn.finishedAt : std::nullopt);
        }
        m_written.insert(id, turn.revision);
    }
    store.appendAll(std::move(added));

    dropStaleSegments(existing);
    adoptLegacyReport();

    for (std::size_t i = m_reading.turnCount(); i-- > 0;) {
        const Turn& turn = m_reading.turn(i);
        if (!turn.reducer.isFinished())
            continue;
        if (turn.finishedAt)
            store.noteTurnCompleted(turn.key(), *turn.finishedAt, m_chatID);
        break;
    }
}

ConversationEntry ChatTranscriptFeed::givenBack(const Turn& turn) const
{
    ConversationEntry prompt;
    prompt.id = entryID(m_chatID, m_sessionID, promptEntryKey(turn.promptKey));
    prompt.productID = m_productID;
    prompt.chatID = m_chatID;
    prompt.at = turn.at;
    prompt.text = promptWords(turn.promptText);
    // What the engine typed by itself is the pipeline's line, never the user's words.
    if (const std::optional<EngineSendBack::Step> step = EngineSendBack::sender(prompt.text)) {
        prompt.kind = ConversationEntry::Kind::Event;
        prompt.shown = true;
        prompt.tone = ConversationEntry::Tone::Attention;
        prompt.text = EngineSendBack::entryText(*step, prompt.text);
    } else {
        prompt.kind = ConversationEntry::Kind::User;
        prompt.tone = ConversationEntry::Tone::Neutral;
    }
    return prompt;
}

std::vector<std::size_t> ChatTranscriptFeed::promptsMissing(const ConversationStore& store) const
{
    struct Said {
        QUuid id;
        QString words;
        bool taken = false;
    };
    std::vector<Said> said;
    for (const ConversationEntry& entry : store.entriesInChat(m_chatID)) {
        if (entry.kind == ConversationEntry::Kind::User)
            said.push_back({entry.id, promptWords(entry.text)});
    }
    const auto takeFirst = [&said](const auto& fits) {
        const auto it = std::find_if(said.begin(), said.end(), [&](const Said& s) { return !s.taken && fits(s); });
        if (it == said.end())
            return false;
        it->taken = true;
        return true;
    };

    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < m_reading.turnCount(); ++i) {
        const Turn& turn = m_reading.turn(i);
        if (turn.segment != 0 || !showsSomething(turn.reducer.blocks()))
            continue;
        const QString words = promptWords(turn.promptText);
        // The report request is the application's own prompt, never a message of the user.
        if (words.isEmpty() || ChatReportRequest::isRelayMessage(words))
            continue;
        // Given back by an earlier flush (a send-back as the pipeline's line).
        const QUuid restored = entryID(m_chatID, m_sessionID, promptEntryKey(turn.promptKey));
        if (takeFirst([&](const Said& s) { return s.id == restored; }))
            continue;
        const ConversationEntry* earlier = store.findEntry(restored);
        if (!earlier || earlier->kind == ConversationEntry::Kind::User)
            open.push_back(i);
    }
    // Each message stands for one prompt: the same words first, then a prompt that holds
    // the words with a note before them or the attached files after them.
    std::vector<std::size_t> unmatched;
    for (std::size_t i : open) {
        const QString words = promptWords(m_reading.turn(i).promptText);
        if (!takeFirst([&](const Said& s) { return s.words == words; }))
            unmatched.push_back(i);
    }
    // A message sent again after its turn failed (a refused key, a usage limit) reaches the
    // transcript twice with the same words: the later prompt is that message, not a lost one.
    // Each failed turn stands for one such prompt.
    std::vector<std::size_t> failedTaken;
    const auto sentAgain = [this, &failedTaken](std::size_t i, const QString& words) {
        for (std::size_t j = 0; j < i; ++j) {
            const Turn& earlier = m_reading.turn(j);
            if (earlier.segment == 0 && earlier.reducer.failed() && promptWords(earlier.promptText) == words
                && std::find(failedTaken.begin(), failedTaken.end(), j) == failedTaken.end()) {
                failedTaken.push_back(j);
                return true;
            }
        }
        return false;
    };
    std::vector<std::size_t> missing;
    for (std::size_t i : unmatched) {
        const QString words = promptWords(m_reading.turn(i).promptText);
        if (!takeFirst([&](const Said& s) { return words.contains(s.words); }) && !sentAgain(i, words))
            missing.push_back(i);
    }
    return missing;
}

void ChatTranscriptFeed::dropStaleSegments()
{
    if (!m_store)
        return;
    StoredIDs existing(*m_store);
    dropStaleSegments(existing);
}

void ChatTranscriptFeed::dropStaleSegments(StoredIDs& existing)
{
    ConversationStore& store = *m_store;
    // Highest segment per prompt, in the order the prompts first appear.
    QHash<QString, qint64> highest;
    QStringList prompts;
    for (std::size_t i = 0; i < m_reading.turnCount(); ++i) {
        const Turn& turn = m_reading.turn(i);
        const auto it = highest.find(turn.promptKey);
        if (it == highest.end()) {
            highest.insert(turn.promptKey, turn.segment);
            prompts.append(turn.promptKey);
        } else if (turn.segment > *it) {
            *it = turn.segment;
        }
    }
    for (const QString& prompt : prompts) {
        int misses = 0;
        for (qint64 n = highest.value(prompt) + 1; misses < 3; ++n) {
            const QUuid id = entryID(m_chatID, m_sessionID, prompt + QLatin1Char('#') + QString::number(n));
            if (existing.contains(id)) {
                store.removeEntry(id);
                existing.remove(id);
                m_written.remove(id);
                misses = 0;
            } else {
                ++misses;
            }
        }
    }
}

void ChatTranscriptFeed::adoptLegacyReport()
{
    if (m_legacyReportAdopted || !m_store)
        return;
    m_legacyReportAdopted = true;
    const auto chat = m_store->chat(m_chatID);
    if (!chat || !chat->session || !chat->session->lastReportedTurnKey)
        return;
    const QString reported = *chat->session->lastReportedTurnKey;
    if (reported.contains(QLatin1Char('#')))
        return;
    std::optional<qint64> last;
    for (std::size_t i = 0; i < m_reading.turnCount(); ++i) {
        const Turn& turn = m_reading.turn(i);
        if (turn.promptKey == reported && (!last || turn.segment > *last))
            last = turn.segment;
    }
    if (last && *last > 0)
        m_store->setLastReportedTurn(m_chatID, reported, *last);
}

std::optional<QSet<QUuid>> ChatTranscriptFeed::heardMessages(const ConversationStore& store) const
{
    if (!m_readOnce || m_reading.offset < quint64(std::max<qint64>(QFileInfo(m_transcript).size(), 0)))
        return std::nullopt;
    struct Said {
        QUuid id;
        QString words;
        bool taken = false;
    };
    std::vector<Said> said;
    for (const ConversationEntry& entry : store.entriesInChat(m_chatID)) {
        const QString words = promptWords(entry.text);
        if (entry.kind == ConversationEntry::Kind::User && !words.isEmpty())
            said.push_back({entry.id, words});
    }
    // What reached Claude Code, in reading order: its prompts, then what waits in its queue.
    struct Heard {
        QUuid restored;
        QString words;
    };
    std::vector<Heard> heard;
    for (std::size_t i = 0; i < m_reading.turnCount(); ++i) {
        const Turn& turn = m_reading.turn(i);
        const QString words = promptWords(turn.promptText);
        if (turn.segment == 0 && !words.isEmpty() && !ChatReportRequest::isRelayMessage(words))
            heard.push_back({entryID(m_chatID, m_sessionID, promptEntryKey(turn.promptKey)), words});
    }
    if (m_reading.taken)
        heard.push_back({QUuid(), promptWords(m_reading.taken->text)});
    for (const Reading::Queued& queued : m_reading.queued)
        heard.push_back({QUuid(), promptWords(queued.text)});

    QSet<QUuid> ids;
    const auto takeFirst = [&](const auto& fits) {
        const auto it = std::find_if(said.begin(), said.end(), [&](const Said& s) { return !s.taken && fits(s); });
        if (it == said.end())
            return false;
        it->taken = true;
        ids.insert(it->id);
        return true;
    };
    std::vector<const Heard*> open;
    for (const Heard& h : heard) {
        if (h.words.isEmpty())
            continue;
        if (h.restored.isNull() || !takeFirst([&](const Said& s) { return s.id == h.restored; }))
            open.push_back(&h);
    }
    std::vector<const Heard*> unmatched;
    for (const Heard* h : open) {
        if (!takeFirst([&](const Said& s) { return s.words == h->words; }))
            unmatched.push_back(h);
    }
    for (const Heard* h : unmatched)
        takeFirst([&](const Said& s) { return h->words.contains(s.words); });
    return ids;
}

} // namespace orvane
