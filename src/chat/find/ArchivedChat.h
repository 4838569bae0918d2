#pragma once

#include <QUuid>

namespace orvane {

class ConversationStore;

// An archived chat opened for reading (ChatOpening opens and unarchives it). Main thread only.
class ArchivedChat final {
public:
    // True exactly while the product views an archived chat: its conversation is read-only.
    [[nodiscard]] static bool isReadOnly(const ConversationStore& store, const QUuid& productID);
};

} // namespace orvane
