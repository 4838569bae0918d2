#pragma once

#include "AgentsTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Transcript lines in the shapes Claude Code writes, for tests of the transcript feed.
namespace orvane::test::transcript {

inline QJsonObject merged(QJsonObject base, const QJsonObject& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

inline QString prompt(const QString& uuid, const QString& text, const QString& time, const QJsonObject& extra = {})
{
    QJsonObject line{{QStringLiteral("type"), QStringLiteral("user")},
                     {QStringLiteral("sessionId"), QStringLiteral("sess-1")},
                     {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                             {QStringLiteral("content"), text}}},
                     {QStringLiteral("timestamp"), time}};
    if (!uuid.isEmpty())
        line.insert(QStringLiteral("uuid"), uuid);
    return jsonLine(merged(line, extra));
}

inline QJsonObject textItem(const QString& text)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

inline QJsonObject toolUseItem(const QString& id, const QString& name, const QJsonObject& input = {})
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("input"), input}};
}

inline QString assistant(const QString& messageID, const QJsonArray& content, const QString& time,
                         const QString& stopReason = {})
{
    QJsonObject message{{QStringLiteral("id"), messageID},
                        {QStringLiteral("role"), QStringLiteral("assistant")},
                        {QStringLiteral("content"), content}};
    if (!stopReason.isEmpty())
        message.insert(QStringLiteral("stop_reason"), stopReason);
    QJsonObject line{{QStringLiteral("type"), QStringLiteral("assistant")}, {QStringLiteral("message"), message}};
    if (!time.isEmpty())
        line.insert(QStringLiteral("timestamp"), time);
    return jsonLine(line);
}

inline QString say(const QString& messageID, const QString& text, const QString& time, const QString& stopReason = {})
{
    return assistant(messageID, QJsonArray{textItem(text)}, time, stopReason);
}

inline QString toolResult(const QString& toolUseID, const QString& output, const QString& time)
{
    const QJsonObject item{{QStringLiteral("type"), QStringLiteral("tool_result")},
                           {QStringLiteral("tool_use_id"), toolUseID},
                           {QStringLiteral("content"), output}};
    return jsonLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                                {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                                        {QStringLiteral("content"), QJsonArray{item}}}},
                                {QStringLiteral("timestamp"), time}});
}

inline QJsonObject object(const QString& line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

} // namespace orvane::test::transcript
