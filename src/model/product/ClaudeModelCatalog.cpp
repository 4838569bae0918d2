#include "model/product/ClaudeModelCatalog.h"

#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

bool offers(const std::vector<ClaudeEffortChoice>& levels, ClaudeEffortChoice level)
{
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// A key whose value has another type than the one asked for counts as absent.
std::optional<QString> textAt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QJsonObject> objectAt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
}

// A list of texts, or none when the value is no array or holds anything but texts.
std::optional<QStringList> textsAt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : v.toArray()) {
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

// The objects of a list, element by element; none when the value is no array.
std::optional<std::vector<QJsonObject>> objectsAt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    std::vector<QJsonObject> out;
    for (const QJsonValue& element : v.toArray()) {
        if (element.isObject())
            out.push_back(element.toObject());
    }
    return out;
}

// The element whose "id" is "cc", else the first; none for an empty list.
std::optional<QJsonObject> ccElement(const std::vector<QJsonObject>& list)
{
    if (list.empty())
        return std::nullopt;
    for (const QJsonObject& element : list) {
        if (textAt(element, QStringLiteral("id")) == QStringLiteral("cc"))
            return element;
    }
    return list.front();
}

// The number formed by the leading ASCII digits; 0 when there are none or it does not fit.
qint64 leadingNumber(QStringView part)
{
    qint64 value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            break;
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

ClaudeModelCatalog fromDocument(const QJsonObject& document, const QString& installedVersion)
{
    if (const auto nested = textAt(document, QStringLiteral("documentBytes"))) {
        const QByteArray ascii = nested->toLatin1();
        if (QString::fromLatin1(ascii) != *nested)
            return ClaudeModelCatalog::empty();
        const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return ClaudeModelCatalog::empty();
        return ClaudeModelCatalog::parseDocument(decoded.decoded, installedVersion);
    }
    if (const auto catalog = objectAt(document, QStringLiteral("catalog"))) {
        if (textAt(*catalog, QStringLiteral("surface")).value_or(QStringLiteral("cc")) != QLatin1StringView("cc"))
            return ClaudeModelCatalog::empty();
        const auto config = objectAt(*catalog, QStringLiteral("config"));
        if (!config)
            return ClaudeModelCatalog::empty();
        return ClaudeModelCatalog::build(*config, objectAt(*catalog, QStringLiteral("state")), installedVersion);
    }
    if (const auto surfaces = objectAt(document, QStringLiteral("surfaces"))) {
        const auto cc = objectAt(*surfaces, QStringLiteral("cc"));
        if (!cc)
            return ClaudeModelCatalog::empty();
        const auto configs = objectsAt(*cc, QStringLiteral("model_selector_config"));
        const auto config = configs ? ccElement(*configs) : std::nullopt;
        if (!config)
            return ClaudeModelCatalog::empty();
        const auto states = objectsAt(*cc, QStringLiteral("model_selector_state"));
        return ClaudeModelCatalog::build(*config, states ? ccElement(*states) : std::nullopt, installedVersion);
    }
    return ClaudeModelCatalog::empty();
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

QString ClaudeModelCatalog::effortValue(ClaudeEffortChoice level, const QString& menuValue) const
{
    return clampEffort(enumRaw(level), menuValue);
}

ClaudeEffortChoice ClaudeModelCatalog::offeredLevel(ClaudeEffortChoice level, const QString& menuValue) const
{
    const auto clamped = enumFromRaw<ClaudeEffortChoice>(clampEffort(enumRaw(level), menuValue));
    return clamped ? *clamped : defaultLevel(menuValue);
}

QString ClaudeModelCatalog::nameOf(ClaudeEffortChoice level)
{
    switch (level) {
    case ClaudeEffortChoice::Auto:
        return uiText("Automatic");
    case ClaudeEffortChoice::Low:
        return uiText("Low");
    case ClaudeEffortChoice::Medium:
        return uiText("Medium");
    case ClaudeEffortChoice::High:
        return uiText("High");
    case ClaudeEffortChoice::Xhigh:
        return uiText("Very high");
    case ClaudeEffortChoice::Max:
        return uiText("Maximum");
    case ClaudeEffortChoice::Ultracode:
        break;
    }
    return uiText("Ultracode");
}

QString ClaudeModelCatalog::levelName(ClaudeEffortChoice level, const QString& menuValue) const
{
    if (const auto resolved = resolveModel(menuValue); resolved && !resolved->thinks)
        return uiText("No depth setting");
    if (level == ClaudeEffortChoice::Auto)
        return nameOf(ClaudeEffortChoice::Auto);
    return nameOf(offeredLevel(level, menuValue));
}

QString ClaudeModelCatalog::levelTitle(ClaudeEffortChoice level, const QString& menuValue) const
{
    if (const auto resolved = resolveModel(menuValue); resolved && !resolved->thinks)
        return uiText("No depth setting");
    if (level == ClaudeEffortChoice::Auto)
        return uiText("Automatic · %@", {nameOf(defaultLevel(menuValue))});
    return nameOf(offeredLevel(level, menuValue));
}

// ---- reading Claude Code's cache ---------------------------------------------------------

ClaudeModelCatalog ClaudeModelCatalog::parseDocument(const QByteArray& bytes, const QString& installedVersion)
{
    const auto parsed = json::parse(bytes);
    if (!parsed || !parsed->isObject())
        return empty();
    return fromDocument(parsed->toObject(), installedVersion);
}

ClaudeModelCatalog ClaudeModelCatalog::build(const QJsonObject& config, const std::optional<QJsonObject>& state,
                                             const QString& installedVersion)
{
    // Every element of "models" must be an object.
    const QJsonValue modelsValue = config.value(QStringLiteral("models"));
    if (!modelsValue.isArray())
        return empty();
    const QJsonArray entries = modelsValue.toArray();
    if (!std::all_of(entries.begin(), entries.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return empty();

    ClaudeModelCatalog catalog;
    std::optional<QString> stateModel;
    if (state) {
        // Taken only as it stands: a name with a bracketed suffix is no model id.
        if (const auto model = textAt(*state, QStringLiteral("model")); model && checkedModelName(*model) == *model)
            stateModel = *model;
        for (const QJsonObject& element : objectsAt(*state, QStringLiteral("thinking_by_model")).value_or(std::vector<QJsonObject>{})) {
            const auto id = textAt(element, QStringLiteral("id"));
            const auto checked = id ? checkedModelName(*id) : std::nullopt;
            const auto thinking = objectAt(element, QStringLiteral("thinking"));
            const auto effort = thinking ? textAt(*thinking, QStringLiteral("effort")) : std::nullopt;
            if (checked && effort && !effort->isEmpty())
                catalog.stateDepths[*checked] = *effort;
        }
    }

    for (qsizetype position = 0; position < entries.size(); ++position) {
        const QJsonObject entry = entries.at(position).toObject();
        const auto rawID = textAt(entry, QStringLiteral("id"));
        const auto id = rawID ? checkedModelName(*rawID) : std::nullopt;
        if (!id)
            continue;
        if (const auto offeredOn = textsAt(entry, QStringLiteral("offered_on"));
            offeredOn && !offeredOn->isEmpty() && !offeredOn->contains(QStringLiteral("first_party")))
            continue;
        const QString minimum = textAt(entry, QStringLiteral("min_claude_code_version")).value_or(QString());
        if (!installedVersion.isEmpty() && textAt(entry, QStringLiteral("min_claude_code_version"))
            && versionBelow(installedVersion, minimum))
            continue;

        const QJsonObject runtime = objectAt(entry, QStringLiteral("runtime")).value_or(QJsonObject());
        const QJsonObject thinking = objectAt(entry, QStringLiteral("thinking")).value_or(QJsonObject());
        const std::vector<QJsonObject> options =
            objectsAt(thinking, QStringLiteral("effort_options")).value_or(std::vector<QJsonObject>{});

        ClaudeModel model;
        model.id = *id;
        model.name = textAt(entry, QStringLiteral("name")).value_or(*id);
        model.familyName = textAt(entry, QStringLiteral("short_name")).value_or(model.name);
        model.summary = textAt(entry, QStringLiteral("description")).value_or(QString());
        model.isCurrent = textAt(entry, QStringLiteral("section")).value_or(QStringLiteral("main")) == QLatin1StringView("main");
        model.family = textAt(runtime, QStringLiteral("family")).value_or(model.familyName.toLower());
        QStringList levels;
        if (const auto listed = textsAt(runtime, QStringLiteral("effort_levels"))) {
            levels = *listed;
        } else {
            for (const QJsonObject& option : options) {
                if (const auto level = textAt(option, QStringLiteral("id")))
                    levels.append(*level);
            }
        }
        model.levels.clear();
        for (const QString& level : levels) {
            if (!level.isEmpty())
                model.levels.push_back(level);
        }
        std::optional<QString> defaultLevel = textAt(runtime, QStringLiteral("default_effort"));
        if (!defaultLevel) {
            const auto badged = std::find_if(options.begin(), options.end(),
                                             [](const QJsonObject& o) { return o.contains(QStringLiteral("badge")); });
            if (badged != options.end())
                defaultLevel = textAt(*badged, QStringLiteral("id"));
        }
        if (!defaultLevel) {
            if (const auto picked = catalog.stateDepths.find(*id); picked != catalog.stateDepths.end())
                defaultLevel = picked->second;
        }
        model.defaultLevel = defaultLevel.value_or(QStringLiteral("high"));
        model.thinks = textAt(thinking, QStringLiteral("type")) != QStringLiteral("none") && !model.levels.empty();
        model.minimumCLIVersion = minimum;
        model.priority = static_cast<int>(position);
        catalog.models.push_back(model);
    }
    if (catalog.models.empty())
        return empty();

    if (const auto targets = objectAt(config, QStringLiteral("provider_alias_targets"))) {
        for (auto it = targets->begin(); it != targets->end(); ++it) {
            if (!it.value().isObject())
                continue;
            const auto target = textAt(it.value().toObject(), QStringLiteral("default"));
            const auto checked = target ? checkedModelName(*target) : std::nullopt;
            if (checked && catalog.model(*checked))
                catalog.aliases[it.key()] = *checked;
        }
    } else {
        for (const char* family : {"fable", "opus", "sonnet", "haiku"}) {
            const QString name = QString::fromLatin1(family);
            const ClaudeModel* chosen = nullptr;
            for (const ClaudeModel& m : catalog.models) {
                if (m.familyName.toLower() != name)
                    continue;
                if (m.isCurrent) {
                    chosen = &m;
                    break;
                }
                if (!chosen)
                    chosen = &m;
            }
            if (chosen)
                catalog.aliases[name] = chosen->id;
        }
    }

    if (stateModel)
        catalog.automaticID = catalog.selectedID(*stateModel).value_or(QString());
    if (const auto picked = catalog.stateDepths.find(catalog.automaticID); picked != catalog.stateDepths.end()) {
        catalog.automaticDepth = picked->second;
    } else if (state) {
        const auto thinking = objectAt(*state, QStringLiteral("thinking"));
        catalog.automaticDepth = (thinking ? textAt(*thinking, QStringLiteral("effort")) : std::nullopt).value_or(QString());
    }
    catalog.loaded = true;
    return catalog;
}

double ClaudeModelCatalog::fetchedAt(const QByteArray& bytes)
{
    const auto parsed = json::parse(bytes);
    if (!parsed || !parsed->isObject())
        return 0;
    const QJsonValue value = parsed->toObject().value(QStringLiteral("fetchedAt"));
    return value.isDouble() ? value.toDouble() : 0;
}

std::optional<QString> ClaudeModelCatalog::selectedID(const QString& setting) const
{
    const QStringList parts = setting.split(QLatin1Char('['), Qt::SkipEmptyParts);
    const auto checked = checkedModelName(parts.isEmpty() ? setting : parts.first());
    if (!checked)
        return std::nullopt;
    if (model(*checked))
        return *checked;
    if (const auto alias = aliases.find(*checked); alias != aliases.end())
        return alias->second;
    return std::nullopt;
}

void ClaudeModelCatalog::adoptSettings(const QByteArray& settingsBytes)
{
    const auto parsed = json::parse(settingsBytes);
    if (!parsed || !parsed->isObject())
        return;
    const auto setting = textAt(parsed->toObject(), QStringLiteral("model"));
    const auto id = setting ? selectedID(*setting) : std::nullopt;
    if (!id)
        return;
    automaticID = *id;
    if (const auto picked = stateDepths.find(*id); picked != stateDepths.end())
        automaticDepth = picked->second;
    else
        automaticDepth = model(*id) ? model(*id)->defaultLevel : QString();
}

bool ClaudeModelCatalog::versionBelow(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? leadingNumber(left.at(i)) : 0;
        const qint64 y = i < right.size() ? leadingNumber(right.at(i)) : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace orvane
