#include "model/work/Evidence.h"

#include "model/common/Json.h"

namespace orvane {

namespace {

const QString kProjectDir = QStringLiteral("project_dir");
const QString kSessionID = QStringLiteral("session_id");
const QString kBaseSHA = QStringLiteral("base_sha");
const QString kHeadSHA = QStringLiteral("head_sha");
const QString kTreeDigest = QStringLiteral("work_tree_digest");
const QString kStacks = QStringLiteral("stacks");
const QString kCriteria = QStringLiteral("criteria");
const QString kOverallStatus = QStringLiteral("overall_status");
const QString kPrimaryUntouched = QStringLiteral("primary_untouched");
const QString kUnverifiedElsewhere = QStringLiteral("unverified_elsewhere");
const QString kUnverifiedElsewhereDigests = QStringLiteral("unverified_elsewhere_digests");

using json::absent;

} // namespace

CriterionStatus criterionStatusFromText(const QString& text)
{
    return enumFromRaw<CriterionStatus>(text).value_or(CriterionStatus::Unknown);
}

std::optional<EvidenceCriterion> EvidenceCriterion::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    EvidenceCriterion c;
    c.criterion = r.required<QString>(QStringLiteral("criterion"));
    c.command = r.required<QString>(QStringLiteral("command"));
    c.exitCode = r.required<qint64>(QStringLiteral("exit_code"));
    c.artifact = r.required<QString>(QStringLiteral("artifact"));
    c.status = criterionStatusFromText(r.required<QString>(QStringLiteral("status")));
    c.note = r.required<QString>(QStringLiteral("note"));
    if (!r.ok())
        return std::nullopt;
    return c;
}

std::optional<Evidence> Evidence::decode(const QByteArray& data)
{
    const auto parsed = json::parse(data);
    if (!parsed)
        return std::nullopt;
    return fromJson(*parsed);
}

std::optional<Evidence> Evidence::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    if (!r.ok())
        return std::nullopt;
    Evidence e;
    e.projectDir = r.value<QString>(kProjectDir);
    e.sessionID = r.value<QString>(kSessionID);
    e.baseSHA = r.value<QString>(kBaseSHA);
    e.headSHA = r.value<QString>(kHeadSHA);
    e.treeDigest = r.value<QString>(kTreeDigest);
    e.stacks = r.value<std::vector<QString>>(kStacks);
    e.overallStatus = criterionStatusFromText(r.value<QString>(kOverallStatus, QStringLiteral("unknown")));
    e.primaryUntouched = r.value<bool>(kPrimaryUntouched, false);
    e.unverifiedElsewhere = r.value<std::vector<QString>>(kUnverifiedElsewhere);
    if (!r.ok())
        return std::nullopt;

    const QJsonObject& object = r.object();
    if (const QJsonValue criteria = object.value(kCriteria); !absent(criteria)) {
        if (!criteria.isArray())
            return std::nullopt;
        for (const QJsonValue& element : criteria.toArray()) {
            auto criterion = EvidenceCriterion::fromJson(element);
            if (!criterion)
                return std::nullopt;
            e.criteria.push_back(std::move(*criterion));
        }
    }
    if (const QJsonValue digests = object.value(kUnverifiedElsewhereDigests); !absent(digests)) {
        if (!digests.isObject())
            return std::nullopt;
        const QJsonObject map = digests.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
            e.unverifiedElsewhereDigests.insert(it.key(), it.value().toString());
        }
    }
    return e;
}

} // namespace orvane
