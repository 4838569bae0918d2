/*
 * Builds the small pipeline world that canvas tests share: a module registry, a three-step
 * document that fits it and an editing state loaded with both. canvasNode ties a step to the
 * registry by its module key, and CanvasEditor puts registry and document into the fake model
 * before the state loads from it. The geometry tests expect exact points, so changing port order
 * or coordinates here moves the results there.
 */
#pragma once

#include "editor/EditorDocuments.h"
#include "editor/FakeEditorBackend.h"
#include "model/pipeline/PipelineRegistry.h"
#include "pipelines/editor/PipelineEditorState.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvane::test {

// A port can carry a single type, a list of types, or neither. The registry below uses the single
// type for outputs and the list for inputs.
inline PipelinePortSpec canvasPort(const QString& id, std::optional<QString> type = std::nullopt,
                                   std::optional<std::vector<QString>> types = std::nullopt)
{
    PipelinePortSpec port;
    port.id = id;
    port.type = std::move(type);
    port.types = std::move(types);
    return port;
}

// A small catalogue: a chat trigger handing on a task, a worker taking the task and a
// review's feedback, a check that passes the work or sends it back, and a module the engine
// cannot run yet.
inline PipelineRegistry canvasRegistry()
{
    PipelineRegistry registry;
    registry.reviewDefault = 2;
    // Each text gives Ukrainian first, then English.
    registry.types = {{QStringLiteral("task"), {QStringLiteral("Задача"), QStringLiteral("Task")}},
                      {QStringLiteral("work"), {QStringLiteral("Робота"), QStringLiteral("Work")}},
                      {QStringLiteral("review"), {QStringLiteral("Відгук"), QStringLiteral("Review")}},
                      {QStringLiteral("any"), {QStringLiteral("Будь-що"), QStringLiteral("Anything")}}};

    PipelineModuleSpec trigger;
    trigger.t = {QStringLiteral("Чат"), QStringLiteral("Chat")};
    trigger.cat = QStringLiteral("trigger");
    trigger.exec = true;
    trigger.outPorts = {canvasPort(QStringLiteral("task"), QStringLiteral("task"))};
    PipelineParamSpec mode;
    mode.k = QStringLiteral("mode");
    mode.type = QStringLiteral("select");
    mode.defaultValue = QJsonValue(QStringLiteral("fast"));
    PipelineParamSpec loud;
    loud.k = QStringLiteral("loud");
    loud.type = QStringLiteral("bool");
    PipelineParamSpec modeAgain = mode;
    modeAgain.defaultValue = QJsonValue(QStringLiteral("deep"));
    // mode is listed twice, with fast and then deep, and loud has no default. A new chat step must
    // therefore start with mode deep and nothing else.
    trigger.p = std::vector<PipelineParamSpec>{mode, loud, modeAgain};
    registry.modules.emplace(QStringLiteral("trigger.chat"), trigger);

    PipelineModuleSpec worker;
    worker.t = {QStringLiteral("Клод"), QStringLiteral("Claude")};
    worker.cat = QStringLiteral("agent");
    worker.exec = true;
    // The order sets the rows on the card: task is row 0, feedback row 1 and 20 lower.
    worker.inPorts = {canvasPort(QStringLiteral("task"), std::nullopt, std::vector<QString>{QStringLiteral("task")}),
                      canvasPort(QStringLiteral("feedback"), std::nullopt, std::vector<QString>{QStringLiteral("review")})};
    worker.outPorts = {canvasPort(QStringLiteral("work"), QStringLiteral("work"))};
    registry.modules.emplace(QStringLiteral("agent.claude"), worker);

    PipelineModuleSpec check;
    check.t = {QStringLiteral("Перевірка"), QStringLiteral("Review")};
    check.cat = QStringLiteral("gate");
    check.exec = true;
    check.inPorts = {canvasPort(QStringLiteral("work"), std::nullopt, std::vector<QString>{QStringLiteral("work")})};
    // The ids pass and fail matter as much as the types, because output labels are chosen by them
    // first.
    check.outPorts = {canvasPort(QStringLiteral("pass"), QStringLiteral("work")),
                      canvasPort(QStringLiteral("fail"), QStringLiteral("review"))};
    registry.modules.emplace(QStringLiteral("gate.review"), check);

    // exec is not set and there are no ports. Tests expect a dashed card whose line says that the
    // engine lacks the module.
    PipelineModuleSpec voice;
    voice.t = {QStringLiteral("Голос"), QStringLiteral("Voice")};
    voice.cat = QStringLiteral("later");
    registry.modules.emplace(QStringLiteral("later.voice"), voice);
    return registry;
}

inline PipelineNode canvasNode(const QString& id, const QString& moduleKey, double x, double y)
{
    PipelineNode node = editorNode(id, x, y);
    // The registry holds the bare key, such as trigger.chat, while a step stores
    // orvane/trigger.chat@1. Finding the module means taking off both the prefix and the suffix.
    node.module = QStringLiteral("orvane/") + moduleKey + QStringLiteral("@1");
    return node;
}

// A chat feeding a worker whose work a check reviews: three steps in a row, two connections.
inline PipelineDocument canvasDocument()
{
    // Cards are 176 wide, so placing them 240 apart leaves gaps of 64: chat's output lies at x 240
    // and claude's input at 304.
    return editorDocument({canvasNode(QStringLiteral("chat"), QStringLiteral("trigger.chat"), 0, 0),
                           canvasNode(QStringLiteral("claude"), QStringLiteral("agent.claude"), 240, 0),
                           canvasNode(QStringLiteral("review"), QStringLiteral("gate.review"), 480, 0)},
                          {editorEdge(QStringLiteral("chat.task"), QStringLiteral("claude.task")),
                           editorEdge(QStringLiteral("claude.work"), QStringLiteral("review.work"))});
}

// An editing state loaded from a fake model that holds the canvas registry.
struct CanvasEditor {
    SteppedEditorClock clock;
    FakeEditorBackend model;
    // Declared last and so destroyed first, while the clock and model it was given still exist.
    // Moving it above them would reverse that.
    std::unique_ptr<PipelineEditorState> state;

    explicit CanvasEditor(const PipelineDocument& document = canvasDocument(), const QString& kind = QStringLiteral("user"))
    {
        model.registry = canvasRegistry();
        model.stored = PipelineDetail{kind, document, {}, true};
        state = std::make_unique<PipelineEditorState>(QStringLiteral("mine"), clock);
        state->load(model);
    }
};

} // namespace orvane::test
