#include "model/common/AppLink.h"

#include <array>

namespace orvane {

namespace {

constexpr std::array<const char*, 6> kCaseNames{"task", "review", "report", "decisions", "agents", "confirmProposal"};

using json::key;

json::DecodeError failure(const QString& where, const char* message)
{
    return json::DecodeError{where, QString::fromLatin1(message)};
}

QJsonObject withId(const std::optional<QUuid>& id)
{
    QJsonObject inner;
    if (id)
        inner.insert(key("_0"), json::uuidText(*id));
    return inner;
}

} // namespace

std::expected<AppLink, json::DecodeError> AppLink::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(failure({}, "not an object"));
    const QJsonObject outer = value.toObject();
    const char* found = nullptr;
    int count = 0;
    for (const char* name : kCaseNames) {
        if (outer.contains(key(name))) {
            found = name;
            ++count;
        }
    }
    if (count != 1)
        return std::unexpected(failure({}, "Invalid number of keys found, expected one."));

    const QString caseName = key(found);
    const QJsonValue inner = outer.value(caseName);
    if (!inner.isObject())
        return std::unexpected(failure(caseName, "not an object"));
    const QJsonValue rawId = inner.toObject().value(key("_0"));
    const bool idAbsent = rawId.isUndefined() || rawId.isNull();
    const std::optional<QUuid> id = json::decode<QUuid>(rawId);

    if (caseName == QLatin1String("decisions"))
        return AppLink{Decisions{}};
    if (caseName == QLatin1String("agents"))
        return AppLink{Agents{}};
    if (caseName == QLatin1String("review")) {
        if (idAbsent)
            return AppLink{Review{std::nullopt}};
        if (!id)
            return std::unexpected(failure(caseName, "unreadable id"));
        return AppLink{Review{id}};
    }
    if (!id)
        return std::unexpected(failure(caseName, idAbsent ? "missing id" : "unreadable id"));
    if (caseName == QLatin1String("task"))
        return AppLink{Task{*id}};
    if (caseName == QLatin1String("report"))
        return AppLink{Report{*id}};
    return AppLink{ConfirmProposal{*id}};
}

QJsonObject AppLink::toJson() const
{
    QJsonObject out;
    std::visit(
        [&out](const auto& link) {
            using L = std::decay_t<decltype(link)>;
            if constexpr (std::is_same_v<L, Task>)
                out.insert(key("task"), withId(link.id));
            else if constexpr (std::is_same_v<L, Review>)
                out.insert(key("review"), withId(link.id));
            else if constexpr (std::is_same_v<L, Report>)
                out.insert(key("report"), withId(link.id));
            else if constexpr (std::is_same_v<L, Decisions>)
                out.insert(key("decisions"), QJsonObject());
            else if constexpr (std::is_same_v<L, Agents>)
                out.insert(key("agents"), QJsonObject());
            else
                out.insert(key("confirmProposal"), withId(link.id));
        },
        value);
    return out;
}

} // namespace orvane
