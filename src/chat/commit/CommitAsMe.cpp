#include "chat/commit/CommitAsMe.h"

#include "chat/uncommitted/DirtyTreeGate.h"
#include "core/AppModel.h"

namespace orvane {

CommitAsMe::CommitAsMe(AppModel& model, DirtyTreeGate& gate)
    : m_model(&model)
    , m_gate(gate)
{
}

void CommitAsMe::requestCommitAsMe(const QUuid& entryID, const QUuid& chatID)
{
    if (!m_model)
        return;
    const auto it = m_model->dirtyTreeBlocked().constFind(chatID);
    if (it == m_model->dirtyTreeBlocked().constEnd() || it->entryID != entryID)
        return;
    m_model->setCommitAsMe(
        CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::ChatTarget{entryID, chatID}, it->folder, it->tree});
}

void CommitAsMe::requestCommitForTask(DirtyTreeAsk ask)
{
    if (!m_model)
        return;
    m_model->setDirtyTreeAsk(std::nullopt);
    m_model->setCommitAsMe(CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{ask.task}, ask.folder, ask.tree});
}

void CommitAsMe::closeCommitSheet(const QUuid& requestID)
{
    if (m_model && m_model->commitAsMe() && m_model->commitAsMe()->id == requestID)
        m_model->setCommitAsMe(std::nullopt);
}

void CommitAsMe::answerDirtyTaskGate(CommitAsMeRequest request, const QString& message)
{
    if (!m_model)
        return;
    AppModel& model = *m_model;
    model.setCommitAsMe(std::nullopt);
    // The message travels as written; the engine environment trims it.
    const DirtyTreeChoice choice{DirtyTreeChoice::Commit{message, request.tree.digest}};
    if (const auto* task = std::get_if<CommitAsMeRequest::TaskTarget>(&request.target)) {
        model.editDirtyTaskAnswer([&](QHash<QUuid, DirtyTreeChoice>& answers) { answers.insert(task->task.id, choice); });
        m_gate.launchTask(task->task);
        return;
    }
    const auto& chat = std::get<CommitAsMeRequest::ChatTarget>(request.target);
    const auto it = model.dirtyTreeBlocked().constFind(chat.chat);
    if (it == model.dirtyTreeBlocked().constEnd() || it->entryID != chat.entryID)
        return;
    const DirtyTreeBlock block = *it;
    model.editDirtyTreeAnswer([&](QHash<QUuid, DirtyTreeChoice>& answers) { answers.insert(chat.chat, choice); });
    m_gate.resendBlock(chat.chat, block);
}

} // namespace orvane
