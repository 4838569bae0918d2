#include "model/pipeline/PipelineSummary.h"

#include <QJsonArray>

namespace orvane {

using json::ObjectReader;

namespace {

using json::absent;

std::optional<std::vector<std::optional<QString>>> readSteps(ObjectReader& r)
{
    const QString key = QStringLiteral("steps");
    const QJsonValue v = r.object().value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isArray()) {
        r.fail(key, QStringLiteral("not a list"));
        return std::nullopt;
    }
    std::vector<std::optional<QString>> steps;
    for (const QJsonValue& element : v.toArray()) {
        if (element.isNull()) {
            steps.emplace_back();
        } else if (element.isString()) {
            steps.emplace_back(element.toString());
        } else {
            r.fail(key, QStringLiteral("an entry is neither a text nor null"));
            return std::nullopt;
        }
    }
    return steps;
}

std::optional<PipelineDocument::Translations> readSummaryTranslations(ObjectReader& r)
{
    const QString key = QStringLiteral("i18n");
    const QJsonValue v = r.object().value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isObject()) {
        r.fail(key, QStringLiteral("not an object"));
        return std::nullopt;
    }
    PipelineDocument::Translations out;
    const QJsonObject languages = v.toObject();
    for (auto lang = languages.begin(); lang != languages.end(); ++lang) {
        if (!lang.value().isObject()) {
            r.fail(key, QStringLiteral("a language is not an object"));
            return std::nullopt;
        }
        auto& texts = out[lang.key()];
        const QJsonObject table = lang.value().toObject();
        for (auto entry = table.begin(); entry != table.end(); ++entry) {
            if (!entry.value().isString()) {
                r.fail(key, QStringLiteral("a text is not a string"));
                return std::nullopt;
            }
            texts[entry.key()] = entry.value().toString();
        }
    }
    return out;
}

} // namespace

std::expected<PipelineSummary, json::DecodeError> PipelineSummary::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineSummary s;
    s.id = r.required<QString>(QStringLiteral("id"));
    s.kind = r.required<QString>(QStringLiteral("kind"));
    s.name = r.optional<QString>(QStringLiteral("name"));
    s.description = r.optional<QString>(QStringLiteral("description"));
    s.revision = r.optional<qint64>(QStringLiteral("revision"));
    s.version = r.optional<QString>(QStringLiteral("version"));
    s.origin = r.optional<PipelineOrigin>(QStringLiteral("origin"));
    s.builtin = r.optional<bool>(QStringLiteral("builtin"));
    s.armed = r.optional<bool>(QStringLiteral("armed"));
    s.nodes = r.optional<qint64>(QStringLiteral("nodes"));
    s.steps = readSteps(r);
    s.errors = r.optional<qint64>(QStringLiteral("errors"));
    s.warnings = r.optional<qint64>(QStringLiteral("warnings"));
    s.guarantees = r.optional<std::vector<PipelineGuarantee>>(QStringLiteral("guarantees"));
    s.needs = r.optional<std::vector<QString>>(QStringLiteral("needs"));
    s.executes = r.optional<QString>(QStringLiteral("executes"));
    s.updated = r.optional<double>(QStringLiteral("updated"));
    s.broken = r.optional<QString>(QStringLiteral("broken"));
    s.hidden = r.optional<bool>(QStringLiteral("hidden"));
    s.i18n = readSummaryTranslations(r);
    return r.finish(std::move(s));
}

QJsonObject PipelineSummary::toJson() const
{
    json::ObjectWriter w;
    w.set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("description"), description)
        .set(QStringLiteral("revision"), revision)
        .set(QStringLiteral("version"), version)
        .set(QStringLiteral("origin"), origin)
        .set(QStringLiteral("builtin"), builtin)
        .set(QStringLiteral("armed"), armed)
        .set(QStringLiteral("nodes"), nodes)
        .set(QStringLiteral("errors"), errors)
        .set(QStringLiteral("warnings"), warnings)
        .set(QStringLiteral("guarantees"), guarantees)
        .set(QStringLiteral("needs"), needs)
        .set(QStringLiteral("executes"), executes)
        .set(QStringLiteral("updated"), updated)
        .set(QStringLiteral("broken"), broken)
        .set(QStringLiteral("hidden"), hidden);
    QJsonObject o = w.object();
    if (steps) {
        QJsonArray array;
        for (const auto& step : *steps)
            array.append(step ? QJsonValue(*step) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("steps"), array);
    }
    if (i18n) {
        QJsonObject languages;
        for (const auto& [lang, texts] : *i18n) {
            QJsonObject table;
            for (const auto& [k, text] : texts)
                table.insert(k, text);
            languages.insert(lang, table);
        }
        o.insert(QStringLiteral("i18n"), languages);
    }
    return o;
}

} // namespace orvane
