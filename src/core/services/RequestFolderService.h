#pragma once

#include "core/services/RequestFiles.h"
#include "core/services/RequestFolderListing.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvane {

class LatestWrites;

// A service that agents reach through a request folder inside the engine state folder. It
// is built idle; start makes its folder (0700: other users must not drop requests in it)
// and stop forgets it. Moving the engine state folder is a stop and a start on the new
// folder. The polling and the "service.json" of each service belong to the service itself;
// the requests are taken only through pendingRequests and readRequest, which hold every
// request to RequestFiles' rules. Main thread only.
class RequestFolderService : public QObject {
    Q_OBJECT

public:
    explicit RequestFolderService(QString folderName, QObject* parent = nullptr);
    ~RequestFolderService() override;

    virtual void start(const QString& engineStateDir);
    virtual void stop();

    [[nodiscard]] bool running() const { return m_requests.has_value(); }
    // The request folder while running.
    [[nodiscard]] std::optional<QString> requestFolder() const { return m_requests; }
    [[nodiscard]] const QString& folderName() const { return m_folderName; }

    // The requests waiting in the folder, in name order (RequestFiles::pending); none while
    // stopped.
    [[nodiscard]] QStringList pendingRequests() const;
    // Every unanswered request name, readable or not (RequestFiles::entries); none while
    // stopped. A folder that did not change since the last pass is not listed again.
    [[nodiscard]] QList<RequestFiles::Entry> requestEntries() const;
    // The kept listing behind requestEntries, for a service that lists its folder off the
    // main thread or needs its other names (replies).
    [[nodiscard]] std::shared_ptr<RequestFolderListing> requestListing() const { return m_listing; }
    // One waiting request's bytes (RequestFiles::read); nothing for a path outside the
    // folder, or while stopped.
    [[nodiscard]] std::optional<QByteArray> readRequest(const QString& path,
                                                        qint64 maxBytes = RequestFiles::kMaxRequestBytes) const;

    // "service.json" in the request folder, with the application's pid and the time (and the
    // service's own keys of `extra`): agents see the service is up. Nothing while stopped.
    // Written on the heartbeat writer: it lands soon after, or at flushHeartbeats.
    void writeHeartbeat(const QJsonObject& extra = {});
    // Removes the heartbeat last written, also from a folder the service has left since; on
    // the heartbeat writer, after the beats asked before.
    void removeHeartbeat();
    // Returns once every heartbeat write and removal asked before has landed (the way out).
    static void flushHeartbeats();
    // The writer every service's heartbeats go through, one file's newest first.
    [[nodiscard]] static LatestWrites& heartbeatWriter();
    // A reply or heartbeat written at once, aside and renamed in, so no reader sees half of
    // it; a failure is logged and answered false.
    static bool writeFile(const QString& path, const QJsonObject& object);
    // The reply "<id>.done" at `path`, proven under the asking session's `secret`
    // (RequestProof::answer; none: unproven), written as writeFile writes.
    static bool writeAnswer(const QString& path, const QJsonObject& reply, const QString& secret);
    static bool writeAnswerBytes(const QString& path, const QByteArray& bytes);
    // The bytes of that reply; none when it is no JSON.
    [[nodiscard]] static std::optional<QByteArray> answerBytes(const QString& path, const QJsonObject& reply,
                                                               const QString& secret);

signals:
    void runningChanged();

private:
    QString m_folderName;
    std::optional<QString> m_requests;
    std::optional<QString> m_heartbeatFolder;
    std::shared_ptr<RequestFolderListing> m_listing = std::make_shared<RequestFolderListing>();
};

} // namespace orvane
