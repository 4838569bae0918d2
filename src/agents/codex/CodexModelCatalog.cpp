#include "agents/codex/CodexModelCatalog.h"

#include "base/BoundedFile.h"
#include "engine/process/CommandResult.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Json.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Far more than any model list; a larger cache file is not Codex's.
constexpr qint64 kLargestModelsCache = 8 * 1024 * 1024;

// The trimmed slug when it is a clean model name (the check every model name passes).
std::optional<QString> catalogueSlug(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return checkedModelName(value.toString());
}

std::optional<CodexModel> catalogueModel(const QJsonObject& object)
{
    const auto slug = catalogueSlug(object.value(QLatin1String("slug")));
    if (!slug)
        return std::nullopt;
    const QJsonValue visibility = object.value(QLatin1String("visibility"));
    if (visibility.isString() && visibility.toString() != QLatin1String("list"))
        return std::nullopt;
    CodexModel model;
    model.slug = *slug;
    const QJsonValue levels = object.value(QLatin1String("supported_reasoning_levels"));
    if (levels.isArray()) {
        const QJsonArray list = levels.toArray();
        const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); });
        if (allObjects) {
            for (const QJsonValue& level : list) {
                const QJsonValue effort = level.toObject().value(QLatin1String("effort"));
                if (effort.isString() && !effort.toString().isEmpty())
                    model.levels.append(effort.toString());
            }
        }
    }
    const QJsonValue name = object.value(QLatin1String("display_name"));
    model.displayName = name.isString() ? name.toString() : model.slug;
    const QJsonValue summary = object.value(QLatin1String("description"));
    model.summary = summary.isString() ? summary.toString() : QString();
    const QJsonValue level = object.value(QLatin1String("default_reasoning_level"));
    if (level.isString())
        model.defaultLevel = level.toString();
    const QJsonValue priority = object.value(QLatin1String("priority"));
    if (priority.isDouble() && std::isfinite(priority.toDouble()) && std::abs(priority.toDouble()) < 9.0e18)
        model.priority = static_cast<qint64>(priority.toDouble());
    return model;
}

} // namespace

QString CodexModel::menuName() const
{
    QString name = displayName.isEmpty() ? slug : displayName;
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    if (dash >= 0 && dash + 1 < name.size() && name.at(dash + 1).isUpper())
        name[dash] = QLatin1Char(' ');
    return name;
}

const CodexModelCatalog& CodexModelCatalog::empty()
{
    static const CodexModelCatalog catalogue;
    return catalogue;
}

CodexModelCatalog CodexModelCatalog::parse(const QByteArray& document)
{
    const std::optional<QJsonObject> object = json::parseObject(document);
    if (!object)
        return empty();
    const QJsonValue models = object->value(QLatin1String("models"));
    if (!models.isArray())
        return empty();
    const QJsonArray list = models.toArray();
    if (!std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return empty();
    CodexModelCatalog catalogue;
    catalogue.loaded = true;
    for (const QJsonValue& element : list) {
        if (auto model = catalogueModel(element.toObject()))
            catalogue.models.push_back(std::move(*model));
    }
    std::stable_sort(catalogue.models.begin(), catalogue.models.end(), [](const CodexModel& a, const CodexModel& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return a.slug < b.slug;
    });
    return catalogue;
}

QString CodexModelCatalog::cacheFile()
{
    const QString home = qEnvironmentVariable("CODEX_HOME");
    const QString folder = home.isEmpty() ? QDir::homePath() + QStringLiteral("/.codex") : home;
    return folder + QStringLiteral("/models_cache.json");
}

CodexModelCatalog CodexModelCatalog::fromCommandOrCache(const CommandResult& result, const QString& cacheFile)
{
    if (result.launched && result.exitCode == 0) {
        CodexModelCatalog fromCommand = parse(result.stdout.toUtf8());
        if (fromCommand.loaded && !fromCommand.models.empty())
            return fromCommand;
    }
    const auto bytes = BoundedFile::read(cacheFile, kLargestModelsCache);
    if (!bytes)
        return empty();
    return parse(*bytes);
}

void CodexModelCatalog::load(QObject* context, std::function<void(const CodexModelCatalog&)> done)
{
    ProcessRunner::run({.script = QStringLiteral("codex debug models 2>/dev/null"), .timeout = 20}, context,
                       [done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(fromCommandOrCache(result, cacheFile()));
                       });
}

const std::vector<CodexEffortChoice>& CodexModelCatalog::fallbackLevels()
{
    static const std::vector<CodexEffortChoice> levels{CodexEffortChoice::Auto, CodexEffortChoice::Low,
                                                       CodexEffortChoice::Medium, CodexEffortChoice::High,
                                                       CodexEffortChoice::Xhigh, CodexEffortChoice::Max};
    return levels;
}

const CodexModel* CodexModelCatalog::model(const QString& slug) const
{
    for (const CodexModel& m : models) {
        if (m.slug == slug)
            return &m;
    }
    return nullptr;
}

std::vector<CodexEffortChoice> CodexModelCatalog::levels(const QString& slug) const
{
    const CodexModel* found = slug.isEmpty() ? nullptr : model(slug);
    if (!found || found->levels.isEmpty())
        return fallbackLevels();
    std::vector<CodexEffortChoice> result{CodexEffortChoice::Auto};
    for (const CodexEffortChoice choice : {CodexEffortChoice::Low, CodexEffortChoice::Medium, CodexEffortChoice::High,
                                           CodexEffortChoice::Xhigh, CodexEffortChoice::Max, CodexEffortChoice::Ultra}) {
        if (found->levels.contains(enumRaw(choice)))
            result.push_back(choice);
    }
    if (result.size() == 1)
        return fallbackLevels();
    return result;
}

CodexEffortChoice CodexModelCatalog::defaultLevel(const QString& slug) const
{
    const CodexModel* found = model(slug);
    if (!found)
        return CodexEffortChoice::Medium;
    const auto choice = enumFromRaw<CodexEffortChoice>(found->defaultLevel);
    if (!choice || *choice == CodexEffortChoice::Auto)
        return CodexEffortChoice::Medium;
    const std::vector<CodexEffortChoice> offered = levels(slug);
    return std::find(offered.begin(), offered.end(), *choice) != offered.end() ? *choice : CodexEffortChoice::Medium;
}

} // namespace orvane
