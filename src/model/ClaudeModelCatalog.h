#pragma once

#include "model/SettingsChoices.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace orvane {

// One Claude model as Claude Code offers it.
struct ClaudeModel {
    QString id;
    QString name;
    QString familyName;
    QString summary;
    QString family;
    bool isCurrent = true;
    std::vector<QString> levels; // raw effort words the model accepts
    QString defaultLevel = QStringLiteral("high");
    bool thinks = true; // the model has a depth setting at all
    QString minimumCLIVersion;
    int priority = 0;

    bool operator==(const ClaudeModel&) const = default;
};

// The models Claude Code offers, with the levels each accepts and what "auto" stands for.
// Only the lookups and the effort clamp live here; reading Claude Code's cache files is the
// agents' business.
struct ClaudeModelCatalog {
    std::vector<ClaudeModel> models;
    std::map<QString, QString> aliases; // alias ("opus") to a model id
    QString automaticID;
    QString automaticDepth;
    bool loaded = false;
    std::map<QString, QString> stateDepths; // model id to the level last picked for it

    [[nodiscard]] static ClaudeModelCatalog empty() { return {}; }

    [[nodiscard]] std::optional<ClaudeModel> model(const QString& id) const;
    // A menu value: "auto", a model id or an alias.
    [[nodiscard]] std::optional<ClaudeModel> resolveModel(const QString& menuValue) const;
    // An unknown model is offered every level; one without a depth setting only auto.
    [[nodiscard]] std::vector<ClaudeEffortChoice> effortLevels(const QString& menuValue) const;
    // The level "auto" stands for; high when nothing better is known.
    [[nodiscard]] ClaudeEffortChoice defaultLevel(const QString& menuValue) const;
    // The effort to pass for the model: "none" when it has no depth setting or the effort is
    // empty or "none"; else the level itself when offered, else the nearest lower offered
    // level, else the default level. Never "auto"; never a higher level than asked for.
    [[nodiscard]] QString clampEffort(const QString& effort, const QString& menuValue) const;

    bool operator==(const ClaudeModelCatalog&) const = default;
};

} // namespace orvane
