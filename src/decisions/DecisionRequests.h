#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace orvane {

class AppModel;
class DecisionLogs;
class DecisionNeighbours;
class RequestFolderService;
struct Chat;

// Agents hand a report with decisions to the user through the decision request folder: a
// request names the report and its project; the report is tied to the chat working in that
// project and every request gets exactly one reply, "<id>.done". "service.json" tells agents
// the service is alive. Follows the model's decision request service: polls while it runs,
// removes the heartbeat when it stops. Main thread only.
class DecisionRequests final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{400};
    // The heartbeat is rewritten after every twelfth pass.
    static constexpr int kPassesPerHeartbeat = 12;
    // Far more than any report an agent writes.
    static constexpr qint64 kMaxMarkdownBytes = qint64(8) * 1024 * 1024;

    DecisionRequests(AppModel& model, RequestFolderService& service, DecisionLogs& logs, DecisionNeighbours& neighbours,
                     QObject* parent = nullptr);
    ~DecisionRequests() override;

    [[nodiscard]] bool polling() const { return m_timer.isActive(); }

    // One pass: every waiting request, in name order, answered and its reply written.
    void pollRequests();
    // The reply to one request's bytes: {"ok": true, "chat", "report"} or {"ok": false, "error"}.
    [[nodiscard]] QJsonObject handleRequest(const std::optional<QByteArray>& bytes);
    // The first chat, in stored order, whose engine instance works in the folder.
    [[nodiscard]] std::optional<Chat> chatWorkingIn(const QString& projectFolder) const;
    // A clicked link to a report with decisions opens it in the viewer (true); anything
    // else is left to the link's usual handling (false). A Markdown report opens only once a
    // request has made its page.
    bool reportHasDecisions(const QString& file);

private:
    void followService();

    AppModel& m_model;
    RequestFolderService& m_service;
    DecisionLogs& m_logs;
    DecisionNeighbours& m_neighbours;
    QTimer m_timer;
    QSet<QString> m_inFlight;
    int m_passes = 0;
};

} // namespace orvane
