#pragma once

#include "model/chat/ConversationEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvane {

// The conversation store's journal ("conversations.journal" beside conversations.json): every
// change of the entries since the entries file was last written whole, each entry as one line
// of JSON, so that a save writes what changed instead of the whole history. A line puts an
// entry (by id: it replaces the stored one or joins the end) or removes one. A full save of
// the entries that holds everything up to a line cuts the journal up to it; an empty journal
// is removed.
//
// An append is in the file when it returns (a message of the user before it counts as sent:
// a kill or crash of the application from then on loses none of it), and is flushed to the
// disk on the journal's own thread right after, so the store's thread never waits on the disk.
// Lines land in the order they were appended. `finishSyncs` (the store calls it as it goes)
// waits until every line appended is flushed.
//
// The store appends and reads on its own thread; the writer's queue cuts it when a save
// lands. Every access takes the journal's lock. Offsets are counted over the journal's whole
// life, so a cut never moves the place a save that is still under way recorded.
class ConversationStoreJournal final {
public:
    struct Record {
        QUuid id;
        // Set for a put; nothing for a removal.
        std::optional<ConversationEntry> entry;
    };
    struct Opening {
        std::vector<Record> records;
        // False when a line could not be read: the journal was set aside and the readable
        // lines kept, or a copy set aside earlier was not seen yet.
        bool whole = true;
    };

    // The most one append writes: a longer one is refused and goes to the entries file whole,
    // so a torn last line longer than this is no write of the journal cut short.
    static constexpr qsizetype kLongestAppend = qsizetype(16) * 1024 * 1024;
    // Past this size the store folds the journal into the entries file: a whole write of it,
    // which cuts the journal once it lands.
    static constexpr qsizetype kFoldingSize = kLongestAppend;

    // Flushes a file's written data to the disk: 0, else -1 with errno set.
    using Sync = std::function<int(int fd)>;

    explicit ConversationStoreJournal(QString path, Sync sync = {});
    // Waits for the flushes still under way.
    ~ConversationStoreJournal();
    ConversationStoreJournal(const ConversationStoreJournal&) = delete;
    ConversationStoreJournal& operator=(const ConversationStoreJournal&) = delete;

    // Beside the entries file: its name with ".journal" for the extension.
    [[nodiscard]] static QString pathFor(const QString& entriesPath);
    [[nodiscard]] const QString& path() const { return m_path; }

    // Reads what the last run left. A last line without its line feed (a write cut short) is
    // dropped from the file, logged. A line that cannot be read, or such a last line longer
    // than any append, sets the whole journal aside (logged, noted until acknowledged) and the
    // journal is written again with the lines that could be read, so none of them waits only
    // in memory.
    [[nodiscard]] Opening open(const QDateTime& readingTime);

    [[nodiscard]] static QByteArray putLine(const ConversationEntry& entry);
    [[nodiscard]] static QByteArray removedLine(const QUuid& id);

    // Appends the lines, which are flushed to the disk on the journal's thread; false (logged,
    // the journal as it was) when they could not be written whole or are longer than
    // kLongestAppend.
    bool append(const QByteArray& lines);
    // Returns once every line appended so far is flushed to the disk (or its flush failed).
    void finishSyncs();
    // Called on the journal's thread when a flush failed (logged): the lines may not be on
    // the disk, and the caller is to write what they hold another way. Set it to nothing
    // before the receiver goes; the call never overlaps the setter.
    void setSyncFailed(std::function<void()> failed);

    // The end of the journal now: a save whose snapshot is taken now holds everything before it.
    [[nodiscard]] quint64 end() const;
    // The bytes the file holds now.
    [[nodiscard]] quint64 size() const;
    // The newest change counted (by the store) in a save that landed.
    [[nodiscard]] quint64 landedChange() const;
    // A save that holds every line before `end` and the changes up to `change` is on disk:
    // those lines go.
    void landed(quint64 end, quint64 change);

private:
    // Replaces the journal with `bytes` (atomically); removes it when they are empty.
    bool rewrite(const QByteArray& bytes);
    // The journal's thread: flushes the files of the appends handed to it, in order.
    void syncLoop();

    const QString m_path;
    mutable std::mutex m_lock;
    // Offset of the file's first byte and of its end, over the journal's life.
    quint64 m_base = 0;
    quint64 m_end = 0;
    quint64 m_landedChange = 0;
    // Appends are refused once the file is not ours to write (not a regular file).
    bool m_usable = true;

    const Sync m_sync;
    // The open files of appends not flushed yet, in append order, and how many appends were
    // handed over and flushed; guarded by m_syncLock (taken after m_lock, never before).
    std::mutex m_syncLock;
    std::condition_variable m_syncWanted;
    std::condition_variable m_syncDone;
    std::vector<int> m_unsynced;
    quint64 m_handed = 0;
    quint64 m_synced = 0;
    bool m_stopping = false;
    std::mutex m_failedLock;
    std::function<void()> m_failed;
    // Started with the first append.
    std::thread m_syncer;
};

} // namespace orvane
