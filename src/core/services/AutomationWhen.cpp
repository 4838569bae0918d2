#include "core/services/AutomationWhen.h"

#include "model/common/UiText.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

constexpr std::array<const char*, 7> kWhenDays = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// A plain decimal integer in [low, high]; signs, spaces and other digits refused.
std::optional<int> whenNumber(const QString& text, int low, int high)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

struct WhenTime {
    int hour = 0;
    int minute = 0;
};

std::optional<WhenTime> whenTimeOf(const QString& text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 2 || parts[1].size() != 2)
        return std::nullopt;
    const auto hour = whenNumber(parts[0], 0, 23);
    const auto minute = whenNumber(parts[1], 0, 59);
    if (!hour || !minute)
        return std::nullopt;
    return WhenTime{*hour, *minute};
}

QJsonObject whenSchedule(const QJsonObject& cadence, WhenTime clock, const QString& timeZoneID, bool away)
{
    QJsonObject s{{QStringLiteral("cadence"), cadence},
                  {QStringLiteral("hour"), clock.hour},
                  {QStringLiteral("minute"), clock.minute},
                  {QStringLiteral("timeZoneID"), timeZoneID},
                  {QStringLiteral("waitUntilAway"), away}};
    return QJsonObject{{QStringLiteral("schedule"), QJsonObject{{QStringLiteral("_0"), s}}}};
}

QJsonObject whenCase(const char* name, QJsonObject payload = {})
{
    return QJsonObject{{QString::fromLatin1(name), payload}};
}

QString whenTwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QJsonObject> AutomationWhen::parse(const QString& text, const QString& timeZoneID)
{
    QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    bool away = false;
    if (words.size() >= 2 && words.last() == u"away") {
        away = true;
        words.removeLast();
    }
    const QString& first = words.first();
    if (first == u"manual" && words.size() == 1)
        return away ? std::nullopt : std::optional<QJsonObject>(whenCase("manual"));
    if (first == u"hourly" && words.size() == 2) {
        const auto every = whenNumber(words[1], 1, 12);
        if (!every)
            return std::nullopt;
        return whenSchedule(whenCase("hourly", {{QStringLiteral("every"), *every}}), WhenTime{}, timeZoneID, away);
    }
    if ((first == u"daily" || first == u"weekdays") && words.size() == 2) {
        const auto clock = whenTimeOf(words[1]);
        if (!clock)
            return std::nullopt;
        return whenSchedule(whenCase(first == u"daily" ? "daily" : "weekdays"), *clock, timeZoneID, away);
    }
    if (first == u"weekly" && words.size() == 3) {
        std::vector<int> days;
        for (const QString& piece : words[1].split(u',', Qt::SkipEmptyParts)) {
            const auto found = std::find_if(kWhenDays.begin(), kWhenDays.end(),
                                            [&](const char* day) { return piece == QLatin1StringView(day); });
            if (found == kWhenDays.end())
                return std::nullopt;
            days.push_back(int(found - kWhenDays.begin()) + 1);
        }
        const auto clock = whenTimeOf(words[2]);
        if (days.empty() || !clock)
            return std::nullopt;
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        QJsonArray list;
        for (const int day : days)
            list.append(day);
        return whenSchedule(whenCase("weekly", {{QStringLiteral("days"), list}}), *clock, timeZoneID, away);
    }
    if (first == u"monthly" && words.size() == 3) {
        const auto day = whenNumber(words[1], 1, 31);
        const auto clock = whenTimeOf(words[2]);
        if (!day || !clock)
            return std::nullopt;
        return whenSchedule(whenCase("monthly", {{QStringLiteral("day"), *day}}), *clock, timeZoneID, away);
    }
    return std::nullopt;
}

QString AutomationWhen::describe(const QJsonObject& trigger)
{
    const QJsonObject s = trigger.value(QStringLiteral("schedule")).toObject().value(QStringLiteral("_0")).toObject();
    const QJsonObject cadence = s.value(QStringLiteral("cadence")).toObject();
    if (s.isEmpty() || cadence.size() != 1)
        return uiText("Only when you start it");
    const QString at = whenTwoDigits(s.value(QStringLiteral("hour")).toInt()) + u':'
                       + whenTwoDigits(s.value(QStringLiteral("minute")).toInt());
    const QString kind = cadence.constBegin().key();
    const QJsonObject payload = cadence.constBegin().value().toObject();
    QString line;
    if (kind == u"hourly") {
        line = uiText("Every %@ h", {QString::number(payload.value(QStringLiteral("every")).toInt())});
    } else if (kind == u"daily") {
        line = uiText("Every day at %@", {at});
    } else if (kind == u"weekdays") {
        line = uiText("On weekdays at %@", {at});
    } else if (kind == u"weekly") {
        QStringList names;
        for (const QJsonValue day : payload.value(QStringLiteral("days")).toArray()) {
            const int number = day.toInt();
            if (number >= 1 && number <= 7)
                names << QString::fromLatin1(kWhenDays[std::size_t(number - 1)]);
        }
        line = uiText("Every %@ at %@", {names.join(QStringLiteral(", ")), at});
    } else if (kind == u"monthly") {
        line = uiText("On day %@ of each month at %@", {QString::number(payload.value(QStringLiteral("day")).toInt()), at});
    } else {
        line = uiText("On a schedule at %@", {at});
    }
    if (s.value(QStringLiteral("waitUntilAway")).toBool())
        line += uiText(", once you are away");
    return line;
}

} // namespace orvane
