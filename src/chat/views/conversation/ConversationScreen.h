#pragma once

#include "chat/controls/ModelComposerServices.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/views/conversation/ModelEntryOperations.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <QUuid>

class QWidget;

namespace orvane {

class AppModel;
class ChatArea;
class ChatHolds;
class ChatSending;
class ConversationView;
class ViewScheduler;

// The product chat screen as the application shows it: a conversation view over the real
// model whose rows are the entry views and whose bottom is the composer, with the services
// they all need made for this screen and going with it.
class ConversationScreen final {
public:
    struct Services {
        // The running chats (folders, resending, stopping, the per-refresh sync); without
        // them the screen still shows and sends, and those actions do nothing.
        QPointer<ChatArea> chats;
        // What holds the chats' messages, shown in the cards under them; the chats' own when
        // none (tests without chats bring their own).
        QPointer<ChatHolds> holds;
        // The door the composer sends through; the chats' own when none (tests without chats
        // bring their own).
        QPointer<ChatSending> sending;
        ModelComposerServices::Hooks composer;
        // Shows a folder in the file manager; QDesktopServices when empty.
        std::function<void(const QString& folder)> reveal;
        // Files shown in their folder, terminal windows and package installs for the entries.
        ModelEntryOperations::Desktop desktop;
        // The event loop's when null (tests step their own).
        ViewScheduler* scheduler = nullptr;
    };

    // Main thread only.
    [[nodiscard]] static ConversationView* make(AppModel& model, const QUuid& productID, Services services,
                                                QWidget* parent = nullptr);
};

} // namespace orvane
