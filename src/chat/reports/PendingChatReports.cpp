#include "chat/reports/PendingChatReports.h"

#include "model/common/Log.h"

#include <QDir>

#include <algorithm>

namespace orvane {

std::optional<PendingChatReport> PendingChatReport::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    PendingChatReport pending;
    const auto chat = json::decode<QUuid>(object.value(QStringLiteral("chatID")));
    const auto request = json::decode<QUuid>(object.value(QStringLiteral("requestID")));
    const auto folder = json::decode<QString>(object.value(QStringLiteral("projectPath")));
    if (!chat || !request || !folder || folder->isEmpty())
        return std::nullopt;
    pending.chatID = *chat;
    pending.requestID = *request;
    pending.projectPath = *folder;
    pending.askedAt = json::decode<QDateTime>(object.value(QStringLiteral("askedAt"))).value_or(QDateTime());
    return pending;
}

QJsonObject PendingChatReport::toJson() const
{
    QJsonObject object{{QStringLiteral("chatID"), json::encode(chatID)},
                       {QStringLiteral("requestID"), json::encode(requestID)},
                       {QStringLiteral("projectPath"), projectPath}};
    if (askedAt.isValid())
        object.insert(QStringLiteral("askedAt"), json::encode(askedAt));
    return object;
}

PendingChatReports::PendingChatReports(const QString& stateFolder)
    : m_file(QDir(stateFolder).filePath(QStringLiteral("chat-report-requests.json")))
{
    // An unreadable file is set aside by the file layer: its requests are not waited for.
    m_pending = m_file.load().valueOr({});
}

void PendingChatReports::add(const PendingChatReport& pending)
{
    std::erase_if(m_pending, [&](const PendingChatReport& p) { return p.chatID == pending.chatID; });
    m_pending.push_back(pending);
    save();
}

void PendingChatReports::remove(const QUuid& chatID)
{
    if (std::erase_if(m_pending, [&](const PendingChatReport& p) { return p.chatID == chatID; }) == 0)
        return;
    save();
}

void PendingChatReports::save()
{
    if (!m_file.save(m_pending))
        qCWarning(lcState) << "the report requests under way could not be written";
}

} // namespace orvane
