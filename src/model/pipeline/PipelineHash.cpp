/*
 * Gives the pipeline value types their qHash overloads by feeding their fields, one after another,
 * into a small accumulator. Each add folds one value into the running seed, and overloads for
 * optionals, lists and maps break containers down until a plain value, a JSON value or a type with
 * its own qHash is reached. The order of the fields is part of the result. A field may be hashed
 * only if equality compares it too; otherwise equal values could land in different buckets.
 */
#include "model/pipeline/JsonValue.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/pipeline/PipelineText.h"
#include "model/pipeline/PipelineValidation.h"

#include <QHash>
#include <QJsonObject>

#include <map>
#include <optional>
#include <vector>

// Hashing covers exactly the fields equality compares, so equal values hash alike.
namespace orvane {

namespace {

// Made as a temporary in each qHash: add returns a reference to it, and seed is copied out before
// the full expression ends. That reference must not be kept any longer.
struct Mixer {
    size_t seed;
    QtPrivate::QHashCombine combine{};

    Mixer& add(const QString& v) { seed = combine(seed, v); return *this; }
    Mixer& add(bool v) { seed = combine(seed, v); return *this; }
    Mixer& add(qint64 v) { seed = combine(seed, v); return *this; }
    // Negative zero equals zero, so it hashes as zero.
    Mixer& add(double v) { seed = combine(seed, v == 0.0 ? 0.0 : v); return *this; }
    // JSON goes through jsonvalue::hash so that numbers hash by value, matching how they compare:
    // 2 and 2.0 give the same hash.
    Mixer& add(const QJsonValue& v) { seed = jsonvalue::hash(v, seed); return *this; }
    Mixer& add(const QJsonObject& v) { seed = jsonvalue::hash(QJsonValue(v), seed); return *this; }
    // Takes types that have a qHash of their own, such as the PipelineLoop inside an edge, and
    // passes the running seed on to it.
    template <class T>
    Mixer& add(const T& v) requires requires(const T& t) { qHash(t, size_t{}); }
    {
        seed = qHash(v, seed);
        return *this;
    }
    template <class T>
    Mixer& add(const std::optional<T>& v)
    {
        // The flag keeps a gap visible. Without it, an origin with only of = "a" and one with only
        // repo = "a" would feed in the same sequence of values.
        add(v.has_value());
        if (v)
            add(*v);
        return *this;
    }
    template <class T>
    Mixer& add(const std::vector<T>& v)
    {
        // The size marks where one list ends: without it, the neighbouring lists [a], [b, c] and
        // [a, b], [c] would feed in the same elements.
        add(qint64(v.size()));
        for (const T& element : v)
            add(element);
        return *this;
    }
    template <class V>
    Mixer& add(const std::map<QString, V>& v)
    {
        add(qint64(v.size()));
        // std::map iterates in key order, so equal maps feed their entries in the same order
        // however they were filled.
        for (const auto& [key, value] : v)
            add(key).add(value);
        return *this;
    }
};

} // namespace

size_t qHash(const PipelineText& text, size_t seed) noexcept
{
    return Mixer{seed}.add(text.uk).add(text.en).seed;
}

size_t qHash(const PipelineLoop& loop, size_t seed) noexcept
{
    return Mixer{seed}.add(loop.max).seed;
}

size_t qHash(const PipelineOrigin& o, size_t seed) noexcept
{
    return Mixer{seed}.add(o.kind).add(o.of).add(o.ofRevision).add(o.repo).add(o.path).add(o.ref).add(o.sha).seed;
}

size_t qHash(const PipelineEdge& edge, size_t seed) noexcept
{
    return Mixer{seed}.add(edge.from).add(edge.to).add(edge.loop).seed;
}

size_t qHash(const PipelineNode& n, size_t seed) noexcept
{
    // Nodes that differ only in unread hash alike, and operator== still tells them apart.
    return Mixer{seed}.add(n.id).add(n.module).add(n.title).add(n.params).add(n.prompt).add(n.x).add(n.y).add(n.extra).seed;
}

size_t qHash(const PipelineIssue& i, size_t seed) noexcept
{
    return Mixer{seed}.add(i.level).add(i.code).add(i.msg).add(i.node).add(i.edge).seed;
}

size_t qHash(const PipelineGuarantee& g, size_t seed) noexcept
{
    return Mixer{seed}.add(g.k).add(g.t).add(g.tone).seed;
}

size_t qHash(const PipelineSummary& s, size_t seed) noexcept
{
    return Mixer{seed}
        .add(s.id).add(s.kind).add(s.name).add(s.description).add(s.revision).add(s.version).add(s.origin)
        .add(s.builtin).add(s.armed).add(s.nodes).add(s.steps).add(s.errors).add(s.warnings).add(s.guarantees)
        .add(s.needs).add(s.executes).add(s.updated).add(s.broken).add(s.hidden).add(s.i18n)
        .seed;
}

size_t qHash(const PipelinePortSpec& p, size_t seed) noexcept
{
    return Mixer{seed}.add(p.id).add(p.type).add(p.types).add(p.req).add(p.multi).add(p.label).seed;
}

size_t qHash(const PipelineParamSpec& p, size_t seed) noexcept
{
    return Mixer{seed}.add(p.k).add(p.label).add(p.type).add(p.defaultValue).add(p.options).add(p.ol).seed;
}

size_t qHash(const PipelineModuleSpec& m, size_t seed) noexcept
{
    return Mixer{seed}
        .add(m.t).add(m.cat).add(m.phase).add(m.v).add(m.exec).add(m.d).add(m.inPorts).add(m.outPorts).add(m.p)
        .add(m.g).add(m.prompt).add(m.code).add(m.report).add(m.effect).add(m.unattended)
        .seed;
}

} // namespace orvane
