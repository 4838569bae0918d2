#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// One refusal or failure a chat's engine session reports to the user: the text for the
// chat, the error key a repair acts on, and how the repair may treat the held message.
struct SessionNotice {
    // 0: safe to send again; 1: may have reached the agent; 2: no repair is offered.
    enum class Repair { Resend = 0, MaybeReceived = 1, None = 2 };

    QUuid chatID;
    QString text;
    std::optional<QString> key;
    Repair repair = Repair::None;

    bool operator==(const SessionNotice&) const = default;
};

// How the session concerns post a notice into a chat: the chat notices of chat sending
// (error text of the chat, error toast, repair hand-over). Main thread.
using PostSessionNotice = std::function<void(const SessionNotice&)>;

} // namespace orvane
