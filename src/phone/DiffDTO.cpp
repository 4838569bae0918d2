/*
 * Carries a diff's text to and from a JSON object with the single key "text"; a failed read gives
 * nullopt.
 */
#include "phone/DiffDTO.h"

#include "phone/LinkFields.h"

namespace orvane {

std::optional<DiffDTO> DiffDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    DiffDTO diff{f.text("text")};
    if (!f.ok())
        return std::nullopt;
    return diff;
}

QJsonObject DiffDTO::toJson() const
{
    return QJsonObject{{QStringLiteral("text"), text}};
}

} // namespace orvane
