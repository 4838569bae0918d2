#pragma once

#include <QString>
#include <QUuid>

namespace orvane {

class ChatModel;
class ChatState;
class ConversationStore;

// A product composer's text and dictation slot, kept in the chats' state, and its focus
// requests and intent, kept on the model, so they survive switching chats and other screens
// can write into the composer. Nothing of it is saved. Main thread only.
class ComposerDrafts final {
public:
    ComposerDrafts(ChatModel& model, ChatState& state);

    // The key a product's composer keeps its text and waiting attachments under: the id of
    // the product's open chat, else the product's own id.
    [[nodiscard]] static QUuid draftKey(const ConversationStore& conversations, const QUuid& productID);
    [[nodiscard]] QUuid draftKey(const QUuid& productID) const;

    // The stored text; empty when there is none.
    [[nodiscard]] QString composerDraft(const QUuid& key) const;
    // An empty text (no characters at all) removes the key; white space is kept as text.
    void setComposerDraft(const QString& text, const QUuid& key);
    // Appends the text on a line of its own (alone when nothing is stored), then asks the
    // composer to take the focus.
    void insertIntoComposer(const QString& text, const QUuid& key);
    // The next message instructs that task; the composer takes the focus.
    static void focusComposer(ChatModel& model, const QUuid& taskID);

    // Recording starts: the dictation belongs to the chat open now, wherever the user goes.
    void beginDictation(const QUuid& productID);
    // Recording stops: the key the transcription lands in (the slot, else the product's key
    // now). The slot is gone afterwards either way.
    [[nodiscard]] QUuid dictationSlot(const QUuid& productID);
    // Recording could not start.
    void endDictation(const QUuid& productID);

private:
    ChatModel& m_model;
    ChatState& m_state;

};

} // namespace orvane
