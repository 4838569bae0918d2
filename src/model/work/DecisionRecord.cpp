#include "model/work/DecisionRecord.h"

namespace orvane {

namespace {
using json::key;
} // namespace

std::optional<OptionDescriptions> decodeTextMap(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    OptionDescriptions out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        out.emplace(it.key(), it.value().toString());
    }
    return out;
}

QJsonObject encodeTextMap(const OptionDescriptions& map)
{
    QJsonObject out;
    for (const auto& [option, text] : map)
        out.insert(option, text);
    return out;
}

std::expected<DecisionRecord::Item, json::DecodeError> DecisionRecord::Item::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    Item item;
    item.question = r.required<QString>(key("question"));
    item.header = r.optional<QString>(key("header"));
    item.options = r.required<std::vector<QString>>(key("options"));
    item.multiSelect = r.required<bool>(key("multiSelect"));
    if (r.has(key("optionDescriptions"))) {
        item.optionDescriptions = decodeTextMap(r.raw(key("optionDescriptions")));
        if (!item.optionDescriptions)
            r.fail(key("optionDescriptions"), QStringLiteral("unreadable value"));
    }
    return r.finish(std::move(item));
}

QJsonObject DecisionRecord::Item::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(key("question"), question)
                        .set(key("header"), header)
                        .set(key("options"), options)
                        .set(key("multiSelect"), multiSelect);
    if (optionDescriptions)
        o.insert(key("optionDescriptions"), encodeTextMap(*optionDescriptions));
    return o;
}

std::expected<DecisionRecord, json::DecodeError> DecisionRecord::fromJson(const QJsonValue& value)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    DecisionRecord d;
    d.headline = r.lenient<QString>(key("headline"));
    d.situation = r.lenientOptional<QString>(key("situation"));
    d.gateLabelKey = r.lenientOptional<QString>(key("gateLabelKey"));
    d.recommendation = r.lenientOptional<QString>(key("recommendation"));
    d.defaultAction = r.lenientOptional<QString>(key("defaultAction"));
    d.unblockAction = r.lenientOptional<QString>(key("unblockAction"));

    d.items = r.keptList<Item>(key("items"));
    if (d.items.empty()) {
        Item legacy;
        legacy.question = r.lenient<QString>(key("question"), d.headline);
        legacy.options = r.lenient<std::vector<QString>>(key("options"));
        d.items.push_back(std::move(legacy));
    }
    d.unread = r.unread();
    return d;
}

QJsonObject DecisionRecord::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(key("headline"), headline)
                        .set(key("situation"), situation)
                        .set(key("gateLabelKey"), gateLabelKey)
                        .set(key("recommendation"), recommendation)
                        .set(key("defaultAction"), defaultAction)
                        .set(key("unblockAction"), unblockAction)
                        .set(key("items"), items);
    return unread.restore(o);
}

} // namespace orvane
