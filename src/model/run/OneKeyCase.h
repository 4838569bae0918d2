#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <initializer_list>

namespace orvane::json {

// The stored form of an enumeration whose cases carry values: an object with one key, the
// case name, holding an object with the case's values ("_0" for one value without a label,
// nothing for a case without values).
struct OneKeyCase {
    QString name;
    QJsonObject payload;
};

// The error when not exactly one key names a case; files of other versions are compared
// by this text.
inline const QString kOneKeyError = QStringLiteral("Invalid number of keys found, expected one.");

// Keys that name no case are ignored; not exactly one case key, or a case value that is
// not an object, fails.
[[nodiscard]] std::expected<OneKeyCase, DecodeError> readOneKeyCase(const QJsonValue& value,
                                                                   std::initializer_list<const char*> cases);
[[nodiscard]] QJsonObject writeOneKeyCase(const QString& name, const QJsonObject& payload = {});

} // namespace orvane::json
