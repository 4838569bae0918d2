#pragma once

#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;

namespace orvane::platform {

// The channel between copies of the application that share one state folder: a lock file
// in the folder says which copy owns it, and that copy listens on a local socket (in the
// user's runtime folder or, when the path would be too long there, a short folder of the
// user's alone; user-only, every peer checked to be the same user with
// SO_PEERCRED). Other copies ask it who it is, to quit, or to come to the front; nothing
// else is understood and nothing a message carries is acted on. Main thread only.
class InstanceChannel final : public QObject {
    Q_OBJECT
public:
    // The copy that owns the folder.
    struct Owner {
        qint64 pid = 0;
        QString stamp;
    };
    enum class Message { Quit, Activate, ShowWeek };

    InstanceChannel(const QString& stateFolder, const QString& stamp, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket's name, from the folder's resolved path.
    [[nodiscard]] static QString serverName(const QString& stateFolder);

    // Takes the folder and starts listening; false while another live copy holds it.
    bool claim();
    [[nodiscard]] bool owns() const { return m_server != nullptr; }
    // Gives the folder up (at quit, or before a successor starts).
    void release();

    // Connections waiting for their line, at most; a newcomer past it takes the oldest one's
    // place. Each may wait this long. Idle connections then hold a few descriptors only.
    static constexpr int kMaxWaiting = 8;
    static constexpr int kWaitMs = 5000;
    // The wait of the connections accepted from now on (tests hold them longer or shorter).
    void setWaitMs(int ms) { m_waitMs = ms; }

    // Asks the owner who it is; none when nobody answers in time.
    [[nodiscard]] std::optional<Owner> askOwner(int timeoutMs = 2000) const;
    // Tells the owner; false when it could not be reached.
    bool tell(Message message, int timeoutMs = 2000) const;

signals:
    void quitRequested();
    void activateRequested();
    void weekRequested();

private:
    void accept();
    [[nodiscard]] std::optional<QByteArray> exchange(const QByteArray& request, int timeoutMs) const;

    QString m_stateFolder;
    QString m_stamp;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    // In arrival order; an entry goes null when its socket does.
    QList<QPointer<QLocalSocket>> m_waiting;
    int m_waitMs = kWaitMs;
};

// Whether a connected local socket's other end runs as this user.
[[nodiscard]] bool peerIsSameUser(qintptr socketDescriptor);

} // namespace orvane::platform
