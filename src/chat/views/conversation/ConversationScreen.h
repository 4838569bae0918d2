#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

class QWidget;

namespace orvane {

class ChatModel;
class ChatArea;
class ConversationContext;
class ConversationOperations;
class EntryOperations;
struct ConversationEntry;
class ChatHolds;
class ChatSending;
class ConversationView;
class ViewScheduler;

// What the product chat screen asks of the desktop above the chat area: folders and files
// shown in the file manager, terminal windows and package installs. The application
// implements it. Main thread.
class ConversationScreenNeighbours {
public:
    virtual ~ConversationScreenNeighbours() = default;

    // Shows a folder in the file manager.
    virtual void revealFolder(const QString& folder) = 0;
    // Shows a file in its folder.
    virtual void showInFolder(const QString& path) = 0;
    virtual void runInTerminal(const QStringList& argv) = 0;
    virtual void installPackages(const QStringList& packages) = 0;
    // Whether the window has an editor to open a pipeline in.
    [[nodiscard]] virtual bool opensPipelines() const { return false; }
    // Opens the window's inspector panel, where a chat's run shows in full.
    virtual void showInspector() {}
    // The card of a task entry's work item or task, over the conversation's operations; null
    // when the task side offers none.
    [[nodiscard]] virtual QWidget* makeTaskCard(const ConversationEntry& entry, ConversationContext* context,
                                                ConversationOperations& operations, EntryOperations& entries,
                                                QWidget* parent)
    {
        (void)entry;
        (void)context;
        (void)operations;
        (void)entries;
        (void)parent;
        return nullptr;
    }
};

// The product chat screen as the application shows it: a conversation view over the real
// model whose rows are the entry views and whose bottom is the composer, with the services
// they all need made for this screen and going with it.
class ConversationScreen final {
public:
    // `chats` are the running chats (folders, resending, stopping, the per-refresh sync);
    // without them the screen still shows and sends, and those actions do nothing. `holds`
    // are shown in the cards under the messages, and `sending` is the door the composer
    // sends through; the chats' own when none (tests without chats bring their own). Without
    // `neighbours` files and folders open the desktop's default way and nothing runs in a
    // terminal. `scheduler` is the event loop's when null (tests step their own). Main
    // thread only.
    [[nodiscard]] static ConversationView* make(ChatModel& model, const QUuid& productID, QPointer<ChatArea> chats,
                                                QPointer<ChatHolds> holds, QPointer<ChatSending> sending,
                                                std::unique_ptr<ConversationScreenNeighbours> neighbours,
                                                ViewScheduler* scheduler = nullptr, QWidget* parent = nullptr);
};

} // namespace orvane
