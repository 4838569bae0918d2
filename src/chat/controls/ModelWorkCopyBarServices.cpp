/*
 * Answers the work-copy bar from the application model and turns the model's many change notices
 * into the single changed() signal. Lookups are made afresh on each call and nothing is cached, so
 * the bar has to ask again after that signal. The two git reads run in the background and deliver
 * through a callback tied to the caller's context object.
 */
#include "chat/controls/ModelWorkCopyBarServices.h"

#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "engine/process/Background.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace orvane {

ModelWorkCopyBarServices::ModelWorkCopyBarServices(ChatModel& model, Reveal reveal, QObject* parent)
    : WorkCopyBarServices(parent)
    , m_model(&model)
    , m_reveal(std::move(reveal))
{
    connect(&model.conversations(), &ConversationStore::chatsChanged, this, &WorkCopyBarServices::changed);
    connect(&model.automations(), &AutomationStore::copiesChanged, this, &WorkCopyBarServices::changed);
    connect(&model.automations(), &AutomationStore::runsChanged, this, &WorkCopyBarServices::changed);
    connect(&model.automations(), &AutomationStore::automationsChanged, this, &WorkCopyBarServices::changed);
    model.whenChanged(ChatModel::Change::SendingChats, this, [this] { emit changed(); });
    model.whenChanged(ChatModel::Change::Snapshot, this, [this] { emit changed(); });
}

std::optional<Chat> ModelWorkCopyBarServices::chat(const QUuid& chatID) const
{
    return m_model ? m_model->conversations().chat(chatID) : std::nullopt;
}

std::optional<WorkCopy> ModelWorkCopyBarServices::workCopy(const QUuid& copyID) const
{
    return m_model ? m_model->automations().workCopy(copyID) : std::nullopt;
}

// Follows two links, run to automation id to automation. Either record may be missing, and then
// there is no answer.
std::optional<std::pair<QUuid, QString>> ModelWorkCopyBarServices::runAutomation(const QUuid& runID) const
{
    if (!m_model)
        return std::nullopt;
    const auto run = m_model->automations().run(runID);
    if (!run)
        return std::nullopt;
    const auto automation = m_model->automations().automation(run->automationID);
    if (!automation)
        return std::nullopt;
    return std::pair{automation->id, automation->name};
}

bool ModelWorkCopyBarServices::isChatBusy(const QUuid& chatID) const
{
    return m_model && ChatPhase(*m_model).isChatBusy(chatID);
}

void ModelWorkCopyBarServices::copyStatus(const WorkCopy& copy, QObject* context,
                                          std::function<void(WorkCopyStatus)> done)
{
    // A copy the stores no longer list reads as empty and not inspected.
    if (!m_model || !m_model->automations().workCopy(copy.id)) {
        // This answer arrives before copyStatus returns, while the git answer comes later, so a
        // caller must be ready for both orders.
        done(WorkCopyStatus{});
        return;
    }
    // The copy is captured by value: the caller's reference may have ended by the time the
    // background work runs.
    runInBackground(nullptr, context, [copy] { return WorkCopies::copyState(copy); }, std::move(done));
}

void ModelWorkCopyBarServices::copyDiff(const WorkCopy& copy, QObject* context,
                                        std::function<void(WorkCopies::CopyDiff)> done)
{
    // The difference is read for the copy as passed in, without looking it up in the stores first
    // as copyStatus does.
    runInBackground(nullptr, context, [copy] { return WorkCopies::diff(copy); }, std::move(done));
}

void ModelWorkCopyBarServices::revealCopy(const WorkCopy& copy)
{
    // A missing path, or one that names a file, opens nothing.
    if (!QFileInfo(copy.path).isDir())
        return;
    if (m_reveal)
        m_reveal(copy.path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(copy.path));
}

void ModelWorkCopyBarServices::openAutomation(const QUuid& automationID)
{
    if (m_model)
        m_model->navigation().navigate(Route::automation(automationID));
}

} // namespace orvane
