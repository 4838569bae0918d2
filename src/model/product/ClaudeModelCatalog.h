#pragma once

#include "model/product/SettingsChoices.h"

#include <QByteArray>
#include <QJsonObject>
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
// The lookups, the effort clamp and the reading of one cache document live here, all pure;
// finding and reading Claude Code's files is the agents' business (ClaudeModelCatalogLoader).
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

    // The effort for the level: clampEffort of its raw value.
    [[nodiscard]] QString effortValue(ClaudeEffortChoice level, const QString& menuValue) const;
    // The level the clamp turns the level into; the default level when that is "none".
    [[nodiscard]] ClaudeEffortChoice offeredLevel(ClaudeEffortChoice level, const QString& menuValue) const;
    // Localized: "No depth setting" for a known model without one, "Automatic" for auto,
    // else the name of the offered level.
    [[nodiscard]] QString levelName(ClaudeEffortChoice level, const QString& menuValue) const;
    // As levelName, but auto reads "Automatic · <name of the default level>".
    [[nodiscard]] QString levelTitle(ClaudeEffortChoice level, const QString& menuValue) const;
    // The localized name of a level ("Very high" for xhigh).
    [[nodiscard]] static QString nameOf(ClaudeEffortChoice level);

    // ---- reading Claude Code's cache (pure) ------------------------------------------

    // One catalogue file's bytes, in any of its three shapes ("documentBytes" nested to any
    // depth, "catalog", "surfaces"). Models that need a newer Claude Code than the installed
    // version are left out (no check when the version is empty). Empty when unusable.
    [[nodiscard]] static ClaudeModelCatalog parseDocument(const QByteArray& bytes, const QString& installedVersion);
    // A catalogue from a selector configuration and its optional state.
    [[nodiscard]] static ClaudeModelCatalog build(const QJsonObject& config, const std::optional<QJsonObject>& state,
                                                  const QString& installedVersion);
    // The top-level "fetchedAt" number of a catalogue file; 0 when there is none.
    [[nodiscard]] static double fetchedAt(const QByteArray& bytes);
    // The model id a "model" setting selects: the part before any "[" (so "opus[1m]" is the
    // alias "opus"), as a model id, else as an alias; none when it names no model.
    [[nodiscard]] std::optional<QString> selectedID(const QString& setting) const;
    // Claude Code's "settings.json": when its "model" selects a model, "auto" stands for that
    // model at its picked (else default) level. Anything unusable changes nothing.
    void adoptSettings(const QByteArray& settingsBytes);

    // True when version a is below version b, compared number by number ("2.1.3" < "2.1.10",
    // "2.1" == "2.1.0", "2.1.0-beta" reads as "2.1.0").
    [[nodiscard]] static bool versionBelow(const QString& a, const QString& b);

    bool operator==(const ClaudeModelCatalog&) const = default;
};

} // namespace orvane
