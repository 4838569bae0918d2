#pragma once

#include "core/services/RequestFiles.h"
#include "core/services/RequestFolderListing.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// One pass over a request folder, made off the main thread: the folder listed and its
// requests read (bounded, never following a link or opening anything but an own regular
// file), in the order they came (their status-change time, which no writer can set back;
// the name among equals). What is no request at all (a link, a pipe, another user's file,
// an unreadable or oversized file, bytes that are no request) and a request that proves no
// writer is answered there with the service's refusal, written aside and renamed in without
// a sync, and an own file so answered is removed, so a flood of junk costs the window nothing
// and its disk no sync per file. Only well-formed requests go back to the main thread, at
// most `maxRequests` per pass and `maxPerWriter` of one writer, so a pass never holds the
// window for long and no writer crowds out another; the rest wait for the next passes. Any
// thread for run; start from the owner's thread.
class RequestPass final {
public:
    static constexpr int kRequestsPerPass = 16;
    // The bytes read in one pass; what is left is read in the next.
    static constexpr qint64 kBytesPerPass = qint64(16) * 1024 * 1024;

    struct Rules {
        qint64 maxBytes = RequestFiles::kMaxRequestBytes;
        int maxRequests = kRequestsPerPass;
        // Whether read bytes are a request for the main thread; called on the worker.
        std::function<bool(const QByteArray& bytes)> wellFormed;
        // The answer to what is no request; without one such names go to the main thread as
        // they are (at most `maxRequests` of them, unread ones with no bytes).
        std::optional<QJsonObject> junkReply;
        // Bytes that are no request and were changed within this long may still be being
        // written: they are left for a later pass.
        std::chrono::milliseconds settle{0};
        // Readable requests changed longer ago than this are removed unanswered (0: never).
        std::chrono::milliseconds staleAfter{0};
        // Who wrote well-formed bytes of the request `id`: the writer a request proves (and the
        // bytes the main thread is to read instead, if any), or the refusal of one that proves
        // none (answered on the worker). Without it every request is of one writer.
        struct Proof {
            std::optional<QString> writer;
            QJsonObject refusal;
            std::optional<QByteArray> bytes;
            // Called once the request is handed on (its id is then used up).
            std::function<void()> taken;
            // The secret of the session the request proves (a refusal of a stale or replayed
            // one included), under which its answer proves the application; none: the answer
            // proves nothing.
            QString secret;
        };
        std::function<Proof(const QString& id, const QByteArray& bytes)> prove;
        // The requests of one writer handed to the main thread in one pass.
        int maxPerWriter = kRequestsPerPass;
        // Names the main thread holds (being answered, or owing a reply): passed by.
        QSet<QString> skip;
        // The moment ages are measured from; the current time when not set.
        QDateTime now;
    };

    struct Request {
        // The name without ".json".
        QString id;
        QString path;
        // Where its ".done" reply goes.
        QString reply;
        bool acceptable = false;
        // Read bounded; none when it could not be (or was not) read.
        std::optional<QByteArray> bytes;
        QDateTime modified;
        qint64 size = -1;
        qint64 modifiedNs = -1;
        // When it came (its status-change time).
        qint64 changedNs = -1;
        // The secret its proof was made under, which its answer is proven under
        // (RequestProof::answer); none for a request that was not asked to prove itself.
        QString secret;
    };

    struct Found {
        QList<Request> requests;
        int junkAnswered = 0;
        int staleRemoved = 0;
        // Requests left for a later pass by the caps.
        bool more = false;
    };

    // The pass itself, on the calling thread.
    [[nodiscard]] static Found run(const QString& folder, RequestFolderListing& listing, const Rules& rules);

    // The pass on a pool thread, or none where the listing is quiet (a folder with no request
    // that did not change); `found` runs later on `context`'s thread unless it is gone. The
    // rules are made, on this thread, only for a pass that runs.
    static void start(QObject* context, const QString& folder, std::shared_ptr<RequestFolderListing> listing,
                      const std::function<Rules()>& rules, std::function<void(Found)> found);

    // Called on the thread that lists, before each listing (tests hold a pass there).
    static void setListingProbe(std::function<void()> probe);
};

} // namespace orvane
