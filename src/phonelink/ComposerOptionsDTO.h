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

    // A question's option: its text as id and label, the question's note on it as detail.
    [[nodiscard]] static OptionDTO question(const QString& text, const std::optional<QString>& description);
    // A slash command: "/" and its name as id and label; the argument hint and description,
    // the non-empty ones joined by " — ", as detail (an empty text when it has neither).
    [[nodiscard]] static OptionDTO slashCommand(const QString& name, const QString& hint, const QString& description);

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

    // Whether a choice the phone sends back is still on offer: a group of these options
    // holding an option with that id. Anything else is stale.
    [[nodiscard]] bool offers(const QString& group, const QString& value) const;

    [[nodiscard]] static std::optional<ComposerOptionsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ComposerOptionsDTO&) const = default;
};

} // namespace orvane
