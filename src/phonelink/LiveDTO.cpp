#include "phonelink/LiveDTO.h"

#include "phonelink/LinkFields.h"

namespace orvane {

std::optional<LiveLineDTO> LiveLineDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    LiveLineDTO line;
    line.id = f.text("id");
    line.productID = f.text("productID");
    line.chatID = f.optionalText("chatID");
    line.title = f.text("title");
    line.product = f.text("product");
    line.sinceMs = f.optionalInteger("sinceMs");
    line.outcome = f.optionalText("outcome");
    line.label = f.optionalText("label");
    if (!f.ok())
        return std::nullopt;
    return line;
}

QJsonObject LiveLineDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("productID"), productID},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("product"), product}};
    LinkFields::put(o, "chatID", chatID);
    LinkFields::put(o, "sinceMs", sinceMs);
    LinkFields::put(o, "outcome", outcome);
    LinkFields::put(o, "label", label);
    return o;
}

std::optional<LiveDTO> LiveDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    LiveDTO live{f.records<LiveLineDTO>("running"), f.records<LiveLineDTO>("ended"), f.flag("over")};
    if (!f.ok())
        return std::nullopt;
    return live;
}

QJsonObject LiveDTO::toJson() const
{
    return {{QStringLiteral("running"), LinkFields::arrayOf(running)},
            {QStringLiteral("ended"), LinkFields::arrayOf(ended)},
            {QStringLiteral("over"), over}};
}

} // namespace orvane
