#pragma once

#include "persistence/JSONFile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// A chat's report request under way: what is needed to wait for its page again.
struct PendingChatReport {
    QUuid chatID;
    QUuid requestID;
    // The folder the request was made in; its "artifacts" folder holds the request.
    QString projectPath;
    QDateTime askedAt;

    // Nothing without both ids and the folder.
    [[nodiscard]] static std::optional<PendingChatReport> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PendingChatReport&) const = default;
};

// The report requests under way, kept in the state folder ("chat-report-requests.json"), so a
// report the application was waiting for when it quit is waited for again once it starts:
// at most one a chat. Written at once on every change. Main thread.
class PendingChatReports final {
public:
    explicit PendingChatReports(const QString& stateFolder);

    [[nodiscard]] const std::vector<PendingChatReport>& all() const { return m_pending; }
    // Replaces the chat's earlier one, if any.
    void add(const PendingChatReport& pending);
    void remove(const QUuid& chatID);

private:
    void save();

    JSONFile<std::vector<PendingChatReport>> m_file;
    std::vector<PendingChatReport> m_pending;
};

} // namespace orvane
