#include "model/pipeline/PipelineValidation.h"

namespace orvane {

using json::ObjectReader;

QString PipelineIssue::id() const
{
    return code + QLatin1Char('|') + node.value_or(QString()) + QLatin1Char('|')
           + (edge ? QString::number(*edge) : QString()) + QLatin1Char('|') + msg.en;
}

std::expected<PipelineIssue, json::DecodeError> PipelineIssue::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineIssue issue;
    issue.level = r.required<QString>(QStringLiteral("level"));
    issue.code = r.required<QString>(QStringLiteral("code"));
    issue.msg = r.required<PipelineText>(QStringLiteral("msg"));
    issue.node = r.optional<QString>(QStringLiteral("node"));
    issue.edge = r.optional<qint64>(QStringLiteral("edge"));
    return r.finish(std::move(issue));
}

QJsonObject PipelineIssue::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("level"), level)
        .set(QStringLiteral("code"), code)
        .set(QStringLiteral("msg"), msg)
        .set(QStringLiteral("node"), node)
        .set(QStringLiteral("edge"), edge);
}

std::expected<PipelineGuarantee, json::DecodeError> PipelineGuarantee::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineGuarantee g;
    g.k = r.required<QString>(QStringLiteral("k"));
    g.t = r.required<PipelineText>(QStringLiteral("t"));
    g.tone = r.required<QString>(QStringLiteral("tone"));
    return r.finish(std::move(g));
}

QJsonObject PipelineGuarantee::toJson() const
{
    return json::ObjectWriter().set(QStringLiteral("k"), k).set(QStringLiteral("t"), t).set(QStringLiteral("tone"), tone);
}

std::vector<PipelineIssue> PipelineValidation::errors() const
{
    std::vector<PipelineIssue> out;
    for (const PipelineIssue& issue : issues) {
        if (issue.level == QLatin1String("error"))
            out.push_back(issue);
    }
    return out;
}

std::vector<PipelineIssue> PipelineValidation::warnings() const
{
    std::vector<PipelineIssue> out;
    for (const PipelineIssue& issue : issues) {
        if (issue.level != QLatin1String("error"))
            out.push_back(issue);
    }
    return out;
}

std::expected<PipelineValidation, json::DecodeError> PipelineValidation::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineValidation v;
    v.ok = r.optional<bool>(QStringLiteral("ok"));
    v.issues = r.required<std::vector<PipelineIssue>>(QStringLiteral("issues"));
    v.guarantees = r.required<std::vector<PipelineGuarantee>>(QStringLiteral("guarantees"));
    v.needs = r.required<std::vector<QString>>(QStringLiteral("needs"));
    v.unverified = r.optional<bool>(QStringLiteral("unverified"));
    return r.finish(std::move(v));
}

QJsonObject PipelineValidation::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("ok"), ok)
        .set(QStringLiteral("issues"), issues)
        .set(QStringLiteral("guarantees"), guarantees)
        .set(QStringLiteral("needs"), needs)
        .set(QStringLiteral("unverified"), unverified);
}

} // namespace orvane
