#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// What the user can do about a watch's last error.
enum class WatchFix { OpenMail, AutomationPrivacy, CalendarPrivacy };

template <>
struct EnumTraits<WatchFix> {
    static constexpr std::array table{
        EnumEntry<WatchFix>{WatchFix::OpenMail, "openMail"},
        EnumEntry<WatchFix>{WatchFix::AutomationPrivacy, "automationPrivacy"},
        EnumEntry<WatchFix>{WatchFix::CalendarPrivacy, "calendarPrivacy"},
    };
};

// One new thing a watch found (a commit, a feed entry, a file, ...). Read strictly.
struct WatchItem {
    QString id;
    QString title;
    std::optional<QString> detail;
    std::optional<QString> link;
    std::optional<QDateTime> at;
    // Handed to a run again because the run that carried it failed.
    bool retried = false;

    // How runs that carried it are compared: a retried item counts apart from its first try.
    [[nodiscard]] QString key() const { return retried ? id + QStringLiteral("#retry") : id; }

    [[nodiscard]] static std::expected<WatchItem, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const WatchItem&) const = default;
};

// What a watch or event trigger has found and still owes to a run. Read strictly: one
// unreadable part fails the whole state.
struct WatchState {
    static constexpr qsizetype kSeenLimit = 400;

    std::optional<QString> cursor;
    // Oldest first.
    QStringList seen;
    // Stock was taken: what the first usable look saw was only remembered.
    bool baselined = false;
    std::optional<QDateTime> lastCheckedAt;
    std::optional<QDateTime> lastSucceededAt;
    std::optional<QString> lastError;
    std::vector<WatchItem> pending;
    std::optional<QDateTime> pendingSince;
    std::optional<QDateTime> lastFoundAt;
    std::optional<WatchFix> lastErrorFix;

    // Appends the ids not yet seen (once each, in order; a known id keeps its place) and
    // keeps the newest 400.
    void rememberSeen(const QStringList& ids);

    [[nodiscard]] static std::expected<WatchState, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const WatchState&) const = default;
};

// The answer of one watch look; never stored. A failure is `error` (with a `fix` when the
// user can mend it), a caveat of a look that worked is `warning`.
struct WatchCheck {
    // Everything the source shows now, in the check's order.
    std::vector<WatchItem> items;
    // None keeps the stored cursor.
    std::optional<QString> cursor;
    std::optional<QString> error;
    std::optional<WatchFix> fix;
    std::optional<QString> warning;

    bool operator==(const WatchCheck&) const = default;
};

// The HTTP validators a feed watch keeps as its cursor between looks.
struct FeedValidators {
    std::optional<QString> etag;
    std::optional<QString> modified;

    // Other keys are ignored; a value that is not a string fails the whole record.
    [[nodiscard]] static std::expected<FeedValidators, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FeedValidators&) const = default;
};

} // namespace orvane
