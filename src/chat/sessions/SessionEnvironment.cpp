/*
 * Turns a chat's run choices and the current settings into a map of environment variables. One
 * function makes the set that relay and start share, and the other two lay further groups over it,
 * so the order of the overlays decides which value survives for a name set twice. Nothing is kept
 * between calls: every value comes from the arguments or is a constant here.
 */
#include "chat/sessions/SessionEnvironment.h"

#include "engine/client/EngineInstaller.h"
#include "model/common/RawEnum.h"
#include "model/product/SettingsChoices.h"

namespace orvane {

SessionEnvironment::Variables SessionEnvironment::build(const RunChoices& choices, Unattended unattended,
                                                        const Inputs& inputs)
{
    Variables variables{
        {QStringLiteral("SUPERVISOR_RUN_ENV_FROM_APP"), QStringLiteral("1")},
        {QStringLiteral("SUPERVISOR_APP_ANSWERS"), QStringLiteral("dirty mcp git heavy")},
    };

    // An empty effort leaves the variable out altogether instead of passing an empty value.
    const QString claudeEffort = inputs.claudeModels.effortValue(choices.claudeEffort, choices.claudeModel.rawValue);
    if (!claudeEffort.isEmpty())
        variables[QStringLiteral("SUPERVISOR_CLAUDE_EFFORT")] = claudeEffort;

    // Auto is replaced by the catalog's default level for the chosen model. Unlike the Claude
    // effort, this variable is then written on every call.
    const CodexEffortChoice codexEffort = choices.codexEffort == CodexEffortChoice::Auto
        ? inputs.codexModels.defaultLevel(choices.codexModel)
        : choices.codexEffort;
    variables[QStringLiteral("SUPERVISOR_CODEX_EFFORT")] = enumRaw(codexEffort);

    // An automatic choice names no model, and a name that checkedModelName turns down is left out
    // the same way.
    if (!choices.claudeModel.isAutomatic()) {
        if (const auto model = checkedModelName(choices.claudeModel.rawValue))
            variables[QStringLiteral("SUPERVISOR_CLAUDE_MODEL")] = *model;
    }
    if (const auto model = checkedModelName(choices.codexModel))
        variables[QStringLiteral("SUPERVISOR_CODEX_MODEL")] = *model;

    variables[QStringLiteral("SUPERVISOR_COLLABORATION_MODE")] = AppSettings::peerModeWord(inputs.settings.chatMode);
    variables[QStringLiteral("SUPERVISOR_REPORT_LANGUAGE")] =
        inputs.settings.reportLanguageName(inputs.activeLanguageCode);
    if (unattended == Unattended::Yes)
        variables[QStringLiteral("SUPERVISOR_UNATTENDED")] = QStringLiteral("1");
    if (const auto& version = inputs.shippedEngineVersion; version && EngineInstaller::isTellableVersion(*version))
        variables[QStringLiteral("SUPERVISOR_APP_ENGINE_VERSION")] = *version;
    return variables;
}

SessionEnvironment::Variables SessionEnvironment::forRelay(const RunChoices& choices, Unattended unattended,
                                                           const Inputs& inputs, const Variables& runEnvironment)
{
    Variables variables = build(choices, unattended, inputs);
    overlay(variables, runEnvironment);
    return variables;
}

SessionEnvironment::Variables SessionEnvironment::forStart(const QString& contextFile, const QString& extraFoldersFile,
                                                           const RunChoices& choices, Unattended unattended,
                                                           const Inputs& inputs,
                                                           const std::optional<DirtyTreeChoice>& dirtyAnswer,
                                                           const Variables& runEnvironment)
{
    Variables variables{
        {QStringLiteral("SUPERVISOR_CHAT_CONTEXT_FILE"), contextFile},
        {QStringLiteral("SUPERVISOR_EXTRA_DIRS_FILE"), extraFoldersFile},
        {QStringLiteral("SUPERVISOR_HANDSHAKE_WAIT"), QStringLiteral("12")},
    };
    // Built as attended whatever the argument says. The mark is added further down, after the
    // uncommitted-changes answer, so only the run's own variables can still replace it.
    overlay(variables, build(choices, Unattended::No, inputs));
    if (dirtyAnswer) {
        const QMap<QString, QString> answer = dirtyAnswer->environment();
        for (auto it = answer.cbegin(); it != answer.cend(); ++it)
            variables[it.key()] = it.value();
    }
    if (unattended == Unattended::Yes)
        variables[QStringLiteral("SUPERVISOR_UNATTENDED")] = QStringLiteral("1");
    overlay(variables, runEnvironment);
    // Set after the run's variables, so a run that names it still gets 420, whereas the handshake
    // wait of 12 set first can be replaced.
    variables[QStringLiteral("SUPERVISOR_SCREEN_ANSWER_WAIT")] = QStringLiteral("420");
    return variables;
}

void SessionEnvironment::overlay(Variables& base, const Variables& over)
{
    // Names found only in the base stay: {A=1, B=2} under {B=3, C=4} becomes {A=1, B=3, C=4}.
    for (const auto& [name, value] : over)
        base[name] = value;
}

} // namespace orvane
