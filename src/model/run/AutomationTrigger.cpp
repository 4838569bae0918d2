#include "model/run/AutomationTrigger.h"

#include "model/run/OneKeyCase.h"

namespace orvane {

namespace {

template <class T>
std::expected<T, json::DecodeError> failed(const json::DecodeError& error)
{
    return std::unexpected(error);
}

} // namespace

// ---- schedule --------------------------------------------------------------------------

std::expected<AutomationSchedule::Cadence, json::DecodeError> AutomationSchedule::cadenceFromJson(const QJsonValue& value)
{
    const auto found = json::readOneKeyCase(value, {"hourly", "daily", "weekdays", "weekly", "biweekly", "monthly"});
    if (!found)
        return failed<Cadence>(found.error());
    json::ObjectReader r(found->payload);
    Cadence cadence = Daily{};
    if (found->name == u"hourly")
        cadence = Hourly{r.required<int>(QStringLiteral("every"))};
    else if (found->name == u"daily")
        cadence = Daily{};
    else if (found->name == u"weekdays")
        cadence = Weekdays{};
    else if (found->name == u"weekly")
        cadence = Weekly{r.required<std::vector<int>>(QStringLiteral("days"))};
    else if (found->name == u"biweekly") {
        const int day = r.required<int>(QStringLiteral("day"));
        cadence = Biweekly{day, r.required<QDateTime>(QStringLiteral("anchor"))};
    } else
        cadence = Monthly{r.required<int>(QStringLiteral("day"))};
    return r.finish(std::move(cadence));
}

QJsonObject AutomationSchedule::cadenceToJson(const Cadence& cadence)
{
    struct Writer {
        QJsonObject operator()(const Hourly& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("hourly"), json::ObjectWriter().set(QStringLiteral("every"), c.every));
        }
        QJsonObject operator()(const Daily&) const { return json::writeOneKeyCase(QStringLiteral("daily")); }
        QJsonObject operator()(const Weekdays&) const { return json::writeOneKeyCase(QStringLiteral("weekdays")); }
        QJsonObject operator()(const Weekly& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("weekly"), json::ObjectWriter().set(QStringLiteral("days"), c.days));
        }
        QJsonObject operator()(const Biweekly& c) const
        {
            return json::writeOneKeyCase(
                QStringLiteral("biweekly"),
                json::ObjectWriter().set(QStringLiteral("day"), c.day).set(QStringLiteral("anchor"), c.anchor));
        }
        QJsonObject operator()(const Monthly& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("monthly"), json::ObjectWriter().set(QStringLiteral("day"), c.day));
        }
    };
    return std::visit(Writer{}, cadence);
}

std::expected<AutomationSchedule, json::DecodeError> AutomationSchedule::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    AutomationSchedule schedule;
    const QString cadenceKey = QStringLiteral("cadence");
    if (r.ok() && !r.has(cadenceKey))
        r.fail(cadenceKey, QStringLiteral("missing"));
    if (r.ok()) {
        auto cadence = cadenceFromJson(r.raw(cadenceKey));
        if (cadence)
            schedule.cadence = std::move(*cadence);
        else
            r.fail(cadenceKey, cadence.error().message);
    }
    schedule.hour = r.required<int>(QStringLiteral("hour"));
    schedule.minute = r.required<int>(QStringLiteral("minute"));
    schedule.timeZoneID = r.required<QString>(QStringLiteral("timeZoneID"));
    schedule.waitUntilAway = r.required<bool>(QStringLiteral("waitUntilAway"));
    return r.finish(std::move(schedule));
}

QJsonObject AutomationSchedule::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(QStringLiteral("hour"), hour)
                        .set(QStringLiteral("minute"), minute)
                        .set(QStringLiteral("timeZoneID"), timeZoneID)
                        .set(QStringLiteral("waitUntilAway"), waitUntilAway);
    o.insert(QStringLiteral("cadence"), cadenceToJson(cadence));
    return o;
}

// ---- watch -----------------------------------------------------------------------------

std::expected<AutomationWatch::Source, json::DecodeError> AutomationWatch::sourceFromJson(const QJsonValue& value)
{
    const auto found = json::readOneKeyCase(value, {"commits", "feed", "huggingFace", "webPage"});
    if (!found)
        return failed<Source>(found.error());
    json::ObjectReader r(found->payload);
    Source source = Feed{};
    if (found->name == u"commits") {
        Commits c;
        c.repoPath = r.required<QString>(QStringLiteral("repoPath"));
        c.branch = r.optional<QString>(QStringLiteral("branch"));
        source = std::move(c);
    } else if (found->name == u"feed") {
        source = Feed{r.required<QString>(QStringLiteral("url"))};
    } else if (found->name == u"huggingFace") {
        HuggingFace h;
        h.author = r.required<QString>(QStringLiteral("author"));
        h.search = r.optional<QString>(QStringLiteral("search"));
        source = std::move(h);
    } else {
        source = WebPage{r.required<QString>(QStringLiteral("url"))};
    }
    return r.finish(std::move(source));
}

QJsonObject AutomationWatch::sourceToJson(const Source& source)
{
    struct Writer {
        QJsonObject operator()(const Commits& c) const
        {
            return json::writeOneKeyCase(
                QStringLiteral("commits"),
                json::ObjectWriter().set(QStringLiteral("repoPath"), c.repoPath).set(QStringLiteral("branch"), c.branch));
        }
        QJsonObject operator()(const Feed& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("feed"), json::ObjectWriter().set(QStringLiteral("url"), c.url));
        }
        QJsonObject operator()(const HuggingFace& c) const
        {
            return json::writeOneKeyCase(
                QStringLiteral("huggingFace"),
                json::ObjectWriter().set(QStringLiteral("author"), c.author).set(QStringLiteral("search"), c.search));
        }
        QJsonObject operator()(const WebPage& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("webPage"), json::ObjectWriter().set(QStringLiteral("url"), c.url));
        }
    };
    return std::visit(Writer{}, source);
}

std::expected<AutomationWatch, json::DecodeError> AutomationWatch::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    AutomationWatch watch;
    const QString sourceKey = QStringLiteral("source");
    if (r.ok() && !r.has(sourceKey))
        r.fail(sourceKey, QStringLiteral("missing"));
    if (r.ok()) {
        auto source = sourceFromJson(r.raw(sourceKey));
        if (source)
            watch.source = std::move(*source);
        else
            r.fail(sourceKey, source.error().message);
    }
    watch.everyMinutes = r.required<int>(QStringLiteral("everyMinutes"));
    return r.finish(std::move(watch));
}

QJsonObject AutomationWatch::toJson() const
{
    return QJsonObject{{QStringLiteral("source"), sourceToJson(source)}, {QStringLiteral("everyMinutes"), everyMinutes}};
}

// ---- event -----------------------------------------------------------------------------

std::expected<AutomationEvent::Kind, json::DecodeError> AutomationEvent::kindFromJson(const QJsonValue& value)
{
    const auto found = json::readOneKeyCase(value, {"mail", "folder", "meetingEnded"});
    if (!found)
        return failed<Kind>(found.error());
    json::ObjectReader r(found->payload);
    Kind kind = Folder{};
    if (found->name == u"mail") {
        Mail m;
        m.from = r.required<QString>(QStringLiteral("from"));
        m.subject = r.required<QString>(QStringLiteral("subject"));
        kind = std::move(m);
    } else if (found->name == u"folder") {
        kind = Folder{r.required<QString>(QStringLiteral("path"))};
    } else {
        kind = MeetingEnded{r.required<QString>(QStringLiteral("titleContains"))};
    }
    return r.finish(std::move(kind));
}

QJsonObject AutomationEvent::kindToJson(const Kind& kind)
{
    struct Writer {
        QJsonObject operator()(const Mail& c) const
        {
            return json::writeOneKeyCase(
                QStringLiteral("mail"),
                json::ObjectWriter().set(QStringLiteral("from"), c.from).set(QStringLiteral("subject"), c.subject));
        }
        QJsonObject operator()(const Folder& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("folder"), json::ObjectWriter().set(QStringLiteral("path"), c.path));
        }
        QJsonObject operator()(const MeetingEnded& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("meetingEnded"),
                                         json::ObjectWriter().set(QStringLiteral("titleContains"), c.titleContains));
        }
    };
    return std::visit(Writer{}, kind);
}

std::expected<AutomationEvent, json::DecodeError> AutomationEvent::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    if (!r.has(QStringLiteral("kind")))
        return std::unexpected(json::DecodeError{QStringLiteral("kind"), QStringLiteral("missing")});
    auto kind = kindFromJson(r.raw(QStringLiteral("kind")));
    if (!kind)
        return std::unexpected(kind.error());
    AutomationEvent event;
    event.kind = std::move(*kind);
    return event;
}

QJsonObject AutomationEvent::toJson() const
{
    return QJsonObject{{QStringLiteral("kind"), kindToJson(kind)}};
}

// ---- trigger ---------------------------------------------------------------------------

std::expected<AutomationTrigger, json::DecodeError> AutomationTrigger::fromJson(const QJsonValue& value)
{
    const auto found = json::readOneKeyCase(value, {"manual", "schedule", "watch", "event"});
    if (!found)
        return std::unexpected(found.error());
    if (found->name == u"manual")
        return AutomationTrigger{};
    json::ObjectReader r(found->payload);
    const QString only = QStringLiteral("_0");
    AutomationTrigger trigger;
    if (found->name == u"schedule")
        trigger.value = r.required<AutomationSchedule>(only);
    else if (found->name == u"watch")
        trigger.value = r.required<AutomationWatch>(only);
    else
        trigger.value = r.required<AutomationEvent>(only);
    return r.finish(std::move(trigger));
}

QJsonObject AutomationTrigger::toJson() const
{
    struct Writer {
        QJsonObject operator()(const Manual&) const { return json::writeOneKeyCase(QStringLiteral("manual")); }
        QJsonObject operator()(const AutomationSchedule& s) const
        {
            return json::writeOneKeyCase(QStringLiteral("schedule"), {{QStringLiteral("_0"), s.toJson()}});
        }
        QJsonObject operator()(const AutomationWatch& w) const
        {
            return json::writeOneKeyCase(QStringLiteral("watch"), {{QStringLiteral("_0"), w.toJson()}});
        }
        QJsonObject operator()(const AutomationEvent& e) const
        {
            return json::writeOneKeyCase(QStringLiteral("event"), {{QStringLiteral("_0"), e.toJson()}});
        }
    };
    return std::visit(Writer{}, value);
}

} // namespace orvane
