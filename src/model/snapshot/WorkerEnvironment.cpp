#include "model/snapshot/WorkerEnvironment.h"

#include "model/common/Json.h"

#include <QJsonArray>

#include <cmath>

namespace orvane {

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isHorizontalSpace(s[b]))
        ++b;
    while (e > b && isHorizontalSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

} // namespace

std::optional<WorkerEnvironment> WorkerEnvironment::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue servers = o.value(QStringLiteral("servers"));
    const QJsonValue tools = o.value(QStringLiteral("tools"));
    if (!servers.isArray() || !tools.isArray())
        return std::nullopt;
    WorkerEnvironment env;
    for (const QJsonValue& s : servers.toArray()) {
        const QJsonObject server = s.toObject();
        const QJsonValue name = server.value(QStringLiteral("name"));
        const QJsonValue status = server.value(QStringLiteral("status"));
        if (!s.isObject() || !name.isString() || !status.isString())
            return std::nullopt;
        env.servers.push_back({name.toString(), status.toString()});
    }
    for (const QJsonValue& t : tools.toArray()) {
        if (!t.isString())
            return std::nullopt;
        env.tools << t.toString();
    }
    const QJsonValue checked = o.value(QStringLiteral("checkedAt"));
    if (!checked.isUndefined() && !checked.isNull()) {
        if (!checked.isDouble() || !std::isfinite(checked.toDouble()))
            return std::nullopt;
        env.checkedAt = json::dateFromReferenceSeconds(checked.toDouble());
    }
    return env;
}

QJsonObject WorkerEnvironment::toJson() const
{
    QJsonArray serverList;
    for (const Server& s : servers)
        serverList.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("status"), s.status}});
    QJsonObject o{{QStringLiteral("servers"), serverList}, {QStringLiteral("tools"), QJsonArray::fromStringList(tools)}};
    if (checkedAt)
        o.insert(QStringLiteral("checkedAt"), json::referenceSeconds(*checkedAt));
    return o;
}

std::vector<WorkerEnvironment::Server> WorkerEnvironment::parseServerList(const QString& output)
{
    std::vector<Server> servers;
    for (const QStringView raw : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = trimHorizontal(raw);
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString name = trimHorizontal(QStringView(line).left(colon));
        if (name.isEmpty() || name.contains(QLatin1StringView("Checking")))
            continue;
        QString status;
        if (line.contains(QChar(0x2714)))
            status = QStringLiteral("connected");
        else if (line.contains(u'!'))
            status = QStringLiteral("needs_auth");
        else if (line.contains(QChar(0x2718)))
            status = QStringLiteral("failed");
        else
            continue;
        servers.push_back({name, status});
    }
    return servers;
}

QStringList WorkerEnvironment::probedTools()
{
    return {QStringLiteral("git"),   QStringLiteral("gh"),      QStringLiteral("docker"), QStringLiteral("xcodebuild"),
            QStringLiteral("xcrun"), QStringLiteral("adb"),     QStringLiteral("swift"),  QStringLiteral("go"),
            QStringLiteral("node"),  QStringLiteral("npm"),     QStringLiteral("python3"), QStringLiteral("ffmpeg"),
            QStringLiteral("jq"),    QStringLiteral("rsync"),   QStringLiteral("ssh")};
}

} // namespace orvane
