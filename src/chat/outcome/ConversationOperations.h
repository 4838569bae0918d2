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

class AppModel;
class ChatState;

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

    // Takes the work out of the conversation, closed by the user; nothing is merged.
    virtual void closeTask(const BacklogTask& task) = 0;
    virtual void closeWorkItem(const WorkItem& item) = 0;

    // What the application wires in from its running side; nothing happens for an empty one.
    struct Hooks {
        std::function<void()> syncFeeds;
        std::function<void(const BacklogTask& task)> closeTask;
        std::function<void(const std::optional<QUuid>& chatID,
                           std::function<void(std::optional<UncheckedFolders>)> answer)>
            uncheckedFolders;
        std::function<void(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                           const std::optional<QString>& runID)>
            runChecksElsewhere;
        std::function<bool(const std::optional<QUuid>& chatID)> canMoveChatFolder;
        std::function<void(const QUuid& projectID, const QUuid& productID, const QUuid& chatID, Answer answer)>
            moveChatFolder;
        QString engineStateFolder;
        std::function<void(const WorkItem& item)> closeWorkItem;
    };
    // The operations of the real model. Copy operations that the model does not offer yet
    // answer that they are not available, never a silent success.
    [[nodiscard]] static std::unique_ptr<ConversationOperations> ofModel(AppModel& model, ChatState& state,
                                                                         Hooks hooks = {});

};

} // namespace orvane
