#pragma once

#include "phone/LinkError.h"
#include "phone/LinkSessionActions.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/projection/LinkProjection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSslSocket;

namespace orvane {

class MobileLink;
class WebSocketPeer;

// How long a phone has for its hello, and the grace before a close after the last word.
struct LinkSessionTimings {
    int helloMs = 10000;
    int graceMs = 300;
};

// One phone connection from its admission to its close: enforces the handshake (a hello
// first, within the hello time), hands the hello and each later request to the endpoint, and
// writes everything sent to the phone as single text messages. Main thread only.
class LinkSession final : public QObject, public LinkSessionActions {
    Q_OBJECT

public:
    enum class Phase { Handshaking, Ready, Closed };

    using Timings = LinkSessionTimings;

    // Messages up to this size are read once the phone is welcomed; a larger one closes.
    static constexpr quint64 kMessageLimit = 4194304;
    // A hello is well under a kilobyte: until the welcome nothing larger is read.
    static constexpr quint64 kHelloLimit = 65536;
    // Unsent bytes a phone that stops reading may leave queued before it is cut off.
    static constexpr qint64 kSendBacklogLimit = qint64(16) * 1024 * 1024;

    LinkSession(QSslSocket* socket, QString peer, MobileLink* link, Timings timings = LinkSessionTimings());
    ~LinkSession() override;

    void start();
    // Idempotent; the endpoint is told once.
    void close();
    // Closes after the grace time.
    void closeSoon();
    // Tells the phone it was removed, then closes after the grace time.
    void revoke();

    // False when the record is larger than a message may be; nothing is sent then.
    bool send(const QJsonObject& record);
    void sendEvent(const QString& name, const QJsonValue& data);
    void sendWelcome(const LinkWelcome& welcome);
    void sendRefusal(const LinkRefusal& refusal);

    // The endpoint accepted the hello.
    void setReady(const QString& deviceID, const LinkClientApp& app);

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] std::optional<QString> deviceID() const;
    [[nodiscard]] const QString& peer() const { return m_peer; }
    [[nodiscard]] const std::optional<LinkClientApp>& app() const { return m_app; }
    [[nodiscard]] std::optional<QString> localHost() const;
    [[nodiscard]] bool foreground() const { return m_foreground; }
    void setForeground(bool foreground) { m_foreground = foreground; }
    [[nodiscard]] bool subscribedHome() const { return m_subscribedHome; }
    void setSubscribedHome() { m_subscribedHome = true; }
    // True once a welcome or a refusal went out: later frames are no hellos.
    [[nodiscard]] bool helloAnswered() const { return m_helloAnswered; }

    // The handling of one whole message, as the connection delivers it.
    void handleFrame(const QByteArray& payload);

    // At most this many chats are open at once; opening one more drops another.
    static constexpr qsizetype kOpenChatLimit = 4;
    // File references the phone may still hand back, oldest dropped first.
    static constexpr qsizetype kFileLimit = 4000;

    // Chat ids are upper-case UUID texts. Opening forgets what was sent, so the next publish
    // sends the chat whole.
    void openChat(const QString& chatID);
    void closeChat(const QString& chatID);
    [[nodiscard]] const QSet<QString>& openChats() const { return m_openChats; }

    // The projection last built for this session: its actions are what the phone may invoke.
    void setProjection(LinkProjection projection) { m_projection = std::move(projection); }
    [[nodiscard]] const std::optional<LinkProjection>& projection() const { return m_projection; }
    void rememberFiles(const QHash<QString, QString>& files);
    [[nodiscard]] const QHash<QString, QString>& files() const { return m_files; }
    [[nodiscard]] const QHash<QString, LinkReportTarget>& reports() const { return m_reports; }
    // Report ids and actions the phone may still hand back after the projection that minted
    // them was replaced, oldest dropped first.
    static constexpr qsizetype kKeptIdLimit = 4000;
    void rememberReports(const QHash<QString, LinkReportTarget>& reports);
    // What a history page handed out: a rebuild carries only a chat's newest entries, so its
    // ids would be gone at the next publish. Each handler checks its cause when it runs.
    void rememberPage(const LinkProjection& page);
    [[nodiscard]] const QHash<QString, Handler>& pageActions() const { return m_pageActions; }
    void setExtraAction(const QString& id, Handler handler) override;
    [[nodiscard]] const QHash<QString, Handler>& extraActions() const { return m_extraActions; }
    void setReport(const QString& id, const LinkReportTarget& target) override;
    // Kept for the session's life: the same file always gives the same reference, so a
    // context asked for again overwrites its entries rather than adding to them.
    void setDiffTarget(const QString& ref, const LinkDiffTarget& target) override;
    [[nodiscard]] std::optional<LinkDiffTarget> diffTarget(const QString& ref) const override;
    [[nodiscard]] QObject* lifetime() override { return this; }

    // Keeps the projection and its tables, and sends the phone only the "home", "chat",
    // "chat.delta" and "chat.gone" events that differ from what it was last sent.
    void publish(LinkProjection projection);
    // The change between two records of one chat, or nothing when none; `visible` holds the ids
    // of every entry the chat still shows.
    [[nodiscard]] static std::optional<QJsonObject> chatDelta(const QJsonObject& previous, const QJsonObject& next,
                                                              const QSet<QString>& visible);

signals:
    void phaseChanged();

private:
    void answer(const LinkRequest& request);
    [[nodiscard]] qint64 backlog() const;

    QPointer<QSslSocket> m_socket;
    std::shared_ptr<WebSocketPeer> m_peerSocket;
    QString m_peer;
    QPointer<MobileLink> m_link;
    Timings m_timings;
    Phase m_phase = Phase::Handshaking;
    QString m_deviceID;
    std::optional<LinkClientApp> m_app;
    bool m_foreground = true;
    bool m_subscribedHome = false;
    bool m_helloAnswered = false;
    bool m_closing = false;
    QSet<QString> m_openChats;
    std::optional<QJsonObject> m_sentHome;
    QHash<QString, QJsonObject> m_sentChats;
    std::optional<LinkProjection> m_projection;
    QHash<QString, QString> m_files;
    QStringList m_fileOrder;
    QHash<QString, LinkReportTarget> m_reports;
    QStringList m_reportOrder;
    QHash<QString, Handler> m_pageActions;
    QStringList m_pageActionOrder;
    QHash<QString, Handler> m_extraActions;
    QHash<QString, LinkDiffTarget> m_diffTargets;
};

} // namespace orvane
