#pragma once

#include "SimulatedChrome.h"

#include "browser/BrokerRules.h"
#include "browser/BrowserBroker.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QWebSocket>

#include <memory>
#include <vector>

namespace orvane::test {

// The name the broker knows a run by: its token's digest, as the engine's run file holds it.
inline QString key(const QString& token) { return BrokerRules::tokenDigest(token); }

// One run's connection to the broker, through Qt's own WebSocket client.
class BrokerRunClient {
public:
    BrokerRunClient(quint16 port, const QString& token)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString& text) {
            inbox.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::connected, &socket, [this] { opened = true; });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] {
            closed = true;
            closeCode = int(socket.closeCode());
        });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/devtools/browser").arg(port)));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        socket.open(request);
    }

    void send(const QJsonObject& command) { socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson())); }

    // Sends a command and waits for the reply with its id.
    QJsonObject call(qint64 id, const QString& method, const QJsonObject& params = {}, const QString& session = {})
    {
        QJsonObject command{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        if (!session.isEmpty())
            command.insert(QStringLiteral("sessionId"), session);
        const size_t before = replies(id).size();
        send(command);
        // A loaded machine can keep Chrome busy for a long while; no answer in two minutes is none.
        waitFor("the reply", [&] { return replies(id).size() > before || closed; }, std::chrono::minutes(2));
        const auto all = replies(id);
        return all.size() > before ? all.back() : QJsonObject{};
    }

    [[nodiscard]] std::vector<QJsonObject> replies(qint64 id) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& m : inbox) {
            if (m.contains(QStringLiteral("id")) && m.value(QStringLiteral("id")).toInteger() == id)
                out.push_back(m);
        }
        return out;
    }
    [[nodiscard]] std::vector<QJsonObject> events(const QString& method) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& m : inbox) {
            if (m.value(QStringLiteral("method")).toString() == method)
                out.push_back(m);
        }
        return out;
    }

    QWebSocket socket;
    std::vector<QJsonObject> inbox;
    bool opened = false;
    bool closed = false;
    int closeCode = -1;
};

// What a refused upgrade answered: its status and text.
struct BrokerRefusal {
    int status = 0;
    QByteArray text;
};

inline BrokerRefusal refusedUpgrade(quint16 port, const QByteArray& headers)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    waitFor("the connection", [&] { return socket.state() == QAbstractSocket::ConnectedState; });
    socket.write("GET /devtools/browser HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                 headers + "\r\n");
    QByteArray answer;
    waitFor("the answer", [&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("101 Switching");
    });
    answer += socket.readAll();
    BrokerRefusal refusal;
    const QList<QByteArray> first = answer.left(answer.indexOf("\r\n")).split(' ');
    refusal.status = first.size() > 1 ? first[1].toInt() : 0;
    const qsizetype body = answer.indexOf("\r\n\r\n");
    refusal.text = body < 0 ? QByteArray() : answer.mid(body + 4);
    return refusal;
}

// A broker on a loopback port with simulated Chromes behind it and a clock the test moves.
struct BrokerRig {
    QDateTime time = kNow;
    std::vector<std::shared_ptr<SimulatedChrome>> chromes;
    std::vector<bool> quietChromes;
    bool factoryFails = false;
    // Readies each new Chrome before the broker talks to it.
    std::function<void(SimulatedChrome&)> prepare;
    std::vector<std::vector<BrowserBroker::Lease>> changes;
    std::vector<std::pair<QUrl, BrowserBroker::Run>> signIns;
    std::unique_ptr<BrowserBroker> broker;
    quint16 port = 0;

    explicit BrokerRig(quint16 preferred = 0, std::chrono::milliseconds admitWait = BrowserBrokerTiming().admitWait)
    {
        BrowserBrokerTiming timing;
        // The test ticks by hand after moving the clock.
        timing.tick = std::chrono::hours(1);
        timing.admitWait = admitWait;
        broker = std::make_unique<BrowserBroker>(timing, [this] { return time; });
        broker->makeTransport = [this] { return make(false); };
        broker->makeQuietTransport = [this] { return make(true); };
        broker->onChange = [this](const std::vector<BrowserBroker::Lease>& leases) { changes.push_back(leases); };
        broker->onSignInNeeded = [this](const QUrl& url, const BrowserBroker::Run& run) { signIns.emplace_back(url, run); };
        port = broker->listen(preferred);
    }

    ~BrokerRig()
    {
        broker.reset();
        for (const auto& chrome : chromes)
            chrome->forget();
    }
    BrokerRig(const BrokerRig&) = delete;
    BrokerRig& operator=(const BrokerRig&) = delete;

    std::shared_ptr<CDPTransport> make(bool quiet)
    {
        if (factoryFails)
            return nullptr;
        auto chrome = std::make_shared<SimulatedChrome>();
        if (prepare)
            prepare(*chrome);
        chromes.push_back(chrome);
        quietChromes.push_back(quiet);
        return chrome;
    }

    SimulatedChrome& chrome() { return *chromes.back(); }
    // Waits until the broker has taken everything Chrome said so far: Chrome's words reach it
    // as queued calls, so one queued behind them runs after them all.
    void takeWhatChromeSaid()
    {
        bool reached = false;
        QMetaObject::invokeMethod(broker.get(), [&reached] { reached = true; }, Qt::QueuedConnection);
        waitFor("the broker to take what Chrome said", [&] { return reached; });
    }
    void advance(double seconds)
    {
        time = time.addMSecs(qint64(seconds * 1000));
        broker->tick();
    }
    // A connected run whose first tab is open and whose commands now go straight through.
    std::unique_ptr<BrokerRunClient> connect(const QString& token)
    {
        auto client = std::make_unique<BrokerRunClient>(port, token);
        // The run's browser session is answered before its first tab, so with the tab it exists.
        waitFor("the run to be admitted and get its tab", [&] {
            return client->closed || (client->opened && broker->tabs(key(token)).size() == 1);
        });
        return client;
    }
};

inline const QString kTokenA = QStringLiteral("run-a-0123456789abcdef0123456789ab");
inline const QString kTokenB = QStringLiteral("run-b-0123456789abcdef0123456789ab");

inline BrowserBroker::Run brokerRun(const QString& token, bool unattended = false)
{
    return BrowserBroker::Run{key(token), token.left(5), QStringLiteral("Run ") + token.left(5), unattended};
}

} // namespace orvane::test
