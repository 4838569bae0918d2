// Writing the entries (the journal's appends, the whole file when it is folded) and the
// chats file merged with what another copy wrote.
#include "persistence/ConversationStore.h"

#include "model/common/Json.h"
#include "persistence/SaveTrouble.h"
#include "persistence/StoreList.h"

#include <QFile>
#include <QJsonArray>
#include <QMetaObject>

#include <algorithm>
#include <numeric>

#include <sys/stat.h>

namespace orvane {

namespace {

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

} // namespace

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
    // Told from the event loop: this may run under the writer's lock.
    if (!m_unkept.isEmpty())
        QMetaObject::invokeMethod(this, [this] { settleKept(true); }, Qt::QueuedConnection);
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

bool ConversationStore::writeEntriesNow()
{
    if (!entriesLoaded()) {
        m_saveAfterLoad = SaveAfterLoad::Now;
        return false;
    }
    // A failed write is kept by the writer and retried; only the marks of messages not kept
    // depend on it.
    CoalescedWrites::Taken taken = entriesSnapshot();
    return m_writer->writeNow(m_entriesPath, std::move(taken.producer), std::move(taken.written));
}

void ConversationStore::settleKept(bool journalTookThem)
{
    if (m_unkept.isEmpty())
        return;
    if (!journalTookThem && SaveTrouble::shared().failingNow(m_entriesPath))
        return;
    emit keptChanged(std::exchange(m_unkept, {}).values());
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
    if (m_chatsPending) {
        std::lock_guard guard(m_chatsLanded->lock);
        if (m_chatsLanded->write == m_chatsWrites) {
            m_chatsPending = false;
            m_chatsStamp = m_chatsLanded->stamp;
        }
    }
    // A write still on its way holds these chats; the file is older than they are.
    if (m_chatsPending || (m_chatsStamp && fileStamp(m_chatsPath) == m_chatsStamp)) {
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

void ConversationStore::mergeAndWriteChats(const Chats& memory, const QSet<QUuid>& excluded, ChatsWrite when)
{
    ChatsReading disk = chatsOnDisk();
    // The file is the record of the chats that could not be read; a file that is missing
    // now or was set aside leaves the ones read earlier to be written back.
    if (disk.status == LoadStatus::Loaded)
        m_unreadableChats = std::move(disk.unreadable);
    setChats(mergeChats(memory, disk.chats, excluded));
    if (when == ChatsWrite::Soon)
        writeChatsSoon();
    else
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
    // A write still on the queue is dropped or landed before this one: what it would note is old.
    ++m_chatsWrites;
    m_chatsPending = false;
    // A write that did not land leaves the file as it was, or waits for a retry: the next
    // merge reads it.
    if (written)
        rememberChatsOnDisk(m_chats);
    else
        m_chatsStamp.reset();
}

void ConversationStore::writeChatsSoon()
{
    // Encoded here, as a write now is; a busy disk holds the sync for a second, so the write
    // itself waits on the writer's queue, which lands it at once, and at quit at the latest.
    const quint64 write = ++m_chatsWrites;
    m_chatsOnDisk = m_chats;
    m_chatsStamp.reset();
    m_chatsPending = true;
    m_writer->schedule(m_chatsPath, [text = chatsFileText()] { return text; }, 0.0,
                       [landed = m_chatsLanded, path = m_chatsPath, write] {
                           const std::optional<FileStamp> stamp = fileStamp(path);
                           std::lock_guard guard(landed->lock);
                           if (write < landed->write)
                               return;
                           landed->write = write;
                           landed->stamp = stamp;
                       });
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

} // namespace orvane
