#include "model/product/SettingsChoices.h"

#include "model/common/UiText.h"

namespace orvane {

QString code(DictationLanguage dictation, AppLanguage interfaceLanguage)
{
    switch (dictation) {
    case DictationLanguage::Uk:
        return QStringLiteral("uk");
    case DictationLanguage::Ru:
        return QStringLiteral("ru");
    case DictationLanguage::En:
        return QStringLiteral("en");
    case DictationLanguage::Interface:
        break;
    }
    switch (interfaceLanguage) {
    case AppLanguage::Uk:
        return QStringLiteral("uk");
    case AppLanguage::Ru:
        return QStringLiteral("ru");
    case AppLanguage::System:
    case AppLanguage::En:
        break;
    }
    return QStringLiteral("en");
}

QString label(ReportWriter writer)
{
    switch (writer) {
    case ReportWriter::Claude:
        return uiText("Claude — the one that did the work");
    case ReportWriter::Codex:
        break;
    }
    return uiText("Codex — the independent reviewer");
}

QString engineValue(ClaudeEffortChoice effort)
{
    if (effort == ClaudeEffortChoice::Auto)
        return {};
    return enumRaw(effort);
}

QString engineValue(CodexEffortChoice effort)
{
    if (effort == CodexEffortChoice::Auto)
        return QStringLiteral("medium");
    return enumRaw(effort);
}

QString title(CodexEffortChoice effort)
{
    switch (effort) {
    case CodexEffortChoice::Auto:
        return uiText("Automatic · %@", {uiText("Medium")});
    case CodexEffortChoice::Low:
        return uiText("Low");
    case CodexEffortChoice::Medium:
        return uiText("Medium");
    case CodexEffortChoice::High:
        return uiText("High");
    case CodexEffortChoice::Xhigh:
        return uiText("Very high");
    case CodexEffortChoice::Max:
        return uiText("Maximum");
    case CodexEffortChoice::Ultra:
        break;
    }
    return uiText("Ultra");
}

std::optional<QString> checkedModelName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    // A leading "-" would read as an option on the command line it is handed to.
    if (trimmed.isEmpty() || trimmed.startsWith(u'-'))
        return std::nullopt;
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'.' || u == u'_' || u == u'-';
        if (!allowed)
            return std::nullopt;
    }
    return trimmed.toString();
}

QString ClaudeModelChoice::title() const
{
    if (rawValue == QLatin1StringView("auto"))
        return QStringLiteral("Automatic");
    if (rawValue == QLatin1StringView("fable"))
        return QStringLiteral("Fable");
    if (rawValue == QLatin1StringView("opus"))
        return QStringLiteral("Opus");
    if (rawValue == QLatin1StringView("sonnet"))
        return QStringLiteral("Sonnet");
    if (rawValue == QLatin1StringView("haiku"))
        return QStringLiteral("Haiku");
    return rawValue;
}

QString ClaudeModelChoice::summary() const
{
    if (rawValue == QLatin1StringView("auto"))
        return QStringLiteral("Whatever your subscription answers with by default.");
    if (rawValue == QLatin1StringView("fable"))
        return QStringLiteral("The newest Fable. Long, careful work.");
    if (rawValue == QLatin1StringView("opus"))
        return QStringLiteral("The newest Opus. The strongest for real changes.");
    if (rawValue == QLatin1StringView("sonnet"))
        return QStringLiteral("The newest Sonnet. Quick and even-handed.");
    if (rawValue == QLatin1StringView("haiku"))
        return QStringLiteral("The newest Haiku. Fastest and cheapest.");
    return QStringLiteral("A pinned version. It stays on this model when a newer one ships.");
}

std::optional<ClaudeModelChoice> ClaudeModelChoice::fromJson(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    // The stored name is trimmed before anything else: a name with stray white space
    // would otherwise be kept as stored and handed to Claude Code that way.
    const std::optional<QString> checked = checkedModelName(value.toString());
    if (!checked)
        return automatic();
    if (*checked == QLatin1StringView("opus5"))
        return ClaudeModelChoice{QStringLiteral("opus")};
    if (*checked == QLatin1StringView("sonnet5"))
        return ClaudeModelChoice{QStringLiteral("sonnet")};
    if (*checked == QLatin1StringView("haiku45"))
        return ClaudeModelChoice{QStringLiteral("haiku")};
    return ClaudeModelChoice{*checked};
}

ChatRoute ChatRoute::forMode(ChatEngineMode mode, const std::optional<CodexStandInReason>& reason)
{
    if (mode == ChatEngineMode::Codex) {
        if (reason)
            return ChatRoute{Claude{reason}};
        return ChatRoute{Codex{}};
    }
    return ChatRoute{Claude{std::nullopt}};
}

} // namespace orvane
