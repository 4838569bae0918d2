#pragma once

#include "chat/outcome/UncheckedFolders.h"
#include "chat/reports/OutcomeAction.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace orvane {

class ChatReportRequests;

class ChatModel;
class ChatState;

// What the model's conversation operations ask of the running side: the chats' feeds, the
// report viewer, the tasks, checks elsewhere and folder moves. Their areas fill them in;
// until then each is not offered: one that returns false cannot be done from here. Main
// thread only.
class ConversationOperationNeighbours {
public:
    using Answer = std::function<void(std::optional<QString> problem)>;

    virtual ~ConversationOperationNeighbours() = default;

    // Opens the live transcript feeds of the chats shown.
    virtual void syncFeeds() {}
    // The running chats' report requests, whose notices reach the chats; none without
    // them, and the operations keep requests of their own whose notices go nowhere.
    [[nodiscard]] virtual ChatReportRequests* reports() { return nullptr; }
    virtual bool closeTask(const BacklogTask& task)
    {
        (void)task;
        return false;
    }
    virtual bool closeWorkItem(const WorkItem& item)
    {
        (void)item;
        return false;
    }
    // The folders the chat's last answer changed without checks; none by default.
    virtual void uncheckedFolders(const std::optional<QUuid>& chatID,
                                  std::function<void(std::optional<UncheckedFolders>)> answer)
    {
        (void)chatID;
        answer(std::nullopt);
    }
    virtual bool runChecksElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                                    const std::optional<QString>& runID)
    {
        (void)chatID;
        (void)folder;
        (void)runID;
        return false;
    }
    [[nodiscard]] virtual bool canMoveChatFolder(const std::optional<QUuid>& chatID)
    {
        (void)chatID;
        return false;
    }
    // False, without an answer, when the move cannot be done from here.
    virtual bool moveChatFolder(const QUuid& projectID, const QUuid& productID, const QUuid& chatID, Answer answer)
    {
        (void)projectID;
        (void)productID;
        (void)chatID;
        (void)answer;
        return false;
    }
    // The engine's state folder, where check logs may be read from; none by default.
    [[nodiscard]] virtual QString engineStateFolder() const { return {}; }
    // Sends the user's message again, as its own "Send again" does; false when it cannot be
    // done from here.
    virtual bool sendAgain(const QUuid& entryID)
    {
        (void)entryID;
        return false;
    }
};

// The run and chat-copy operations of the automations area, offered to one model's
// conversation operations once the area runs. Each answers none when done, else the text to
// show; an empty function is not offered.
struct RunCopyActions {
    using Answer = std::function<void(std::optional<QString> problem)>;
    std::function<void(const QUuid& runID, Answer)> mergeRunCopy;
    std::function<void(const QUuid& runID, Answer)> discardRunCopy;
    std::function<void(const QUuid& runID, Answer)> markRunHandled;
    std::function<void(const QUuid& chatID, Answer)> mergeChatCopy;
    std::function<void(const QUuid& chatID, Answer)> discardChatCopy;
};

// The model operations the conversation view and its rows start, in one place so tests can
// answer them with scripts and delays. Answers come on the main thread, possibly after the
// row that asked is gone: callers guard them with the row as context. Main thread only.
class ConversationOperations {
public:
    // None on success, else the text to show.
    using Answer = std::function<void(std::optional<QString> problem)>;

    virtual ~ConversationOperations() = default;

    // Opens the live transcript feeds of the chats shown.
    virtual void syncChatFeeds() = 0;
    // Local files and image data of a drop become attachments of the product's message.
    virtual bool attachDroppedItems(const QMimeData& drop, const QUuid& productID) = 0;

    [[nodiscard]] virtual QList<OutcomeAction> outcomeActions(const std::optional<QUuid>& chatID) = 0;
    virtual void mergeRunCopy(const QUuid& runID, Answer answer) = 0;
    virtual void discardRunCopy(const QUuid& runID, Answer answer) = 0;
    virtual void markRunHandled(const QUuid& runID, Answer answer) = 0;
    virtual void mergeChatCopy(const QUuid& chatID, Answer answer) = 0;
    virtual void discardChatCopy(const QUuid& chatID, Answer answer) = 0;
    virtual void markRunSeen(const QUuid& runID) = 0;
    virtual void requestChatReport(const QUuid& chatID) = 0;
    virtual void openChatReport(const QUuid& chatID, const QString& path, const QString& title) = 0;
    // The folders the chat's last answer changed without checks; none while nothing applies.
    virtual void uncheckedFolders(const std::optional<QUuid>& chatID,
                                  std::function<void(std::optional<UncheckedFolders>)> answer) = 0;
    virtual void runChecksElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                                    const std::optional<QString>& runID) = 0;
    // The chat may move to another folder now.
    [[nodiscard]] virtual bool canMoveChatFolder(const std::optional<QUuid>& chatID) = 0;
    virtual void moveChatFolder(const QUuid& projectID, const QUuid& productID, const QUuid& chatID,
                                Answer answer) = 0;
    // Where check logs may be read from besides the checked folder: the engine's state folder.
    [[nodiscard]] virtual QStringList logFolders() = 0;
    // The user takes the project settings a Codex turn changed in `folder` (LeftOutSettings):
    // the engine's take, off the main thread.
    virtual void takeLeftOutSettings(const QString& folder, Answer answer) = 0;
    // The message whose answer was cut off goes again.
    virtual void sendAgain(const QUuid& entryID) = 0;

    // Takes the work out of the conversation, closed by the user; nothing is merged.
    virtual void closeTask(const BacklogTask& task) = 0;
    virtual void closeWorkItem(const WorkItem& item) = 0;

    // The operations of the real model over its neighbours. Copy operations the automations
    // area has not offered answer that they are not available, never a silent success.
    [[nodiscard]] static std::unique_ptr<ConversationOperations>
    ofModel(ChatModel& model, ChatState& state, std::unique_ptr<ConversationOperationNeighbours> neighbours);
    // Offers the automations area's copy operations to every conversation view of `model`,
    // from now on; a later call replaces them. Main thread.
    static void offerRunCopyActions(ChatModel& model, RunCopyActions actions);

};

} // namespace orvane
