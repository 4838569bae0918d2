#pragma once

#include "model/chat/Chat.h"

#include <QString>

#include <optional>

namespace orvane {

// The rename sheet's rules: the title the chat would get from its first message, offered
// while the text differs from it, and whether there is a name to save. Pure.
class RenameSuggestion final {
public:
    [[nodiscard]] static std::optional<QString> suggestion(const Chat& chat, const QString& title);
    [[nodiscard]] static bool canSave(const QString& title);
    [[nodiscard]] static QString useText(const QString& suggestion);
};

} // namespace orvane
