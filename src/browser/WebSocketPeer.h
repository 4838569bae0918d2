#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace orvane {

// The server side of one WebSocket connection from a run to the browser broker: reads the
// upgrade request, asks the broker whether to admit it, answers with the handshake or a plain
// HTTP error, then turns the run's frames into whole messages and the broker's messages into
// frames. It knows nothing of what travels inside the messages. Everything happens on the
// thread that owns the socket; a started peer keeps itself alive until it finishes, and tells
// the broker once (`onClose`).
class WebSocketPeer final : public std::enable_shared_from_this<WebSocketPeer> {
public:
    struct RequestHead {
        QString method;
        // As sent, with any query.
        QString path;
        // Names lower-cased and trimmed; a later line of one name replaces an earlier one.
        QHash<QString, QString> headers;
    };
    struct Refusal {
        int status = 403;
        QString text;
    };
    // Nothing admits the request.
    using Admit = std::function<std::optional<Refusal>(const RequestHead&)>;
    // A plain POST (no upgrade) and its whole body; the receiver answers it with `respond`.
    using Exchange = std::function<void(const RequestHead&, const QByteArray& body)>;

    enum Opcode : quint8 { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

    static constexpr qsizetype kHeadLimit = 16384;
    static constexpr qsizetype kReceiveLimit = 1048576;
    static constexpr quint64 kMessageLimit = 67108864;
    // The largest body of a plain request; a larger one is refused (413) unread.
    static constexpr qsizetype kBodyLimit = 65536;

    // Takes the accepted socket; the peer owns it from here on.
    [[nodiscard]] static std::shared_ptr<WebSocketPeer> create(QTcpSocket* socket);
    ~WebSocketPeer();
    WebSocketPeer(const WebSocketPeer&) = delete;
    WebSocketPeer& operator=(const WebSocketPeer&) = delete;

    // With `exchange`, a plain POST is read whole and handed to it instead of refused.
    void start(Admit admit, Exchange exchange = {});
    // The answer to a plain request, JSON; the connection ends once it has gone.
    void respond(int status, const QByteArray& json);
    // One frame, always final; dropped unless the peer is open.
    void send(quint8 opcode, const QByteArray& payload);
    void close(quint16 code);
    // Ends the peer at once, its connection dropped and its socket deleted, for an owner going
    // away with no event loop left to finish a close. Never from inside the socket's own signals.
    void abort();

    // The largest whole message taken from here on; a larger one closes the peer (1009)
    // before it is read.
    void setMessageLimit(quint64 bytes) { m_messageLimit = bytes; }
    [[nodiscard]] quint64 messageLimit() const { return m_messageLimit; }

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool ended() const { return m_ended; }

    // Every whole text or binary message, as bytes.
    std::function<void(const QByteArray&)> onMessage;
    // Once, when the peer finishes.
    std::function<void()> onClose;

    // The pieces of the exchange, on their own.
    [[nodiscard]] static std::optional<RequestHead> parseHead(const QByteArray& head);
    // Where the first CR LF CR LF starts, or -1.
    [[nodiscard]] static qsizetype headEnd(const QByteArray& buffer);
    [[nodiscard]] static QByteArray acceptValue(const QString& key);
    [[nodiscard]] static QByteArray frame(quint8 opcode, const QByteArray& payload);
    [[nodiscard]] static QByteArray errorReply(int status, const QString& text);
    // The standard reason phrase of a status code, every word capitalized.
    [[nodiscard]] static QString reasonPhrase(int status);

private:
    explicit WebSocketPeer(QTcpSocket* socket);

    void receive();
    void handleUpgrade(const QByteArray& head);
    void sendHTTPError(int status, const QString& text);
    void processFrames();
    void takeBody();
    void finish();
    // Writes `bytes` whole; `done` runs once the socket has handed them on (true) or failed
    // (false). A write the socket refuses finishes the peer.
    void write(const QByteArray& bytes, std::function<void(bool)> done = {});
    void written(qint64 bytes);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QByteArray m_fragments;
    bool m_fragmenting = false;
    bool m_open = false;
    bool m_ended = false;
    bool m_headDone = false;
    bool m_framing = false;
    // A close frame is on its way: nothing more is read.
    bool m_closing = false;
    quint64 m_messageLimit = kMessageLimit;
    Admit m_admit;
    Exchange m_exchange;
    // The plain request whose body is being read, and the body's length.
    std::optional<RequestHead> m_plain;
    qsizetype m_bodyLength = 0;
    bool m_responded = false;
    std::shared_ptr<WebSocketPeer> m_keepAlive;
    // Bytes handed to the socket and bytes it has written, and what waits on them.
    qint64 m_queued = 0;
    qint64 m_written = 0;
    struct Waiter {
        qint64 upTo = 0;
        std::function<void(bool)> done;
    };
    std::vector<Waiter> m_waiters;
};

} // namespace orvane
