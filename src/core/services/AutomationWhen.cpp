#include "core/services/AutomationWhen.h"

#include "model/common/UiText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QTime>
#include <QTimeZone>
#include <QUrl>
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

QString AutomationWhen::timeText(int hour, int minute)
{
    return QLocale::system().toString(QTime(hour, minute), QLocale::ShortFormat);
}

QString AutomationWhen::daysText(const QList<int>& days)
{
    const QLocale locale = QLocale::system();
    // Day numbers run from 1 (Sunday) to 7 (Saturday); Qt counts from Monday.
    const auto qtDay = [](int day) { return day == 1 ? 7 : day - 1; };
    const int first = int(locale.firstDayOfWeek());
    QList<int> ordered = days;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](int a, int b) { return (qtDay(a) - first + 7) % 7 < (qtDay(b) - first + 7) % 7; });
    const auto name = [&](int day, QLocale::FormatType format) {
        return day >= 1 && day <= 7 ? locale.dayName(qtDay(day), format) : QStringLiteral("?");
    };
    if (ordered.isEmpty())
        return {};
    if (ordered.size() == 1)
        return name(ordered.front(), QLocale::LongFormat);
    QStringList names;
    for (const int day : ordered)
        names << name(day, QLocale::ShortFormat);
    return names.join(QStringLiteral(", "));
}

QString AutomationWhen::describe(const QJsonObject& trigger)
{
    const auto only = [](const QJsonObject& object) -> std::pair<QString, QJsonObject> {
        if (object.size() != 1)
            return {};
        return {object.constBegin().key(), object.constBegin().value().toObject()};
    };
    const auto [caseName, body] = only(trigger);
    const QJsonObject inner = body.value(QStringLiteral("_0")).toObject();
    if (caseName == u"watch")
        return watchText(inner);
    if (caseName == u"event")
        return eventText(inner);
    if (caseName != u"schedule")
        return uiText("Only when you start it");

    const auto [kind, payload] = only(inner.value(QStringLiteral("cadence")).toObject());
    const int hour = inner.value(QStringLiteral("hour")).toInt();
    const int minute = inner.value(QStringLiteral("minute")).toInt();
    const QString at = timeText(hour, minute);
    QString line;
    if (kind == u"hourly") {
        const int every = payload.value(QStringLiteral("every")).toInt();
        line = every > 1 ? uiText("Every %lld hours", {QLocale::system().toString(every)})
                         : uiText("Every hour at :%@", {QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'))});
    } else if (kind == u"daily") {
        line = uiText("Every day at %@", {at});
    } else if (kind == u"weekdays") {
        line = uiText("Weekdays at %@", {at});
    } else if (kind == u"weekly") {
        QList<int> days;
        for (const QJsonValue day : payload.value(QStringLiteral("days")).toArray())
            days << day.toInt();
        line = uiText("Every %@ at %@", {daysText(days), at});
    } else if (kind == u"biweekly") {
        line = uiText("Every other %@ at %@", {daysText({payload.value(QStringLiteral("day")).toInt()}), at});
    } else if (kind == u"monthly") {
        line = uiText("Monthly on day %@ at %@", {QString::number(payload.value(QStringLiteral("day")).toInt()), at});
    } else {
        return uiText("Only when you start it");
    }
    if (inner.value(QStringLiteral("waitUntilAway")).toBool())
        line += QStringLiteral(" · ") + uiText("once you step away");
    // A schedule kept in another zone than the machine's says which.
    const QByteArray zoneID = inner.value(QStringLiteral("timeZoneID")).toString().toUtf8();
    const QTimeZone zone = QTimeZone::isTimeZoneIdAvailable(zoneID) ? QTimeZone(zoneID) : QTimeZone::systemTimeZone();
    const QTimeZone here = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (zone.offsetFromUtc(now) != here.offsetFromUtc(now)
        || zone.nextTransition(now).atUtc != here.nextTransition(now).atUtc) {
        const QString zoneName = zone.displayName(QTimeZone::GenericTime, QTimeZone::ShortName, QLocale::system());
        line += QStringLiteral(" · ") + (zoneName.isEmpty() ? QString::fromUtf8(zoneID) : zoneName);
    }
    return line;
}

QString AutomationWhen::intervalText(int minutes)
{
    if (minutes == 1440)
        return uiText("daily");
    if (minutes == 60)
        return uiText("hourly");
    if (minutes > 59)
        return uiText("every %lld h", {QLocale::system().toString(minutes / 60)});
    return uiText("every %lld min", {QLocale::system().toString(minutes)});
}

QString AutomationWhen::watchText(const QJsonObject& watch)
{
    const QString interval = intervalText(watch.value(QStringLiteral("everyMinutes")).toInt());
    const QJsonObject source = watch.value(QStringLiteral("source")).toObject();
    const QString kind = source.size() == 1 ? source.constBegin().key() : QString();
    const QJsonObject payload = source.size() == 1 ? source.constBegin().value().toObject() : QJsonObject();
    const auto text = [&](const char* key) { return payload.value(QLatin1StringView(key)).toString(); };
    if (kind == u"commits") {
        QString where = QFileInfo(text("repoPath")).fileName();
        if (!text("branch").isEmpty())
            where += QStringLiteral(" · ") + text("branch");
        return uiText("New commits in %@ · checked %@", {where, interval});
    }
    if (kind == u"feed")
        return uiText("New entries in a feed · checked %@", {interval});
    if (kind == u"huggingFace")
        return uiText("New models from %@ on Hugging Face · checked %@", {text("author"), interval});
    if (kind == u"webPage") {
        const QUrl url(text("url"));
        return uiText("%@ changes · checked %@", {url.isValid() && !url.host().isEmpty() ? url.host() : text("url"), interval});
    }
    return uiText("Only when you start it");
}

QString AutomationWhen::eventText(const QJsonObject& event)
{
    const QJsonObject kindObject = event.value(QStringLiteral("kind")).toObject();
    const QString kind = kindObject.size() == 1 ? kindObject.constBegin().key() : QString();
    const QJsonObject payload = kindObject.size() == 1 ? kindObject.constBegin().value().toObject() : QJsonObject();
    const auto text = [&](const char* key) { return payload.value(QLatin1StringView(key)).toString(); };
    if (kind == u"mail") {
        if (!text("from").isEmpty())
            return uiText("A letter from %@ arrives in Mail", {text("from")});
        if (!text("subject").isEmpty())
            return uiText("A letter about “%@” arrives in Mail", {text("subject")});
        return uiText("A new letter arrives in Mail");
    }
    if (kind == u"folder")
        return uiText("A new file appears in %@", {QFileInfo(text("path")).fileName()});
    if (kind == u"meetingEnded") {
        if (!text("titleContains").isEmpty())
            return uiText("A meeting called “%@” ends", {text("titleContains")});
        return uiText("A meeting in your calendar ends");
    }
    return uiText("Only when you start it");
}

} // namespace orvane
