#pragma once

#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <optional>

// Free-form JSON values of pipeline documents and the registry (parameter values, defaults,
// unknown keys) are held as QJsonValue; these are the few things screens and hashing ask of
// them.
namespace orvane::jsonvalue {

// A parameter shown as text: "true"/"false", a whole number within 64 bits as an integer
// (negative zero as "0"), any other number in its shortest form that reads back the same,
// a text as itself; nothing for lists, objects and null.
[[nodiscard]] std::optional<QString> text(const QJsonValue& value);

// Consistent with QJsonValue equality: the kind first, then the payload; numbers by value
// (2 and 2.0 alike, negative zero as zero), objects by key order.
[[nodiscard]] size_t hash(const QJsonValue& value, size_t seed = 0) noexcept;

} // namespace orvane::jsonvalue
