#include "engine/files/MCPInventory.h"

#include "engine/files/AnswerFields.h"
#include "model/common/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvane {

MCPServer::Scope MCPServer::parseScope(const QString& text)
{
    if (text == QLatin1String("account"))
        return Account{};
    if (text == QLatin1String("user"))
        return User{};
    static const QString projectPrefix = QStringLiteral("project:");
    if (text.startsWith(projectPrefix))
        return Project{text.mid(projectPrefix.size())};
    return Unknown{};
}

const MCPInventory& MCPInventory::empty()
{
    static const MCPInventory kEmpty;
    return kEmpty;
}

MCPInventory MCPInventory::fromAnswer(const QString& stdout, bool fast)
{
    const auto parsed = json::parse(stdout.toUtf8());
    if (!parsed || !parsed->isObject())
        return empty();
    const QJsonObject top = parsed->toObject();
    const QJsonValue serversValue = top.value(QStringLiteral("servers"));
    if (!serversValue.isArray())
        return empty();
    const QJsonArray elements = serversValue.toArray();
    for (const QJsonValue& element : elements) {
        if (!element.isObject())
            return empty();
    }

    MCPInventory inventory;
    inventory.loaded = true;
    const QJsonValue counted = top.value(QStringLiteral("counted"));
    inventory.counted = counted.isBool() ? counted.toBool() : !fast;
    for (const QJsonValue& element : elements) {
        const QJsonObject o = element.toObject();
        MCPServer server;
        server.name = answer::textOr(o, QStringLiteral("name"), {});
        if (server.name.isEmpty())
            continue;
        server.target = answer::textOr(o, QStringLiteral("target"), {});
        server.health = enumFromRaw<MCPServer::Health>(answer::textOr(o, QStringLiteral("status"), QStringLiteral("unknown")))
                            .value_or(MCPServer::Health::Unknown);
        server.transport = answer::textOr(o, QStringLiteral("transport"), QStringLiteral("stdio"));
        server.scope = MCPServer::parseScope(answer::textOr(o, QStringLiteral("scope"), {}));
        server.description = answer::textOr(o, QStringLiteral("description"), {});
        server.uses = answer::integerOr0(o, QStringLiteral("uses"));
        server.lastUsed = answer::nonEmptyText(o, QStringLiteral("last"));
        inventory.servers.push_back(std::move(server));
    }
    return inventory;
}

} // namespace orvane
