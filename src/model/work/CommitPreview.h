#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// The engine's preview of a commit the user is about to make in their own name: the last
// line of its commit-preview command's output. All seven keys are required.
struct CommitPreview {
    // The engine's digest of what was previewed.
    QString digest;
    // The engine's word for its scan of the changes; an agent is asked for advice only on "ok".
    QString scan;
    // How many files the commit will hold.
    int files = 0;
    // Some files were left out of `diff`.
    bool truncated = false;
    // What looks like a secret, as the engine names it.
    std::vector<QString> secrets;
    // Recent commit subjects of the repository, in the engine's order.
    std::vector<QString> recent;
    // A summary of the files, then the diff of each, long files already cut short.
    QString diff;

    // The last non-empty line of the output (earlier lines are the engine's log), decoded.
    [[nodiscard]] static std::optional<CommitPreview> decode(const QString& output);
    [[nodiscard]] static std::expected<CommitPreview, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const CommitPreview&) const = default;
};

} // namespace orvane
