#include "core/RunChoiceSettings.h"

#include "agents/ClaudeModelCatalogLoader.h"
#include "core/AppModel.h"
#include "engine/process/Background.h"
#include "engine/process/ProcessRunner.h"
#include "persistence/ConversationStore.h"

#include <QRegularExpression>

namespace orvane {

RunChoiceSettings::RunChoiceSettings(AppModel& model)
    : m_model(model)
{
}

RunChoices RunChoiceSettings::defaults() const
{
    const AppSettings& settings = m_model.settings();
    return RunChoices{.claudeModel = settings.claudeModel,
                      .claudeEffort = settings.claudeEffort,
                      .codexModel = settings.codexModel,
                      .codexEffort = settings.codexEffort};
}

RunChoices RunChoiceSettings::of(const std::optional<QUuid>& chatID) const
{
    if (chatID) {
        if (const auto chat = m_model.conversations().chat(*chatID); chat && chat->run)
            return *chat->run;
    }
    return defaults();
}

void RunChoiceSettings::change(const std::optional<QUuid>& chatID, const std::function<void(RunChoices&)>& edit)
{
    RunChoices choices = of(chatID);
    edit(choices);
    if (chatID && m_model.conversations().chat(*chatID)) {
        m_model.conversations().setRunChoices(choices, *chatID);
        return;
    }
    // Four settings changes of their own, in this order, each saved and applied.
    AppSettings settings = m_model.settings();
    settings.claudeModel = choices.claudeModel;
    m_model.setSettings(settings);
    settings = m_model.settings();
    settings.claudeEffort = choices.claudeEffort;
    m_model.setSettings(settings);
    settings = m_model.settings();
    settings.codexModel = choices.codexModel;
    m_model.setSettings(settings);
    settings = m_model.settings();
    settings.codexEffort = choices.codexEffort;
    m_model.setSettings(settings);
}

void RunChoiceSettings::setClaudeModel(const std::optional<QUuid>& chatID, const ClaudeModelChoice& model,
                                       const QList<ClaudeEffortChoice>& levels)
{
    change(chatID, [&](RunChoices& choices) {
        choices.claudeModel = model;
        if (!levels.contains(choices.claudeEffort))
            choices.claudeEffort = ClaudeEffortChoice::Auto;
    });
}

void RunChoiceSettings::setCodexModel(const std::optional<QUuid>& chatID, const QString& model,
                                      const QList<CodexEffortChoice>& levels)
{
    change(chatID, [&](RunChoices& choices) {
        choices.codexModel = model;
        if (!levels.contains(choices.codexEffort))
            choices.codexEffort = CodexEffortChoice::Auto;
    });
}

void RunChoiceSettings::setClaudeEffort(const std::optional<QUuid>& chatID, ClaudeEffortChoice effort)
{
    change(chatID, [effort](RunChoices& choices) { choices.claudeEffort = effort; });
}

void RunChoiceSettings::setCodexEffort(const std::optional<QUuid>& chatID, CodexEffortChoice effort)
{
    change(chatID, [effort](RunChoices& choices) { choices.codexEffort = effort; });
}

void RunChoiceSettings::setClaudeEffortAt(const std::optional<QUuid>& chatID, const QList<ClaudeEffortChoice>& levels,
                                          qsizetype index)
{
    if (index < 0 || index >= levels.size())
        return;
    setClaudeEffort(chatID, levels.at(index));
}

void RunChoiceSettings::setCodexEffortAt(const std::optional<QUuid>& chatID, const QList<CodexEffortChoice>& levels,
                                         qsizetype index)
{
    if (index < 0 || index >= levels.size())
        return;
    setCodexEffort(chatID, levels.at(index));
}

void RunChoiceSettings::storeRunChoices(const QUuid& chatID)
{
    const auto chat = m_model.conversations().chat(chatID);
    if (!chat || chat->run)
        return;
    m_model.conversations().setRunChoices(defaults(), chatID);
}

QString RunChoiceSettings::versionWord(const QString& output)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = output.split(whitespace, Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

void RunChoiceSettings::probeClaudeVersion(QObject* context, std::function<void(const QString&)> done) const
{
    ProcessRunner::run({.script = QStringLiteral("claude --version 2>/dev/null | head -1"), .timeout = 20}, context,
                       [done = std::move(done)](const CommandResult& result) {
                           done(result.launched && !result.endedBy.isHitCeiling() ? versionWord(result.stdout)
                                                                                             : QString());
                       });
}

void RunChoiceSettings::loadClaudeCatalogue(const QString& version, QObject* context,
                                            std::function<void(const ClaudeModelCatalog&)> done) const
{
    runInBackground(nullptr, context, [version] { return ClaudeModelCatalogLoader::load(version); }, std::move(done));
}

} // namespace orvane
