#pragma once

#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/MessageLayout.h"

class QWidget;

namespace orvane {

// The rows under a message that read the chat's records themselves: the tool-server and
// heavy-files cards under a held message and the explanation row under a foreman answer.
namespace MessageRows {

// The row's widget in its place under the message; nullptr for any other item.
[[nodiscard]] QWidget* make(MessageLayout::Item item, const ConversationEntry& entry, EntryEnvironment environment,
                            QWidget* parent);
// Brings a row made by `make` up to date with the entry and the model; its holder hides
// while the row has nothing to show. Other widgets are left alone.
void update(QWidget* view, const ConversationEntry& entry);

} // namespace MessageRows

} // namespace orvane
