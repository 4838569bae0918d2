/*
 * Supplies the registry, steps, loops and loaded editing state that the inspection tests build on.
 * A test composes a document from inspectNode and loopEdge, hands it to Inspected, and then works
 * on its state while answering engine requests through its model. The model must be filled before
 * the state loads from it, which the constructor takes care of.
 */
#pragma once

#include "editor/EditorDocuments.h"
#include "editor/FakeEditorBackend.h"
#include "pipelines/editor/PipelineEditorState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace orvane::test {

// A registry of a few modules: a worker with a switch, a choice and a text setting that takes
// a prompt, the one preparation step whose prompt is added to, another that replaces its
// prompt, and a check without settings or prompt.
inline PipelineRegistry inspectRegistry(qint64 reviewCeiling = 5)
{
    // "effort" labels only "high", so "low" shows what an option without a label looks like. Only
    // "auto" has a default; "effort" and "limit" have none.
    const QByteArray json = R"({
      "schema": "orvane.pipeline-registry/1", "types": {}, "review_ceiling": 0, "review_default": 2,
      "modules": {
        "agent.claude": {"t": {"uk": "Claude працює", "en": "Claude does the work"}, "cat": "agent", "phase": "run", "v": "1", "exec": true,
          "d": {"uk": "Пише код", "en": "Writes the code"}, "in": [], "out": [], "prompt": true,
          "p": [
            {"k": "auto", "label": {"uk": "Сам", "en": "On its own"}, "type": "bool", "default": false},
            {"k": "effort", "label": {"uk": "Зусилля", "en": "Effort"}, "type": "select",
             "options": ["low", "high"], "ol": {"high": {"uk": "Високе", "en": "High"}}},
            {"k": "limit", "label": {"uk": "Межа", "en": "Limit"}, "type": "int"}
          ]},
        "prep.compose": {"t": {"uk": "Збирання", "en": "Compose"}, "cat": "prep", "phase": "run", "v": "1", "exec": true,
          "d": {"uk": "", "en": ""}, "in": [], "out": [], "prompt": true},
        "prep.scan": {"t": {"uk": "Огляд", "en": "Scan"}, "cat": "prep", "phase": "run", "v": "1", "exec": true,
          "d": {"uk": "", "en": ""}, "in": [], "out": [], "prompt": true},
        "gate.review": {"t": {"uk": "Рев’ю", "en": "Review"}, "cat": "gate", "phase": "run", "v": "1", "exec": true,
          "d": {"uk": "", "en": ""}, "in": [], "out": [], "prompt": false}
      }})";
    PipelineRegistry registry = PipelineRegistry::fromJson(QJsonDocument::fromJson(json).object()).value();
    // Replaces the ceiling of 0 in the JSON, so a test can choose its own without another registry
    // text.
    registry.reviewCeiling = reviewCeiling;
    return registry;
}

// The key becomes a full module reference, "agent.claude" giving "orvane/agent.claude@1". It need
// not exist in the registry, which lets a test make a step of an unknown module.
inline PipelineNode inspectNode(const QString& id, const QString& moduleKey)
{
    PipelineNode node = editorNode(id);
    node.module = QStringLiteral("orvane/") + moduleKey + QStringLiteral("@1");
    return node;
}

inline PipelineEdge loopEdge(const QString& from, const QString& to, qint64 max)
{
    return PipelineEdge{from, to, PipelineLoop{max}};
}

// An editing state loaded with a document from a fake model holding the registry.
struct Inspected {
    // Members are destroyed in reverse order, so the state goes first, while the clock and the
    // model it was given still exist.
    SteppedEditorClock clock;
    FakeEditorBackend model;
    std::unique_ptr<PipelineEditorState> state;

    explicit Inspected(const PipelineDocument& document, const QString& kind = QStringLiteral("user"),
                       std::optional<PipelineRegistry> registry = inspectRegistry(), const PipelineValidation& validation = {})
    {
        // No registry here stands for one not loaded yet. The kind decides whether changes are
        // taken: "user" allows them, "builtin" refuses them.
        model.registry = std::move(registry);
        model.stored = PipelineDetail{kind, document, validation, true};
        state = std::make_unique<PipelineEditorState>(QStringLiteral("mine"), clock);
        state->load(model);
    }
    [[nodiscard]] const PipelineDocument& doc() const { return *state->doc(); }
    // The step must exist; for one that may have been removed, ask doc().nodeWithID instead.
    [[nodiscard]] const PipelineNode& node(const QString& id) const { return *doc().nodeWithID(id); }
};

} // namespace orvane::test
