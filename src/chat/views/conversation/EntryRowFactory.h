#pragma once

#include "model/chat/ConversationEntry.h"

#include <QUuid>

#include <functional>
#include <vector>

class QWidget;

namespace orvane {

class ChatModel;
class ConversationContext;

// What a conversation hands the view of each entry: its product, the model, and the
// context that carries the find mark and the read-only flag (handed on to the row's views).
struct EntryRowContext {
    ChatModel* model = nullptr;
    QUuid productID;
    ConversationContext* conversation = nullptr;
};

// Makes the body of an entry's row, and updates a made body in place when the entry changes
// (so hover, a fold or an open confirmation survive). Without `update` a changed entry gets
// a new body. Block views inside a body name themselves with their find anchor
// (`FindPlace::blockAnchorID`) as object name, so find can scroll to them.
struct EntryRowFactory {
    std::function<QWidget*(const ConversationEntry& entry, const EntryRowContext& context, QWidget* parent)> make;
    std::function<void(QWidget* body, const ConversationEntry& entry)> update;
    // Told of the entries whose bodies are about to be made, in order, so it may begin their
    // costly parts elsewhere meanwhile.
    std::function<void(const std::vector<const ConversationEntry*>& entries, const EntryRowContext& context)> ahead;

    // The least body: the entry's text as plain, selectable, wrapped text.
    [[nodiscard]] static EntryRowFactory plainText();
};

} // namespace orvane
