#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace orvane::test {

// The push relay's stand-in (fixtures/relay.py) on 127.0.0.1 with scripted answers per call;
// it opens every sealed text with the keys given, independently of the code under test.
class RelayStandIn final {
public:
    // `script` maps "POST /v1/notify" and the like to queues of answers.
    explicit RelayStandIn(const QJsonObject& script, const QList<QByteArray>& keys = {});
    ~RelayStandIn();

    [[nodiscard]] bool running() const { return m_port != 0; }
    [[nodiscard]] QUrl base() const;
    // Every request so far, in arrival order.
    [[nodiscard]] QList<QJsonObject> requests() const;
    [[nodiscard]] QList<QJsonObject> requestsTo(const QString& path) const;
    // Waits until `count` requests reached the path.
    bool waitForRequests(const QString& path, qsizetype count) const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_folder;
    quint16 m_port = 0;
};

// A fresh random 32-byte seal key.
[[nodiscard]] QByteArray randomSealKey();

} // namespace orvane::test
