#pragma once

#include "model/common/Json.h"
#include "model/pipeline/PipelineText.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The engine's catalogue of pipeline modules, as its pipeline tool answers "registry". The
// five top-level keys are required; faults inside one module fall back to defaults, and a
// bad port or parameter costs the whole list it belongs to, not the module. A module that
// cannot be read at all is kept aside as broken, never costing the others.
namespace orvane {

struct PipelinePortSpec {
    QString id;
    std::optional<QString> type;
    std::optional<std::vector<QString>> types;
    std::optional<bool> req;
    std::optional<bool> multi;
    std::optional<PipelineText> label;

    // What a wire from this output port carries: its type, "any" without one.
    [[nodiscard]] QString producedType() const;
    // What this input port takes: `types` when present (even empty), else `type` alone, else
    // nothing.
    [[nodiscard]] std::vector<QString> acceptedTypes() const;
    // Whether a wire of `type` may enter a port taking `accepted`: never an empty type or an
    // empty list; "any" on either side matches; otherwise exactly, case-sensitively.
    [[nodiscard]] static bool accepts(const QString& type, const std::vector<QString>& accepted);

    [[nodiscard]] static std::expected<PipelinePortSpec, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelinePortSpec&) const = default;
};

struct PipelineParamSpec {
    QString k;
    PipelineText label;
    QString type;
    // JSON null reads as absent; JSON false is a default of false.
    std::optional<QJsonValue> defaultValue;
    std::optional<std::vector<QString>> options;
    std::optional<std::map<QString, PipelineText>> ol;

    [[nodiscard]] static std::expected<PipelineParamSpec, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineParamSpec&) const = default;
};

struct PipelineModuleSpec {
    PipelineText t;
    QString cat;
    QString phase;
    QString v;
    bool exec = false;
    PipelineText d;
    std::vector<PipelinePortSpec> inPorts;
    std::vector<PipelinePortSpec> outPorts;
    std::optional<std::vector<PipelineParamSpec>> p;
    std::optional<QString> g;
    std::optional<bool> prompt;
    std::optional<bool> code;
    std::optional<bool> report;
    std::optional<bool> effect;
    std::optional<bool> unattended;

    [[nodiscard]] static std::expected<PipelineModuleSpec, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineModuleSpec&) const = default;
};

// A module of the registry that cannot be read: what it holds, kept to be written back, and
// why it fails.
struct PipelineBrokenModule {
    QJsonValue raw;
    QString why;

    // Its category when it names one as text, else none.
    [[nodiscard]] std::optional<QString> category() const;
    bool operator==(const PipelineBrokenModule&) const = default;
};

struct PipelineRegistry {
    QString schema;
    std::map<QString, PipelineModuleSpec> modules;
    std::map<QString, PipelineBrokenModule> broken;
    std::map<QString, PipelineText> types;
    qint64 reviewCeiling = 0;
    qint64 reviewDefault = 0;

    // The modules of one category in palette order: those the engine runs first, then by
    // module key; empty for an unknown category.
    [[nodiscard]] std::vector<std::pair<QString, PipelineModuleSpec>> paletteEntries(const QString& category) const;

    [[nodiscard]] static std::expected<PipelineRegistry, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineRegistry&) const = default;
};

[[nodiscard]] size_t qHash(const PipelinePortSpec& port, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PipelineParamSpec& param, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PipelineModuleSpec& module, size_t seed = 0) noexcept;

} // namespace orvane
