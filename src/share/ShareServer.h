#pragma once

#include "share/ShareLink.h"
#include "share/ShareServing.h"

#include <QByteArray>
#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class QThread;

namespace orvane {

class ShareSnapshot;
class ShareListener;

// A file opened once while routing and streamed from that same descriptor, so what was
// checked is what is sent. Closes on destruction.
class ShareFile final {
public:
    explicit ShareFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}
    ~ShareFile();
    ShareFile(const ShareFile&) = delete;
    ShareFile& operator=(const ShareFile&) = delete;
    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] qint64 size() const { return m_size; }

private:
    int m_fd;
    qint64 m_size;
};

// The share server: plain HTTP/1.1 on the local network, one request per connection.
// The object and start/stop live on the main thread; connections are served on one worker
// thread. The static functions are pure and may be called from any thread.
class ShareServer final : public QObject, public ShareServing {
    Q_OBJECT

public:
    using State = ShareServing::State;

    struct Request {
        QString method;
        QString target;
        // Lowercased names.
        QHash<QString, QString> headers;
        [[nodiscard]] std::optional<QString> header(const QString& name) const;
    };

    struct Response {
        struct None {};
        struct FileRun {
            std::shared_ptr<ShareFile> file;
            qint64 offset = 0;
            qint64 length = 0;
        };
        int status = 200;
        QList<QPair<QString, QString>> headers;
        std::variant<None, QByteArray, FileRun> body;
        [[nodiscard]] std::optional<QString> header(const QString& name) const;
    };

    static constexpr int kHeadLimit = 16383;
    static constexpr int kReadChunk = 8192;
    static constexpr qint64 kSendChunk = 262144;
    static constexpr qint64 kMarkdownPageLimit = 2 * 1024 * 1024;

    explicit ShareServer(QObject* parent = nullptr);
    ~ShareServer() override;

    [[nodiscard]] State state() const override { return m_state; }
    [[nodiscard]] const std::shared_ptr<ShareSnapshot>& snapshot() const { return m_snapshot; }

    void start(quint16 port = kPreferredPort) override;
    void stop() override;
    void replaceLinks(const QList<ShareLink>& links) override;
    // The ".local" name only while the Avahi daemon runs: without it no phone resolves the
    // name, and a QR code must not lead with an address that goes nowhere.
    [[nodiscard]] std::optional<QString> phoneHostName() const override;
    [[nodiscard]] QStringList phoneAddresses() const override { return localAddresses(); }

    // Ethernet and Wi-Fi addresses a phone can reach this computer by, IPv4 first.
    [[nodiscard]] static QStringList localAddresses();
    [[nodiscard]] static QString hostAndPort(const QString& host, quint16 port);
    [[nodiscard]] static bool addressOrder(const QString& a, const QString& b);
    [[nodiscard]] static QSet<QString> answerNames();
    using Subnet = QPair<QHostAddress, int>;
    // The networks of those same interfaces: a phone on the Wi-Fi is in one of them, a
    // container bridge or VPN peer in 10/8 or 172.16/12 is not.
    [[nodiscard]] static QList<Subnet> localSubnets();
    // Loopback, or a local-network address inside one of `subnets`.
    [[nodiscard]] static bool peerAllowed(const QString& host, const QList<Subnet>& subnets);

    [[nodiscard]] static std::optional<Request> parseHead(const QByteArray& head);
    [[nodiscard]] static bool hostMatches(const std::optional<QString>& value, const QSet<QString>& names, quint16 localPort);
    [[nodiscard]] static QString statusText(int status);
    [[nodiscard]] static Response notice(int status, const QString& message, const QList<QPair<QString, QString>>& extra = {});
    [[nodiscard]] static Response redirect(const QString& location);
    // The status line and headers, CR and LF taken out of every value.
    [[nodiscard]] static QByteArray headBytes(const Response& response);
    // The whole answer to one complete head (without its blank line).
    [[nodiscard]] static Response respond(const QByteArray& head, ShareSnapshot& snapshot, quint16 localPort);

    [[nodiscard]] static Response route(const Request& request, const QSet<QString>& names, quint16 localPort, const ShareSnapshot& snapshot);
    struct Target {
        QString path;
        std::optional<QString> query;
    };
    [[nodiscard]] static Target splitTarget(const QString& target);
    [[nodiscard]] static std::optional<QString> decodePath(const QString& path);
    [[nodiscard]] static std::optional<QString> refererToken(const Request& request, const QSet<QString>& names, quint16 localPort);
    [[nodiscard]] static Response serveLinkPath(const ShareLink& link, const QString& path, const std::optional<QString>& query, const Request& request);
    [[nodiscard]] static Response serveFile(std::shared_ptr<ShareFile> file, const QString& name, const std::optional<QString>& query, const Request& request);
    [[nodiscard]] static QString contentType(const QString& extension);
    [[nodiscard]] static std::optional<QPair<qint64, qint64>> parseRange(const QString& value, qint64 size);
    [[nodiscard]] static QString encodeSegment(const QString& segment);

signals:
    void stateChanged();

private:
    void setState(State state);
    void listenerReady(quint16 asked, quint16 port);
    void listenerFailed(quint16 asked, bool addressInUse, const QString& message);

    State m_state;
    std::shared_ptr<ShareSnapshot> m_snapshot;
    QThread* m_thread = nullptr;
    ShareListener* m_listener = nullptr;
};

} // namespace orvane
