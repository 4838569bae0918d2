#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// A note above or below an action's text box.
struct InputNoteDTO {
    QString text;
    std::optional<QString> tone; // "faint" or "attention"
    std::optional<bool> mono;

    [[nodiscard]] static std::optional<InputNoteDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const InputNoteDTO&) const = default;
};

// The text box a phone fills in before it sends an action.
struct ActionInputDTO {
    QString placeholder;
    bool required = false;
    std::optional<QString> value;
    std::optional<QString> title;
    std::optional<QList<InputNoteDTO>> above;
    std::optional<QList<InputNoteDTO>> below;
    std::optional<QString> submit;
    std::optional<QString> blocked;

    [[nodiscard]] static std::optional<ActionInputDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ActionInputDTO&) const = default;
};

// One button the phone may show; the phone sends back only its id (or target).
struct ActionDTO {
    QString id;
    QString label;
    QString style; // "primary", "secondary", "destructive"
    QString kind;  // "invoke", "report", "compose", "mac", "takeBack"
    std::optional<QString> confirm;
    std::optional<ActionInputDTO> input;
    std::optional<QString> target;
    std::optional<QString> disabledReason;

    [[nodiscard]] static std::optional<ActionDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ActionDTO&) const = default;
};

} // namespace orvane
