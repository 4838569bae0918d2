#include "phonelink/LinkComposerOptions.h"

#include "model/common/RawEnum.h"
#include "model/common/UiText.h"

#include <algorithm>

namespace orvane {

namespace {

struct ComposerFamily {
    const char* id;
    const char* label;
    const char* detail;
};

constexpr ComposerFamily kComposerFamilies[] = {
    {"fable", "Fable", "The newest Fable. Long, careful work."},
    {"opus", "Opus", "The newest Opus. The strongest for real changes."},
    {"sonnet", "Sonnet", "The newest Sonnet. Quick and even-handed."},
    {"haiku", "Haiku", "The newest Haiku. Fastest and cheapest."},
};

QString composerClaudeDetail(ClaudeEffortChoice level)
{
    switch (level) {
    case ClaudeEffortChoice::Auto:
        return uiText("Orvane picks per task — deepest for a multi-step night job, lighter for research.");
    case ClaudeEffortChoice::Low:
        return uiText("Fastest and cheapest. For small, well-defined changes.");
    case ClaudeEffortChoice::Medium:
        return uiText("A middle setting. Reading and reviewing work.");
    case ClaudeEffortChoice::High:
        return uiText("Solid thinking on real changes.");
    case ClaudeEffortChoice::Xhigh:
        return uiText("More thinking, more time and quota.");
    case ClaudeEffortChoice::Max:
        return uiText("As deep as the CLI goes on a single call.");
    case ClaudeEffortChoice::Ultracode:
        break;
    }
    return uiText("The deepest setting, and the slowest. What an overnight job wants.");
}

// "Opus" followed by " · " and the model the alias stands for now, when the catalogue knows it.
QString composerResolvedLabel(const QString& label, const QString& id, const ClaudeModelCatalog& catalog)
{
    if (const auto resolved = catalog.resolveModel(id))
        return label + QStringLiteral(" · ") + resolved->name;
    return label;
}

bool composerHasOption(const QList<OptionDTO>& options, const QString& id)
{
    return std::any_of(options.begin(), options.end(), [&](const OptionDTO& o) { return o.id == id; });
}

} // namespace

OptionGroupDTO LinkComposerOptions::claudeModelGroup(const RunTitles::Inputs& in)
{
    const QString stored = in.choices.claudeModel.rawValue;
    const QString auto_ = QStringLiteral("auto");
    QList<OptionDTO> options{{auto_, composerResolvedLabel(uiText("Automatic"), auto_, in.claude),
                              uiText("Whatever your subscription answers with by default."), std::nullopt}};
    const QString newest = uiText("Newest of each");
    for (const ComposerFamily& family : kComposerFamilies) {
        const QString id = QString::fromLatin1(family.id);
        options.append({id, composerResolvedLabel(uiText(family.label), id, in.claude), uiText(family.detail), newest});
    }
    const QString fixed = uiText("A fixed version");
    for (const ClaudeModel& model : in.claude.models)
        options.append({model.id, model.name, std::nullopt, fixed});
    // The current choice is always listed, even one the catalogue no longer knows.
    if (!composerHasOption(options, stored))
        options.append({stored, stored, std::nullopt, fixed});
    return {QStringLiteral("claudeModel"), QStringLiteral("Claude"), options, stored, QStringLiteral("claude"),
            QStringLiteral("model")};
}

std::optional<OptionGroupDTO> LinkComposerOptions::claudeEffortGroup(const RunTitles::Inputs& in)
{
    const QString model = in.choices.claudeModel.rawValue;
    const auto resolved = in.claude.resolveModel(model);
    if (resolved && !resolved->thinks)
        return std::nullopt;
    QList<OptionDTO> options;
    // An unknown model offers no levels here, while the stored depth stays selected.
    if (resolved) {
        for (const ClaudeEffortChoice level : in.claude.effortLevels(model)) {
            const QString label = level == ClaudeEffortChoice::Auto
                                      ? uiText("Automatic · %@", {ClaudeModelCatalog::nameOf(in.claude.defaultLevel(model))})
                                      : ClaudeModelCatalog::nameOf(level);
            options.append({enumRaw(level), label, composerClaudeDetail(level), std::nullopt});
        }
    }
    return OptionGroupDTO{QStringLiteral("claudeEffort"), uiText("Claude thinks"), options,
                          enumRaw(in.choices.claudeEffort), QStringLiteral("claude"), QStringLiteral("depth")};
}

OptionGroupDTO LinkComposerOptions::codexModelGroup(const RunTitles::Inputs& in)
{
    QList<OptionDTO> options;
    for (const QString& slug : RunTitles::codexPickerSlugs(in)) {
        if (slug.isEmpty())
            options.append({slug, uiText("Automatic"), std::nullopt, std::nullopt});
        else if (const CodexModel* model = in.codex.model(slug))
            options.append({slug, model->menuName(), std::nullopt, std::nullopt});
        else
            options.append({slug, slug, std::nullopt, std::nullopt});
    }
    return {QStringLiteral("codexModel"), QStringLiteral("Codex"), options, in.choices.codexModel,
            QStringLiteral("codex"), QStringLiteral("model")};
}

OptionGroupDTO LinkComposerOptions::codexEffortGroup(const RunTitles::Inputs& in)
{
    QList<OptionDTO> options;
    for (const CodexEffortChoice level : in.codex.levels(in.choices.codexModel)) {
        const QString label =
            level == CodexEffortChoice::Auto
                ? uiText("Automatic · %@", {RunTitles::levelTitle(in.codex.defaultLevel(in.choices.codexModel))})
                : RunTitles::levelTitle(level);
        options.append({enumRaw(level), label, std::nullopt, std::nullopt});
    }
    return {QStringLiteral("codexEffort"), uiText("Codex thinks"), options, enumRaw(in.choices.codexEffort),
            QStringLiteral("codex"), QStringLiteral("depth")};
}

QList<RunPartDTO> LinkComposerOptions::summary(ChatEngineMode mode, const RunTitles::Inputs& in)
{
    QList<RunPartDTO> parts;
    for (const Engine engine : RunTitles::engines(mode)) {
        const bool claude = engine == Engine::Claude;
        const QString depth = RunTitles::effortTitle(engine, in);
        parts.append({claude ? QStringLiteral("claude") : QStringLiteral("codex"),
                      claude ? QStringLiteral("Claude") : QStringLiteral("Codex"), RunTitles::modelTitle(engine, in),
                      depth.isEmpty() ? std::nullopt : std::optional<QString>(depth)});
    }
    return parts;
}

ComposerOptionsDTO LinkComposerOptions::of(ChatEngineMode mode, const RunTitles::Inputs& in)
{
    ComposerOptionsDTO out;
    if (mode != ChatEngineMode::Codex) {
        out.groups.append(claudeModelGroup(in));
        if (auto effort = claudeEffortGroup(in))
            out.groups.append(std::move(*effort));
    }
    if (mode != ChatEngineMode::Claude) {
        out.groups.append(codexModelGroup(in));
        out.groups.append(codexEffortGroup(in));
    }
    out.summary = summary(mode, in);
    return out;
}

} // namespace orvane
