#include "model/snapshot/WorkerEnvironment.h"

#include "base/Blanks.h"
#include "model/common/Json.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace orvane {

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

namespace {

const QString& connectedStatus()
{
    static const QString status = QStringLiteral("connected");
    return status;
}

// The state a status mark stands for; none for any other character.
std::optional<QString> statusOfMark(QChar mark)
{
    switch (mark.unicode()) {
    case 0x2714: // ✔
    case 0x2713: // ✓
        return connectedStatus();
    case 0x2718: // ✘
    case 0x2717: // ✗
        return QStringLiteral("failed");
    case u'!':
    case 0x26A0: // ⚠
        return QStringLiteral("needs_auth");
    default:
        return std::nullopt;
    }
}

std::optional<QString> statusOfWords(QStringView status)
{
    const auto begins = [&](const char* words) { return status.startsWith(QLatin1StringView(words), Qt::CaseInsensitive); };
    if (begins("needs auth"))
        return QStringLiteral("needs_auth");
    if (begins("failed"))
        return QStringLiteral("failed");
    if (begins("connected"))
        return connectedStatus();
    return std::nullopt;
}

std::optional<QString> serverStatus(QStringView rest)
{
    const qsizetype dash = rest.lastIndexOf(u" - ");
    const QString status = Blanks::trimmed(dash < 0 ? rest : rest.mid(dash + 3));
    if (status.isEmpty())
        return std::nullopt;
    if (auto marked = statusOfMark(status.front()))
        return marked;
    if (auto worded = statusOfWords(status))
        return worded;
    // Older listings put the mark after other text; a check or cross never occurs in a
    // command or an address, a "!" may.
    for (qsizetype i = status.size() - 1; i >= 0; --i) {
        if (status.at(i) != u'!' && status.at(i).unicode() != 0x26A0) {
            if (auto marked = statusOfMark(status.at(i)))
                return marked;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<WorkerEnvironment::Server> WorkerEnvironment::parseServerList(const QString& output)
{
    std::vector<Server> servers;
    for (const QStringView raw : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = Blanks::trimmed(raw);
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString name = Blanks::trimmed(QStringView(line).left(colon));
        if (name.isEmpty() || name.contains(QLatin1StringView("Checking")))
            continue;
        if (auto status = serverStatus(QStringView(line).mid(colon + 1)))
            servers.push_back({name, std::move(*status)});
    }
    return servers;
}

QStringList WorkerEnvironment::probedTools()
{
    // Linux build tools stand where the Apple ones were; a run plans with what it has here.
    return {QStringLiteral("git"),   QStringLiteral("gh"),     QStringLiteral("docker"), QStringLiteral("make"),
            QStringLiteral("cmake"), QStringLiteral("gcc"),    QStringLiteral("adb"),    QStringLiteral("swift"),
            QStringLiteral("go"),    QStringLiteral("cargo"),  QStringLiteral("node"),   QStringLiteral("npm"),
            QStringLiteral("python3"), QStringLiteral("ffmpeg"), QStringLiteral("jq"),   QStringLiteral("rsync"),
            QStringLiteral("ssh")};
}

QStringList WorkerEnvironment::availableServers() const
{
    QStringList names;
    for (const Server& server : servers) {
        if (server.status == connectedStatus())
            names.append(server.name);
    }
    // Code-point order: capitals first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    return names;
}

std::vector<WorkerEnvironment::Server> WorkerEnvironment::unusableServers() const
{
    std::vector<Server> out;
    for (const Server& server : servers) {
        if (server.status != connectedStatus())
            out.push_back(server);
    }
    return out;
}

QString WorkerEnvironment::promptBlock() const
{
    if (servers.empty() && tools.isEmpty())
        return {};
    QStringList lines{QStringLiteral("<worker-environment source=\"recorded by orvane; this is what the CORVATHANE RUN can "
                                     "reach, not what you can reach right now\">")};
    if (const QStringList available = availableServers(); !available.isEmpty())
        lines.append(QStringLiteral("MCP servers available to the run: ") + available.join(QStringLiteral(", ")));
    if (const std::vector<Server> unusable = unusableServers(); !unusable.empty()) {
        QStringList named;
        for (const Server& server : unusable) {
            named.append(server.name + QStringLiteral(" (")
                         + (server.status == QLatin1String("needs_auth") ? QStringLiteral("needs sign-in") : QStringLiteral("failing"))
                         + QLatin1Char(')'));
        }
        lines.append(QStringLiteral("Configured but not usable: ") + named.join(QStringLiteral(", ")));
    }
    if (!tools.isEmpty())
        lines.append(QStringLiteral("Command-line tools on PATH: ") + tools.join(QStringLiteral(", ")));
    lines.append(QStringLiteral("</worker-environment>"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvane
