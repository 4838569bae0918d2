#include "core/services/AutomationWhen.h"

#include "model/common/UiText.h"
#include "model/run/ScheduleWords.h"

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

std::optional<QJsonObject> AutomationWhen::parse(const QString& text, const QString& timeZoneID)
{
    // The one grammar, shared with the automation clock.
    const auto trigger = schedulewords::parseWhen(text, timeZoneID);
    if (!trigger)
        return std::nullopt;
    return trigger->toJson();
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
