#pragma once

#include "model/common/RawEnum.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// A check's result as the engine words it. Any word the engine writes that is not one of
// these (other case, "passed", empty) reads as `Unknown`.
enum class CriterionStatus { Pass, Fail, Inconclusive, Skipped, Unknown };

template <>
struct EnumTraits<CriterionStatus> {
    static constexpr std::array table{
        EnumEntry<CriterionStatus>{CriterionStatus::Pass, "pass"},
        EnumEntry<CriterionStatus>{CriterionStatus::Fail, "fail"},
        EnumEntry<CriterionStatus>{CriterionStatus::Inconclusive, "inconclusive"},
        EnumEntry<CriterionStatus>{CriterionStatus::Skipped, "skipped"},
        EnumEntry<CriterionStatus>{CriterionStatus::Unknown, "unknown"},
    };
};

[[nodiscard]] CriterionStatus criterionStatusFromText(const QString& text);

// One acceptance criterion the engine checked. All six keys are required in the file.
struct EvidenceCriterion {
    QString criterion;
    QString command;
    qint64 exitCode = 0;
    QString artifact;
    CriterionStatus status = CriterionStatus::Unknown;
    QString note;

    // Criteria with the same text and command are the same criterion.
    [[nodiscard]] QString id() const { return criterion + command; }

    [[nodiscard]] static std::optional<EvidenceCriterion> fromJson(const QJsonValue& value);
    bool operator==(const EvidenceCriterion&) const = default;
};

// The engine's verification evidence of a run ("evidence.json"). Read only: the application
// never writes evidence.
struct Evidence {
    QString projectDir;
    QString sessionID;
    QString baseSHA;
    QString headSHA;
    QString treeDigest;
    std::vector<QString> stacks;
    std::vector<EvidenceCriterion> criteria;
    CriterionStatus overallStatus = CriterionStatus::Unknown;
    bool primaryUntouched = false;
    std::vector<QString> unverifiedElsewhere;
    QMap<QString, QString> unverifiedElsewhereDigests;

    // Every top-level key is optional (absent or null takes its default), but a key of the
    // wrong type, or one criterion that cannot be read, makes the whole document unreadable.
    [[nodiscard]] static std::optional<Evidence> decode(const QByteArray& data);
    [[nodiscard]] static std::optional<Evidence> fromJson(const QJsonValue& value);

    bool operator==(const Evidence&) const = default;
};

} // namespace orvane
