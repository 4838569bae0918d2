/*
 * Turns a chat's run choices and the two model catalogues into the words and slider positions the
 * run controls show. of() gathers these into one Inputs value, and the title, level and stop
 * methods read only that, so results from the same Inputs agree with each other. summary() builds
 * on engineSummary(), which builds on modelTitle() and effortTitle(). EffortSteps is separate: it
 * converts between slider stops and pixels.
 */
#include "chat/controls/RunTitles.h"

#include "core/ChatModel.h"
#include "core/RunChoiceSettings.h"
#include "model/common/UiText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace orvane {

RunTitles::Inputs RunTitles::of(const ChatModel& model, const std::optional<QUuid>& chatID)
{
    return {model.runChoices().of(chatID), model.claudeModels(), model.codexModels()};
}

std::vector<Engine> RunTitles::engines(ChatEngineMode mode)
{
    switch (mode) {
    case ChatEngineMode::ClaudeAndCodex:
        return {Engine::Claude, Engine::Codex};
    case ChatEngineMode::Claude:
        return {Engine::Claude};
    case ChatEngineMode::Codex:
        // Codex leaves the switch and shares the final return, so the function still returns a
        // value for a mode outside the listed cases.
        break;
    }
    return {Engine::Codex};
}

QString RunTitles::tooltip(ChatEngineMode mode)
{
    switch (mode) {
    case ChatEngineMode::ClaudeAndCodex:
        return uiText("Claude works, Codex reviews and can send it back. Slower, and the result is verified.");
    case ChatEngineMode::Claude:
        return uiText("No review gate. Fast, and nothing checks the work but you.");
    case ChatEngineMode::Codex:
        break;
    }
    return uiText("Talk to Codex directly, in its own thread. Claude is not involved.");
}

QString RunTitles::levelTitle(ClaudeEffortChoice level)
{
    return ClaudeModelCatalog::nameOf(level);
}

QString RunTitles::levelTitle(CodexEffortChoice level)
{
    if (level == CodexEffortChoice::Auto)
        return uiText("Automatic");
    return title(level);
}

QString RunTitles::modelTitle(Engine engine, const Inputs& in)
{
    if (engine == Engine::Codex) {
        // A chosen slug the catalogue does not list falls through to the bare engine name.
        if (const CodexModel* m = in.codex.model(in.choices.codexModel))
            return m->menuName();
        return QStringLiteral("Codex");
    }
    const ClaudeModelChoice& choice = in.choices.claudeModel;
    if (choice.isAutomatic())
        return QStringLiteral("Claude");
    // The catalogue's name wins; the choice's own title, used as a translation key, serves only
    // when the model cannot be resolved.
    if (const auto resolved = in.claude.resolveModel(choice.rawValue))
        return resolved->name;
    return QCoreApplication::translate("orvane", choice.title().toUtf8().constData());
}

QString RunTitles::effortTitle(Engine engine, const Inputs& in)
{
    if (engine == Engine::Codex) {
        CodexEffortChoice level = in.choices.codexEffort;
        if (level == CodexEffortChoice::Auto)
            level = in.codex.defaultLevel(in.choices.codexModel);
        return levelTitle(level);
    }
    const QString value = in.choices.claudeModel.rawValue;
    // The empty text marks a model without depth, and engineSummary() drops it. A model that
    // cannot be resolved is treated as having depth, as in claudeHasDepth().
    if (const auto resolved = in.claude.resolveModel(value); resolved && !resolved->thinks)
        return {};
    return levelTitle(in.claude.offeredLevel(in.choices.claudeEffort, value));
}

QString RunTitles::depthTitle(Engine engine, const Inputs& in)
{
    if (engine == Engine::Codex) {
        if (in.choices.codexEffort != CodexEffortChoice::Auto)
            return levelTitle(in.choices.codexEffort);
        return uiText("Automatic · %@", {levelTitle(in.codex.defaultLevel(in.choices.codexModel))});
    }
    return in.claude.levelTitle(in.choices.claudeEffort, in.choices.claudeModel.rawValue);
}

QString RunTitles::engineSummary(Engine engine, const Inputs& in)
{
    const QString name = engine == Engine::Claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
    // With an automatic Claude model at a level titled High, the parts are Claude, Claude, High
    // and the result is "Claude High".
    QStringList parts{name, modelTitle(engine, in), effortTitle(engine, in)};
    // An automatic model is titled by the engine's name: said once.
    if (parts.at(1) == name)
        parts.removeAt(1);
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

QString RunTitles::summary(ChatEngineMode mode, const Inputs& in)
{
    QStringList phrases;
    for (Engine e : engines(mode))
        phrases << engineSummary(e, in);
    return phrases.join(QStringLiteral(", "));
}

bool RunTitles::claudeHasDepth(const Inputs& in)
{
    const auto resolved = in.claude.resolveModel(in.choices.claudeModel.rawValue);
    return !resolved || resolved->thinks;
}

QList<ClaudeEffortChoice> RunTitles::claudeLevels(const Inputs& in)
{
    const auto levels = in.claude.effortLevels(in.choices.claudeModel.rawValue);
    return {levels.begin(), levels.end()};
}

QList<CodexEffortChoice> RunTitles::codexLevels(const Inputs& in)
{
    const auto levels = in.codex.levels(in.choices.codexModel);
    return {levels.begin(), levels.end()};
}

int RunTitles::claudeStop(const Inputs& in)
{
    // indexOf gives -1 for a level the model does not list, which becomes the first stop.
    return std::max<int>(int(claudeLevels(in).indexOf(in.choices.claudeEffort)), 0);
}

int RunTitles::codexStop(const Inputs& in)
{
    return std::max<int>(int(codexLevels(in).indexOf(in.choices.codexEffort)), 0);
}

QStringList RunTitles::codexPickerSlugs(const Inputs& in)
{
    QStringList slugs{QString()};
    for (const CodexModel& m : in.codex.models)
        slugs << m.slug;
    const QString& chosen = in.choices.codexModel;
    // Without this extra entry the picker would have no item matching the chat's current choice.
    if (!chosen.isEmpty() && !in.codex.model(chosen))
        slugs << chosen;
    return slugs;
}

double EffortSteps::step() const
{
    if (m_count < 2)
        return 0;
    // Divides the thumb's travel, not the full width, by the gaps between stops. For 5 stops at
    // 200 by 26 the thumb is 20, the travel 200 - 20 - 12 = 168 and the step 42. The floor of 1.0
    // keeps the step positive when the slider is narrower than its thumb and insets.
    return std::max(1.0, m_width - thumbDiameter() - 2 * kInset) / (m_count - 1);
}

double EffortSteps::centre(int stop) const
{
    // With the same numbers stop 2 is centred at 6 + 10 + 2 * 42 = 100.
    return kInset + thumbDiameter() / 2 + stop * step();
}

int EffortSteps::shownStop(int index) const
{
    // The inner max keeps the upper bound at 0 for an empty slider; std::clamp needs bounds in
    // order.
    return std::clamp(index, 0, std::max(m_count - 1, 0));
}

std::optional<int> EffortSteps::stopAt(double x) const
{
    const double s = step();
    if (s <= 0)
        return std::nullopt;
    // std::round takes halves away from zero.
    const double raw = std::round((x - kInset - thumbDiameter() / 2) / s);
    // Clamping happens before the conversion, so a drag far outside cannot overflow the int. With
    // a step of 42, x = 120 gives 104 / 42, about 2.48, so stop 2; x = 121 gives exactly 2.5, so
    // stop 3.
    return int(std::clamp(raw, 0.0, double(m_count - 1)));
}

std::optional<int> EffortSteps::increment(int index) const
{
    return index + 1 < m_count ? std::optional(index + 1) : std::nullopt;
}

std::optional<int> EffortSteps::decrement(int index) const
{
    return index >= 1 ? std::optional(index - 1) : std::nullopt;
}

} // namespace orvane
