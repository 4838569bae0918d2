#pragma once

#include "model/chat/ConversationEntry.h"

#include <QString>

namespace orvane {

class ConversationStore;
struct Chat;
struct SupervisorInstance;

// Entries a chat shows for what its engine instance holds: Codex's reviews and the question
// the worker waits on. Their ids come from the chat and a key, so deriving them again at the
// next refresh finds the same entries. Main thread.
class EngineEntries final {
public:
    // Appends each Codex artifact once, just after the moment it was written.
    static void postCodexReviews(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance);
    // The instance's pending question as the chat's one open question; none removes it.
    static void syncPendingQuestion(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance);

    // The question's key: its tool-use id, else "<run, session or slug>:<seconds>:<headline>".
    [[nodiscard]] static QString questionKey(const SupervisorInstance& instance);
    [[nodiscard]] static ConversationEntry questionEntry(const Chat& chat, const SupervisorInstance& instance);
};

} // namespace orvane
