#pragma once

// The small JSON readers and message makers the broker's relay files share.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace orvane::brokermessages {

inline QString brokerStr(const char* text)
{
    return QString::fromLatin1(text);
}

inline std::optional<QString> stringMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

inline std::optional<qint64> integerMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number)
        return std::nullopt;
    return value.toInteger();
}

inline QJsonObject objectMember(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toObject();
}

inline QByteArray brokerCompact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A reply handler for each of `answers` commands that tells `done` once, after the last
// answer, whether Chrome took every one.
inline std::function<void(const std::optional<QJsonObject>&)> brokerAllTaken(int answers, std::function<void(bool)> done)
{
    struct Tally {
        int left = 0;
        bool taken = true;
    };
    const auto tally = std::make_shared<Tally>();
    tally->left = answers;
    return [tally, done = std::move(done)](const std::optional<QJsonObject>& reply) {
        if (!reply || reply->contains(QStringLiteral("error")))
            tally->taken = false;
        if (--tally->left == 0 && done)
            done(tally->taken);
    };
}

// What the broker's own session on a page, frame or worker attaches to in turn.
inline QJsonObject brokerChildAttach(bool frames)
{
    QJsonArray filter;
    if (frames)
        filter.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("iframe")}});
    for (const char* type : {"worker", "shared_worker", "service_worker"})
        filter.append(QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}});
    filter.append(QJsonObject{{QStringLiteral("exclude"), true}});
    return QJsonObject{{QStringLiteral("autoAttach"), true},
                       {QStringLiteral("waitForDebuggerOnStart"), true},
                       {QStringLiteral("flatten"), true},
                       {QStringLiteral("filter"), filter}};
}

} // namespace orvane::brokermessages
