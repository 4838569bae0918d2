#pragma once

#include "chat/ChatState.h"
#include "workcopies/ElsewhereChecks.h"

namespace orvane {

// The checks elsewhere over the chats' state: a chat moving to another folder starts none,
// and each check's folder is listed under its chat while it runs. Main thread.
class ChatElsewhereNeighbours final : public ElsewhereCheckNeighbours {
public:
    explicit ChatElsewhereNeighbours(ChatState& state)
        : m_state(state)
    {
    }

    [[nodiscard]] bool movingFolder(const QUuid& chatID) const override
    {
        return m_state.has(ChatState::Mark::MovingFolder, chatID);
    }
    [[nodiscard]] QSet<QString> checkingElsewhere(const QUuid& chatID) const override
    {
        return m_state.checkingElsewhere(chatID);
    }
    void beginCheckElsewhere(const QUuid& chatID, const QString& folder) override
    {
        m_state.addCheckingElsewhere(chatID, folder);
    }
    void finishCheckElsewhere(const QUuid& chatID, const QString& folder) override
    {
        m_state.removeCheckingElsewhere(chatID, folder);
        m_state.bumpElsewhereRevision(chatID);
    }

private:
    ChatState& m_state;
};

} // namespace orvane
