/*
 * Runs link sharing from a store of links, a server and a polled request folder. Each poll is one
 * pass: RequestPass reads the folder, answerNext takes what it found one at a time, handleRequest
 * turns a request into a share, and writeReply puts the answer beside it. Shares from requests and
 * from the application both go through share(), which stores the link first and then waits for the
 * server to listen. Callbacks that outlive a step carry the generation they began under, and
 * stop() raises it so that late ones end without effect. Changes to the store are followed by
 * refreshSnapshot(), because the server works from a copied list.
 */
#include "share/ShareCenter.h"

#include "base/HeldFolder.h"
#include "core/AppModelParts.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "model/product/AppSettings.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>

#include <sys/stat.h>

namespace orvane {

Q_LOGGING_CATEGORY(lcShareCenter, "orvane.share")

namespace {

// The QPointer turns null by itself when the center is destroyed, so current() gives null instead
// of a dangling pointer.
QPointer<ShareCenter>& runningShareCenter()
{
    static QPointer<ShareCenter> center;
    return center;
}

QJsonObject shareFailure(const QString& message)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
}

// lstat does not follow links, so a symbolic link at the reply's name counts as a reply even when
// its target is missing. Any failure of the call reads as "no reply".
bool shareReplyExists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

// One unanswered request name as the worker found it.
struct ShareCenter::Found {
    QString id;
    QString path;
    // When false, answerNext drops the bytes and the request is answered as unreadable.
    bool acceptable = false;
    std::optional<QByteArray> bytes;
    // Compared with kSettleAge to tell a request still being written from one that is simply
    // malformed.
    QDateTime modified;
    // The asking session's, which its answer is proven under.
    QString secret;
};

ShareCenter::ShareCenter(const QString& linksFile, QObject* parent)
    : ModelService(QStringLiteral("share-requests"), parent)
    , m_store(linksFile)
{
}

void ShareCenter::placeIn(AppModelParts& parts, const QString& stateFolder)
{
    auto center = std::make_unique<ShareCenter>(QDir(stateFolder).filePath(QStringLiteral("share/links.json")));
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
    parts.shares = center.get();
    parts.sharesService = std::move(center);
}

void ShareCenter::followSettings(const AppSettings& now, const AppSettings* previous)
{
    // No previous settings means the first application, so the switch is applied even if it equals
    // the default. Later calls act only when this one setting differs.
    if (!previous || previous->shareLinksEnabled != now.shareLinksEnabled)
        setEnabled(now.shareLinksEnabled);
}

ShareCenter::~ShareCenter()
{
    // The timers' callbacks hold a bare pointer to this center, so the poll and every pending
    // pause must be cancelled before the members go.
    m_waits->cancel(m_task);
    for (const Waits::TimerID pause : std::as_const(m_pauses))
        m_waits->cancel(pause);
    // Another center may have been set as the current one meanwhile; that one is left in place.
    if (runningShareCenter() == this)
        runningShareCenter().clear();
    removeHeartbeat();
}

ShareCenter* ShareCenter::current()
{
    return runningShareCenter().data();
}

void ShareCenter::setCurrent(ShareCenter* center)
{
    runningShareCenter() = center;
}

// The armed poll is cancelled on the old waits before the switch, because its id means something
// only there. Null goes back to the system's timers. If no poll is armed, none is armed here: a
// pass under way arms the next one on the new waits when it ends.
void ShareCenter::setWaits(Waits* waits)
{
    const bool armed = m_task != 0;
    m_waits->cancel(m_task);
    m_task = 0;
    m_waits = waits ? waits : &m_systemWaits;
    if (armed)
        armTask();
}

void ShareCenter::setServer(ShareServing* server)
{
    m_server = server;
    refreshSnapshot();
}

void ShareCenter::refreshSnapshot()
{
    if (!m_server)
        return;
    m_server->replaceLinks(QList<ShareLink>(m_store.links().begin(), m_store.links().end()));
}

void ShareCenter::setEnabled(bool enabled)
{
    // Only the signal depends on a real change. The server and the service file are brought in
    // line on each call, so repeating the same value is harmless.
    if (m_enabled != enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    followSwitch();
    writeServiceFile();
}

void ShareCenter::followSwitch()
{
    // Only a started center serves: under tests and before the run nothing listens.
    if (!m_server || !running())
        return;
    // With the switch on but no link stored, no port is opened here; the first share() starts the
    // server instead.
    if (!m_enabled)
        m_server->stop();
    else if (!m_store.links().empty())
        m_server->start(ShareServing::kPreferredPort);
}

void ShareCenter::start(const QString& engineStateDir)
{
    // The base class starts first: the request folder is dereferenced below, and followSwitch,
    // writeServiceFile and armTask do nothing until running() holds. Pruning comes before the
    // snapshot so that the server is not handed links that are about to go.
    RequestFolderService::start(engineStateDir);
    m_store.prune();
    refreshSnapshot();
    followSwitch();
    writeServiceFile();
    m_cycles = 0;
    m_watch.start(*requestFolder());
    // A full busy budget makes the first polls after a start come at the short interval, which
    // picks up requests already waiting.
    m_busyCycles = RequestWake::kBusyTicks;
    armTask();
}

void ShareCenter::stop()
{
    m_waits->cancel(m_task);
    m_task = 0;
    m_watch.stop();
    // Callbacks of a pass still under way compare their own generation with this one. They then
    // neither write replies nor arm a poll, even if the center has been started again by the time
    // they run.
    ++m_generation;
    m_passRunning = false;
    if (m_server)
        m_server->stop();
    removeHeartbeat();
    RequestFolderService::stop();
}

void ShareCenter::armTask()
{
    if (!running())
        return;
    // A newly armed poll has not been brought forward yet, so the next change may do so once.
    m_woken = false;
    // Without a watch a request would go unseen until the next poll: every poll is a busy one.
    const bool busy = m_busyCycles > 0 || !m_watch.watching();
    // On the continuous clock: a poll due while the machine slept comes as it wakes.
    m_task = m_waits->callAfter(busy ? kPollInterval.count() : RequestWake::kIdleInterval.count(),
                                Waits::Wait::Continuous, [this] { cycle(); });
}

void ShareCenter::changed()
{
    // The budget is refilled even when the poll itself stays where it is, so a change during a
    // pass still keeps the following polls short.
    m_busyCycles = RequestWake::kBusyTicks;
    // A poll under way arms the next when it ends.
    if (m_task == 0 || m_woken || !running())
        return;
    // Without this mark each further change would restart the kLeastGap wait, and a steady stream
    // of changes could put the poll off for as long as it lasted.
    m_woken = true;
    m_waits->cancel(m_task);
    m_task = m_waits->callAfter(RequestWake::kLeastGap.count(), Waits::Wait::Continuous, [this] { cycle(); });
}

void ShareCenter::cycle()
{
    // Zero tells changed() that the poll has fired and that there is no wait to bring forward
    // until armTask() runs again.
    m_task = 0;
    m_watch.rewatch();
    // The budget is spent only while the watch works; without one, armTask() picks the short
    // interval whatever the count.
    if (m_watch.watching() && m_busyCycles > 0)
        --m_busyCycles;
    const quint64 generation = m_generation;
    pollRequests([this, generation] {
        if (generation != m_generation)
            return;
        // With 12 cycles per heartbeat the file is written when m_cycles is 11, 23, 35 and so on:
        // every twelfth finished poll, about 4.8 s apart at the 0.4 s interval plus the time the
        // passes take.
        if ((m_cycles + 1) % kCyclesPerHeartbeat == 0)
            writeServiceFile();
        ++m_cycles;
        // What the watch queued while the pass ran, its own replies among them, came under
        // the pass: it makes the next poll a busy one, never one brought forward.
        m_watch.readEvents();
        armTask();
    });
}

void ShareCenter::writeServiceFile()
{
    if (!running())
        return;
    writeHeartbeat(QJsonObject{{QStringLiteral("enabled"), m_enabled}});
}

// `done` can run before this returns: on a refusal, or when the server is already listening. The
// link is stored before the port is known to be open, so it stays in the store if the wait ends in
// a refusal.
void ShareCenter::share(const QString& file, const QStringList& roots, const std::optional<QString>& title,
                        const std::optional<QString>& project, QObject* context, Done done)
{
    if (!m_enabled) {
        done(std::unexpected(ShareRefusal{uiText("Links to the phone are switched off in Orvane's settings.")}));
        return;
    }
    Outcome added = m_store.add(file, roots, title, project);
    if (!added) {
        done(added);
        return;
    }
    refreshSnapshot();
    if (!m_server) {
        done(std::unexpected(ShareRefusal{uiText("Orvane could not open a port for links to the phone.")}));
        return;
    }
    m_server->start(ShareServing::kPreferredPort);
    // A null QPointer cannot tell "no context given" from "context destroyed", so whether there
    // was one is passed along separately.
    waitForServer(0, QPointer<QObject>(context), context != nullptr, *added, std::move(done));
}

void ShareCenter::waitForServer(int pauses, QPointer<QObject> context, bool hadContext, const ShareLink& link, Done done)
{
    // The caller's object is gone, so the wait ends silently and `done` is not called.
    if (hadContext && !context)
        return;
    const ShareServing::State state = m_server ? m_server->state() : ShareServing::State{};
    if (state.kind == ShareServing::State::Kind::Listening) {
        done(link);
        return;
    }
    // A failure without a message does not end the wait; it goes on until the server listens, a
    // message appears or the pauses run out.
    if (state.kind == ShareServing::State::Kind::Failed && !state.message.isEmpty()) {
        done(std::unexpected(ShareRefusal{state.message}));
        return;
    }
    // The first check comes with no pause, then one follows each pause: 40 pauses of 50 ms make
    // the 2 s limit, and the 41st check gives up.
    if (pauses >= kListenPauses) {
        done(std::unexpected(ShareRefusal{uiText("Orvane could not open a port for links to the phone.")}));
        return;
    }
    // The id is known only after callAfter() returns, yet the callback needs it to take itself out
    // of m_pauses. Both share this holder, which is filled in by the assignment. The link is
    // captured by value because the caller's reference does not last until the timer fires.
    auto id = std::make_shared<Waits::TimerID>(0);
    *id = m_waits->callAfter(kListenPause.count(), Waits::Wait::Continuous,
                             [this, id, pauses, context, hadContext, link, done = std::move(done)]() mutable {
                                 m_pauses.remove(*id);
                                 waitForServer(pauses + 1, context, hadContext, link, std::move(done));
                             });
    m_pauses.insert(*id);
}

QList<QUrl> ShareCenter::urls(const ShareLink& link) const
{
    if (!m_server)
        return {};
    const ShareServing::State state = m_server->state();
    if (state.kind != ShareServing::State::Kind::Listening)
        return {};
    QStringList hosts;
    if (const auto name = m_server->phoneHostName())
        hosts << *name;
    hosts << m_server->phoneAddresses();
    QList<QUrl> out;
    for (const QString& host : std::as_const(hosts)) {
        // A colon in the host means an IPv6 address, which needs brackets to keep it apart from
        // the port: fe80::1 becomes [fe80::1].
        const QString name = host.contains(u':') ? u'[' + host + u']' : host;
        const QUrl url(QStringLiteral("http://") + name + u':' + QString::number(state.port) + link.path(),
                       QUrl::StrictMode);
        // A host that does not make a valid address is left out, and the others are still offered.
        if (url.isValid())
            out << url;
    }
    return out;
}

std::optional<ShareLink> ShareCenter::linkFor(const QUrl& url) const
{
    if (url.scheme() != u"http")
        return std::nullopt;
    if (url.host() != u"127.0.0.1" && url.host() != u"localhost")
        return std::nullopt;
    const ShareServing::State state = m_server ? m_server->state() : ShareServing::State{};
    const bool listening = state.kind == ShareServing::State::Kind::Listening;
    // QUrl gives -1 when the address names no port. A named port must be the one the server is
    // listening on; an address without a port is accepted only while the server is not listening.
    const int port = url.port();
    if (port >= 0) {
        if (port > 65535 || !listening || port != int(state.port))
            return std::nullopt;
    } else if (listening) {
        return std::nullopt;
    }
    // Empty parts are skipped, so /s/abc/index.html gives "s", "abc" and "index.html", and "abc"
    // is looked up as the token. What follows the token plays no part.
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.size() < 2 || segments.first() != u"s")
        return std::nullopt;
    return m_store.link(segments.at(1));
}

void ShareCenter::remove(const QString& token)
{
    m_store.remove(token);
    refreshSnapshot();
}

void ShareCenter::removeAll()
{
    m_store.setLinks({});
    m_store.save();
    refreshSnapshot();
}

bool ShareCenter::isKnownProject(const QString& folder) const
{
    if (!m_neighbours.projectFolders && !m_neighbours.instanceFolders)
        return false;
    // Both sides are compared in canonical form, so a project opened through a symbolic link
    // matches its real folder.
    const QString target = CanonicalPaths::canonicalPath(folder);
    if (m_neighbours.projectFolders) {
        for (const QString& path : m_neighbours.projectFolders()) {
            if (CanonicalPaths::canonicalPath(path) == target)
                return true;
        }
    }
    if (m_neighbours.instanceFolders) {
        for (const QString& path : m_neighbours.instanceFolders()) {
            if (!path.isEmpty() && CanonicalPaths::canonicalPath(path) == target)
                return true;
        }
    }
    return false;
}

// Each way out calls `done` once, possibly before this returns, so the caller must have its own
// state ready before the call.
void ShareCenter::handleRequest(const std::optional<QByteArray>& bytes, std::function<void(const QJsonObject&)> done)
{
    const auto request = bytes ? json::parseObject(*bytes) : std::nullopt;
    if (!request || !request->value(QStringLiteral("path")).isString()) {
        done(shareFailure(uiText("The request is not readable.")));
        return;
    }
    // Only the asking session's secret counts, and the project is the one its chat works in:
    // whatever can write this folder could name any project.
    const QJsonValue turnValue = request->value(QStringLiteral("turn"));
    const QString turn = turnValue.isString() ? turnValue.toString() : QString();
    if (turn.isEmpty()) {
        done(shareFailure(uiText("The request does not say which chat asks. Ask again in the chat.")));
        return;
    }
    // A missing askingFolder function gives the same refusal as a secret that belongs to no live
    // chat.
    const std::optional<QString> folder = m_neighbours.askingFolder ? m_neighbours.askingFolder(turn) : std::nullopt;
    if (!folder || !QDir::isAbsolutePath(*folder)) {
        done(shareFailure(uiText("This chat's turn is over. Ask again in the chat.")));
        return;
    }
    const QString pathText = request->value(QStringLiteral("path")).toString();
    // A folder reached through a link is the folder it points at.
    const QString project = QDir::cleanPath(CanonicalPaths::resolve(*folder));
    // A relative path counts from the project: with /home/a/app, "docs/x.md" becomes
    // /home/a/app/docs/x.md. Any ".." is folded away before the store sees the path, and the
    // project goes along as the only root.
    const QString file = QDir::cleanPath(QDir::isAbsolutePath(pathText) ? pathText : QDir(project).filePath(pathText));
    const QJsonValue titleValue = request->value(QStringLiteral("title"));
    // A title that is not a string is ignored rather than refused.
    const std::optional<QString> title = titleValue.isString() ? std::optional<QString>(titleValue.toString()) : std::nullopt;
    share(file, {project}, title, project, this, [this, project, done = std::move(done)](const Outcome& outcome) {
        if (!outcome) {
            done(shareFailure(outcome.error().message));
            return;
        }
        const QString projectName = QFileInfo(project).fileName();
        // Never the token: the log is readable by more than the user's own eyes.
        qCInfo(lcShareCenter, "shared %s from %s", qUtf8Printable(outcome->entry), qUtf8Printable(projectName));
        QJsonArray addresses;
        // The outcome is a success only once the server listens, which is also when urls() can
        // give addresses.
        for (const QUrl& url : urls(*outcome))
            addresses.append(url.toString(QUrl::FullyEncoded));
        if (m_neighbours.agentShared)
            m_neighbours.agentShared(*outcome, projectName);
        done(QJsonObject{{QStringLiteral("ok"), true},
                         {QStringLiteral("token"), outcome->token},
                         {QStringLiteral("scope"), outcome->scope == ShareLink::Scope::Site ? QStringLiteral("site")
                                                                                              : QStringLiteral("file")},
                         {QStringLiteral("urls"), addresses}});
    });
}

void ShareCenter::pollRequests(std::function<void()> done)
{
    const std::optional<QString> folder = requestFolder();
    // Passes do not overlap. `done` still runs, so a cycle that meets a pass under way arms its
    // next poll.
    if (!folder || m_passRunning) {
        if (done)
            done();
        return;
    }
    m_passRunning = true;
    const quint64 generation = m_generation;
    // Answered requests their writers have long given up on are forgotten: a writer takes a
    // request back after two minutes, and a copy left behind no longer proves anything.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = m_answered.begin(); it != m_answered.end();)
        it = it.value().secsTo(now) > 2 * RequestProof::kFreshSeconds ? m_answered.erase(it) : std::next(it);
    // Handed over as a function, so the skip set is taken from the in-flight and answered requests
    // at the moment RequestPass calls it.
    const auto rules = [this] {
        RequestPass::Rules rules;
        rules.maxBytes = kMaxRequestBytes;
        rules.wellFormed = [](const QByteArray& bytes) { return json::parseObject(bytes).has_value(); };
        rules.junkReply = shareFailure(uiText("The request is not readable."));
        rules.settle = kSettleAge;
        if (m_neighbours.prover) {
            // These refusals are matched by position, so their order must stay that of the fields
            // of RequestProof::Refusals.
            rules.prove = m_neighbours.prover({shareFailure(RequestProof::refusal(RequestProof::Verdict::unproven)),
                                               shareFailure(RequestProof::refusal(RequestProof::Verdict::wrongProof)),
                                               shareFailure(RequestProof::refusal(RequestProof::Verdict::secretInside)),
                                               shareFailure(RequestProof::refusal(RequestProof::Verdict::replayed)),
                                               shareFailure(RequestProof::refusal(RequestProof::Verdict::stale))});
        }
        rules.maxPerWriter = kRequestsPerWriter;
        for (const QString& id : std::as_const(m_inFlight))
            rules.skip.insert(id);
        for (auto it = m_answered.cbegin(); it != m_answered.cend(); ++it)
            rules.skip.insert(it.key());
        return rules;
    };
    RequestPass::start(this, *folder, requestListing(), rules,
                       [this, generation, done = std::move(done)](const RequestPass::Found& pass) mutable {
                           // m_passRunning is left alone here: stop() has already cleared it, and
                           // a pass begun after a restart may have set it again.
                           if (generation != m_generation) {
                               if (done)
                                   done();
                               return;
                           }
                           QList<Found> found;
                           found.reserve(pass.requests.size());
                           for (const RequestPass::Request& request : pass.requests)
                               found.append(
                                   Found{request.id, request.path, request.acceptable, request.bytes, request.modified, request.secret});
                           answerNext(std::move(found), 0, generation, std::move(done));
                       });
}

void ShareCenter::answerNext(QList<Found> found, qsizetype next, quint64 generation, std::function<void()> done)
{
    // Holds `done` by reference, so it may be used only within this call and before `done` is
    // moved away.
    const auto finish = [this, &done] {
        m_passRunning = false;
        if (done)
            done();
    };
    if (generation != m_generation) {
        if (done)
            done();
        return;
    }
    const std::optional<QString> folder = requestFolder();
    // Passes over requests that need no answer now and stops at the first that does; the queued
    // call below carries on from the one after it. If the folder is gone, the pass simply ends.
    for (; folder && next < found.size(); ++next) {
        const Found& item = found.at(next);
        const QString reply = QDir(*folder).filePath(item.id + QStringLiteral(".done"));
        // A proven request's pass found the reply beside it not to be ours: the answer replaces it.
        if (m_inFlight.contains(item.id) || m_answered.contains(item.id) || (item.secret.isEmpty() && shareReplyExists(reply)))
            continue;
        // Half of a request its agent is still writing: looked at again in a later pass.
        if (item.acceptable && item.bytes && !json::parseObject(*item.bytes) && item.modified.isValid()
            && item.modified.msecsTo(QDateTime::currentDateTimeUtc()) < kSettleAge.count())
            continue;
        // Proven on the worker, where the request's bytes became what its handler reads.
        const std::optional<QByteArray> bytes = item.acceptable ? item.bytes : std::nullopt;
        // Marked before the handler is called, as it may answer at once, and a share waiting for
        // the server can take up to 2 s.
        m_inFlight.insert(item.id);
        // `item` refers into `found`, which is moved into the callback below, so the id and secret
        // are copied out first.
        const QString id = item.id;
        const QString secret = item.secret;
        handleRequest(bytes, [this, found = std::move(found), next, generation, id, reply, secret,
                              done = std::move(done)](const QJsonObject& answer) mutable {
            // A reply that could not be written leaves the request out of m_answered, so a later
            // pass can take it up again.
            if (generation == m_generation && writeReply(reply, answer, secret))
                m_answered.insert(id, QDateTime::currentDateTimeUtc());
            // Removed whether or not the reply was written; otherwise the request would be skipped
            // for as long as the center lives.
            m_inFlight.remove(id);
            // The next request in a later turn of the event loop: a folder of many unreadable
            // requests answers them without nesting deeper for each.
            QMetaObject::invokeMethod(
                this,
                [this, found = std::move(found), next, generation, done = std::move(done)]() mutable {
                    answerNext(std::move(found), next + 1, generation, std::move(done));
                },
                Qt::QueuedConnection);
        });
        return;
    }
    finish();
}

bool ShareCenter::writeReply(const QString& path, const QJsonObject& reply, const QString& secret)
{
    const auto bytes = answerBytes(path, reply, secret);
    // No answer bytes means nothing is written, and the caller treats the request as still
    // unanswered.
    if (!bytes)
        return false;
    // A reply holds a link's token: it is this user's alone from the first byte, and it
    // replaces whatever an agent put at its name, never writing or changing a link's target.
    if (const auto failure = HeldFolder::writeFile(path, *bytes, 0600)) {
        qCWarning(lcShareCenter) << "share reply not written:" << path << ":" << *failure;
        return false;
    }
    return true;
}

} // namespace orvane
