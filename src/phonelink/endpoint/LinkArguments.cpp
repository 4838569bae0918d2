/*
 * Gives typed access to a request's arguments, where absence and a wrong type look the same to the
 * caller. The constructor keeps the arguments only when they are an object, and the typed readers
 * all go through value(), so that one check covers them.
 */
#include "phonelink/endpoint/LinkArguments.h"

namespace orvane {

LinkArguments::LinkArguments(const std::optional<LinkJSON>& args)
{
    if (args && args->value().isObject())
        m_args = args;
}

std::optional<LinkJSON> LinkArguments::value(const char* key) const
{
    if (!m_args)
        return std::nullopt;
    return (*m_args)[QString::fromLatin1(key)];
}

std::optional<QUuid> LinkArguments::uuid(const char* key) const
{
    const auto found = value(key);
    return found ? found->uuidValue() : std::nullopt;
}

std::optional<QString> LinkArguments::text(const char* key) const
{
    const auto found = value(key);
    return found ? found->stringValue() : std::nullopt;
}

std::optional<qint64> LinkArguments::integer(const char* key) const
{
    const auto found = value(key);
    return found ? found->intValue() : std::nullopt;
}

std::optional<bool> LinkArguments::boolean(const char* key) const
{
    const auto found = value(key);
    return found ? found->boolValue() : std::nullopt;
}

std::optional<QStringList> LinkArguments::textList(const char* key) const
{
    const auto found = value(key);
    const std::optional<QJsonArray> array = found ? found->arrayValue() : std::nullopt;
    if (!array)
        return std::nullopt;
    // An array without texts gives a present, empty list, while a value that is no array gives
    // none. From ["a", 1, "b"] the result is a and b, so positions may shift against the phone's
    // array.
    QStringList texts;
    for (const QJsonValue& element : *array) {
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

} // namespace orvane
