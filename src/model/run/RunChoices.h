#pragma once

#include "model/common/Json.h"
#include "model/product/SettingsChoices.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>

namespace orvane {

// A chat's own model and depth choices, overriding the application settings. Every field
// falls back to its default on its own; only a value that is not an object fails.
struct RunChoices {
    ClaudeModelChoice claudeModel;
    ClaudeEffortChoice claudeEffort = ClaudeEffortChoice::Auto;
    // Empty: no model chosen. Kept only as a clean, trimmed model name, because it goes to
    // the Codex command line.
    QString codexModel;
    CodexEffortChoice codexEffort = CodexEffortChoice::Auto;
    // What the stored object held beyond these four, written back as it was.
    json::Unread unread{};

    [[nodiscard]] static std::expected<RunChoices, json::DecodeError> fromJson(const QJsonValue& value);
    // All four keys, always, and whatever else the object held.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const RunChoices&) const = default;
};

} // namespace orvane
