#pragma once

#include "chat/gates/HoldRecords.h"

#include <QPointer>
#include <QString>
#include <QUuid>

namespace orvane {

class ChatHolds;
class DirtyTreeGate;

// "Commit as me": the answer to uncommitted changes that has the engine commit them in the
// user's name before the work starts. The application never commits itself: it shows one
// request at a time for review and records the answer (the message and the digest of the
// tree the user saw) for the chat's next delivery or the task's next launch.
// Main thread only.
class CommitAsMe final {
public:
    CommitAsMe(ChatHolds& holds, DirtyTreeGate& gate);

    // For the chat's block of this very message; nothing otherwise.
    void requestCommitAsMe(const QUuid& entryID, const QUuid& chatID);
    // The task question turns into a commit request.
    void requestCommitForTask(DirtyTreeAsk ask);
    // The sheet closed without committing: only the request it showed goes.
    void closeCommitSheet(const QUuid& requestID);
    // The sheet's confirm. A chat request whose block was replaced or is gone records nothing.
    // By value: the request shown is cleared first.
    void answerDirtyTaskGate(CommitAsMeRequest request, const QString& message);

private:
    QPointer<ChatHolds> m_holds;
    DirtyTreeGate& m_gate;
};

} // namespace orvane
