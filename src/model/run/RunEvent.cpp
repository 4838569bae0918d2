#include "model/run/RunEvent.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace orvane {

using json::ObjectReader;

namespace {

// Strict list: an element that is not a readable stage fails the whole event.
std::optional<std::vector<RunEvent::Stage>> decodeStages(ObjectReader& r, const QString& key)
{
    const QJsonValue v = r.object().value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray()) {
        r.fail(key, QStringLiteral("unreadable value"));
        return std::nullopt;
    }
    std::vector<RunEvent::Stage> stages;
    for (const QJsonValue& element : v.toArray()) {
        auto stage = RunEvent::Stage::fromJson(element);
        if (!stage) {
            r.fail(key, stage.error().text());
            return std::nullopt;
        }
        stages.push_back(std::move(*stage));
    }
    return stages;
}

} // namespace

std::expected<RunEvent::Stage, json::DecodeError> RunEvent::Stage::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    Stage s;
    s.id = r.required<QString>(QStringLiteral("id"));
    s.node = r.optional<QString>(QStringLiteral("node"));
    s.group = r.optional<QString>(QStringLiteral("group"));
    s.optional = r.optional<bool>(QStringLiteral("optional"));
    return r.finish(std::move(s));
}

std::expected<RunEvent, json::DecodeError> RunEvent::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    RunEvent e;
    e.at = r.optional<QString>(QStringLiteral("at"));
    e.ms = r.optional<double>(QStringLiteral("ms"));
    e.runID = r.optional<QString>(QStringLiteral("run_id"));
    e.dispatchID = r.optional<QString>(QStringLiteral("dispatch_id"));
    e.messageID = r.optional<QString>(QStringLiteral("message_id"));
    e.pipeline = r.optional<QString>(QStringLiteral("pipeline"));
    e.stage = r.required<QString>(QStringLiteral("stage"));
    e.state = r.required<QString>(QStringLiteral("state"));
    e.note = r.optional<QString>(QStringLiteral("note"));
    e.node = r.optional<QString>(QStringLiteral("node"));
    // Whole numbers that fit 64 bits; a fraction or a huge value is a wrong type.
    e.round = r.optional<qint64>(QStringLiteral("round"));
    e.max = r.optional<qint64>(QStringLiteral("max"));
    e.findings = r.optional<qint64>(QStringLiteral("findings"));
    e.attempt = r.optional<qint64>(QStringLiteral("attempt"));
    e.result = r.optional<QString>(QStringLiteral("result"));
    e.disposition = r.optional<QString>(QStringLiteral("disposition"));
    e.kind = r.optional<QString>(QStringLiteral("kind"));
    e.snapshot = r.optional<QString>(QStringLiteral("snapshot"));
    e.revision = r.optional<qint64>(QStringLiteral("revision"));
    e.stages = decodeStages(r, QStringLiteral("stages"));
    e.reason = r.optional<QString>(QStringLiteral("reason"));
    e.resumeAt = r.optional<double>(QStringLiteral("resume_at"));
    e.nodeRole = r.optional<QString>(QStringLiteral("node_role"));
    return r.finish(std::move(e));
}

std::optional<RunEvent> RunEvent::fromLine(QStringView line)
{
    if (!line.startsWith(QLatin1Char('{')))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    auto event = fromJson(doc.object());
    if (!event)
        return std::nullopt;
    return std::move(*event);
}

} // namespace orvane
