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

    // The request a key names; none for any other text (a sheet presenter hands keys back).
    [[nodiscard]] static std::optional<AutomationEditorRequest> fromKey(const QString& key)
    {
        const auto uuidAt = [](const QString& text) -> std::optional<QUuid> {
            const QUuid id = QUuid::fromString(text);
            if (id.isNull() || text.size() != 36)
                return std::nullopt;
            return id;
        };
        if (key.startsWith(u"edit-")) {
            if (const auto id = uuidAt(key.mid(5)))
                return edit(*id);
            return std::nullopt;
        }
        if (key.startsWith(u"chat-")) {
            if (const auto id = uuidAt(key.mid(5)))
                return fromChat(*id);
            return std::nullopt;
        }
        if (!key.startsWith(u"new-"))
            return std::nullopt;
        const QString rest = key.mid(4);
        std::optional<QUuid> product;
        QString tail;
        if (rest.startsWith(u"--")) {
            tail = rest.mid(2);
        } else {
            product = uuidAt(rest.left(36));
            if (!product || rest.mid(36, 1) != u"-")
                return std::nullopt;
            tail = rest.mid(37);
        }
        if (tail.isEmpty())
            return std::nullopt;
        return newAutomation(product, tail == u"blank" ? std::nullopt : std::optional<QString>(tail));
    }

    bool operator==(const AutomationEditorRequest&) const = default;
};

} // namespace orvane
