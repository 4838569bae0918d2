#pragma once

#include "phonelink/LinkJSON.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

// The arguments of one phone request, read by their exact keys. A value of the wrong kind
// counts as absent, and so does every argument when the request's args are no object.
class LinkArguments final {
public:
    explicit LinkArguments(const std::optional<LinkJSON>& args);

    [[nodiscard]] std::optional<QUuid> uuid(const char* key) const;
    // The empty text counts as present.
    [[nodiscard]] std::optional<QString> text(const char* key) const;
    [[nodiscard]] std::optional<qint64> integer(const char* key) const;
    // Only JSON true and false: numbers and texts are no booleans.
    [[nodiscard]] std::optional<bool> boolean(const char* key) const;
    // The text elements of an array, in order; other elements are dropped.
    [[nodiscard]] std::optional<QStringList> textList(const char* key) const;
    // Any value, handed on untouched (null included).
    [[nodiscard]] std::optional<LinkJSON> value(const char* key) const;

private:
    std::optional<LinkJSON> m_args;
};

} // namespace orvane
