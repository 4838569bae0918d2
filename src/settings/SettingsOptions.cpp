#include "settings/SettingsOptions.h"

#include "model/common/UiText.h"

namespace orvane {

SettingsOptions::Options<AppAppearance> SettingsOptions::appearances()
{
    return {{AppAppearance::System, uiText("System")},
            {AppAppearance::Light, uiText("Light")},
            {AppAppearance::Dark, uiText("Dark")}};
}

SettingsOptions::Options<AppLanguage> SettingsOptions::languages()
{
    return {{AppLanguage::System, uiText("System")},
            {AppLanguage::En, uiText("English")},
            {AppLanguage::Uk, uiText("Українська")},
            {AppLanguage::Ru, uiText("Русский")}};
}

SettingsOptions::Options<DictationLanguage> SettingsOptions::dictationLanguages()
{
    return {{DictationLanguage::Interface, uiText("Same as the app")},
            {DictationLanguage::Uk, uiText("Українська")},
            {DictationLanguage::Ru, uiText("Русский")},
            {DictationLanguage::En, uiText("English")}};
}

SettingsOptions::Options<ReportWriter> SettingsOptions::reportWriters()
{
    return {{ReportWriter::Codex, label(ReportWriter::Codex)}, {ReportWriter::Claude, label(ReportWriter::Claude)}};
}

QString SettingsOptions::claudeEffortHelp(ClaudeEffortChoice effort)
{
    switch (effort) {
    case ClaudeEffortChoice::Auto: return uiText("Orvane picks per task — deepest for a multi-step night job, lighter for research.");
    case ClaudeEffortChoice::Low: return uiText("Fastest and cheapest. For small, well-defined changes.");
    case ClaudeEffortChoice::Medium: return uiText("A middle setting. Reading and reviewing work.");
    case ClaudeEffortChoice::High: return uiText("Solid thinking on real changes.");
    case ClaudeEffortChoice::Xhigh: return uiText("More thinking, more time and quota.");
    case ClaudeEffortChoice::Max: return uiText("As deep as the CLI goes on a single call.");
    case ClaudeEffortChoice::Ultracode: return uiText("The deepest setting, and the slowest. What an overnight job wants.");
    }
    return {};
}

} // namespace orvane
