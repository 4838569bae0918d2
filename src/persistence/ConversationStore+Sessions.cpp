// A chat's own settings and its session binding: one chat at a time, each change saved
// to chats.json at once.
#include "persistence/ConversationStore.h"

#include "model/common/Json.h"

#include <algorithm>

namespace orvane {

// The caller gets a copy, so a chat held from here keeps its old values after replaceChat puts a
// new one in the list. The setters below rely on that when they compare before they write.
std::optional<Chat> ConversationStore::chat(const QUuid& chatID) const
{
    const qsizetype index = chatIndex(chatID);
    if (index < 0)
        return std::nullopt;
    return m_chats.at(index);
}

// The result says whether the chat exists, not whether the edit changed it. Nothing is saved here,
// so each caller follows with saveChats.
bool ConversationStore::editChat(const QUuid& chatID, const std::function<void(Chat&)>& edit)
{
    const qsizetype index = chatIndex(chatID);
    if (index < 0)
        return false;
    // The edit runs on a copy because replaceChat compares it with the stored chat. Edited in
    // place, the two would be equal and no change would be told.
    Chat changed = m_chats.at(index);
    edit(changed);
    replaceChat(index, std::move(changed));
    return true;
}

void ConversationStore::stamp(Chat& chat, const QDateTime& at)
{
    // Never backwards: the clock may have gone back, or a merged copy carried a later time.
    if (at >= chat.updatedAt)
        chat.updatedAt = at;
}

// An equal value returns before any write. updatedAt stays as it was, so this choice does not move
// the chat in an order by last update.
void ConversationStore::setRunChoices(const std::optional<RunChoices>& choices, const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || current->run == choices)
        return;
    editChat(chatID, [&](Chat& c) { c.run = choices; });
    saveChats();
}

void ConversationStore::setPipelineID(const std::optional<QString>& pipelineID, const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || current->pipelineID == pipelineID)
        return;
    editChat(chatID, [&](Chat& c) { c.pipelineID = pipelineID; });
    saveChats();
}

int ConversationStore::assignPipelineToStartedChats(const QString& pipelineID)
{
    if (pipelineID.isEmpty())
        return 0;
    // Which chats have started is read from the entries. While those still load in the background,
    // a chat with messages would look empty and be passed over.
    finishLoading("giving started chats a pipeline");
    QSet<QUuid> started;
    for (const EntryRef& entry : m_entries) {
        if (entry->chatID)
            started.insert(*entry->chatID);
    }
    int count = 0;
    for (qsizetype i = 0; i < m_chats.size(); ++i) {
        const Chat& current = m_chats.at(i);
        // An empty pipeline ID counts as none. Of three started chats holding none, "" and "p1",
        // the first two are given the new one and the count is 2.
        if ((current.pipelineID && !current.pipelineID->isEmpty()) || !started.contains(current.id))
            continue;
        Chat changed = current;
        changed.pipelineID = pipelineID;
        replaceChat(i, std::move(changed));
        ++count;
    }
    // One save covers the whole loop, and none is made when every chat was passed over.
    if (count > 0)
        saveChats();
    return count;
}

void ConversationStore::setWantsCopy(bool wantsCopy, const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || current->wantsCopy == wantsCopy)
        return;
    editChat(chatID, [&](Chat& c) { c.wantsCopy = wantsCopy; });
    saveChats();
}

void ConversationStore::setWorkCopy(const std::optional<QUuid>& workCopyID, const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || current->workCopyID == workCopyID)
        return;
    const QDateTime at = stampNow();
    editChat(chatID, [&](Chat& c) {
        c.workCopyID = workCopyID;
        stamp(c, at);
    });
    saveChats();
}

// All fields change in one copy, so observers are told once and never see the work copy without
// its binding. Without a binding given, the chat keeps the session it has.
void ConversationStore::attachWorkCopy(const QUuid& chatID, const std::optional<QUuid>& automationRunID,
                                       const QUuid& workCopyID, const std::optional<ChatSessionBinding>& binding)
{
    const qsizetype index = chatIndex(chatID);
    if (index < 0)
        return;
    Chat changed = m_chats.at(index);
    // A chat already linked to a run keeps that link.
    if (automationRunID && !changed.automationRunID)
        changed.automationRunID = automationRunID;
    changed.workCopyID = workCopyID;
    changed.wantsCopy = true;
    if (binding)
        changed.session = binding;
    if (changed == m_chats.at(index))
        return;
    replaceChat(index, std::move(changed));
    saveChats();
}

void ConversationStore::detachRunChat(const QUuid& chatID)
{
    const bool found = editChat(chatID, [](Chat& c) {
        c.automationRunID.reset();
        c.archived = true;
    });
    if (found)
        saveChats();
}

void ConversationStore::setSession(const ChatSessionBinding& binding, const QUuid& chatID)
{
    const QDateTime at = stampNow();
    const bool found = editChat(chatID, [&](Chat& c) {
        c.session = binding;
        stamp(c, at);
    });
    if (found)
        saveChats();
}

// The binding is built anew instead of edited, so no thread, turn key or outcome of the previous
// session carries over to the new folder.
void ConversationStore::bindFolder(const QUuid& chatID, const std::optional<QUuid>& primaryProjectID, const QString& path)
{
    const QDateTime at = stampNow();
    const bool found = editChat(chatID, [&](Chat& c) {
        ChatSessionBinding fresh;
        fresh.primaryProjectID = primaryProjectID;
        fresh.projectPath = path;
        fresh.startedAt = at;
        c.session = std::move(fresh);
        stamp(c, at);
    });
    if (found)
        saveChats();
}

// The common path for edits inside a binding. A chat without a session is left alone: change is
// not called and nothing is saved.
void ConversationStore::updateSession(const QUuid& chatID, const std::function<void(ChatSessionBinding&)>& change)
{
    const auto current = chat(chatID);
    if (!current || !current->session)
        return;
    const QDateTime at = stampNow();
    editChat(chatID, [&](Chat& c) {
        change(*c.session);
        // The stamp does not depend on what change did: clearing a field that was already empty
        // still counts as an update of the chat.
        stamp(c, at);
    });
    saveChats();
}

void ConversationStore::clearSessionOutcome(const QUuid& chatID)
{
    updateSession(chatID, [](ChatSessionBinding& b) { b.outcomeAt.reset(); });
}

void ConversationStore::noteReportPosted(const QUuid& chatID, const QString& reportPath)
{
    updateSession(chatID, [&](ChatSessionBinding& b) {
        if (std::find(b.reportPaths.begin(), b.reportPaths.end(), reportPath) == b.reportPaths.end())
            b.reportPaths.push_back(reportPath);
        // The reported key catches up with the last completed turn, which lets noteTurnCompleted
        // recognise that turn as reported.
        b.lastReportedTurnKey = b.lastCompletedTurnKey;
        b.outcomeAt.reset();
    });
}

void ConversationStore::clearActiveRun(const QUuid& chatID)
{
    updateSession(chatID, [](ChatSessionBinding& b) { b.activeRunID.reset(); });
}

void ConversationStore::clearPrimaryProject(const QUuid& chatID)
{
    updateSession(chatID, [](ChatSessionBinding& b) { b.primaryProjectID.reset(); });
}

void ConversationStore::clearHandoff(const QUuid& chatID)
{
    updateSession(chatID, [](ChatSessionBinding& b) { b.handoffEntryID.reset(); });
}

void ConversationStore::settleFolderMove(const QUuid& chatID)
{
    updateSession(chatID, [](ChatSessionBinding& b) {
        b.movedFrom.reset();
        b.handoffEntryID.reset();
    });
}

void ConversationStore::recordCodexThread(const QUuid& chatID, const QString& threadID, ContextLeftOut contextLeftOut,
                                          TurnFailed turnFailed, const std::optional<QString>& contextDigest)
{
    updateSession(chatID, [&](ChatSessionBinding& b) {
        // A digest describes what one thread was given; it never carries over to another.
        if (!b.codexThreadID || *b.codexThreadID != threadID)
            b.codexContextDigest.reset();
        b.codexThreadID = threadID;
        // With the context left out or the turn failed, the digest of the same thread stays.
        // Thread A holding d1 keeps d1 after a failed turn, while a failed first turn on thread B
        // leaves none.
        if (contextLeftOut == ContextLeftOut::No && turnFailed == TurnFailed::No)
            b.codexContextDigest = contextDigest;
    });
}

void ConversationStore::setLastReportedTurn(const QUuid& chatID, const QString& base, qint64 number)
{
    updateSession(chatID, [&](ChatSessionBinding& b) {
        // Base "t1" and number 7 give "t1#7".
        b.lastReportedTurnKey = base + QLatin1Char('#') + QString::number(number);
    });
}

void ConversationStore::noteTurnCompleted(const QString& turnKey, const QDateTime& turnTime, const QUuid& chatID)
{
    const auto current = chat(chatID);
    if (!current || !current->session)
        return;
    const ChatSessionBinding& binding = *current->session;
    // A repeated notice of the same turn must stop here, or it would bring back an outcome that
    // clearSessionOutcome has already reset.
    if (binding.lastCompletedTurnKey && *binding.lastCompletedTurnKey == turnKey)
        return;

    bool reported = false;
    if (binding.lastReportedTurnKey) {
        const auto [reportedBase, reportedNumber] = ChatSessionBinding::splitTurnKey(*binding.lastReportedTurnKey);
        const auto [base, number] = ChatSessionBinding::splitTurnKey(turnKey);
        // Numbers compare only within one base. With "t1#5" reported, "t1#4" counts as reported
        // too, but "t1#6" and "t2#4" do not.
        reported = reportedBase == base && reportedNumber >= number;
    }
    // The later of the two times is used, so a turn time ahead of the local clock still leaves
    // updatedAt no earlier than that turn, to the second.
    const QDateTime at = json::wholeSeconds(std::max(now(), turnTime.toUTC()));
    editChat(chatID, [&](Chat& c) {
        ChatSessionBinding& b = *c.session;
        b.lastCompletedTurnKey = turnKey;
        if (reported) {
            b.lastReportedTurnKey = turnKey;
            b.outcomeAt.reset();
        } else {
            b.outcomeAt = turnTime;
        }
        stamp(c, at);
    });
    saveChats();
}

} // namespace orvane
