#pragma once

#include "model/common/RawEnum.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// The manifest "report.json" an agent writes beside its report. Agents write it by hand, so
// sections and the attention list may be malformed without losing the rest; everything else
// is strict.
struct ReportManifest {
    enum class Format { Photos, Video, Notes };

    struct Item {
        std::optional<QString> caption;
        std::optional<QString> before; // file name of the frame before the change
        std::optional<QString> after;  // file name of the frame after it

        [[nodiscard]] static std::optional<Item> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Item&) const = default;
    };

    struct Section {
        enum class Status { Closed, Partial, NotClosed, Blocked, NotApplicable, Unknown };

        std::optional<QString> ref;
        std::optional<QString> title;
        Status status = Status::Unknown;
        std::optional<QString> body;
        std::optional<std::vector<Item>> items{};

        // Never fails for an object: each key that cannot be read is simply absent.
        [[nodiscard]] static std::optional<Section> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Section&) const = default;

        // The English title, looked up in the interface's string table.
        [[nodiscard]] static QString statusTitle(Status status);
        // Reads a free-form status the agent wrote, already trimmed and lowercased.
        // A negated word never reads as closed or blocked.
        [[nodiscard]] static Status match(const QString& text);
    };

    Format format = Format::Notes;
    std::optional<QString> language;
    std::optional<QString> title;
    std::optional<QString> summary;
    std::optional<std::vector<Item>> items;
    std::optional<QString> video;
    std::optional<QString> poster;
    std::optional<QString> body;
    std::optional<std::vector<Section>> sections;
    std::optional<std::vector<QString>> attention;

    [[nodiscard]] static std::optional<ReportManifest> decode(const QByteArray& data);
    [[nodiscard]] static std::optional<ReportManifest> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ReportManifest&) const = default;

    // A manifest without content stands for no manifest.
    [[nodiscard]] bool hasContent() const;

    // The file a name of this manifest ("before", "after", "video", "poster") stands for:
    // the canonical path (symbolic links resolved) when it lies inside the report folder and
    // exists; none otherwise. The names are the agent's text, so one that leads out of the
    // folder ("../../.ssh/id_rsa", an absolute path, a link) is skipped, never shown or shared.
    [[nodiscard]] static std::optional<QString> resolveFile(const QString& reportFolder, const QString& name);

    // Report files listed for a product: the title shown for one and the date in the stamp
    // of its folder's name ("2025-03-14-0930-login-fix").
    [[nodiscard]] static QString displayTitle(const QString& path, const QTimeZone& zone = QTimeZone::systemTimeZone());
    [[nodiscard]] static std::optional<QDateTime> folderStamp(const QString& path, const QTimeZone& zone = QTimeZone::systemTimeZone());
    [[nodiscard]] static std::optional<std::pair<QDateTime, QString>> parseFolderStamp(const QString& name,
                                                                                      const QTimeZone& zone = QTimeZone::systemTimeZone());
};

template <>
struct EnumTraits<ReportManifest::Format> {
    static constexpr std::array table{
        EnumEntry<ReportManifest::Format>{ReportManifest::Format::Photos, "photos"},
        EnumEntry<ReportManifest::Format>{ReportManifest::Format::Video, "video"},
        EnumEntry<ReportManifest::Format>{ReportManifest::Format::Notes, "notes"},
    };
};

template <>
struct EnumTraits<ReportManifest::Section::Status> {
    using S = ReportManifest::Section::Status;
    static constexpr std::array table{
        EnumEntry<S>{S::Closed, "closed"},
        EnumEntry<S>{S::Partial, "partial"},
        EnumEntry<S>{S::NotClosed, "not_closed"},
        EnumEntry<S>{S::Blocked, "blocked"},
        EnumEntry<S>{S::NotApplicable, "n/a"},
        EnumEntry<S>{S::Unknown, "unknown"},
    };
};

} // namespace orvane
