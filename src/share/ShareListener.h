#pragma once

#include <QHash>
#include <QPointer>
#include <QTcpServer>

#include <memory>

namespace orvane {

class ShareSnapshot;

// The share server's TCP listener and its connections; lives on the server's worker thread,
// where every connection is a small state machine driven by its socket's signals.
class ShareListener final : public QTcpServer {
    Q_OBJECT

public:
    explicit ShareListener(std::shared_ptr<ShareSnapshot> snapshot);
    ~ShareListener() override;

    // Worker thread; answers with ready or failed.
    void listenOn(quint16 port);

signals:
    void ready(quint16 asked, quint16 port);
    void failed(quint16 asked, bool addressInUse, const QString& message);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::shared_ptr<ShareSnapshot> m_snapshot;
    // Every connection by its ticket, so one pushed out of its place can be closed.
    QHash<quint64, QPointer<QObject>> m_connections;
};

} // namespace orvane
