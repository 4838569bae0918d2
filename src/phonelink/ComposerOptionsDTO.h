#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// One choice of a composer group; also a question's option and a slash command.
struct OptionDTO {
    QString id;
    QString label;
    std::optional<QString> detail;
    std::optional<QString> section;

    [[nodiscard]] static std::optional<OptionDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const OptionDTO&) const = default;
};

struct OptionGroupDTO {
    QString id; // "claudeModel", "claudeEffort", "codexModel", "codexEffort"
    QString title;
    QList<OptionDTO> options;
    std::optional<QString> selected;
    std::optional<QString> engine; // "claude" or "codex"
    std::optional<QString> kind;   // "model" or "depth"

    [[nodiscard]] static std::optional<OptionGroupDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const OptionGroupDTO&) const = default;
};

// What a message runs on for one agent.
struct RunPartDTO {
    QString engine;
    QString name;
    QString model;
    std::optional<QString> depth;

    [[nodiscard]] static std::optional<RunPartDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const RunPartDTO&) const = default;
};

struct ComposerOptionsDTO {
    QList<OptionGroupDTO> groups;
    std::optional<QList<RunPartDTO>> summary;

    [[nodiscard]] static std::optional<ComposerOptionsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ComposerOptionsDTO&) const = default;
};

} // namespace orvane
