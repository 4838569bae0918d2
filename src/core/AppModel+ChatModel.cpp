// The model as the chats see it: the changes they follow, by name.
#include "core/AppModel.h"

#include "engine/client/SupervisorClient.h"

namespace orvane {

// Turns a named change into the matching signal, so that callers need not name the signal
// themselves. The returned handle can end the connection early; otherwise it ends when context or
// the model is destroyed.
QMetaObject::Connection AppModel::whenChanged(Change change, const QObject* context, std::function<void()> then,
                                              Qt::ConnectionType type)
{
    // The switch has no default: a new Change value needs its own case, or the pointer stays null
    // and nothing is connected.
    void (AppModel::*signal)() = nullptr;
    switch (change) {
    case Change::Settings: signal = &AppModel::settingsChanged; break;
    case Change::Route: signal = &AppModel::routeChanged; break;
    case Change::Snapshot: signal = &AppModel::snapshotChanged; break;
    case Change::SendingChats: signal = &AppModel::sendingChatIDsChanged; break;
    case Change::CodexTurns: signal = &AppModel::codexTurnsChanged; break;
    case Change::CodexModels: signal = &AppModel::codexModelsChanged; break;
    case Change::ClaudeModels: signal = &AppModel::claudeModelsChanged; break;
    case Change::PipelineLibrary: signal = &AppModel::pipelineLibraryChanged; break;
    case Change::PipelineRegistry: signal = &AppModel::pipelineRegistryChanged; break;
    case Change::ComposerFocusRequest: signal = &AppModel::composerFocusRequestChanged; break;
    case Change::FindOpenRequest: signal = &AppModel::findOpenRequestChanged; break;
    case Change::FindNextRequest: signal = &AppModel::findNextRequestChanged; break;
    case Change::FindPreviousRequest: signal = &AppModel::findPreviousRequestChanged; break;
    case Change::ReadinessCheckedAt: signal = &AppModel::readinessCheckedAtChanged; break;
    }
    return connect(this, signal, context, std::move(then), type);
}

// Kept apart from whenChanged because this signal carries the chat's id, which a callback without
// arguments could not receive.
QMetaObject::Connection AppModel::whenChatRunChanged(const QObject* context, std::function<void(const QUuid&)> then)
{
    return connect(this, &AppModel::chatRunChanged, context, std::move(then));
}

// Callable on a const model, yet the engine it hands out can be changed.
ClientCore& AppModel::engine() const
{
    return client();
}

EngineCommands& AppModel::engineCommands() const
{
    return client().commands();
}

// The same object under its chat-facing type: nothing is created, and the reference is good only
// as long as the model.
ChatModel& chatModelOf(AppModel& model)
{
    return model;
}

} // namespace orvane
