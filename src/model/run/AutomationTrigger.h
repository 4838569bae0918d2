#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <array>
#include <expected>
#include <optional>
#include <variant>
#include <vector>

// What starts an automation's runs, and how a run works. Every record here is read
// strictly: one unreadable part fails the whole value, and the automation's field falls
// back as a whole.
namespace orvane {

// How a run works: a branch of its own copy, a check that leaves nothing to merge, or a
// job in a plain folder of its own.
enum class AutomationWorkMode { Branch, CheckOnly, Job };

template <>
struct EnumTraits<AutomationWorkMode> {
    static constexpr std::array table{
        EnumEntry<AutomationWorkMode>{AutomationWorkMode::Branch, "branch"},
        EnumEntry<AutomationWorkMode>{AutomationWorkMode::CheckOnly, "checkOnly"},
        EnumEntry<AutomationWorkMode>{AutomationWorkMode::Job, "job"},
    };
};

struct AutomationSchedule {
    struct Hourly {
        int every = 1;
        bool operator==(const Hourly&) const = default;
    };
    struct Daily {
        bool operator==(const Daily&) const = default;
    };
    struct Weekdays {
        bool operator==(const Weekdays&) const = default;
    };
    // Days of the week, 1 (Sunday) to 7 (Saturday).
    struct Weekly {
        std::vector<int> days;
        bool operator==(const Weekly&) const = default;
    };
    // Every other week on `day`, the rhythm counted from `anchor`.
    struct Biweekly {
        int day = 1;
        QDateTime anchor;
        bool operator==(const Biweekly&) const = default;
    };
    struct Monthly {
        int day = 1;
        bool operator==(const Monthly&) const = default;
    };
    using Cadence = std::variant<Hourly, Daily, Weekdays, Weekly, Biweekly, Monthly>;

    Cadence cadence = Daily{};
    int hour = 0;
    int minute = 0;
    // A name that is no time zone means the machine's own.
    QString timeZoneID;
    bool waitUntilAway = false;

    [[nodiscard]] static std::expected<Cadence, json::DecodeError> cadenceFromJson(const QJsonValue& value);
    [[nodiscard]] static QJsonObject cadenceToJson(const Cadence& cadence);
    [[nodiscard]] static std::expected<AutomationSchedule, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AutomationSchedule&) const = default;
};

struct AutomationWatch {
    struct Commits {
        QString repoPath;
        std::optional<QString> branch;
        bool operator==(const Commits&) const = default;
    };
    struct Feed {
        QString url;
        bool operator==(const Feed&) const = default;
    };
    struct HuggingFace {
        QString author;
        std::optional<QString> search;
        bool operator==(const HuggingFace&) const = default;
    };
    struct WebPage {
        QString url;
        bool operator==(const WebPage&) const = default;
    };
    using Source = std::variant<Commits, Feed, HuggingFace, WebPage>;

    Source source = Feed{};
    int everyMinutes = 60;

    [[nodiscard]] static std::expected<Source, json::DecodeError> sourceFromJson(const QJsonValue& value);
    [[nodiscard]] static QJsonObject sourceToJson(const Source& source);
    [[nodiscard]] static std::expected<AutomationWatch, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AutomationWatch&) const = default;
};

struct AutomationEvent {
    struct Mail {
        QString from;
        QString subject;
        bool operator==(const Mail&) const = default;
    };
    struct Folder {
        QString path;
        bool operator==(const Folder&) const = default;
    };
    struct MeetingEnded {
        QString titleContains;
        bool operator==(const MeetingEnded&) const = default;
    };
    using Kind = std::variant<Mail, Folder, MeetingEnded>;

    Kind kind = Folder{};

    [[nodiscard]] static std::expected<Kind, json::DecodeError> kindFromJson(const QJsonValue& value);
    [[nodiscard]] static QJsonObject kindToJson(const Kind& kind);
    [[nodiscard]] static std::expected<AutomationEvent, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AutomationEvent&) const = default;
};

// Only the user's hand, a schedule, a watch on an outside source, or an event.
struct AutomationTrigger {
    struct Manual {
        bool operator==(const Manual&) const = default;
    };
    std::variant<Manual, AutomationSchedule, AutomationWatch, AutomationEvent> value = Manual{};

    AutomationTrigger() = default;
    AutomationTrigger(AutomationSchedule schedule) : value(std::move(schedule)) {} // NOLINT: a schedule is a trigger
    AutomationTrigger(AutomationWatch watch) : value(std::move(watch)) {}          // NOLINT
    AutomationTrigger(AutomationEvent event) : value(std::move(event)) {}          // NOLINT

    [[nodiscard]] bool isManual() const { return std::holds_alternative<Manual>(value); }
    [[nodiscard]] const AutomationSchedule* schedule() const { return std::get_if<AutomationSchedule>(&value); }
    [[nodiscard]] const AutomationWatch* watch() const { return std::get_if<AutomationWatch>(&value); }
    [[nodiscard]] const AutomationEvent* event() const { return std::get_if<AutomationEvent>(&value); }
    // Watches and events keep a watch state; schedules and the hand do not.
    [[nodiscard]] bool keepsWatchState() const { return watch() || event(); }

    [[nodiscard]] static std::expected<AutomationTrigger, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AutomationTrigger&) const = default;
};

} // namespace orvane
