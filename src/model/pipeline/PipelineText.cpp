#include "model/pipeline/PipelineText.h"

namespace orvane {

std::expected<PipelineText, json::DecodeError> PipelineText::fromJson(const QJsonValue& value)
{
    if (value.isString())
        return PipelineText{value.toString(), value.toString()};
    if (!value.isObject())
        return std::unexpected(json::DecodeError{{}, QStringLiteral("neither a text nor an object")});
    const QJsonObject o = value.toObject();
    const QJsonValue ukValue = o.value(QStringLiteral("uk"));
    const QJsonValue enValue = o.value(QStringLiteral("en"));
    PipelineText text;
    text.uk = ukValue.isString() ? ukValue.toString() : QString();
    // A present but empty "en" stays empty; only a missing one borrows the Ukrainian text.
    text.en = enValue.isString() ? enValue.toString() : text.uk;
    if (text.uk.isEmpty())
        text.uk = text.en;
    return text;
}

QJsonObject PipelineText::toJson() const
{
    return QJsonObject{{QStringLiteral("uk"), uk}, {QStringLiteral("en"), en}};
}

} // namespace orvane
