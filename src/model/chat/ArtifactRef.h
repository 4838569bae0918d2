#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <expected>
#include <optional>

namespace orvane {

// A file a run produced, addressed inside a runs root folder that the caller supplies.
// Read leniently: only a value that is not an object fails.
struct ArtifactRef {
    enum class Kind { Image, Video, Archive, Document, Code, Log, Other };

    // The run's folder directly under the runs root; empty means the root itself.
    QString runID;
    QString relativePath;
    QString displayName;
    std::optional<qint64> byteSize;
    Kind kind = Kind::Other;

    // runID, "/" and relativePath.
    [[nodiscard]] QString id() const { return runID + QLatin1Char('/') + relativePath; }

    // By the last extension of the path's last component, case-insensitive.
    [[nodiscard]] static Kind kindForPath(const QString& path);

    // The file's resolved absolute path when it exists and lies, after resolving symbolic
    // links, strictly inside both its run folder and the runs root; otherwise nothing.
    // The answer is only as good as the moment of the check: whoever opens the file for
    // someone else must refuse links at open time too.
    [[nodiscard]] std::optional<QString> fileURL(const QString& runsRoot) const;

    [[nodiscard]] static std::expected<ArtifactRef, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ArtifactRef&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ArtifactRef::Kind> {
    using E = orvane::ArtifactRef::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::Image, "image"}, EnumEntry<E>{E::Video, "video"}, EnumEntry<E>{E::Archive, "archive"},
        EnumEntry<E>{E::Document, "document"}, EnumEntry<E>{E::Code, "code"}, EnumEntry<E>{E::Log, "log"},
        EnumEntry<E>{E::Other, "other"},
    };
};
