#pragma once

#include "core/ChatModel.h"
#include "chat/gates/HoldRecords.h"
#include "model/work/DirtyTree.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class ChatHolds;
class FolderWatchers;
class HeldResend;
struct BacklogTask;

// What the gate asks of chat sending and the task side. Main thread.
class DirtyTreeGateNeighbours {
public:
    virtual ~DirtyTreeGateNeighbours() = default;

    // A chat notice about the message (mode as chat sending's notices take it).
    virtual void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                            const std::optional<QUuid>& entryID) = 0;
    // Launches a held task; the task side fills it in, until then a launch does nothing.
    virtual void launch(const BacklogTask& task) { (void)task; }
    // The product the task belongs to; the task's own by default. Only a product that still
    // exists is told.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) const;
};

// The uncommitted-changes gate: the engine refused to start in a folder with uncommitted
// changes (or without a first commit). A chat's message is held under a block and a task's
// launch under a question until the user keeps the changes, commits them, waits for a clean
// folder or says "Not now"; the folder is watched meanwhile and the held work goes out as
// soon as it is clean.
//
// The Claude delivery posts its refusals here. Main thread; answers of the engine arrive on
// this object.
class DirtyTreeGate final : public QObject {
    Q_OBJECT

public:
    DirtyTreeGate(ChatModel& model, ChatHolds& holds, HeldResend& resend, FolderWatchers& watchers,
                  std::unique_ptr<DirtyTreeGateNeighbours> neighbours, QObject* parent = nullptr);

    // Reads the tree when none is given; an unreadable one becomes a notice.
    void postDirtyTreeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                            const std::optional<DirtyTree>& tree, const std::optional<QString>& problem);
    // Keep: only for the block's own message and when the engine can keep the changes.
    void answerDirtyTreeFromPhone(const QUuid& entryID, const QUuid& chatID);
    // "Not now": the block, its answer and its watcher go; the messages stay failed.
    void answerDirtyTreeGate(const QUuid& chatID);

    // False when the folder's state cannot be read. A folder found clean starts the task at
    // the watcher's first look.
    void askDirtyTreeForTask(const BacklogTask& task, const QString& folder, std::function<void(bool)> done);
    void answerDirtyTaskFromPhone(DirtyTreeAsk ask);
    void askDirtyTreeForTaskNow(DirtyTreeAsk ask);
    // Questions and requests are taken by value: the model's own copy, which a caller may
    // pass, is cleared first.
    // Every launch of the task ends its wait for a clean folder.
    void holdTaskForDirtyTree(const QUuid& taskID);

    // Sends the block's waiting messages and then its own (the block stays until the resend
    // clears it).
    void resendBlock(const QUuid& chatID, const DirtyTreeBlock& block);
    // Launches the backlog's current copy of the task, else the given one, clearing its
    // recent launch failure.
    void launchTask(const BacklogTask& task);

private:
    void storeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder, const DirtyTree& tree,
                    const std::optional<QString>& problem);
    void watchChat(const QUuid& chatID, const QUuid& entryID, const QString& folder);

    ChatModelPointer m_model;
    ChatHolds& m_holds;
    HeldResend& m_resend;
    FolderWatchers& m_watchers;
    std::unique_ptr<DirtyTreeGateNeighbours> m_neighbours;
};

} // namespace orvane
