#include "persistence/ConversationStore.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/StoreList.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalBlocker>

#include <algorithm>
#include <numeric>

#include <sys/stat.h>

namespace orvane {

namespace {

// Every string read from the file is a copy of its own. An answer's text is its prose parts
// joined, so with one part it is that part's text again; a step's call id is its block's id;
// the phrases, objects and details of steps repeat across a chat. Held once, they cost their
// characters once. A block's own text rests packed until it changes.
class SharedTexts {
public:
    void shareIn(ConversationEntry& entry)
    {
        for (ConversationBlock& block : entry.blocks) {
            if (block.kind == ConversationBlock::Kind::Markdown && !block.text.isEmpty() && block.text == entry.text)
                block.text = entry.text;
            else
                block.text.pack();
            if (!block.activity)
                continue;
            BlockActivity& activity = *block.activity;
            if (activity.toolCallID == block.id)
                activity.toolCallID = block.id;
            share(activity.verbKey);
            if (activity.object)
                share(*activity.object);
            if (activity.detail)
                share(*activity.detail);
        }
    }

private:
    // Short texts only: a long one rarely repeats, and hashing it costs more than it saves.
    static constexpr qsizetype kLongest = 200;

    void share(QString& text)
    {
        if (text.isEmpty() || text.size() > kLongest)
            return;
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            text = *found;
        else
            m_texts.insert(text);
    }

    QSet<QString> m_texts;
};

// The entries file as one compact JSON list, written entry by entry: the parse tree of the
// whole history is never built, only its bytes. The kept unreadable elements go back at their
// places, as withKeptElements puts them.
std::optional<QByteArray> encodeEntries(const std::vector<std::shared_ptr<const ConversationEntry>>& entries,
                                        const KeptElements& unreadable)
{
    // An entry's index, or a kept element's as -1 - its index.
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    for (std::size_t k = 0; k < unreadable.size(); ++k) {
        const qsizetype kept = -1 - static_cast<qsizetype>(k);
        const qsizetype position = unreadable[k].first;
        if (position >= 0 && position <= static_cast<qsizetype>(order.size()))
            order.insert(order.begin() + position, kept);
        else
            order.push_back(kept);
    }
    QByteArray out;
    out.append('[');
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            out.append(',');
        const qsizetype at = order[i];
        const auto bytes = at >= 0 ? storefile::encode(entries[static_cast<std::size_t>(at)]->toJson(), json::Layout::Compact)
                                   : storefile::encode(unreadable[static_cast<std::size_t>(-1 - at)].second,
                                                       json::Layout::Compact);
        if (!bytes)
            return std::nullopt;
        out += *bytes;
    }
    out.append(']');
    return out;
}

// One element of chats.json's indented list as the list's writer lays it out: one level
// deeper than written alone. A written string never holds a raw line break.
std::optional<QByteArray> chatsFileElement(const QJsonValue& value)
{
    const auto text = storefile::encode(value, json::Layout::Indented);
    if (!text)
        return std::nullopt;
    const qsizetype breaks = text->count('\n');
    QByteArray out(text->size() + 2 * breaks, Qt::Uninitialized);
    char* at = out.data();
    for (const char c : *text) {
        *at++ = c;
        if (c == '\n') {
            *at++ = ' ';
            *at++ = ' ';
        }
    }
    return out;
}

bool sameEntries(const std::vector<std::shared_ptr<const ConversationEntry>>& a,
                 const std::vector<std::shared_ptr<const ConversationEntry>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x == y || *x == *y; });
}

} // namespace

ConversationStore::ConversationStore(QString entriesPath, QString chatsPath, CoalescedWrites& writer, Clock now,
                                     QObject* parent, Loading loading)
    : QObject(parent)
    , m_now(std::move(now))
    , m_writer(&writer)
    , m_entriesPath(std::move(entriesPath))
    , m_chatsPath(std::move(chatsPath))
    , m_journal(std::make_shared<ConversationStoreJournal>(ConversationStoreJournal::pathFor(m_entriesPath)))
{
    // A save of this file still waiting (an earlier store's) lands first: it cuts the journal.
    m_writer->flush(m_entriesPath);
    // Read here, whatever the loading: it is short (folded into the file past its folding
    // size and after every launch that found lines), and appends go into it from now on.
    ConversationStoreJournal::Opening journal = m_journal->open(this->now());
    // Lines whose flush failed may not be on the disk: the entries file is written whole,
    // which holds them.
    m_journal->setSyncFailed([this] {
        QMetaObject::invokeMethod(this, [this] { writeEntriesNow(); }, Qt::QueuedConnection);
    });
    m_journalWhole = journal.whole;
    m_journalHadRecords = !journal.records.empty();
    if (loading == Loading::Background) {
        // Until the entries are in, every chat would look empty and every repair act on
        // nothing: the repairs wait for them.
        m_entriesWhole = false;
        m_reading = true;
        loadChats();
        m_read = std::make_shared<StoreList<EntryRef>>();
        m_loader = std::thread([this, read = m_read, records = std::move(journal.records), path = m_entriesPath,
                                readingTime = this->now()]() mutable {
            *read = readEntriesFile(*m_writer, path, readingTime);
            replay(read->items, std::move(records));
            // Dropped with the store: it waits for this thread before it goes.
            QMetaObject::invokeMethod(this, [this] { finishLoading(nullptr); }, Qt::QueuedConnection);
        });
        return;
    }
    StoreList<EntryRef> list = readEntriesFile(*m_writer, m_entriesPath, this->now());
    replay(list.items, std::move(journal.records));
    adoptEntries(std::move(list));
    loadChats();
    markForemanTurnsFinished();
    adoptOrphanEntries();
    if (m_journalHadRecords) {
        // Folded into the file once a launch, so the next one reads a short journal.
        m_wholeWriteDue = true;
        saveEntries();
    }
}

ConversationStore::~ConversationStore()
{
    if (m_reading) {
        m_loader.join();
        // What was appended meanwhile joins the history and is written now, so a quit
        // loses none of it; the repairs wait for the next launch. Nobody is told: the
        // store is going.
        if (m_saveAfterLoad != SaveAfterLoad::None) {
            const QSignalBlocker quiet(this);
            m_reading = false;
            adoptEntries(std::move(*m_read));
            writeEntriesNow();
        }
    }
    // A quit leaves the whole history in conversations.json and no journal beside it, so the
    // file alone holds it for whoever reads it next (a backup, another version).
    if (!m_reading && (m_journal->size() > 0 || !m_unsaved.empty()))
        writeEntriesNow();
    // A save still waiting takes its copy of the entries now: it no longer needs the store.
    m_writer->settle(m_entriesPath);
    m_journal->setSyncFailed({});
    // The journal outlives the store while a save holds it: its lines are on the disk now.
    m_journal->finishSyncs();
}

QDateTime ConversationStore::now() const
{
    return timeNow(m_now).toUTC();
}

QDateTime ConversationStore::stampNow() const
{
    return json::wholeSeconds(now());
}

// ---- loading -------------------------------------------------------------------------

StoreList<ConversationStore::EntryRef> ConversationStore::readEntriesFile(CoalescedWrites& writer, const QString& path,
                                                                           const QDateTime& readingTime)
{
    SharedTexts shared;
    return loadStoreListByElement<EntryRef>(
        writer, path, [&](const QJsonValue& v) -> std::expected<EntryRef, json::DecodeError> {
            auto decoded = ConversationEntry::fromJson(v, readingTime);
            if (!decoded)
                return std::unexpected(decoded.error());
            shared.shareIn(*decoded);
            return std::make_shared<const ConversationEntry>(std::move(*decoded));
        });
}

void ConversationStore::replay(std::vector<EntryRef>& entries, std::vector<ConversationStoreJournal::Record> records)
{
    if (records.empty())
        return;
    QHash<QUuid, std::size_t> at;
    at.reserve(static_cast<qsizetype>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!at.contains(entries[i]->id))
            at.insert(entries[i]->id, i);
    }
    bool removed = false;
    for (ConversationStoreJournal::Record& record : records) {
        const auto found = at.constFind(record.id);
        if (!record.entry) {
            if (found != at.constEnd()) {
                entries[*found].reset();
                at.erase(found);
                removed = true;
            }
            continue;
        }
        auto put = std::make_shared<const ConversationEntry>(std::move(*record.entry));
        if (found != at.constEnd()) {
            entries[*found] = std::move(put);
        } else {
            at.insert(record.id, entries.size());
            entries.push_back(std::move(put));
        }
    }
    if (removed)
        std::erase(entries, nullptr);
}

void ConversationStore::adoptEntries(StoreList<EntryRef> list)
{
    m_entriesLoad = list.status;
    m_entriesWhole = list.whole() && m_journalWhole;
    m_unreadableEntries = std::move(list.unreadable);
    std::vector<EntryRef> all = std::move(list.items);
    // Entries added while the file was read come after the stored ones.
    all.insert(all.end(), m_entries.begin(), m_entries.end());
    m_countingChanges = false;
    setEntries(std::move(all));
    m_countingChanges = true;
    m_sharedIDs = holdsSharedIDs();
}

void ConversationStore::finishLoading(const char* operation)
{
    if (!m_reading)
        return;
    if (operation)
        qCInfo(lcState, "the history is read at once: %s cannot wait for it", operation);
    // Off first: what the adoption's listeners do meets a loaded store.
    m_reading = false;
    m_loader.join();
    adoptEntries(std::move(*std::exchange(m_read, {})));
    markForemanTurnsFinished();
    adoptOrphanEntries();
    if (m_journalHadRecords) {
        m_wholeWriteDue = true;
        if (m_saveAfterLoad == SaveAfterLoad::None)
            m_saveAfterLoad = SaveAfterLoad::Coalesced;
    }
    switch (std::exchange(m_saveAfterLoad, SaveAfterLoad::None)) {
    case SaveAfterLoad::None:
        break;
    case SaveAfterLoad::Coalesced:
        saveEntries();
        break;
    case SaveAfterLoad::Now:
        writeEntriesNow();
        break;
    }
    emit entriesRead();
}

void ConversationStore::whenEntriesLoaded(QObject* context, std::function<void()> then)
{
    if (entriesLoaded()) {
        then();
        return;
    }
    connect(this, &ConversationStore::entriesRead, context, std::move(then), Qt::SingleShotConnection);
}

ConversationStore::ChatsReading ConversationStore::readChatsFile()
{
    const QDateTime readingTime = now();
    StoreList<Chat> list = loadStoreList<Chat>(
        *m_writer, m_chatsPath, [&readingTime](const QJsonValue& v) { return Chat::fromJson(v, readingTime); });
    ChatsReading result;
    result.status = list.status;
    result.whole = list.whole();
    result.chats = Chats(std::make_move_iterator(list.items.begin()), std::make_move_iterator(list.items.end()));
    result.unreadable = std::move(list.unreadable);
    return result;
}

void ConversationStore::loadChats()
{
    ChatsReading reading = readChatsFile();
    if (reading.status == LoadStatus::Loaded)
        rememberChatsOnDisk(reading.chats);
    for (const Chat& chat : std::as_const(reading.chats))
        m_chatsAtLoad.insert(chat.id);
    m_chatsLoad = reading.status;
    m_chatsWhole = reading.whole;
    m_unreadableChats = std::move(reading.unreadable);
    setChats(std::move(reading.chats));
}

std::optional<QUuid> ConversationStore::rawUuid(const QJsonValue& raw, const QString& key)
{
    return json::decode<QUuid>(raw.toObject().value(key));
}

// ---- load-time repairs ---------------------------------------------------------------

void ConversationStore::markForemanTurnsFinished()
{
    int changed = 0;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        if (entry.kind != ConversationEntry::Kind::Foreman || entry.turnFinished)
            continue;
        ConversationEntry finished = entry;
        finished.turnFinished = true;
        if (replaceEntry(i, std::move(finished)))
            ++changed;
    }
    if (changed > 0)
        saveEntries();
}

void ConversationStore::adoptOrphanEntries()
{
    // With a file set aside, every entry would look orphaned or every chat empty: acting
    // on that would rebuild the chats from nothing.
    if (!m_entriesWhole || !m_chatsWhole) {
        qCWarning(lcState, "conversation files were set aside unread; chats are not repaired until that is seen");
        return;
    }

    QSet<QUuid> chatIDs;
    for (const Chat& chat : std::as_const(m_chats))
        chatIDs.insert(chat.id);
    // A chat kept unreadable still owns its entries; when its id cannot be told, only the
    // entries that name no chat at all are adopted.
    bool unknownChatIDs = false;
    for (const auto& [position, raw] : m_unreadableChats) {
        if (const auto id = rawUuid(raw, QStringLiteral("id")))
            chatIDs.insert(*id);
        else
            unknownChatIDs = true;
    }

    std::vector<QUuid> productOrder;
    QHash<QUuid, std::vector<qsizetype>> groups;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        const bool orphan = !entry.chatID || (!unknownChatIDs && !chatIDs.contains(*entry.chatID));
        if (!orphan)
            continue;
        auto it = groups.find(entry.productID);
        if (it == groups.end()) {
            productOrder.push_back(entry.productID);
            it = groups.insert(entry.productID, {});
        }
        it->push_back(i);
    }

    for (const QUuid& productID : productOrder) {
        std::vector<qsizetype> group = groups.value(productID);
        std::stable_sort(group.begin(), group.end(), [this](qsizetype a, qsizetype b) {
            return m_entries[static_cast<std::size_t>(a)]->at < m_entries[static_cast<std::size_t>(b)]->at;
        });
        const auto entryAt = [this](qsizetype i) -> const ConversationEntry& { return *m_entries[static_cast<std::size_t>(i)]; };
        auto seed = std::find_if(group.begin(), group.end(),
                                 [&](qsizetype i) { return entryAt(i).kind == ConversationEntry::Kind::User; });
        const QString seedText = entryAt(seed != group.end() ? *seed : group.front()).text;

        Chat chat;
        chat.id = QUuid::createUuid();
        chat.productID = productID;
        chat.title = seedText.isEmpty() ? uiText("Earlier") : Chat::suggestedTitle(seedText);
        chat.createdAt = entryAt(group.front()).at;
        chat.updatedAt = entryAt(group.back()).at;
        chat.firstMessage = seedText;
        Chats next = m_chats;
        next.append(chat);
        setChats(std::move(next));

        for (qsizetype i : group) {
            ConversationEntry adopted = entryAt(i);
            adopted.chatID = chat.id;
            replaceEntry(i, std::move(adopted));
        }
    }
    if (!productOrder.empty()) {
        saveEntries();
        saveChats();
    }
    pruneEmptyChats();
}

void ConversationStore::pruneEmptyChats()
{
    if (!m_entriesWhole || !m_chatsWhole)
        return;

    QSet<QUuid> named;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID)
            named.insert(*entry->chatID);
    }
    // An entry kept unreadable still names its chat.
    for (const auto& [position, raw] : m_unreadableEntries) {
        if (const auto id = rawUuid(raw, QStringLiteral("chatID")))
            named.insert(*id);
    }

    QSet<QUuid> dropped;
    for (const Chat& chat : std::as_const(m_chats)) {
        if (!m_chatsAtLoad.contains(chat.id) || named.contains(chat.id) || chat.wantsCopy || chat.pipelineID)
            continue;
        const auto& session = chat.session;
        const bool idle = session && session->primaryProjectID && !session->claudeSessionID
            && !session->codexThreadID && !session->activeRunID && session->reportPaths.empty();
        if (!idle)
            dropped.insert(chat.id);
    }
    if (dropped.isEmpty())
        return;
    mergeAndWriteChats(m_chats, dropped);
}

int ConversationStore::dropStaleTaskEntries(const std::optional<QSet<QUuid>>& knownTaskIDs)
{
    finishLoading("tidying task entries");
    if (!knownTaskIDs || !m_entriesWhole) {
        qCWarning(lcState, "the known tasks or the entries are not whole; task entries are not tidied");
        return 0;
    }
    const qsizetype removed = removeEntriesWhere([&](const ConversationEntry& entry) {
        return entry.kind == ConversationEntry::Kind::Task && (!entry.taskID || !knownTaskIDs->contains(*entry.taskID));
    });
    if (removed > 0)
        saveEntries();
    return static_cast<int>(removed);
}

void ConversationStore::acknowledgeSetAside()
{
    storefile::acknowledgeSetAside(m_entriesPath);
    storefile::acknowledgeSetAside(m_journal->path());
    storefile::acknowledgeSetAside(m_chatsPath);
}

void ConversationStore::migrateOldWording()
{
    static const QString kNeedsYou = QStringLiteral("Needs you");
    static const QString kReviewDebt = QStringLiteral("Review debt");
    finishLoading("rewording old entries");
    int changed = 0;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        // Only the application's own notes carried these words; the same words in a
        // message of the user or an answer of an agent are theirs and stay as written.
        if (entry.kind != ConversationEntry::Kind::Event && entry.kind != ConversationEntry::Kind::Task)
            continue;
        if (!entry.text.contains(kNeedsYou) && !entry.text.contains(kReviewDebt))
            continue;
        QString text = entry.text;
        text.replace(QStringLiteral(": Needs you. Треба твоє рішення."), QStringLiteral(" і чекає на твоє рішення."));
        text.replace(QStringLiteral(": Needs you."), QStringLiteral(" і чекає на твоє рішення."));
        text.replace(kReviewDebt, uiText("Review debt"));
        if (text.contains(kNeedsYou))
            text.replace(kNeedsYou, uiText("Needs you"));
        if (text == entry.text)
            continue;
        ConversationEntry reworded = entry;
        reworded.text = std::move(text);
        if (replaceEntry(i, std::move(reworded)))
            ++changed;
    }
    if (changed > 0)
        saveEntries();
}

// ---- saving --------------------------------------------------------------------------

CoalescedWrites::Taken ConversationStore::entriesSnapshot()
{
    forgetSaved();
    // The producer holds the list of references as it is now; the entries themselves are
    // never changed once made, so encoding them on the writer's queue needs no lock.
    CoalescedWrites::Producer producer = [snapshot = m_entries,
                                          unreadable = m_unreadableEntries]() -> std::optional<QByteArray> {
        return encodeEntries(snapshot, unreadable);
    };
    m_wholeWriteDue = false;
    if (m_sharedIDs)
        m_sharedIDs = holdsSharedIDs();
    // Everything the journal holds now, and every change so far, is in these bytes.
    CoalescedWrites::Written written = [journal = m_journal, end = m_journal->end(), change = m_change] {
        journal->landed(end, change);
    };
    return {std::move(producer), std::move(written)};
}

void ConversationStore::forgetSaved()
{
    const quint64 landed = m_journal->landedChange();
    if (m_unsavedOrder.empty())
        return;
    std::erase_if(m_unsavedOrder, [&](const QUuid& id) {
        const auto found = m_unsaved.constFind(id);
        if (found == m_unsaved.constEnd() || *found > landed)
            return false;
        m_unsaved.erase(found);
        return true;
    });
}

bool ConversationStore::journalUnsaved()
{
    forgetSaved();
    QByteArray lines;
    for (const QUuid& id : m_unsavedOrder) {
        const ConversationEntry* entry = findEntry(id);
        const QByteArray line = entry ? ConversationStoreJournal::putLine(*entry) : ConversationStoreJournal::removedLine(id);
        if (line.isEmpty())
            return false;
        lines += line;
    }
    if (!m_journal->append(lines))
        return false;
    m_unsaved.clear();
    m_unsavedOrder.clear();
    return true;
}

CoalescedWrites::Taken ConversationStore::entriesSave()
{
    using Journal = ConversationStoreJournal;
    // Taken under the writer's lock: nothing here may call the writer.
    if (!m_wholeWriteDue && !m_sharedIDs && m_journal->size() <= quint64(Journal::kFoldingSize) && journalUnsaved()
        && m_journal->size() <= quint64(Journal::kFoldingSize))
        return {};
    return entriesSnapshot();
}

bool ConversationStore::holdsSharedIDs() const
{
    QSet<QUuid> seen;
    seen.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const EntryRef& entry : m_entries) {
        if (seen.contains(entry->id))
            return true;
        seen.insert(entry->id);
    }
    return false;
}

void ConversationStore::saveEntries()
{
    // Written before the stored entries are in, the file would lose them.
    if (!entriesLoaded()) {
        if (m_saveAfterLoad == SaveAfterLoad::None)
            m_saveAfterLoad = SaveAfterLoad::Coalesced;
        return;
    }
    // The copy of the list is taken once the window closes, not on every change of the
    // burst: a change costs the same however many entries there are.
    m_writer->scheduleSnapshot(m_entriesPath, this, CoalescedWrites::TakenSnapshot([this] { return entriesSave(); }),
                               kEntriesSaveDelay);
}

void ConversationStore::writeEntriesNow()
{
    if (!entriesLoaded()) {
        m_saveAfterLoad = SaveAfterLoad::Now;
        return;
    }
    // A failed write is kept by the writer and retried; nothing here depends on it.
    CoalescedWrites::Taken taken = entriesSnapshot();
    (void)m_writer->writeNow(m_entriesPath, std::move(taken.producer), std::move(taken.written));
}

void ConversationStore::saveChats()
{
    mergeAndWriteChats(m_chats, {});
}

std::optional<ConversationStore::FileStamp> ConversationStore::fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                     static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void ConversationStore::rememberChatsOnDisk(const Chats& chats)
{
    m_chatsStamp = fileStamp(m_chatsPath);
    m_chatsOnDisk = chats;
}

ConversationStore::ChatsReading ConversationStore::chatsOnDisk()
{
    if (m_chatsStamp && fileStamp(m_chatsPath) == m_chatsStamp) {
        ChatsReading same;
        same.status = LoadStatus::Loaded;
        same.chats = m_chatsOnDisk;
        same.unreadable = m_unreadableChats;
        return same;
    }
    ChatsReading reading = readChatsFile();
    if (reading.status == LoadStatus::Loaded)
        rememberChatsOnDisk(reading.chats);
    else
        m_chatsStamp.reset();
    return reading;
}

void ConversationStore::mergeAndWriteChats(const Chats& memory, const QSet<QUuid>& excluded)
{
    ChatsReading disk = chatsOnDisk();
    // The file is the record of the chats that could not be read; a file that is missing
    // now or was set aside leaves the ones read earlier to be written back.
    if (disk.status == LoadStatus::Loaded)
        m_unreadableChats = std::move(disk.unreadable);
    setChats(mergeChats(memory, disk.chats, excluded));
    writeChatsNow();
}

std::optional<QByteArray> ConversationStore::chatsFileText()
{
    QHash<QUuid, EncodedChat> encoded;
    encoded.reserve(m_chats.size());
    m_chatsEncoded = 0;
    std::vector<QByteArray> elements;
    elements.reserve(static_cast<std::size_t>(m_chats.size()) + m_unreadableChats.size());
    for (const Chat& chat : std::as_const(m_chats)) {
        const auto before = m_encodedChats.constFind(chat.id);
        if (before != m_encodedChats.constEnd() && before->chat == chat) {
            elements.push_back(before->text);
            encoded.insert(chat.id, *before);
            continue;
        }
        auto text = chatsFileElement(QJsonValue(chat.toJson()));
        if (!text)
            return std::nullopt;
        ++m_chatsEncoded;
        elements.push_back(*text);
        encoded.insert(chat.id, EncodedChat{chat, std::move(*text)});
    }
    // Kept unreadable elements go back at their places, as withKeptElements puts them.
    for (const auto& [position, raw] : m_unreadableChats) {
        auto text = chatsFileElement(raw);
        if (!text)
            return std::nullopt;
        if (position >= 0 && position <= static_cast<qsizetype>(elements.size()))
            elements.insert(elements.begin() + position, std::move(*text));
        else
            elements.push_back(std::move(*text));
    }
    // Chats that went are forgotten with this write.
    m_encodedChats = std::move(encoded);
    if (elements.empty())
        return QByteArrayLiteral("[]");
    qsizetype size = 2;
    for (const QByteArray& element : elements)
        size += element.size() + 4;
    QByteArray out;
    out.reserve(size);
    out.append('[');
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out.append(i == 0 ? "\n  " : ",\n  ");
        out.append(elements[i]);
    }
    out.append("\n]");
    return out;
}

void ConversationStore::writeChatsNow()
{
    // Encoded here, on the caller's thread, so the text follows only the chats that changed;
    // the writer keeps these bytes for a retry and the flush at quit.
    const bool written = m_writer->writeNow(m_chatsPath, [text = chatsFileText()] { return text; });
    // A write that did not land leaves the file as it was, or waits for a retry: the next
    // merge reads it.
    if (written)
        rememberChatsOnDisk(m_chats);
    else
        m_chatsStamp.reset();
}

ConversationStore::Chats ConversationStore::mergeChats(const Chats& memory, const Chats& disk,
                                                       const QSet<QUuid>& excluded)
{
    Chats merged;
    QHash<QUuid, qsizetype> at;
    for (const Chat& chat : disk) {
        const auto it = at.constFind(chat.id);
        if (it != at.constEnd()) {
            merged[*it] = chat;
        } else {
            at.insert(chat.id, merged.size());
            merged.append(chat);
        }
    }
    for (const Chat& chat : memory) {
        const auto it = at.constFind(chat.id);
        if (it == at.constEnd()) {
            at.insert(chat.id, merged.size());
            merged.append(chat);
            continue;
        }
        const Chat& onDisk = merged.at(*it);
        // Compared as the file keeps them: a stamp that differs from the disk copy only by
        // a fraction of a second is the same stamp, and a tie goes to memory.
        if (json::wholeSeconds(onDisk.updatedAt) > json::wholeSeconds(chat.updatedAt))
            continue;
        Chat winner = chat;
        if (!winner.session && onDisk.session)
            winner.session = onDisk.session;
        merged[*it] = std::move(winner);
    }
    merged.removeIf([&](const Chat& chat) { return excluded.contains(chat.id); });
    sortFileOrder(merged);
    return merged;
}

// ---- chat orders ---------------------------------------------------------------------

void ConversationStore::sortForDisplay(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.createdAt > b.createdAt;
    });
}

void ConversationStore::sortNewestFirst(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) { return a.createdAt > b.createdAt; });
}

void ConversationStore::sortRecentlyUpdated(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) { return a.updatedAt > b.updatedAt; });
}

void ConversationStore::sortFileOrder(Chats& chats)
{
    std::stable_sort(chats.begin(), chats.end(), [](const Chat& a, const Chat& b) { return a.createdAt < b.createdAt; });
}

// ---- the observed lists --------------------------------------------------------------

QList<QUuid> ConversationStore::productsOfChanges(const Chats& before, const Chats& after)
{
    QList<QUuid> products;
    const auto name = [&products](const QUuid& productID) {
        if (!products.contains(productID))
            products.append(productID);
    };
    QHash<QUuid, const Chat*> old;
    for (const Chat& chat : before)
        old.insert(chat.id, &chat);
    for (const Chat& chat : after) {
        const Chat* was = old.take(chat.id);
        if (was && *was == chat)
            continue;
        name(chat.productID);
        if (was)
            name(was->productID);
    }
    for (const Chat& chat : before) {
        if (old.contains(chat.id))
            name(chat.productID);
    }
    return products;
}

QList<QUuid> ConversationStore::changedKeys(const QHash<QUuid, QUuid>& before, const QHash<QUuid, QUuid>& after)
{
    QList<QUuid> keys;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.constEnd() || *was != it.value())
            keys.append(it.key());
    }
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}

void ConversationStore::announceProducts(const QList<QUuid>& productIDs)
{
    for (const QUuid& productID : productIDs)
        emit productChatsChanged(productID);
}

void ConversationStore::tellChats(ChatLists lists, const QList<QUuid>& productIDs)
{
    if (m_heldChats.depth > 0) {
        m_heldChats.lists |= lists;
        for (const QUuid& productID : productIDs)
            if (!m_heldChats.named.contains(productID)) {
                m_heldChats.named.insert(productID);
                m_heldChats.products.append(productID);
            }
        return;
    }
    if (lists.testFlag(ChatList::Chats))
        emit chatsChanged();
    if (lists.testFlag(ChatList::Open))
        emit openChatIDChanged();
    if (lists.testFlag(ChatList::Viewing))
        emit viewingArchivedIDChanged();
    announceProducts(productIDs);
}

ConversationStore::HeldChatSignals::HeldChatSignals(ConversationStore& store)
    : m_store(store)
{
    ++m_store.m_heldChats.depth;
}

ConversationStore::HeldChatSignals::~HeldChatSignals()
{
    if (--m_store.m_heldChats.depth > 0)
        return;
    const HeldChats held = std::exchange(m_store.m_heldChats, {});
    m_store.tellChats(held.lists, held.products);
}

void ConversationStore::setChats(Chats chats)
{
    if (chats == m_chats)
        return;
    const QList<QUuid> products = productsOfChanges(m_chats, chats);
    m_chats = std::move(chats);
    m_chatPlaces.reset();
    tellChats(ChatList::Chats, products);
}

void ConversationStore::replaceChat(qsizetype index, Chat chat)
{
    if (m_chats.at(index) == chat)
        return;
    QList<QUuid> products{chat.productID};
    if (m_chats.at(index).productID != chat.productID)
        products.append(m_chats.at(index).productID);
    if (m_chats.at(index).id != chat.id || m_chats.at(index).productID != chat.productID)
        m_chatPlaces.reset();
    m_chats[index] = std::move(chat);
    tellChats(ChatList::Chats, products);
}

void ConversationStore::setOpenChatIDs(QHash<QUuid, QUuid> map)
{
    if (map == m_openChatID)
        return;
    const QList<QUuid> products = changedKeys(m_openChatID, map);
    m_openChatID = std::move(map);
    tellChats(ChatList::Open, products);
}

void ConversationStore::setViewingArchivedIDs(QHash<QUuid, QUuid> map)
{
    if (map == m_viewingArchivedID)
        return;
    const QList<QUuid> products = changedKeys(m_viewingArchivedID, map);
    m_viewingArchivedID = std::move(map);
    tellChats(ChatList::Viewing, products);
}

ChatEntryChanges& ConversationStore::ChangesByChat::of(const std::optional<QUuid>& chatID)
{
    const QUuid id = chatID.value_or(QUuid());
    const auto found = m_at.constFind(id);
    if (found != m_at.constEnd())
        return m_list[*found];
    m_at.insert(id, m_list.size());
    ChatEntryChanges& made = m_list.emplace_back();
    made.chatID = id;
    return made;
}

void ConversationStore::ChangesByChat::changed(const ConversationEntry& before, const ConversationEntry& after)
{
    if (before.chatID == after.chatID) {
        of(after.chatID).changed.append(after.id);
        return;
    }
    removed(before);
    added(after);
}

void ConversationStore::announce(const ChangesByChat& changes)
{
    if (m_countingChanges && !changes.list().empty()) {
        ++m_change;
        const auto note = [this](const QList<QUuid>& ids) {
            for (const QUuid& id : ids) {
                const auto found = m_unsaved.find(id);
                if (found != m_unsaved.end()) {
                    *found = m_change;
                    continue;
                }
                m_unsaved.insert(id, m_change);
                m_unsavedOrder.push_back(id);
            }
        };
        for (const ChatEntryChanges& inChat : changes.list()) {
            note(inChat.removed);
            note(inChat.changed);
            note(inChat.added);
        }
    }
    for (const ChatEntryChanges& inChat : changes.list())
        emit chatEntriesChanged(inChat);
    if (!changes.list().empty())
        emit entriesChanged(changes.list());
}

void ConversationStore::setEntries(std::vector<EntryRef> entries)
{
    if (sameEntries(entries, m_entries))
        return;
    std::vector<EntryRef> previous = std::exchange(m_entries, std::move(entries));
    m_entriesView.reset();
    forgetEntryPlaces();
    invalidateChatCaches(previous);
    summarizeAll();
    // Any order: the journal cannot tell it.
    if (m_countingChanges)
        m_wholeWriteDue = true;

    // Told by id: an entry of both lists that differs changed, the others came or went.
    QHash<QUuid, const ConversationEntry*> before;
    before.reserve(static_cast<qsizetype>(previous.size()));
    for (const EntryRef& entry : previous)
        before.insert(entry->id, entry.get());
    QSet<QUuid> kept;
    ChangesByChat changes;
    for (const EntryRef& entry : m_entries) {
        const ConversationEntry* old = before.value(entry->id);
        if (!old) {
            changes.added(*entry);
            continue;
        }
        kept.insert(entry->id);
        if (!(*old == *entry))
            changes.changed(*old, *entry);
    }
    for (const EntryRef& entry : previous) {
        if (!kept.contains(entry->id))
            changes.removed(*entry);
    }
    announce(changes);
}

bool ConversationStore::replaceEntry(qsizetype index, ConversationEntry entry)
{
    EntryRef& slot = m_entries[static_cast<std::size_t>(index)];
    if (*slot == entry)
        return false;
    if (m_countingChanges && slot->id != entry.id)
        noteOutOfJournal(entry.id);
    const EntryRef before = slot;
    slot = std::make_shared<const ConversationEntry>(std::move(entry));
    m_entriesView.reset();
    if (before->taskID != slot->taskID)
        forgetTaskPlaces();
    cacheReplaced(*before, slot);
    summarizeReplaced(*before, *slot);
    ChangesByChat changes;
    changes.changed(*before, *slot);
    announce(changes);
    return true;
}

void ConversationStore::noteOutOfJournal(const QUuid& id)
{
    m_wholeWriteDue = true;
    if (entryIndex(id) >= 0)
        m_sharedIDs = true;
}

void ConversationStore::noteAppending(const QUuid& id)
{
    // A journal line joins the end only for an id the journal does not hold in place, and in
    // the order the ids were first changed.
    if (m_countingChanges && (m_unsaved.contains(id) || entryIndex(id) >= 0))
        noteOutOfJournal(id);
}

void ConversationStore::appendEntry(ConversationEntry entry)
{
    noteAppending(entry.id);
    m_entries.push_back(std::make_shared<const ConversationEntry>(std::move(entry)));
    m_entriesView.reset();
    cacheAppended(m_entries.back());
    summarizeAppended(*m_entries.back());
    ChangesByChat changes;
    changes.added(*m_entries.back());
    announce(changes);
}

qsizetype ConversationStore::removeEntriesWhere(const std::function<bool(const ConversationEntry&)>& pick)
{
    std::vector<EntryRef> kept;
    kept.reserve(m_entries.size());
    for (const EntryRef& entry : m_entries) {
        if (!pick(*entry))
            kept.push_back(entry);
    }
    const auto removed = static_cast<qsizetype>(m_entries.size() - kept.size());
    if (removed == 0)
        return 0;
    std::vector<EntryRef> previous = std::exchange(m_entries, std::move(kept));
    m_entriesView.reset();
    forgetEntryPlaces();
    invalidateChatCaches(previous);
    ChangesByChat changes;
    std::size_t next = 0;
    for (const EntryRef& entry : previous) {
        if (next < m_entries.size() && m_entries[next] == entry) {
            ++next;
        } else {
            changes.removed(*entry);
            summarizeRemoved(*entry);
        }
    }
    announce(changes);
    return removed;
}

void ConversationStore::invalidateChatCaches(const std::vector<EntryRef>& previous)
{
    if (m_inChatCache.isEmpty())
        return;
    // Position by position: an edit touches the entry before and after, and everything
    // past the end of the shorter list is touched (an insertion or removal shifts it).
    const std::size_t shorter = std::min(previous.size(), m_entries.size());
    QSet<QUuid> touched;
    const auto touch = [&](const EntryRef& entry) {
        if (!entry->chatID)
            return false;
        touched.insert(*entry->chatID);
        return true;
    };
    for (std::size_t i = 0; i < shorter; ++i) {
        if (previous[i] == m_entries[i] || *previous[i] == *m_entries[i])
            continue;
        if (!touch(previous[i]) || !touch(m_entries[i])) {
            m_inChatCache.clear();
            return;
        }
    }
    for (std::size_t i = shorter; i < previous.size(); ++i) {
        if (!touch(previous[i])) {
            m_inChatCache.clear();
            return;
        }
    }
    for (std::size_t i = shorter; i < m_entries.size(); ++i) {
        if (!touch(m_entries[i])) {
            m_inChatCache.clear();
            return;
        }
    }
    for (const QUuid& chatID : std::as_const(touched))
        m_inChatCache.remove(chatID);
}

void ConversationStore::dropCachedChat(const std::optional<QUuid>& chatID)
{
    if (m_inChatCache.isEmpty())
        return;
    if (!chatID)
        m_inChatCache.clear();
    else
        m_inChatCache.remove(*chatID);
}

void ConversationStore::cacheReplaced(const ConversationEntry& before, const EntryRef& after)
{
    if (m_inChatCache.isEmpty())
        return;
    // In the same chat at the same time the entry keeps its place in the chat's list: a chunk
    // of a streamed answer changes that one entry of a long chat's list, in place, looked
    // for from the end, where a streamed answer stands. Twins of one id could swap places.
    if (m_sharedIDs || !before.chatID || before.chatID != after->chatID || before.at != after->at || before.id != after->id) {
        dropCachedChat(before.chatID);
        dropCachedChat(after->chatID);
        return;
    }
    const auto cached = m_inChatCache.find(*after->chatID);
    if (cached == m_inChatCache.end())
        return;
    for (qsizetype i = cached->size(); i-- > 0;) {
        if (cached->at(i).id == before.id && cached->at(i) == before) {
            (*cached)[i] = *after;
            return;
        }
    }
    m_inChatCache.erase(cached);
}

void ConversationStore::cacheAppended(const EntryRef& entry)
{
    if (m_inChatCache.isEmpty())
        return;
    if (!entry->chatID) {
        m_inChatCache.clear();
        return;
    }
    const auto cached = m_inChatCache.find(*entry->chatID);
    if (cached == m_inChatCache.end())
        return;
    // By `at`, equal times in stored order: the newest entry stored goes last unless it is
    // earlier than the list's last one.
    if (!cached->isEmpty() && entry->at < cached->constLast().at) {
        m_inChatCache.erase(cached);
        return;
    }
    cached->append(*entry);
}

// ---- reading entries -----------------------------------------------------------------

ConversationStore::Entries ConversationStore::entries() const
{
    if (!m_entriesView) {
        Entries all;
        all.reserve(entryCount());
        for (const EntryRef& entry : m_entries)
            all.append(*entry);
        m_entriesView = std::move(all);
    }
    return *m_entriesView;
}

void ConversationStore::forgetEntryPlaces() const
{
    m_entryPlaces.clear();
    m_placesOf = 0;
    forgetTaskPlaces();
}

void ConversationStore::forgetTaskPlaces() const
{
    m_taskPlaces.clear();
    m_taskPlacesOf = 0;
}

qsizetype ConversationStore::entryIndex(const QUuid& id) const
{
    const auto lookUp = [&]() -> qsizetype {
        if (m_placesOf > m_entries.size())
            forgetEntryPlaces();
        // Appended entries since the map was last brought up to date; the first of an id wins.
        if (m_placesOf < m_entries.size())
            m_entryPlaces.reserve(static_cast<qsizetype>(m_entries.size()));
        for (; m_placesOf < m_entries.size(); ++m_placesOf) {
            const QUuid& at = m_entries[m_placesOf]->id;
            if (!m_entryPlaces.contains(at))
                m_entryPlaces.insert(at, m_placesOf);
        }
        const auto found = m_entryPlaces.constFind(id);
        if (found == m_entryPlaces.cend())
            return -1;
        return *found < m_entries.size() && m_entries[*found]->id == id ? static_cast<qsizetype>(*found) : -2;
    };
    const qsizetype index = lookUp();
    if (index != -2)
        return index;
    // A place that moved without the map knowing: built again.
    forgetEntryPlaces();
    return std::max<qsizetype>(lookUp(), -1);
}

const ConversationEntry* ConversationStore::findEntry(const QUuid& id) const
{
    const qsizetype index = entryIndex(id);
    return index < 0 ? nullptr : m_entries[static_cast<std::size_t>(index)].get();
}

std::optional<ConversationEntry> ConversationStore::entry(const QUuid& id) const
{
    const qsizetype index = entryIndex(id);
    if (index < 0)
        return std::nullopt;
    return *m_entries[static_cast<std::size_t>(index)];
}

namespace {

constexpr qsizetype kAppendRoom = 32;

// Entries found in stored order, by `at` (equal times in stored order).
void sortChatEntries(ConversationStore::EntryPointers& inChat)
{
    const auto earlier = [](const ConversationEntry* a, const ConversationEntry* b) { return a->at < b->at; };
    // Entries are mostly stored as they came: a long chat is then in order already, and a look
    // costs far less than a sort.
    if (!std::is_sorted(inChat.begin(), inChat.end(), earlier))
        std::stable_sort(inChat.begin(), inChat.end(), earlier);
}

} // namespace

ConversationStore::Entries ConversationStore::entriesInChat(const QUuid& chatID) const
{
    if (const auto it = m_inChatCache.constFind(chatID); it != m_inChatCache.constEnd())
        return *it;
    EntryPointers inChat;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID == chatID)
            inChat.push_back(entry.get());
    }
    sortChatEntries(inChat);
    Entries list;
    // Room for the entries appended before the list is next made: taking one in must not move
    // a long chat's every entry.
    list.reserve(static_cast<qsizetype>(inChat.size()) + kAppendRoom);
    for (const ConversationEntry* entry : inChat)
        list.append(*entry);
    m_inChatCache.insert(chatID, list);
    return list;
}

QHash<QUuid, ConversationStore::EntryPointers> ConversationStore::entriesOfChats(const QSet<QUuid>& chatIDs) const
{
    QHash<QUuid, EntryPointers> found;
    if (chatIDs.isEmpty())
        return found;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID && chatIDs.contains(*entry->chatID))
            found[*entry->chatID].push_back(entry.get());
    }
    for (EntryPointers& inChat : found)
        sortChatEntries(inChat);
    return found;
}

std::optional<QUuid> ConversationStore::lastEntryIDInChat(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->last ? std::optional<QUuid>(summary->last->id) : std::nullopt;
}

bool ConversationStore::hasEntriesInChat(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->entries > 0;
}

bool ConversationStore::chatHasUserMessages(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->userMessages > 0;
}

bool ConversationStore::chatHasQueuedUserMessages(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->queuedUserMessages > 0;
}

std::optional<QUuid> ConversationStore::lastUserMessageIDInChat(const QUuid& chatID) const
{
    const ChatSummary* summary = summaryOf(chatID);
    return summary && summary->lastUser ? std::optional<QUuid>(summary->lastUser->id) : std::nullopt;
}

// ---- the chats' summaries ------------------------------------------------------------

namespace {

bool isUserMessage(const ConversationEntry& entry)
{
    return entry.kind == ConversationEntry::Kind::User;
}

bool isQueuedUserMessage(const ConversationEntry& entry)
{
    return isUserMessage(entry) && entry.delivery == ConversationEntry::Delivery::Queued;
}

// The chat's list is by `at`, equal times in stored order: an entry stored later is last
// unless it is earlier.
template<typename Last>
void takeIfLast(std::optional<Last>& last, const ConversationEntry& entry)
{
    if (!last || !(entry.at < last->at))
        last = Last{entry.id, entry.at};
}

} // namespace

const ConversationStore::ChatSummary* ConversationStore::summaryOf(const QUuid& chatID) const
{
    const auto found = m_summaries.find(chatID);
    if (found == m_summaries.end())
        return nullptr;
    if (found->lastsStale) {
        found->last.reset();
        found->lastUser.reset();
        for (const EntryRef& entry : m_entries) {
            if (entry->chatID != chatID)
                continue;
            takeIfLast(found->last, *entry);
            if (isUserMessage(*entry))
                takeIfLast(found->lastUser, *entry);
        }
        found->lastsStale = false;
    }
    return &*found;
}

void ConversationStore::summarizeAll()
{
    m_summaries.clear();
    m_taskEntries.clear();
    for (const EntryRef& entry : m_entries)
        summarizeAppended(*entry);
}

void ConversationStore::countTaskEntry(const ConversationEntry& entry, int delta)
{
    if (!entry.taskID)
        return;
    const TaskEntryKey key{entry.productID, *entry.taskID, entry.kind};
    const auto found = m_taskEntries.find(key);
    if (found == m_taskEntries.end()) {
        if (delta > 0)
            m_taskEntries.insert(key, delta);
        return;
    }
    if ((*found += delta) <= 0)
        m_taskEntries.erase(found);
}

void ConversationStore::summarizeAppended(const ConversationEntry& entry)
{
    countTaskEntry(entry, 1);
    if (!entry.chatID)
        return;
    ChatSummary& summary = m_summaries[*entry.chatID];
    ++summary.entries;
    if (isUserMessage(entry))
        ++summary.userMessages;
    if (isQueuedUserMessage(entry))
        ++summary.queuedUserMessages;
    if (summary.lastsStale)
        return;
    takeIfLast(summary.last, entry);
    if (isUserMessage(entry))
        takeIfLast(summary.lastUser, entry);
}

void ConversationStore::summarizeRemoved(const ConversationEntry& entry)
{
    countTaskEntry(entry, -1);
    if (!entry.chatID)
        return;
    const auto found = m_summaries.find(*entry.chatID);
    if (found == m_summaries.end())
        return;
    if (--found->entries <= 0) {
        m_summaries.erase(found);
        return;
    }
    if (isUserMessage(entry))
        --found->userMessages;
    if (isQueuedUserMessage(entry))
        --found->queuedUserMessages;
    // Any other entry leaving keeps the order of the rest.
    if ((found->last && found->last->id == entry.id) || (found->lastUser && found->lastUser->id == entry.id))
        found->lastsStale = true;
}

void ConversationStore::summarizeReplaced(const ConversationEntry& before, const ConversationEntry& after)
{
    // A streamed answer changes its content only: same chat, same place in it.
    if (before.chatID && before.chatID == after.chatID && before.id == after.id && before.at == after.at
        && isUserMessage(before) == isUserMessage(after)) {
        countTaskEntry(before, -1);
        countTaskEntry(after, 1);
        ChatSummary& summary = m_summaries[*after.chatID];
        summary.queuedUserMessages += int(isQueuedUserMessage(after)) - int(isQueuedUserMessage(before));
        return;
    }
    summarizeRemoved(before);
    countTaskEntry(after, 1);
    if (!after.chatID)
        return;
    ChatSummary& summary = m_summaries[*after.chatID];
    ++summary.entries;
    if (isUserMessage(after))
        ++summary.userMessages;
    if (isQueuedUserMessage(after))
        ++summary.queuedUserMessages;
    // Not stored last: where it falls among the rest takes a walk.
    summary.lastsStale = true;
}

// ---- helpers -------------------------------------------------------------------------

const ConversationStore::ChatPlaces& ConversationStore::chatPlaces() const
{
    if (!m_chatPlaces) {
        ChatPlaces places;
        places.byID.reserve(m_chats.size());
        for (qsizetype i = 0; i < m_chats.size(); ++i) {
            const Chat& c = m_chats.at(i);
            // An id held twice answers with its first place, as a walk from the start would.
            if (!places.byID.contains(c.id))
                places.byID.insert(c.id, i);
            places.byProduct[c.productID].append(i);
        }
        m_chatPlaces = std::move(places);
    }
    return *m_chatPlaces;
}

qsizetype ConversationStore::chatIndex(const QUuid& id) const
{
    return chatPlaces().byID.value(id, -1);
}

void ConversationStore::clearSession(const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || !current->session)
        return;
    // A merge keeps the file's binding for a chat that has none in memory: the file's
    // changes are taken in first, and the chat without its binding is then written as it is.
    mergeAndWriteChats(m_chats, {});
    const QDateTime at = stampNow();
    editChat(chatID, [&](Chat& c) {
        c.session.reset();
        stamp(c, at);
    });
    writeChatsNow();
}

} // namespace orvane
