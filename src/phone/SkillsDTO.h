#pragma once

#include "phone/ActionDTO.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// One installed skill as the phone lists it, with the update and delete it may offer.
struct SkillDTO {
    // The skill's path, or "<scope>:<name>" when it has none.
    QString id;
    QString name;
    QString scope; // "project", "global" or "plugin"
    QString description;
    qint64 uses = 0;
    std::optional<qint64> usesHere;
    std::optional<QString> lastUsed;
    std::optional<QString> source;
    QList<ActionDTO> actions;

    [[nodiscard]] static std::optional<SkillDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const SkillDTO&) const = default;
};

// One tool server the agents can reach.
struct ServerDTO {
    QString name;
    QString target;
    QString health;    // "connected", "failed", "needs_auth" or "unknown"
    QString transport;
    QString scope;     // "account", "user", "unknown" or "project:<folder name>"
    QString description;
    qint64 uses = 0;
    std::optional<QString> lastUsed;

    [[nodiscard]] static std::optional<ServerDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ServerDTO&) const = default;
};

// The answer to "skills.get".
struct SkillsDTO {
    QList<SkillDTO> skills;
    QList<ServerDTO> servers;
    // Whether the skill inventory counted uses in the agents' transcripts, and how many it read.
    bool counted = false;
    qint64 transcripts = 0;

    [[nodiscard]] static std::optional<SkillsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const SkillsDTO&) const = default;
};

} // namespace orvane
