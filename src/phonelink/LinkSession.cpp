/*
 * Carries one phone's conversation over a WebSocket: frames come in through handleFrame(), and
 * answers and events go out through send(). The phase moves from Handshaking to Ready by way of
 * setReady(), and close() ends it from either one. What a hello or a request means is left to the
 * MobileLink, whose answers come back through a callback or the session's own send methods.
 * publish() compares each new projection with what was last sent and writes only the difference,
 * while the remember tables keep ids from earlier projections usable for later requests.
 */
#include "phonelink/LinkSession.h"

#include "browser/WebSocketPeer.h"
#include "model/common/UiText.h"
#include "phonelink/LinkLog.h"
#include "phonelink/MobileLink.h"

#include <QSslSocket>
#include <QTimer>

namespace orvane {

// Only stores its arguments. No frame is read and no deadline runs until start().
LinkSession::LinkSession(QSslSocket* socket, QString peer, MobileLink* link, Timings timings)
    : QObject(nullptr)
    , m_socket(socket)
    , m_peer(std::move(peer))
    , m_link(link)
    , m_timings(timings)
{
}

LinkSession::~LinkSession()
{
    // The handlers go before the close, so that closing cannot call back into a half-destroyed
    // session. Unlike close(), this neither emits phaseChanged() nor tells the link.
    if (m_peerSocket) {
        m_peerSocket->onMessage = nullptr;
        m_peerSocket->onClose = nullptr;
        m_peerSocket->close(1001);
    }
}

void LinkSession::start()
{
    // The socket is held weakly and may have been deleted since construction. Going through
    // close() still lets the link forget the session.
    if (!m_socket) {
        close();
        return;
    }
    m_peerSocket = WebSocketPeer::create(m_socket);
    m_peerSocket->setMessageLimit(kHelloLimit);
    const QPointer<LinkSession> self(this);
    // The handlers live in the peer socket, which is shared and may outlast the session, so they
    // hold a QPointer rather than a bare `this`.
    m_peerSocket->onMessage = [self](const QByteArray& payload) {
        if (self)
            self->handleFrame(payload);
    };
    m_peerSocket->onClose = [self] {
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (self)
                    self->close();
            }, Qt::QueuedConnection);
    };
    // Bound to `this`, so the timer dies with the session. Once setReady() or close() has changed
    // the phase, it does nothing when it fires.
    QTimer::singleShot(m_timings.helloMs, this, [this] {
        if (m_phase != Phase::Handshaking)
            return;
        qCInfo(lcMobileLink, "phone link: no hello from %s in time", qUtf8Printable(m_peer));
        if (m_link)
            m_link->recordFailedHandshake(m_peer);
        close();
    });
    m_peerSocket->start({});
}

void LinkSession::handleFrame(const QByteArray& payload)
{
    // During the grace time of closeSoon() frames are dropped, though send() still works, so a
    // last word can go out but no new request is begun.
    if (m_phase == Phase::Closed || m_closing || payload.isEmpty())
        return;
    // A payload of exactly 4194304 bytes still passes; one byte more closes the connection.
    if (quint64(payload.size()) > kMessageLimit) {
        close();
        return;
    }
    if (m_phase == Phase::Handshaking) {
        // One answer per connection: after a welcome or refusal nothing is read as a hello.
        if (m_helloAnswered)
            return;
        const std::optional<QJsonObject> object = LinkEnvelope::decode(payload);
        const std::optional<LinkHello> hello = object ? LinkHello::fromJson(*object) : std::nullopt;
        if (hello && hello->type == QLatin1StringView("hello")) {
            if (m_link)
                m_link->handleHello(*this, *hello);
            return;
        }
        // Reached by bytes that do not decode, by a record that is no hello and by a hello of
        // another type. The peer is charged with a failed handshake, and the close waits for the
        // grace time so that the refusal can still leave.
        LinkRefusal refusal;
        refusal.code = QStringLiteral("bad_request");
        refusal.message = uiText("Expected hello.");
        sendRefusal(refusal);
        if (m_link)
            m_link->recordFailedHandshake(m_peer);
        closeSoon();
        return;
    }
    const std::optional<QJsonObject> object = LinkEnvelope::decode(payload);
    const std::optional<LinkRequest> request = object ? LinkRequest::fromJson(*object) : std::nullopt;
    // After the welcome an unreadable or foreign record is skipped without an answer, and the
    // session stays open.
    if (!request || request->type != QLatin1StringView("request"))
        return;
    answer(*request);
}

void LinkSession::answer(const LinkRequest& request)
{
    if (!m_link)
        return;
    // The outcome may arrive after this call has returned, so the callback keeps its own copy of
    // the id and a guarded pointer instead of the `request` reference.
    const QPointer<LinkSession> self(this);
    const QString id = request.id;
    m_link->perform(request, *this, [self, id](MobileLink::Outcome outcome) {
        // A session closed meanwhile sends nothing.
        if (!self || self->m_phase == Phase::Closed)
            return;
        // A phone holds to the same limit: an answer it would drop is answered as too large,
        // or it would ask again and again.
        if (outcome && !self->send(LinkEnvelope::response(id, *outcome)))
            self->send(LinkEnvelope::failure(id, {QStringLiteral("too_large"), uiText("This is too large to send to the phone.")}));
        else if (!outcome)
            self->send(LinkEnvelope::failure(id, outcome.error()));
    });
}

qint64 LinkSession::backlog() const
{
    if (!m_socket)
        return 0;
    // QSslSocket keeps plain bytes still to be encrypted apart from encrypted bytes still to be
    // written, so either count alone would miss part of the queue.
    return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite();
}

bool LinkSession::send(const QJsonObject& record)
{
    // True although nothing is sent: false is kept for a record that is too large, which answer()
    // turns into a "too_large" failure.
    if (m_phase == Phase::Closed || !m_peerSocket)
        return true;
    const QByteArray bytes = LinkEnvelope::encode(record);
    if (quint64(bytes.size()) > kMessageLimit) {
        qCInfo(lcMobileLink, "phone link: a record of %lld bytes is too large for %s; not sent", qlonglong(bytes.size()),
               qUtf8Printable(m_peer));
        return false;
    }
    m_peerSocket->send(WebSocketPeer::Text, bytes);
    // A phone that stops reading is cut off rather than queued for without end.
    if (backlog() > kSendBacklogLimit) {
        qCInfo(lcMobileLink, "phone link: %s is not reading; closing", qUtf8Printable(m_peer));
        // The result is still true after this close, so a caller that goes on using the session
        // has to look at phase().
        close();
    }
    return true;
}

void LinkSession::sendEvent(const QString& name, const QJsonValue& data)
{
    send(LinkEnvelope::event(name, data));
}

void LinkSession::sendWelcome(const LinkWelcome& welcome)
{
    // Marks the hello as answered but leaves the phase alone; only setReady() makes the session
    // Ready.
    m_helloAnswered = true;
    send(welcome.toJson());
}

void LinkSession::sendRefusal(const LinkRefusal& refusal)
{
    m_helloAnswered = true;
    send(refusal.toJson());
}

void LinkSession::setReady(const QString& deviceID, const LinkClientApp& app)
{
    if (m_phase == Phase::Closed)
        return;
    // The app and device id are stored before the phase changes and the signal goes out, so
    // whoever reacts to phaseChanged() finds them in place.
    m_app = app;
    m_deviceID = deviceID;
    m_phase = Phase::Ready;
    // Raises the read limit from the 65536 bytes allowed for a hello to 4194304.
    if (m_peerSocket)
        m_peerSocket->setMessageLimit(kMessageLimit);
    emit phaseChanged();
}

void LinkSession::closeSoon()
{
    m_closing = true;
    QTimer::singleShot(m_timings.graceMs, this, [this] { close(); });
}

void LinkSession::revoke()
{
    sendEvent(QStringLiteral("revoked"),
              LinkEnvelope::errorJson({QStringLiteral("revoked"), uiText("This phone was removed on the Mac. Pair it again to use it.")}));
    closeSoon();
}

void LinkSession::close()
{
    if (m_phase == Phase::Closed)
        return;
    // Set before anything else is called, so that a close() made again from the signal or from the
    // link returns at once and the link is told a single time.
    m_phase = Phase::Closed;
    if (m_peerSocket) {
        m_peerSocket->onMessage = nullptr;
        m_peerSocket->onClose = nullptr;
        m_peerSocket->close(1000);
    }
    emit phaseChanged();
    if (m_link)
        m_link->forgetSession(*this);
}

std::optional<QString> LinkSession::deviceID() const
{
    // Closed withholds the id as well, so code called from close() no longer gets it from here.
    if (m_phase != Phase::Ready)
        return std::nullopt;
    return m_deviceID;
}

std::optional<QString> LinkSession::localHost() const
{
    if (!m_socket)
        return std::nullopt;
    QHostAddress address = m_socket->localAddress();
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4);
    // Cuts off the scope of a link-local address, so fe80::1%en0 becomes fe80::1.
    const QString text = address.toString().section(u'%', 0, 0);
    if (address.isNull() || text.isEmpty())
        return std::nullopt;
    return text;
}

void LinkSession::openChat(const QString& chatID)
{
    m_openChats.insert(chatID);
    // With no sent record left, publish() has nothing to compare against and sends the whole chat,
    // even if it was already open.
    m_sentChats.remove(chatID);
    if (m_openChats.size() <= kOpenChatLimit)
        return;
    for (const QString& other : std::as_const(m_openChats)) {
        if (other != chatID) {
            m_openChats.remove(other);
            m_sentChats.remove(other);
            return;
        }
    }
}

void LinkSession::closeChat(const QString& chatID)
{
    m_openChats.remove(chatID);
    m_sentChats.remove(chatID);
}

void LinkSession::rememberFiles(const QHash<QString, QString>& files)
{
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        // A known key gets its new value but keeps its old place in the order, unlike in
        // keepNewest(). The order list must hold each key of the table once, since its size
        // decides what is dropped.
        if (!m_files.contains(it.key()))
            m_fileOrder.append(it.key());
        m_files.insert(it.key(), it.value());
    }
    // With 3990 files kept and 20 new ones the order holds 4010, so the 10 at its front go.
    const qsizetype over = m_fileOrder.size() - kFileLimit;
    if (over <= 0)
        return;
    for (qsizetype i = 0; i < over; ++i)
        m_files.remove(m_fileOrder.at(i));
    m_fileOrder.remove(0, over);
}

namespace {

// Enters every key of `added` in `table`, a key entered again counting as new, and drops
// the oldest beyond `limit`.
template <class Value>
void keepNewest(QHash<QString, Value>& table, QStringList& order, const QHash<QString, Value>& added, qsizetype limit)
{
    for (auto it = added.constBegin(); it != added.constEnd(); ++it) {
        // Without removing the old place the key would stand in the order twice, and dropping the
        // older one would delete a value that has just been renewed.
        if (table.contains(it.key()))
            order.removeOne(it.key());
        order.append(it.key());
        table.insert(it.key(), it.value());
    }
    const qsizetype over = order.size() - limit;
    if (over <= 0)
        return;
    for (qsizetype i = 0; i < over; ++i)
        table.remove(order.at(i));
    order.remove(0, over);
}

} // namespace

void LinkSession::rememberReports(const QHash<QString, LinkReportTarget>& reports)
{
    keepNewest(m_reports, m_reportOrder, reports, kKeptIdLimit);
}

void LinkSession::rememberPage(const LinkProjection& page)
{
    rememberFiles(page.files);
    rememberReports(page.reports);
    keepNewest(m_pageActions, m_pageActionOrder, page.actions, kKeptIdLimit);
}

void LinkSession::setExtraAction(const QString& id, Handler handler)
{
    m_extraActions.insert(id, std::move(handler));
}

void LinkSession::setReport(const QString& id, const LinkReportTarget& target)
{
    rememberReports({{id, target}});
}

void LinkSession::setDiffTarget(const QString& ref, const LinkDiffTarget& target)
{
    m_diffTargets.insert(ref, target);
}

std::optional<LinkDiffTarget> LinkSession::diffTarget(const QString& ref) const
{
    const auto found = m_diffTargets.constFind(ref);
    if (found == m_diffTargets.constEnd())
        return std::nullopt;
    return *found;
}

namespace {

// The chat fields a delta can carry besides id and entries. A change in a field not listed here
// does not by itself cause a delta.
const char* const kChatHeaderKeys[] = {"title", "archived", "status", "activity", "degradation", "queueCount",
                                       "busy", "hasEarlier", "actions", "composer", "closed"};

QJsonObject chatHeaderOf(const QJsonObject& chat)
{
    QJsonObject header;
    for (const char* key : kChatHeaderKeys) {
        const QString name = QString::fromLatin1(key);
        if (chat.contains(name))
            header.insert(name, chat.value(name));
    }
    return header;
}

QStringList chatEntryIds(const QJsonArray& entries)
{
    QStringList ids;
    ids.reserve(entries.size());
    for (const QJsonValue& entry : entries)
        ids.append(entry.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

} // namespace

// Example: entries a, b were sent, the next record holds a changed b and a new c, and a, b, c are
// visible. The upserts are b and c, nothing is removed because a is merely outside the record, and
// the order is b, c. Were a not visible, it would be listed as removed.
std::optional<QJsonObject> LinkSession::chatDelta(const QJsonObject& previous, const QJsonObject& next,
                                                  const QSet<QString>& visible)
{
    const QJsonArray before = previous.value(QStringLiteral("entries")).toArray();
    const QJsonArray after = next.value(QStringLiteral("entries")).toArray();
    QHash<QString, QJsonObject> sent;
    for (const QJsonValue& entry : before)
        sent.insert(entry.toObject().value(QStringLiteral("id")).toString(), entry.toObject());
    QJsonArray upserts;
    for (const QJsonValue& entry : after) {
        const QJsonObject record = entry.toObject();
        const auto found = sent.constFind(record.value(QStringLiteral("id")).toString());
        if (found == sent.constEnd() || *found != record)
            upserts.append(record);
    }
    QJsonArray removed;
    const QStringList beforeIds = chatEntryIds(before);
    for (const QString& id : beforeIds) {
        if (!visible.contains(id))
            removed.append(id);
    }
    const QStringList afterIds = chatEntryIds(after);
    const QJsonObject header = chatHeaderOf(next);
    if (upserts.isEmpty() && removed.isEmpty() && beforeIds == afterIds && header == chatHeaderOf(previous))
        return std::nullopt;
    QJsonObject delta{{QStringLiteral("id"), next.value(QStringLiteral("id"))},
                      {QStringLiteral("header"), header},
                      {QStringLiteral("upserts"), upserts},
                      {QStringLiteral("removed"), removed}};
    // An entry changed in place leaves the id sequence as it was, so the order is left out.
    if (beforeIds != afterIds)
        delta.insert(QStringLiteral("order"), QJsonArray::fromStringList(afterIds));
    return delta;
}

void LinkSession::publish(LinkProjection projection)
{
    // Entered before the events go out, so the ids they carry can already be looked up.
    rememberFiles(projection.files);
    rememberReports(projection.reports);
    // A home record counts as sent only when subscribed, so the first publish after subscribing
    // sends it even if it has not changed.
    if (m_subscribedHome && projection.home && m_sentHome != projection.home) {
        m_sentHome = projection.home;
        sendEvent(QStringLiteral("home"), *projection.home);
    }
    // A copy, because the loop removes chats from m_openChats.
    const QSet<QString> open = m_openChats;
    for (const QString& chatID : open) {
        const auto record = projection.chats.constFind(chatID);
        const auto sent = m_sentChats.constFind(chatID);
        if (record != projection.chats.constEnd()) {
            if (sent == m_sentChats.constEnd()) {
                sendEvent(QStringLiteral("chat"), *record);
            } else if (const auto delta = chatDelta(*sent, *record, projection.visibleEntries.value(chatID))) {
                sendEvent(QStringLiteral("chat.delta"), *delta);
            }
            // This record is the base of the next delta, so it is stored only after the comparison
            // with the old one.
            m_sentChats.insert(chatID, *record);
            continue;
        }
        // An opened chat that has no record yet but is listed in visibleEntries stays open and
        // waits for a later publish. Otherwise a missing record means the chat is gone.
        if (sent == m_sentChats.constEnd() && projection.visibleEntries.contains(chatID))
            continue;
        m_sentChats.remove(chatID);
        m_openChats.remove(chatID);
        sendEvent(QStringLiteral("chat.gone"), QJsonObject{{QStringLiteral("id"), chatID}});
    }
    // Moved last, since the loop above still reads its records from `projection`.
    m_projection = std::move(projection);
}

} // namespace orvane
