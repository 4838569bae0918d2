#pragma once

#include "model/chat/Chat.h"

#include <QString>

#include <optional>

namespace orvane {
class AppModel;
} // namespace orvane

namespace orvane::app {

// Who asks through a request folder: the chat whose secret the request carries (a Codex
// turn's token or the one its engine session was started with), and the folder that chat
// works in. A folder named in the request never counts. Main thread only.
class AskingChats final {
public:
    struct Asking {
        Chat chat;
        QString folder;
    };
    // None for a token of no live chat, or a chat without a folder.
    [[nodiscard]] static std::optional<Asking> of(AppModel& model, const QString& token);
    // The folder the chat works in: its engine session's, else the one its next turn would
    // take (looked up, never changing the chat).
    [[nodiscard]] static std::optional<QString> folderOf(const AppModel& model, const Chat& chat);
};

} // namespace orvane::app
