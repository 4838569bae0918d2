#pragma once

#include "core/services/RequestFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace orvane {

// One request folder's listing kept from one pass to the next, so a pass over a folder in
// which no request or reply came, went or changed hands costs a look at the folder itself and
// one read of its inotify watch. The folder is listed again when it is not the same folder
// (device, inode, owner and mode, looked at on every pass, as a folder moved under its name
// tells its watch nothing) or when the watch, set before each listing, reports a name ending
// in ".json" or ".done" (other than "service.json"), a change of the folder itself or lost
// events. The heartbeat and names written aside never count. Without inotify, every pass
// lists the folder. What it gives is what RequestFiles gives. Safe from any thread.
class RequestFolderListing final {
public:
    // Quiet answers in a row before a pass looks at the folder's name again: a folder put in
    // under its name by moving a folder above it tells the watch nothing.
    static constexpr int kQuietPassesBeforeLook = 10;

    // The inotify events that change a request folder's listing: names made, removed, moved or
    // given another owner, and the folder itself; a file's bytes do not change it.
    [[nodiscard]] static uint32_t watchMask();
    // A name the listing is made of: a request or a reply, never the heartbeat. `length` bounds
    // an inotify event's name, which may be padded with nulls.
    [[nodiscard]] static bool listedName(const char* name, size_t length);

    RequestFolderListing();
    ~RequestFolderListing();
    RequestFolderListing(const RequestFolderListing&) = delete;
    RequestFolderListing& operator=(const RequestFolderListing&) = delete;

    // As RequestFiles::entries.
    [[nodiscard]] QList<RequestFiles::Entry> entries(const QString& folder);
    // Every name ending in ".done" in the folder, in plain name order; none when it is no
    // folder.
    [[nodiscard]] QStringList replies(const QString& folder);
    // The requests with a ".done" beside them, as entries gives the others: a door that proves
    // its answers looks at whether that reply is its own.
    [[nodiscard]] QList<RequestFiles::Entry> answered(const QString& folder);

    // Whether a pass over `folder` would find the kept listing as it is and no request in it,
    // told without touching the disk or waiting for a pass that holds the listing: the watch
    // holds no event (the heartbeat's own leave one, so the next pass drains them), and no
    // more than kQuietPassesBeforeLook quiet answers came since the last look. For the owner's
    // thread, so an idle service's pass costs no other thread a wake-up. With Held::Nothing,
    // a kept reply also counts against it (a service that clears old replies away).
    enum class Held { NoRequest, Nothing };
    [[nodiscard]] bool quiet(const QString& folder, Held held = Held::NoRequest);

    // How often a folder was read (tests count them).
    [[nodiscard]] int listings() const;

private:
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        quint32 owner = 0;
        quint32 mode = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Lists `folder` again unless the kept listing still holds; its stamp, or nothing when it
    // is no folder.
    std::optional<Stamp> follow(const QString& folder);
    // Whether the watch reported anything that could change the listing since the last call.
    bool drainChanges();
    void forget();

    mutable std::mutex m_mutex;
    int m_fd = -1;
    bool m_triedInotify = false;
    int m_watch = -1;
    quint64 m_watchedDevice = 0;
    quint64 m_watchedInode = 0;
    QString m_folder;
    QByteArray m_path;
    std::optional<Stamp> m_kept;
    QStringList m_replies;
    QList<RequestFiles::Entry> m_entries;
    QList<RequestFiles::Entry> m_answered;
    int m_listings = 0;
    int m_quietAnswers = 0;
};

} // namespace orvane
