#include "core/services/RequestPass.h"

#include "core/services/RequestProof.h"
#include "engine/process/Background.h"
#include "model/common/Json.h"
#include "model/common/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

std::mutex& probeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& probe()
{
    static std::function<void()> held;
    return held;
}

// The request folder opened once, never through a link, and only while it is ours and private:
// every reply of the pass is written relative to it.
class Folder final {
public:
    explicit Folder(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !RequestFiles::privateFolder(path, st.st_uid, st.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The reply created aside (a new name of our own, never through a link) and renamed over
    // its name; not synced: a junk reply lost in a crash is answered again.
    bool writeReply(const QString& name, const QByteArray& bytes) const
    {
        if (m_fd < 0)
            return false;
        const QByteArray target = QFile::encodeName(name);
        const QByteArray aside = "." + target + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::openat(m_fd, aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        qsizetype written = 0;
        bool ok = true;
        while (ok && written < bytes.size()) {
            const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            ok = step > 0;
            written += ok ? step : 0;
        }
        ok = ::close(fd) == 0 && ok;
        if (!ok || ::renameat(m_fd, aside.constData(), m_fd, target.constData()) != 0) {
            ::unlinkat(m_fd, aside.constData(), 0);
            return false;
        }
        return true;
    }
    // The regular file `name`, at most `maxBytes`, never through a link.
    [[nodiscard]] std::optional<QByteArray> read(const QString& name, qint64 maxBytes) const
    {
        if (m_fd < 0)
            return std::nullopt;
        const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        struct stat st {};
        QByteArray bytes;
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
        while (ok) {
            char buffer[8192];
            const ssize_t step = ::read(fd, buffer, sizeof buffer);
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0) {
                ok = step == 0;
                break;
            }
            bytes.append(buffer, step);
            ok = bytes.size() <= maxBytes;
        }
        ::close(fd);
        return ok ? std::optional<QByteArray>(bytes) : std::nullopt;
    }
    // Removes the name itself (a link as a link).
    bool remove(const QString& name) const
    {
        return m_fd >= 0 && ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
    }

private:
    int m_fd = -1;
};

} // namespace

void RequestPass::setListingProbe(std::function<void()> held)
{
    const std::lock_guard lock(probeMutex());
    probe() = std::move(held);
}

RequestPass::Found RequestPass::run(const QString& folder, RequestFolderListing& listing, const Rules& rules)
{
    std::function<void()> held;
    {
        const std::lock_guard lock(probeMutex());
        held = probe();
    }
    if (held)
        held();

    Found found;
    const QList<RequestFiles::Entry> entries = listing.entries(folder);
    const QList<RequestFiles::Entry> answered = rules.prove ? listing.answered(folder) : QList<RequestFiles::Entry>();
    if (entries.isEmpty() && answered.isEmpty())
        return found;
    const Folder replies(folder);
    std::optional<QByteArray> junk;
    if (rules.junkReply) {
        if (auto bytes = json::write(*rules.junkReply))
            junk = *bytes;
    }
    const QDateTime now = rules.now.isValid() ? rules.now : QDateTime::currentDateTimeUtc();
    qint64 budget = kBytesPerPass;
    const auto answerJunk = [&](const Request& request) {
        if (junk && replies.writeReply(QFileInfo(request.reply).fileName(), *junk)) {
            ++found.junkAnswered;
            return true;
        }
        return false;
    };

    // The entries themselves, a link as a link, taken in the order they came.
    QList<Request> pending;
    pending.reserve(entries.size());
    const auto take = [&](const RequestFiles::Entry& entry) {
        Request request;
        request.path = entry.path;
        request.id = QFileInfo(entry.path).fileName().chopped(5);
        request.reply = entry.path.chopped(5) + QStringLiteral(".done");
        request.acceptable = entry.acceptable;
        if (rules.skip.contains(request.id))
            return;
        struct stat st {};
        if (::lstat(QFile::encodeName(entry.path).constData(), &st) == 0) {
            request.size = qint64(st.st_size);
            request.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            request.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
            request.modified = QDateTime::fromMSecsSinceEpoch(request.modifiedNs / 1000000, QTimeZone::utc());
        }
        pending.append(std::move(request));
    };
    for (const RequestFiles::Entry& entry : entries)
        take(entry);
    // A reply beside a request the door must prove is an answer only when it proves the door
    // under the secret the request proves: another agent's text at that name (written before
    // the door looked) holds nothing back, and the door's answer replaces it.
    if (rules.prove) {
        for (const RequestFiles::Entry& entry : answered) {
            const QString name = QFileInfo(entry.path).fileName();
            const QString id = name.chopped(5);
            if (!entry.acceptable || rules.skip.contains(id) || budget <= 0)
                continue;
            const std::optional<QByteArray> bytes = RequestFiles::read(entry.path, rules.maxBytes);
            budget -= bytes ? bytes->size() : 0;
            if (!bytes || (rules.wellFormed && !rules.wellFormed(*bytes)))
                continue;
            const Rules::Proof proof = rules.prove(id, *bytes);
            if (!proof.writer)
                continue;
            const std::optional<QByteArray> reply = replies.read(id + QStringLiteral(".done"), RequestFiles::kMaxRequestBytes);
            if (!reply || !RequestProof::answerProven(*reply, id, proof.secret.toUtf8()))
                take(entry);
        }
    }
    std::stable_sort(pending.begin(), pending.end(), [](const Request& a, const Request& b) {
        return a.changedNs != b.changedNs ? a.changedNs < b.changedNs : a.id < b.id;
    });
    // Answered on the worker: an own file goes with its answer, so junk does not pile up.
    const auto answerAndRemove = [&](const Request& request, const std::optional<QByteArray>& reply) {
        if (!reply || !replies.writeReply(QFileInfo(request.reply).fileName(), *reply))
            return false;
        ++found.junkAnswered;
        if (request.acceptable)
            replies.remove(QFileInfo(request.path).fileName());
        return true;
    };
    QHash<QString, int> perWriter;
    for (Request& request : pending) {
        if (found.requests.size() >= rules.maxRequests || budget <= 0) {
            // Only names that need no reading are still answered in this pass.
            if (!request.acceptable && rules.junkReply && answerJunk(request))
                continue;
            found.more = true;
            continue;
        }
        if (request.acceptable) {
            if (rules.staleAfter.count() > 0 && request.modified.isValid()
                && request.modified.msecsTo(now) > rules.staleAfter.count()) {
                if (replies.remove(QFileInfo(request.path).fileName()))
                    ++found.staleRemoved;
                continue;
            }
            request.bytes = RequestFiles::read(request.path, rules.maxBytes);
            budget -= request.bytes ? request.bytes->size() : 0;
        }
        const bool wellFormed = request.bytes && (!rules.wellFormed || rules.wellFormed(*request.bytes));
        if (!wellFormed && rules.junkReply) {
            // What may still be being written goes to the service, which waits for it to stand
            // still; what stood still long ago is answered here.
            const bool fresh = rules.settle.count() > 0
                               && (!request.modified.isValid() || request.modified.msecsTo(now) < rules.settle.count());
            if (!fresh && (request.acceptable ? answerAndRemove(request, junk) : answerJunk(request)))
                continue;
        }
        if (wellFormed && rules.prove) {
            Rules::Proof proof = rules.prove(request.id, *request.bytes);
            if (proof.writer && proof.bytes)
                request.bytes = std::move(proof.bytes);
            request.secret = proof.secret;
            if (!proof.writer) {
                const auto refusal = RequestProof::answer(proof.refusal, request.id, proof.secret);
                if (answerAndRemove(request, refusal ? std::optional<QByteArray>(*refusal) : std::nullopt))
                    continue;
            } else if (perWriter[*proof.writer]++ >= rules.maxPerWriter) {
                // Its writer has had its share of this pass.
                request.bytes.reset();
                found.more = true;
                continue;
            } else if (proof.taken) {
                proof.taken();
            }
        }
        found.requests.append(std::move(request));
    }
    return found;
}

void RequestPass::start(QObject* context, const QString& folder, std::shared_ptr<RequestFolderListing> listing,
                        const std::function<Rules()>& makeRules, std::function<void(Found)> found)
{
    if (context && listing->quiet(folder)) {
        // What the pass would find, with no pool thread woken: nothing, told later on this
        // thread as a pass's end is.
        QMetaObject::invokeMethod(context, [found = std::move(found)] { found(Found{}); }, Qt::QueuedConnection);
        return;
    }
    runInBackground(
        nullptr, context,
        [folder, listing = std::move(listing), rules = makeRules()] { return run(folder, *listing, rules); },
        std::move(found));
}

} // namespace orvane
