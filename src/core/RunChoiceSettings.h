#pragma once

#include "model/product/ClaudeModelCatalog.h"
#include "model/product/SettingsChoices.h"
#include "model/run/RunChoices.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class AppModel;

// The four run choices of a chat (Claude model and effort, Codex model and effort): read,
// changed for one chat or for the defaults in the settings, and pinned on a chat's first
// turn. Also the probe of the installed Claude Code version and its model catalogue.
// Main thread only, except where said.
class RunChoiceSettings final {
public:
    explicit RunChoiceSettings(AppModel& model);

    [[nodiscard]] RunChoices defaults() const;
    // The chat's own choices; the defaults for no chat, an unknown chat or one without its own.
    [[nodiscard]] RunChoices of(const std::optional<QUuid>& chatID) const;

    // A model change keeps the effort only when the new model offers it, else resets it to auto.
    void setClaudeModel(const std::optional<QUuid>& chatID, const ClaudeModelChoice& model,
                        const QList<ClaudeEffortChoice>& levels);
    void setCodexModel(const std::optional<QUuid>& chatID, const QString& model, const QList<CodexEffortChoice>& levels);
    void setClaudeEffort(const std::optional<QUuid>& chatID, ClaudeEffortChoice effort);
    void setCodexEffort(const std::optional<QUuid>& chatID, CodexEffortChoice effort);
    // The level at the index of the list the caller shows. The phone sends the index too, so
    // one outside the list is ignored.
    void setClaudeEffortAt(const std::optional<QUuid>& chatID, const QList<ClaudeEffortChoice>& levels, qsizetype index);
    void setCodexEffortAt(const std::optional<QUuid>& chatID, const QList<CodexEffortChoice>& levels, qsizetype index);

    // A chat without its own choices keeps the current defaults from now on.
    void storeRunChoices(const QUuid& chatID);

    // The first word `claude --version` prints; "" when it is missing, fails or times out.
    void probeClaudeVersion(QObject* context, std::function<void(const QString&)> done) const;
    [[nodiscard]] static QString versionWord(const QString& output);
    // Claude Code's model catalogue for the version, read off the main thread.
    void loadClaudeCatalogue(const QString& version, QObject* context,
                             std::function<void(const ClaudeModelCatalog&)> done) const;

private:
    void change(const std::optional<QUuid>& chatID, const std::function<void(RunChoices&)>& edit);

    AppModel& m_model;
};

} // namespace orvane
