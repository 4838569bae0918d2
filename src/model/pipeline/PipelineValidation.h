#pragma once

#include "model/common/Json.h"
#include "model/pipeline/PipelineText.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

// The engine validator's verdict on one pipeline document. The application never computes
// it; it reads what the pipeline tool answers. Every reader here is strict: a required key
// that is missing, or any key of the wrong type, fails the record.
namespace orvane {

// One finding: "error" stops the pipeline from running, any other level is a warning.
struct PipelineIssue {
    QString level;
    QString code;
    PipelineText msg;
    std::optional<QString> node;
    std::optional<qint64> edge;

    // code|node|edge|English message: two issues differing only in level or Ukrainian text
    // share it.
    [[nodiscard]] QString id() const;

    [[nodiscard]] static std::expected<PipelineIssue, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineIssue&) const = default;
};

// What a pipeline guarantees; tone "ok" holds, anything else needs attention.
struct PipelineGuarantee {
    QString k;
    PipelineText t;
    QString tone;

    // k directly followed by the English text.
    [[nodiscard]] QString id() const { return k + t.en; }

    [[nodiscard]] static std::expected<PipelineGuarantee, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineGuarantee&) const = default;
};

struct PipelineValidation {
    std::optional<bool> ok;
    std::vector<PipelineIssue> issues;
    std::vector<PipelineGuarantee> guarantees;
    std::vector<QString> needs;
    std::optional<bool> unverified;

    // Issues whose level is exactly "error", in order.
    [[nodiscard]] std::vector<PipelineIssue> errors() const;
    // All other issues, in order.
    [[nodiscard]] std::vector<PipelineIssue> warnings() const;

    // "issues", "guarantees" and "needs" are required.
    [[nodiscard]] static std::expected<PipelineValidation, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineValidation&) const = default;
};

[[nodiscard]] size_t qHash(const PipelineIssue& issue, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PipelineGuarantee& guarantee, size_t seed = 0) noexcept;

} // namespace orvane
