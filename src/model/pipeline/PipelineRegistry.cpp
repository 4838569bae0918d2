#include "model/pipeline/PipelineRegistry.h"

#include <QJsonArray>

#include <algorithm>

namespace orvane {

using json::ObjectReader;

namespace {

using json::absent;

// An object whose every member reads as T; one member that does not fails the whole map.
template <class T>
std::optional<std::map<QString, T>> strictMap(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    std::map<QString, T> out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        auto element = T::fromJson(it.value());
        if (!element)
            return std::nullopt;
        out.emplace(it.key(), std::move(*element));
    }
    return out;
}

template <class T>
QJsonObject writeMap(const std::map<QString, T>& map)
{
    QJsonObject o;
    for (const auto& [key, value] : map)
        o.insert(key, value.toJson());
    return o;
}

} // namespace

// ---- port --------------------------------------------------------------------------------

QString PipelinePortSpec::producedType() const
{
    return type.value_or(QStringLiteral("any"));
}

std::vector<QString> PipelinePortSpec::acceptedTypes() const
{
    if (types)
        return *types;
    if (type)
        return {*type};
    return {};
}

bool PipelinePortSpec::accepts(const QString& type, const std::vector<QString>& accepted)
{
    if (type.isEmpty() || accepted.empty())
        return false;
    const QString any = QStringLiteral("any");
    if (type == any || std::find(accepted.begin(), accepted.end(), any) != accepted.end())
        return true;
    return std::find(accepted.begin(), accepted.end(), type) != accepted.end();
}

std::expected<PipelinePortSpec, json::DecodeError> PipelinePortSpec::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelinePortSpec port;
    port.id = r.required<QString>(QStringLiteral("id"));
    port.type = r.optional<QString>(QStringLiteral("type"));
    port.types = r.optional<std::vector<QString>>(QStringLiteral("types"));
    port.req = r.optional<bool>(QStringLiteral("req"));
    port.multi = r.optional<bool>(QStringLiteral("multi"));
    port.label = r.optional<PipelineText>(QStringLiteral("label"));
    return r.finish(std::move(port));
}

QJsonObject PipelinePortSpec::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("type"), type)
        .set(QStringLiteral("types"), types)
        .set(QStringLiteral("req"), req)
        .set(QStringLiteral("multi"), multi)
        .set(QStringLiteral("label"), label);
}

// ---- parameter ---------------------------------------------------------------------------

std::expected<PipelineParamSpec, json::DecodeError> PipelineParamSpec::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineParamSpec param;
    param.k = r.required<QString>(QStringLiteral("k"));
    param.label = r.required<PipelineText>(QStringLiteral("label"));
    param.type = r.required<QString>(QStringLiteral("type"));
    const QJsonValue def = r.object().value(QStringLiteral("default"));
    if (!absent(def))
        param.defaultValue = def;
    param.options = r.optional<std::vector<QString>>(QStringLiteral("options"));
    const QJsonValue ol = r.object().value(QStringLiteral("ol"));
    if (!absent(ol)) {
        param.ol = strictMap<PipelineText>(ol);
        if (!param.ol)
            r.fail(QStringLiteral("ol"), QStringLiteral("unreadable value"));
    }
    return r.finish(std::move(param));
}

QJsonObject PipelineParamSpec::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(QStringLiteral("k"), k)
                        .set(QStringLiteral("label"), label)
                        .set(QStringLiteral("type"), type)
                        .set(QStringLiteral("options"), options);
    if (defaultValue)
        o.insert(QStringLiteral("default"), *defaultValue);
    if (ol)
        o.insert(QStringLiteral("ol"), writeMap(*ol));
    return o;
}

// ---- module ------------------------------------------------------------------------------

std::expected<PipelineModuleSpec, json::DecodeError> PipelineModuleSpec::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineModuleSpec m;
    m.t = r.required<PipelineText>(QStringLiteral("t"));
    m.cat = r.required<QString>(QStringLiteral("cat"));
    m.phase = r.required<QString>(QStringLiteral("phase"));
    m.v = r.required<QString>(QStringLiteral("v"));
    m.exec = r.lenient<bool>(QStringLiteral("exec"), false);
    m.d = r.lenient<PipelineText>(QStringLiteral("d"));
    m.inPorts = r.lenient<std::vector<PipelinePortSpec>>(QStringLiteral("in"));
    m.outPorts = r.lenient<std::vector<PipelinePortSpec>>(QStringLiteral("out"));
    m.p = r.lenientOptional<std::vector<PipelineParamSpec>>(QStringLiteral("p"));
    m.g = r.lenientOptional<QString>(QStringLiteral("g"));
    m.prompt = r.lenientOptional<bool>(QStringLiteral("prompt"));
    m.code = r.lenientOptional<bool>(QStringLiteral("code"));
    m.report = r.lenientOptional<bool>(QStringLiteral("report"));
    m.effect = r.lenientOptional<bool>(QStringLiteral("effect"));
    m.unattended = r.lenientOptional<bool>(QStringLiteral("unattended"));
    return r.finish(std::move(m));
}

QJsonObject PipelineModuleSpec::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("t"), t)
        .set(QStringLiteral("cat"), cat)
        .set(QStringLiteral("phase"), phase)
        .set(QStringLiteral("v"), v)
        .set(QStringLiteral("exec"), exec)
        .set(QStringLiteral("d"), d)
        .set(QStringLiteral("in"), inPorts)
        .set(QStringLiteral("out"), outPorts)
        .set(QStringLiteral("p"), p)
        .set(QStringLiteral("g"), g)
        .set(QStringLiteral("prompt"), prompt)
        .set(QStringLiteral("code"), code)
        .set(QStringLiteral("report"), report)
        .set(QStringLiteral("effect"), effect)
        .set(QStringLiteral("unattended"), unattended);
}

// ---- registry ----------------------------------------------------------------------------

std::vector<std::pair<QString, PipelineModuleSpec>> PipelineRegistry::paletteEntries(const QString& category) const
{
    std::vector<std::pair<QString, PipelineModuleSpec>> out;
    // The map walks its keys in ascending order already; a stable partition keeps it.
    for (const auto& [key, module] : modules) {
        if (module.cat == category)
            out.emplace_back(key, module);
    }
    std::stable_partition(out.begin(), out.end(), [](const auto& entry) { return entry.second.exec; });
    return out;
}

std::optional<QString> PipelineBrokenModule::category() const
{
    const QJsonValue cat = raw.toObject().value(QStringLiteral("cat"));
    if (cat.isString())
        return cat.toString();
    return std::nullopt;
}

std::expected<PipelineRegistry, json::DecodeError> PipelineRegistry::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineRegistry registry;
    registry.schema = r.required<QString>(QStringLiteral("schema"));
    // Module by module: one the engine wrote badly is shown as broken, the rest stay usable.
    const QJsonValue modules = r.object().value(QStringLiteral("modules"));
    if (!modules.isObject()) {
        r.fail(QStringLiteral("modules"), QStringLiteral("missing or unreadable"));
    } else {
        const QJsonObject o = modules.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (auto module = PipelineModuleSpec::fromJson(it.value()))
                registry.modules.emplace(it.key(), std::move(*module));
            else
                registry.broken.emplace(it.key(), PipelineBrokenModule{it.value(), module.error().text()});
        }
    }
    auto types = strictMap<PipelineText>(r.object().value(QStringLiteral("types")));
    if (!types)
        r.fail(QStringLiteral("types"), QStringLiteral("missing or unreadable"));
    else
        registry.types = std::move(*types);
    registry.reviewCeiling = r.required<qint64>(QStringLiteral("review_ceiling"));
    registry.reviewDefault = r.required<qint64>(QStringLiteral("review_default"));
    return r.finish(std::move(registry));
}

QJsonObject PipelineRegistry::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(QStringLiteral("schema"), schema)
                        .set(QStringLiteral("review_ceiling"), reviewCeiling)
                        .set(QStringLiteral("review_default"), reviewDefault);
    QJsonObject moduleObject = writeMap(modules);
    for (const auto& [key, module] : broken)
        moduleObject.insert(key, module.raw);
    o.insert(QStringLiteral("modules"), moduleObject);
    o.insert(QStringLiteral("types"), writeMap(types));
    return o;
}

} // namespace orvane
