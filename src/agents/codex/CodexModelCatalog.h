#pragma once

#include "model/product/SettingsChoices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <vector>

class QObject;

namespace orvane {

struct CommandResult;

// One Codex model as Codex's own model list names it.
struct CodexModel {
    QString slug;
    // The slug when Codex gives no name.
    QString displayName;
    QString summary{};
    // The reasoning levels Codex reports, in its order, empty words left out.
    QStringList levels{};
    QString defaultLevel = QStringLiteral("medium");
    // Lower sorts first.
    qint64 priority = std::numeric_limits<qint64>::max();

    // The name a menu shows: "GPT-5-Codex" reads "GPT-5 Codex" (the last "-" before a capital
    // becomes a space).
    [[nodiscard]] QString menuName() const;

    bool operator==(const CodexModel&) const = default;
};

// The Codex models the application offers, read from `codex debug models` or from the cache
// file Codex keeps. A plain value; the operations on it may run anywhere.
struct CodexModelCatalog {
    std::vector<CodexModel> models;
    // True when a model list was read at all.
    bool loaded = false;

    [[nodiscard]] static const CodexModelCatalog& empty();

    // Loads the catalogue (the command with the login PATH, 20 s; else the cache file) and hands
    // it to `done` on `context`'s thread. Never fails: every failure ends in the empty catalogue.
    static void load(QObject* context, std::function<void(const CodexModelCatalog&)> done);
    // The answer from the command's result, else from the cache file.
    [[nodiscard]] static CodexModelCatalog fromCommandOrCache(const CommandResult& result, const QString& cacheFile);
    // "models_cache.json" in $CODEX_HOME when it is set and not empty, else in ~/.codex.
    [[nodiscard]] static QString cacheFile();
    // One JSON document; not a {"models": [objects...]} document gives the empty catalogue.
    [[nodiscard]] static CodexModelCatalog parse(const QByteArray& document);

    // The effort choices a menu offers for a model, auto first.
    [[nodiscard]] std::vector<CodexEffortChoice> levels(const QString& slug) const;
    // The first model with exactly this slug.
    [[nodiscard]] const CodexModel* model(const QString& slug) const;
    // The model's default level when its menu offers it; never auto.
    [[nodiscard]] CodexEffortChoice defaultLevel(const QString& slug) const;
    // Every choice but ultra.
    [[nodiscard]] static const std::vector<CodexEffortChoice>& fallbackLevels();

    bool operator==(const CodexModelCatalog&) const = default;
};

} // namespace orvane
