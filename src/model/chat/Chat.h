#pragma once

#include "model/chat/ChatSessionBinding.h"
#include "model/common/Json.h"
#include "model/run/RunChoices.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace orvane {

// One conversation of a product. `id` and `productID` are required; every other field
// falls back to its default on its own, and a binding or run choices that cannot be read
// are left out without costing the chat.
struct Chat {
    QUuid id;
    QUuid productID;
    QString title;
    QDateTime createdAt;
    // Never moves backwards (the store's writers see to it); decides which copy wins when
    // the chat list is merged with its file.
    QDateTime updatedAt;
    bool archived = false;
    bool pinned = false;
    // The chat's first user message, untrimmed.
    QString firstMessage;
    std::optional<ChatSessionBinding> session;
    // Absent: the application settings decide.
    std::optional<RunChoices> run;
    // Present: an automation chat.
    std::optional<QUuid> automationRunID;
    std::optional<QUuid> workCopyID;
    bool wantsCopy = false;
    std::optional<QString> pipelineID;

    [[nodiscard]] bool isAutomationChat() const { return automationRunID.has_value(); }

    // The title a chat gets from its first message: cut before an early sentence mark,
    // at most 52 user-visible characters, shortened at a word with "…". A blank message
    // gives the localized "New chat".
    [[nodiscard]] static QString suggestedTitle(const QString& message);

    // `now` is the moment of reading (the default of `createdAt` and of a binding's
    // `startedAt`); invalid means the clock.
    [[nodiscard]] static std::expected<Chat, json::DecodeError> fromJson(const QJsonValue& value,
                                                                         const QDateTime& now = {});
    [[nodiscard]] QJsonObject toJson() const;
    // Keys this version does not know and values it could not read, written back unchanged.
    json::Unread unread;

    bool operator==(const Chat&) const = default;
};

} // namespace orvane
