#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// Why a run's chat cannot take a message now (the automation runs decide it).
struct ChatClosure {
    // Shown to the user as it is.
    QString message;
    // The automation to start again for a fresh run, when that is possible.
    std::optional<QUuid> startAgain;
    // The block is momentary (its copy is busy); the chat can take a message soon.
    bool passing = false;

    bool operator==(const ChatClosure&) const = default;
};

} // namespace orvane
