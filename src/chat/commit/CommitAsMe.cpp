/*
 * Carries a commit request from the hold that raised it to the answer the engine will act on. Both
 * request methods place a request with a new id in the holds, replacing the earlier one. The sheet
 * then ends in closeCommitSheet, which matches on that id, or in answerDirtyTaskGate, which
 * records the choice and has the gate start the work again.
 */
#include "chat/commit/CommitAsMe.h"

#include "chat/gates/ChatHolds.h"
#include "chat/uncommitted/DirtyTreeGate.h"

namespace orvane {

CommitAsMe::CommitAsMe(ChatHolds& holds, DirtyTreeGate& gate)
    : m_holds(&holds)
    , m_gate(gate)
{
}

void CommitAsMe::requestCommitAsMe(const QUuid& entryID, const QUuid& chatID)
{
    if (!m_holds)
        return;
    const std::optional<DirtyTreeBlock> block = m_holds->dirtyTreeBlocked(chatID);
    if (!block || block->entryID != entryID)
        return;
    m_holds->setCommitAsMe(
        CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::ChatTarget{entryID, chatID}, block->folder, block->tree});
}

void CommitAsMe::requestCommitForTask(DirtyTreeAsk ask)
{
    if (!m_holds)
        return;
    // The question goes before the request appears, so the two are not held together; `ask` is a
    // copy and survives the clearing.
    m_holds->setDirtyTreeAsk(std::nullopt);
    m_holds->setCommitAsMe(CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{ask.task}, ask.folder, ask.tree});
}

void CommitAsMe::closeCommitSheet(const QUuid& requestID)
{
    if (m_holds && m_holds->commitAsMe() && m_holds->commitAsMe()->id == requestID)
        m_holds->setCommitAsMe(std::nullopt);
}

void CommitAsMe::answerDirtyTaskGate(CommitAsMeRequest request, const QString& message)
{
    if (!m_holds)
        return;
    ChatHolds& holds = *m_holds;
    // Cleared before the block is looked up, so the sheet's request goes even when the chat's
    // block no longer matches.
    holds.setCommitAsMe(std::nullopt);
    // The message travels as written; the engine environment trims it.
    const DirtyTreeChoice choice{DirtyTreeChoice::Commit{message, request.tree.digest}};
    if (const auto* task = std::get_if<CommitAsMeRequest::TaskTarget>(&request.target)) {
        // Recorded before the launch, so the answer is in place when the gate starts the task.
        holds.setDirtyTaskAnswer(task->task.id, choice);
        m_gate.launchTask(task->task);
        return;
    }
    const auto& chat = std::get<CommitAsMeRequest::ChatTarget>(request.target);
    const std::optional<DirtyTreeBlock> block = holds.dirtyTreeBlocked(chat.chat);
    if (!block || block->entryID != chat.entryID)
        return;
    holds.setDirtyTreeAnswer(chat.chat, choice);
    m_gate.resendBlock(chat.chat, *block);
}

} // namespace orvane
