#include "model/ClaudeModelCatalog.h"

#include <algorithm>

namespace orvane {

namespace {

bool offers(const std::vector<ClaudeEffortChoice>& levels, ClaudeEffortChoice level)
{
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

} // namespace

std::optional<ClaudeModel> ClaudeModelCatalog::model(const QString& id) const
{
    for (const ClaudeModel& m : models) {
        if (m.id == id)
            return m;
    }
    return std::nullopt;
}

std::optional<ClaudeModel> ClaudeModelCatalog::resolveModel(const QString& menuValue) const
{
    if (menuValue == QLatin1StringView("auto"))
        return model(automaticID);
    if (auto direct = model(menuValue))
        return direct;
    if (const auto alias = aliases.find(menuValue); alias != aliases.end())
        return model(alias->second);
    return std::nullopt;
}

std::vector<ClaudeEffortChoice> ClaudeModelCatalog::effortLevels(const QString& menuValue) const
{
    const auto resolved = resolveModel(menuValue);
    if (!resolved) {
        const auto all = allCases<ClaudeEffortChoice>();
        return {all.begin(), all.end()};
    }
    if (!resolved->thinks)
        return {ClaudeEffortChoice::Auto};
    std::vector<ClaudeEffortChoice> out{ClaudeEffortChoice::Auto};
    for (const ClaudeEffortChoice level : {ClaudeEffortChoice::Low, ClaudeEffortChoice::Medium, ClaudeEffortChoice::High,
                                           ClaudeEffortChoice::Xhigh, ClaudeEffortChoice::Max}) {
        const QString raw = enumRaw(level);
        if (std::find(resolved->levels.begin(), resolved->levels.end(), raw) != resolved->levels.end())
            out.push_back(level);
    }
    out.push_back(ClaudeEffortChoice::Ultracode);
    return out;
}

ClaudeEffortChoice ClaudeModelCatalog::defaultLevel(const QString& menuValue) const
{
    const auto resolved = resolveModel(menuValue);
    if (!resolved || !resolved->thinks)
        return ClaudeEffortChoice::High;
    QString depth = menuValue == QLatin1StringView("auto") ? automaticDepth : QString();
    if (depth.isEmpty()) {
        const auto picked = stateDepths.find(resolved->id);
        depth = picked != stateDepths.end() ? picked->second : resolved->defaultLevel;
    }
    const auto level = enumFromRaw<ClaudeEffortChoice>(depth);
    if (!level || *level == ClaudeEffortChoice::Auto)
        return ClaudeEffortChoice::High;
    return offers(effortLevels(menuValue), *level) ? *level : ClaudeEffortChoice::High;
}

QString ClaudeModelCatalog::clampEffort(const QString& effort, const QString& menuValue) const
{
    const auto resolved = resolveModel(menuValue);
    if (resolved && !resolved->thinks)
        return QStringLiteral("none");
    if (effort.isEmpty() || effort == QLatin1StringView("none"))
        return QStringLiteral("none");
    const auto wanted = enumFromRaw<ClaudeEffortChoice>(effort);
    if (!wanted || *wanted == ClaudeEffortChoice::Auto)
        return enumRaw(defaultLevel(menuValue));
    const auto offered = effortLevels(menuValue);
    if (offers(offered, *wanted))
        return enumRaw(*wanted);
    const auto order = allCases<ClaudeEffortChoice>();
    for (auto index = static_cast<int>(*wanted) - 1; index > static_cast<int>(ClaudeEffortChoice::Auto); --index) {
        const ClaudeEffortChoice lower = order[static_cast<std::size_t>(index)];
        if (offers(offered, lower))
            return enumRaw(lower);
    }
    return enumRaw(defaultLevel(menuValue));
}

} // namespace orvane
