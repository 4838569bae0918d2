#pragma once

#include "base/Clock.h"
#include "model/chat/Chat.h"
#include "model/chat/ConversationEntry.h"
#include "model/common/KeptElements.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStoreJournal.h"
#include "persistence/JSONFile.h"
#include "persistence/StoreList.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orvane {

// What one change of the entries did in one chat: the ids of the entries it added, changed
// and removed there, in stored order. An entry that moves to another chat is removed from
// the one and added to the other.
struct ChatEntryChanges {
    // Null for entries that name no chat.
    QUuid chatID;
    QList<QUuid> added;
    QList<QUuid> changed;
    QList<QUuid> removed;
    bool operator==(const ChatEntryChanges&) const = default;
};

// Every chat and every conversation entry of the application, kept in two files of the
// state folder: conversations.json (the entries; what changed goes into the journal beside it,
// coalesced, and a message of the user at once, see ConversationStoreJournal, and the file is
// written whole only now and then) and chats.json (the chats, read, merged with the disk copy
// and rewritten at once).
//
// Lives on the main thread; no operation may be called from another one. Each observed
// list has a change signal that fires only when the list really changed; the entries'
// signal names the chat and the entries, once per chat the change touched. Operations do
// not report failures: the writer logs failed writes, and the lists in memory never
// depend on a write's outcome.
//
// Nothing read is lost: both files are read element by element, and an element that
// cannot be read is kept as it was stored and written back unchanged. A file that cannot
// be read at all is set aside by the file layer, and the repairs that would act on its
// "empty" contents are skipped until the user has seen it (acknowledgeSetAside), also on
// later launches.
class ConversationStore final : public QObject {
    Q_OBJECT

public:
    using Entries = QList<ConversationEntry>;
    using Chats = QList<Chat>;

    // Now: both files are read before the constructor returns. Background: chats.json (and
    // the journal) are, and conversations.json is read on a thread of its own; its entries
    // join the store (before any appended meanwhile) on this thread's event loop, the
    // load-time repairs run then, and nothing is written to conversations.json until that
    // has happened. Until then the readers answer with what is in (the entries arrive with
    // their change signals); an append goes ahead; every other operation on the entries
    // finishes the read on the spot first, so it acts on the whole history and answers as
    // it would have then. A store that goes before then writes what was appended meanwhile.
    enum class Loading { Now, Background };
    enum class IncludeAutomation { No, Yes };
    enum class Persist { No, Yes };
    enum class ContextLeftOut { No, Yes };
    enum class TurnFailed { No, Yes };

    // Coalescing window of conversations.json.
    static constexpr double kEntriesSaveDelay = 2.0;
    // Longest chat title a rename keeps, in characters as the user sees them.
    static constexpr int kTitleLength = 80;
    // Length of a message's snippet in the notice of an undelivered message.
    static constexpr int kSnippetLength = 60;

    // Opens both files and runs the load-time repairs. `now` is the clock the store reads
    // for every stamp it makes (the system clock when empty).
    ConversationStore(QString entriesPath, QString chatsPath, CoalescedWrites& writer = CoalescedWrites::shared(),
                      Clock now = {}, QObject* parent = nullptr, Loading loading = Loading::Now);
    ~ConversationStore() override;

    // ---- files, loading and saving ---------------------------------------------------

    [[nodiscard]] LoadStatus entriesLoadStatus() const { return m_entriesLoad; }
    // False while conversations.json is still being read (Loading::Background).
    [[nodiscard]] bool entriesLoaded() const { return !m_reading; }
    // Runs `then` on this thread once the entries are read: at once when they are, else
    // after the load-time repairs (unless `context` is gone by then).
    void whenEntriesLoaded(QObject* context, std::function<void()> then);
    [[nodiscard]] LoadStatus chatsLoadStatus() const { return m_chatsLoad; }

    // Schedules the save of the entries, 2 s after the first change of a burst, with the
    // entries as they are when it is due: the entries changed since the last save go into the
    // journal then. conversations.json is written whole instead, encoded and written off this
    // thread, once a launch when the journal had lines, when the journal is past its folding
    // size or cannot take them, and when the journal cannot tell the change (an entry back
    // after a change of it was noted, a list put in another order).
    void saveEntries();
    // Reads chats.json, merges it with the chats in memory and writes the result at once.
    void saveChats();

    // The disk copy of a chat wins only when its `updatedAt` is later (in the whole seconds
    // the file keeps); a tie goes to memory. A memory chat without a binding takes the
    // disk copy's. Excluded ids leave the result, which is in file order.
    [[nodiscard]] static Chats mergeChats(const Chats& memory, const Chats& disk, const QSet<QUuid>& excluded);

    // Removes every task entry whose task is not in `knownTaskIDs`; returns how many.
    // Nothing (the answer of a backlog that did not load whole, see
    // BacklogStore::taskIDsForRepairs) removes nothing, as does a conversations.json that
    // did not load whole.
    int dropStaleTaskEntries(const std::optional<QSet<QUuid>>& knownTaskIDs);
    // The user has seen the copies of the two files that were set aside: from the next
    // launch on, the load-time repairs run again.
    void acknowledgeSetAside();
    // Rewords old texts of the entries the application wrote (events and task entries);
    // the words of the user and of the agents are never touched.
    void migrateOldWording();

    // Chat orders; every sort is stable.
    // Pinned first, then the later `createdAt` first.
    static void sortForDisplay(Chats& chats);
    // The later `createdAt` first.
    static void sortNewestFirst(Chats& chats);
    // The later `updatedAt` first.
    static void sortRecentlyUpdated(Chats& chats);
    // The earlier `createdAt` first (chats.json).
    static void sortFileOrder(Chats& chats);

    // ---- entries ---------------------------------------------------------------------

    // Every entry of every chat, in stored order (a shared copy: cheap to take).
    [[nodiscard]] Entries entries() const;
    [[nodiscard]] qsizetype entryCount() const { return static_cast<qsizetype>(m_entries.size()); }
    [[nodiscard]] std::optional<ConversationEntry> entry(const QUuid& id) const;
    // The stored entry itself, found by id without a scan or a copy; valid until the entries
    // next change.
    [[nodiscard]] const ConversationEntry* findEntry(const QUuid& id) const;
    // The chat's entries by `at`, equal times in stored order; served from a cache.
    [[nodiscard]] Entries entriesInChat(const QUuid& chatID) const;
    // The entries of each listed chat in that order, found in one walk and not copied; valid
    // until the entries next change. A reader of many chats after a change of many pays one
    // walk, not one a chat; a listed chat without entries is left out.
    using EntryPointers = std::vector<const ConversationEntry*>;
    [[nodiscard]] QHash<QUuid, EntryPointers> entriesOfChats(const QSet<QUuid>& chatIDs) const;
    // The last of those, and whether there is any, without copying the chat's entries.
    [[nodiscard]] std::optional<QUuid> lastEntryIDInChat(const QUuid& chatID) const;
    [[nodiscard]] bool hasEntriesInChat(const QUuid& chatID) const;
    // Questions about the chat's user messages, answered as its list would, without building
    // that list for a chat whose list nobody holds.
    [[nodiscard]] bool chatHasUserMessages(const QUuid& chatID) const;
    [[nodiscard]] bool chatHasQueuedUserMessages(const QUuid& chatID) const;
    // The last user message of the chat's list (by `at`, the later stored of equal times).
    [[nodiscard]] std::optional<QUuid> lastUserMessageIDInChat(const QUuid& chatID) const;
    [[nodiscard]] Entries entriesOfProduct(const QUuid& productID) const;
    // An entry of that kind and task is among the product's entries; answered from counts
    // kept on every change, not by a walk (the products grid asks it for every open task).
    [[nodiscard]] bool hasTaskEntry(const QUuid& productID, const QUuid& taskID, ConversationEntry::Kind kind) const;
    [[nodiscard]] std::optional<QString> latestForemanText(const QUuid& taskID) const;
    // The entries of that kind and task, in stored order; only those are copied.
    [[nodiscard]] Entries taskEntries(const QUuid& taskID, ConversationEntry::Kind kind) const;

    // Places the entry in its chat (the product's current chat when it names none),
    // appends it, records a first user message, touches the chat and saves both files.
    // A message of the user is on disk when this returns: it is shown as sent, and a
    // coalesced write could still be waiting when the application is killed. It goes into
    // the journal with every change the entries file does not hold yet, flushed.
    void append(ConversationEntry entry);
    // The same for many entries at once (a feed's flush, an import): one change, one write
    // of chats.json and one save of the entries, whatever their number.
    void appendAll(std::vector<ConversationEntry> entries);
    void postEventToChat(const QString& text, const QUuid& productID, const QUuid& chatID, ConversationEntry::Tone tone);
    void postEvent(const QString& text, const QUuid& productID, ConversationEntry::Tone tone,
                   const std::optional<QUuid>& taskID = std::nullopt);
    void postTaskEntry(const QUuid& taskID, const QUuid& productID, const QString& text);
    // Keeps at most one open question (a question without a task or an answer) in the chat;
    // a question given with its answer closes its card, which then stays as answered.
    void setOpenQuestion(const std::optional<ConversationEntry>& question, const QUuid& chatID);

    void setDelivery(const QUuid& entryID, std::optional<ConversationEntry::Delivery> delivery);
    // Whether the store's words of this entry are on the disk: false for a message of the user
    // that neither the journal nor the entries file could take (a full disk), until a save of
    // the entries lands. keptChanged tells when that changes; it is no change of the entry.
    [[nodiscard]] bool isKept(const QUuid& entryID) const { return !m_unkept.contains(entryID); }
    // Marks the chat's queued user messages that the engine no longer holds and that are
    // at least `minimumAgeSeconds` old as failed; returns copies of them in stored order.
    Entries failStaleQueued(const QUuid& chatID, const QSet<QUuid>& heldIDs, const QDateTime& now,
                            double minimumAgeSeconds);
    void updateEntryContent(const QUuid& entryID, const std::vector<ConversationBlock>& blocks,
                            const std::optional<QString>& text, Persist persist);
    void setCodexWall(const QUuid& entryID, const std::optional<QString>& text);
    std::optional<QString> takeCodexWall(const QUuid& entryID);
    void hideEntry(const QUuid& entryID);
    void setTurnFinished(const QUuid& entryID, bool finished, const std::optional<QDateTime>& endedAt);

    void removeEntry(const QUuid& entryID);
    void removeEntryIfEmpty(const QUuid& entryID);
    // Removes the chat's notices of undelivered messages whose message has arrived since.
    void clearUndeliveredNotices(const QUuid& chatID);
    void detachTaskEntries(const QUuid& taskID, const QUuid& productID);

    // A message's snippet as the undelivered notice quotes it: trimmed, line feeds as
    // spaces, the first 60 characters as the user sees them.
    [[nodiscard]] static QString messageSnippet(const QString& text);
    // The notice posted for a user message that never reached the worker.
    [[nodiscard]] static QString undeliveredNotice(const QString& messageText);

    // ---- chat settings and session state ---------------------------------------------

    [[nodiscard]] std::optional<Chat> chat(const QUuid& chatID) const;
    void setRunChoices(const std::optional<RunChoices>& choices, const QUuid& chatID);
    void setPipelineID(const std::optional<QString>& pipelineID, const QUuid& chatID);
    // Gives the pipeline to every chat with entries that has none; returns how many.
    int assignPipelineToStartedChats(const QString& pipelineID);
    void setWantsCopy(bool wantsCopy, const QUuid& chatID);
    void setWorkCopy(const std::optional<QUuid>& workCopyID, const QUuid& chatID);
    void attachWorkCopy(const QUuid& chatID, const std::optional<QUuid>& automationRunID, const QUuid& workCopyID,
                        const std::optional<ChatSessionBinding>& binding);
    void detachRunChat(const QUuid& chatID);
    void setSession(const ChatSessionBinding& binding, const QUuid& chatID);
    void bindFolder(const QUuid& chatID, const std::optional<QUuid>& primaryProjectID, const QString& path);
    // Edits the chat's binding in place and saves; nothing happens without a binding.
    void updateSession(const QUuid& chatID, const std::function<void(ChatSessionBinding&)>& change);
    void clearSessionOutcome(const QUuid& chatID);
    void noteReportPosted(const QUuid& chatID, const QString& reportPath);
    void clearActiveRun(const QUuid& chatID);
    void clearPrimaryProject(const QUuid& chatID);
    void clearHandoff(const QUuid& chatID);
    void settleFolderMove(const QUuid& chatID);
    void recordCodexThread(const QUuid& chatID, const QString& threadID, ContextLeftOut contextLeftOut,
                           TurnFailed turnFailed, const std::optional<QString>& contextDigest);
    void setLastReportedTurn(const QUuid& chatID, const QString& base, qint64 number);
    void noteTurnCompleted(const QString& turnKey, const QDateTime& turnTime, const QUuid& chatID);

    // ---- chat list, open and archived chats ------------------------------------------

    [[nodiscard]] Chats chats() const { return m_chats; }
    // How many chats the last write of chats.json encoded: the ones new or changed since the
    // write before, the others go out as they were written then.
    [[nodiscard]] qsizetype chatsEncodedByLastWrite() const { return m_chatsEncoded; }
    [[nodiscard]] Chats chatsOfProduct(const QUuid& productID, IncludeAutomation includeAutomation) const;
    [[nodiscard]] Chats archivedChats(const QUuid& productID) const;
    [[nodiscard]] Chats automationChats(const QUuid& productID) const;
    [[nodiscard]] std::optional<QUuid> openChatIDOfProduct(const QUuid& productID) const;
    [[nodiscard]] std::optional<Chat> viewedArchivedChat(const QUuid& productID) const;
    [[nodiscard]] std::optional<QUuid> shownChatID(const QUuid& productID) const;
    [[nodiscard]] QHash<QUuid, QUuid> openChatIDs() const { return m_openChatID; }
    [[nodiscard]] QHash<QUuid, QUuid> viewingArchivedIDs() const { return m_viewingArchivedID; }

    // The chat a new message of the product goes to; made (and opened) when there is none.
    Chat currentChat(const QUuid& productID);
    // The chat with that id, whatever its product or state; else a new chat with exactly
    // that id, which does not become the open chat. Callers that handle ids from outside
    // check the product and the archived flag themselves.
    Chat resolveChat(const QUuid& chatID, const QUuid& productID);
    Chat createChat(const QUuid& productID);
    // Adds a chat made elsewhere (an automation run's) and saves chats.json at once; a chat
    // with its id already there stays as it is. It does not become the open chat.
    void addChat(Chat chat);
    void setOpenChat(const QUuid& chatID, const QUuid& productID);
    // Shows an archived chat of the product for reading; it stays archived. Anything else
    // (a chat gone, not archived, of another product) changes nothing.
    void viewArchivedChat(const QUuid& chatID, const QUuid& productID);
    void leaveAutomationChat(const QUuid& productID);
    void renameChat(const QUuid& chatID, const QString& title);
    // By value: the change signal deletes sidebar rows, which may hold the caller's id.
    void setArchived(QUuid chatID, bool archived);
    void togglePinned(const QUuid& chatID);
    // Moves every chat and entry of `source` into `target`; returns the number of chats.
    int moveChats(const QUuid& source, const QUuid& target);
    // Removes every entry and chat of the product, in memory and in chats.json.
    void purgeProduct(const QUuid& productID);

signals:
    // Loading::Background: the entries are read and repaired.
    void entriesRead();
    void chatEntriesChanged(const orvane::ChatEntryChanges& changes);
    // These entries became kept, or stopped being so (isKept).
    void keptChanged(const QList<QUuid>& entryIDs);
    // Once per change of the entries, after its chatEntriesChanged: every chat it touched.
    // A reader that looks at the whole store hears a batch of many chats once.
    void entriesChanged(const std::vector<orvane::ChatEntryChanges>& changes);
    void chatsChanged();
    void openChatIDChanged();
    void viewingArchivedIDChanged();
    // After any of the three above, once per product whose chats, open chat or viewed
    // archived chat changed (a chat moved between products names both).
    void productChatsChanged(const QUuid& productID);

private:
    using EntryRef = std::shared_ptr<const ConversationEntry>;
    using Unreadable = KeptElements;
    // Gathers what one change did, chat by chat.
    class ChangesByChat {
    public:
        void added(const ConversationEntry& entry) { of(entry.chatID).added.append(entry.id); }
        void removed(const ConversationEntry& entry) { of(entry.chatID).removed.append(entry.id); }
        void changed(const ConversationEntry& before, const ConversationEntry& after);
        [[nodiscard]] const std::vector<ChatEntryChanges>& list() const { return m_list; }

    private:
        ChatEntryChanges& of(const std::optional<QUuid>& chatID);
        std::vector<ChatEntryChanges> m_list;
        QHash<QUuid, std::size_t> m_at;
    };

    struct ChatsReading {
        LoadStatus status = LoadStatus::Missing;
        bool whole = true;
        Chats chats;
        Unreadable unreadable;
    };

    [[nodiscard]] QDateTime now() const;
    // Stamps kept in memory carry whole seconds, as the files do, so a chat never differs
    // from its own copy on disk by a fraction.
    [[nodiscard]] QDateTime stampNow() const;

    // A producer of conversations.json holding the entries as they are now, and the cut of
    // the journal once those bytes are on disk.
    [[nodiscard]] CoalescedWrites::Taken entriesSnapshot();
    // What a save that is due does: the unsaved changes go into the journal (nothing for the
    // writer), or the whole file is written (entriesSnapshot).
    [[nodiscard]] CoalescedWrites::Taken entriesSave();
    // Some id is held by more than one entry (only a damaged file has that).
    [[nodiscard]] bool holdsSharedIDs() const;
    // Before an entry of this id joins the end: whether the journal can still tell it.
    void noteAppending(const QUuid& id);
    // The journal cannot tell a change of this id: the next save writes the whole file.
    void noteOutOfJournal(const QUuid& id);
    // Writes conversations.json at once, with every change so far; a scheduled write of
    // it is dropped (this one carries its changes). False when it did not land now (it is
    // tried again by the writer).
    bool writeEntriesNow();
    // The messages not kept are kept once the journal took them or the entries file stopped
    // failing: their rows are told.
    void settleKept(bool journalTookThem);

    // Puts every change the entries file may not hold yet into the journal, flushed; false
    // when the journal could not take them.
    bool journalUnsaved();
    // Forgets the unsaved changes a landed save holds.
    void forgetSaved();

    // Loading (ConversationStore.cpp).
    // Reads and decodes conversations.json; any thread.
    [[nodiscard]] static StoreList<EntryRef> readEntriesFile(CoalescedWrites& writer, const QString& path,
                                                             const QDateTime& readingTime);
    void adoptEntries(StoreList<EntryRef> list);
    // Applies the journal's records to entries read from the file, by id and in order.
    static void replay(std::vector<EntryRef>& entries, std::vector<ConversationStoreJournal::Record> records);
    // Loading::Background: waits for the reader, then adopts its entries and runs the
    // load-time repairs; nothing when they are in. `operation` names who could not wait.
    void finishLoading(const char* operation);
    void loadChats();
    [[nodiscard]] ChatsReading readChatsFile();
    void markForemanTurnsFinished();
    void adoptOrphanEntries();
    void pruneEmptyChats();
    [[nodiscard]] static std::optional<QUuid> rawUuid(const QJsonValue& raw, const QString& key);
    // When chats.json is written: on this thread before the call returns, or on the writer's
    // queue at once, so the caller does not wait for the disk.
    enum class ChatsWrite { Now, Soon };
    // Writes `chats` after merging them with the file and leaving out `excluded`.
    void mergeAndWriteChats(const Chats& memory, const QSet<QUuid>& excluded, ChatsWrite when = ChatsWrite::Now);
    void writeChatsNow();
    void writeChatsSoon();
    // chats.json's text for the chats as they are now, every chat that did not change since
    // the last write taken as it was encoded then; nothing when a chat cannot be written.
    [[nodiscard]] std::optional<QByteArray> chatsFileText();
    // chats.json as this store last read or wrote it, while the file is still that one;
    // else the file read anew.
    [[nodiscard]] ChatsReading chatsOnDisk();
    void rememberChatsOnDisk(const Chats& chats);

    // The observed lists. Every change of the entries goes through these, which notify
    // only on a real change and drop the cached lists of the chats the change touched.
    void setChats(Chats chats);
    void replaceChat(qsizetype index, Chat chat);
    void setOpenChatIDs(QHash<QUuid, QUuid> map);
    void setViewingArchivedIDs(QHash<QUuid, QUuid> map);
    void setEntries(std::vector<EntryRef> entries);
    // False when the new value equals the stored one (nothing happens then).
    bool replaceEntry(qsizetype index, ConversationEntry entry);
    void appendEntry(ConversationEntry entry);
    // Removes the entries the predicate picks, in one change; returns how many.
    qsizetype removeEntriesWhere(const std::function<bool(const ConversationEntry&)>& pick);
    void invalidateChatCaches(const std::vector<EntryRef>& previous);
    // One signal per chat the change touched, in the order they were first touched, then
    // one for the whole change.
    void announce(const ChangesByChat& changes);
    void announceProducts(const QList<QUuid>& productIDs);
    // The three lists a change of the chats may touch, told by their signals.
    enum class ChatList { Chats = 1, Open = 2, Viewing = 4 };
    Q_DECLARE_FLAGS(ChatLists, ChatList)
    // Emits the lists' signals and then each product's, or keeps them while held.
    void tellChats(ChatLists lists, const QList<QUuid>& productIDs);
    // While one lives, the chat signals wait and go out once at its end, each product named
    // once: a change made of several steps (new chats, their open ids, their stamps, the
    // merge with the file) is heard as one, after every step is done.
    class HeldChatSignals {
    public:
        explicit HeldChatSignals(ConversationStore& store);
        ~HeldChatSignals();
        HeldChatSignals(const HeldChatSignals&) = delete;
        HeldChatSignals& operator=(const HeldChatSignals&) = delete;

    private:
        ConversationStore& m_store;
    };
    struct HeldChats {
        int depth = 0;
        ChatLists lists;
        QList<QUuid> products;
        QSet<QUuid> named;
    };
    HeldChats m_heldChats;
    [[nodiscard]] static QList<QUuid> productsOfChanges(const Chats& before, const Chats& after);
    [[nodiscard]] static QList<QUuid> changedKeys(const QHash<QUuid, QUuid>& before, const QHash<QUuid, QUuid>& after);
    void dropCachedChat(const std::optional<QUuid>& chatID);
    // An entry just stored at the end joins its chat's cached list when it sorts last there
    // (the usual append); else the list is dropped. Dropping a long chat's list, and making
    // it again on the next read, costs the whole chat.
    void cacheAppended(const EntryRef& entry);
    void cacheReplaced(const ConversationEntry& before, const EntryRef& after);

    [[nodiscard]] qsizetype entryIndex(const QUuid& id) const;
    void forgetEntryPlaces() const;
    // The places of the task's entries, all appends taken in; none when it has none.
    [[nodiscard]] const std::vector<std::size_t>* taskPlaces(const QUuid& taskID) const;
    void forgetTaskPlaces() const;
    // The per-chat answers, kept up to date by every change of the entries: counts exactly,
    // the last entries too unless one of them left or moved (then one walk finds them again).
    struct ChatSummary {
        struct Last {
            QUuid id;
            QDateTime at;
        };
        qsizetype entries = 0;
        qsizetype userMessages = 0;
        qsizetype queuedUserMessages = 0;
        std::optional<Last> last;
        std::optional<Last> lastUser;
        bool lastsStale = false;
    };
    [[nodiscard]] const ChatSummary* summaryOf(const QUuid& chatID) const;
    void summarizeAll();
    // An entry stored after every other one of its chat.
    void summarizeAppended(const ConversationEntry& entry);
    void summarizeRemoved(const ConversationEntry& entry);
    // The entry at the same place, changed.
    void summarizeReplaced(const ConversationEntry& before, const ConversationEntry& after);
    void countTaskEntry(const ConversationEntry& entry, int delta);
    [[nodiscard]] qsizetype chatIndex(const QUuid& id) const;
    // Finds the chat, edits a copy and stores it (one change); false when there is none.
    bool editChat(const QUuid& chatID, const std::function<void(Chat&)>& edit);
    // Moves `updatedAt` to `at` unless that would move it backwards.
    static void stamp(Chat& chat, const QDateTime& at);
    // The chat exists and is not archived.
    [[nodiscard]] bool chatIsOpenable(const std::optional<QUuid>& chatID) const;
    // currentChat for each product, as one change of the chat list and of the open chats:
    // a poll that posts into many products without a chat rebuilds their rows once.
    QHash<QUuid, Chat> currentChats(const QList<QUuid>& productIDs);
    [[nodiscard]] Chat newChat(const QUuid& productID) const;

    Clock m_now;
    CoalescedWrites* m_writer;
    // Reads conversations.json (Loading::Background) into m_read; joined once its entries
    // are in.
    std::thread m_loader;
    std::shared_ptr<StoreList<EntryRef>> m_read;
    bool m_reading = false;
    // A save asked for while the entries were read follows the load; a message of the user
    // among the changes is written at once then.
    enum class SaveAfterLoad { None, Coalesced, Now };
    SaveAfterLoad m_saveAfterLoad = SaveAfterLoad::None;
    QString m_entriesPath;
    QString m_chatsPath;
    LoadStatus m_entriesLoad = LoadStatus::Missing;
    LoadStatus m_chatsLoad = LoadStatus::Missing;
    // Read as a whole store: nothing set aside now or unseen from an earlier launch.
    bool m_entriesWhole = true;
    bool m_chatsWhole = true;
    // The chats as chats.json held them at load: only those can be pruned as empty (a chat
    // made while the entries were read has had no time to get any).
    QSet<QUuid> m_chatsAtLoad;

    std::shared_ptr<ConversationStoreJournal> m_journal;
    bool m_journalWhole = true;
    bool m_journalHadRecords = false;
    // Every change of the entries is counted; an entry changed since the last landed save
    // is kept here with the count of its latest change, in the order of its first change
    // (an appended entry joins the end), until the journal or a landed save holds it.
    quint64 m_change = 0;
    QHash<QUuid, quint64> m_unsaved;
    std::vector<QUuid> m_unsavedOrder;
    // Messages of the user on no disk yet (isKept).
    QSet<QUuid> m_unkept;
    // Off while the entries read join the store: they are on disk.
    bool m_countingChanges = true;
    // The journal replays by id (the first entry of an id, or the end for a new one), in the
    // order the ids were first changed: a change it cannot tell, or a load that replayed
    // lines, has the next save write the whole file. With ids held twice, every save does.
    bool m_wholeWriteDue = false;
    bool m_sharedIDs = false;

    // Entries are shared, immutable values: a save hands the writer a copy of this list of
    // references (no entry is copied), and a change replaces one reference.
    std::vector<EntryRef> m_entries;
    Unreadable m_unreadableEntries;
    // The whole list as values, built when asked for and dropped on every change.
    mutable std::optional<Entries> m_entriesView;
    mutable QHash<QUuid, Entries> m_inChatCache;
    // Entry id to its place in m_entries, for the first `m_placesOf` entries: appends are
    // taken in when looked for; a change that moves places drops the map.
    mutable QHash<QUuid, std::size_t> m_entryPlaces;
    mutable std::size_t m_placesOf = 0;
    // Task id to the places of its entries, in stored order, for the first `m_taskPlacesOf`
    // entries: kept as m_entryPlaces is, and dropped too when an entry's task changes in place.
    // A report card asks for its task's entries, and a walk of a long history costs milliseconds.
    mutable QHash<QUuid, std::vector<std::size_t>> m_taskPlaces;
    mutable std::size_t m_taskPlacesOf = 0;
    // Chats without entries have none.
    mutable QHash<QUuid, ChatSummary> m_summaries;
    // Entries of a task by product, task and kind, kept with the summaries.
    struct TaskEntryKey {
        QUuid productID;
        QUuid taskID;
        ConversationEntry::Kind kind = ConversationEntry::Kind::Task;
        bool operator==(const TaskEntryKey&) const = default;
        friend size_t qHash(const TaskEntryKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.productID, key.taskID, int(key.kind));
        }
    };
    QHash<TaskEntryKey, qsizetype> m_taskEntries;

    Chats m_chats;
    // Where each chat sits in m_chats, by id and by product, made again on the first read
    // after the list changes: a sidebar of hundreds of products reads its own chats, not all.
    struct ChatPlaces {
        QHash<QUuid, qsizetype> byID;
        QHash<QUuid, QList<qsizetype>> byProduct;
    };
    mutable std::optional<ChatPlaces> m_chatPlaces;
    [[nodiscard]] const ChatPlaces& chatPlaces() const;
    [[nodiscard]] QList<qsizetype> chatPlacesOfProduct(const QUuid& productID) const
    {
        return chatPlaces().byProduct.value(productID);
    }
    Unreadable m_unreadableChats;
    // What chats.json held when this store last read or wrote it, and the file's identity,
    // size and modification time then: a merge reads the file again only when one changed.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    [[nodiscard]] static std::optional<FileStamp> fileStamp(const QString& path);
    std::optional<FileStamp> m_chatsStamp;
    Chats m_chatsOnDisk;
    // Writes of chats.json asked of the writer's queue are numbered; while the newest has not
    // landed, the chats it holds stand for the file (the file is older still). The writer's
    // thread notes the newest write that landed and the file's stamp then.
    struct LandedChats {
        std::mutex lock;
        quint64 write = 0;
        std::optional<FileStamp> stamp;
    };
    quint64 m_chatsWrites = 0;
    bool m_chatsPending = false;
    std::shared_ptr<LandedChats> m_chatsLanded = std::make_shared<LandedChats>();
    // Each chat's element of chats.json as last encoded, with the chat it was encoded from.
    struct EncodedChat {
        Chat chat;
        QByteArray text;
    };
    QHash<QUuid, EncodedChat> m_encodedChats;
    qsizetype m_chatsEncoded = 0;
    QHash<QUuid, QUuid> m_openChatID;
    QHash<QUuid, QUuid> m_viewingArchivedID;

public:
    // Drops the chat's binding, moves its `updatedAt` to now (never backwards) and writes
    // chats.json at once; nothing for a chat gone or without a binding.
    void clearSession(const QUuid& chatID);
};

} // namespace orvane
