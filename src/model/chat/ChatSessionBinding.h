#pragma once

#include "model/common/Json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// A chat's link to the agent session that works for it: the folder, the engine session
// and Codex thread it continues, and the turn and report bookkeeping. Every field falls
// back to its default on its own; only a value that is not an object fails.
struct ChatSessionBinding {
    std::optional<QUuid> primaryProjectID;
    QString projectPath;
    std::optional<QString> claudeSessionID;
    std::optional<QString> codexThreadID;
    // Digest of the context block last given to the Codex thread.
    std::optional<QString> codexContextDigest;
    std::optional<QString> activeRunID;
    std::optional<QString> branch;
    QDateTime startedAt;
    // The newest completed turn that no delivered report covers yet.
    std::optional<QDateTime> outcomeAt;
    std::optional<QString> lastCompletedTurnKey;
    std::optional<QString> lastReportedTurnKey;
    std::vector<QString> reportPaths;
    // Its writer keeps the 64 latest.
    std::vector<QDateTime> screenAnswers;
    // The folder the chat worked in before it was moved to this one.
    std::optional<QString> movedFrom;
    std::optional<QUuid> handoffEntryID;
    // What was read but could not be held, written back unchanged.
    json::Unread unread;

    // A turn key is "base#number"; keys without a usable number split as (key, 0).
    // The number is a decimal whole number with an optional sign that is not negative
    // and fits 64 bits; anything else leaves the key whole.
    [[nodiscard]] static std::pair<QString, qint64> splitTurnKey(const QString& key);

    // `now` is the moment of reading (the default of `startedAt`); invalid means the clock.
    [[nodiscard]] static std::expected<ChatSessionBinding, json::DecodeError> fromJson(const QJsonValue& value,
                                                                                       const QDateTime& now = {});
    // Always writes projectPath, startedAt, reportPaths and screenAnswers.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ChatSessionBinding&) const = default;
};

} // namespace orvane
