#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// What the automation editor is opened for: a new automation (for a product, from a
// template), a stored one, or one made from a chat. Its id is the sheet's identity: another
// id always starts a fresh editor.
struct AutomationEditorRequest {
    enum class Kind { New, Edit, FromChat };

    Kind kind = Kind::New;
    // New: the product, none for the first one. Edit: the automation. FromChat: the chat.
    std::optional<QUuid> id;
    // New only: the template's id.
    std::optional<QString> templateID;

    [[nodiscard]] static AutomationEditorRequest newAutomation(std::optional<QUuid> productID = std::nullopt,
                                                               std::optional<QString> templateID = std::nullopt)
    {
        return {Kind::New, productID, std::move(templateID)};
    }
    [[nodiscard]] static AutomationEditorRequest edit(const QUuid& automationID) { return {Kind::Edit, automationID, {}}; }
    [[nodiscard]] static AutomationEditorRequest fromChat(const QUuid& chatID) { return {Kind::FromChat, chatID, {}}; }

    // "new-<product or ->-<template or blank>", "edit-<id>", "chat-<id>"; ids upper case.
    [[nodiscard]] QString key() const
    {
        const auto text = [](const std::optional<QUuid>& u) {
            return u ? u->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("-");
        };
        switch (kind) {
        case Kind::New: return QStringLiteral("new-") + text(id) + u'-' + templateID.value_or(QStringLiteral("blank"));
        case Kind::Edit: return QStringLiteral("edit-") + text(id);
        case Kind::FromChat: return QStringLiteral("chat-") + text(id);
        }
        return {};
    }

    bool operator==(const AutomationEditorRequest&) const = default;
};

} // namespace orvane
