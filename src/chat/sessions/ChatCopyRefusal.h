#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// Why a chat's turn cannot use its work copy: the text for the user, whether only the user
// can clear it, and the automation whose run can be started again by hand.
struct ChatCopyRefusal {
    QString message;
    bool needsYou = false;
    std::optional<QUuid> startAgain;
    bool operator==(const ChatCopyRefusal&) const = default;
};

} // namespace orvane
