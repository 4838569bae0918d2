/*
 * Reads and writes composer text and dictation slots in ChatState and sends focus requests and
 * intents to the model. The class keeps no data itself, so short-lived instances over the same
 * model and state all see the same drafts.
 */
#include "chat/composer/ComposerDrafts.h"

#include "chat/ChatState.h"
#include "core/ChatModel.h"
#include "persistence/ConversationStore.h"

namespace orvane {

ComposerDrafts::ComposerDrafts(ChatModel& model, ChatState& state)
    : m_model(model)
    , m_state(state)
{
}

QUuid ComposerDrafts::draftKey(const ConversationStore& conversations, const QUuid& productID)
{
    return conversations.openChatIDOfProduct(productID).value_or(productID);
}

QUuid ComposerDrafts::draftKey(const QUuid& productID) const
{
    return draftKey(m_model.conversations(), productID);
}

QString ComposerDrafts::composerDraft(const QUuid& key) const
{
    return m_state.draft(key);
}

void ComposerDrafts::setComposerDraft(const QString& text, const QUuid& key)
{
    m_state.setDraft(key, text);
}

void ComposerDrafts::insertIntoComposer(const QString& text, const QUuid& key)
{
    // With "one" stored, inserting "two" gives "one", a line break and "two".
    setComposerDraft(m_state.hasDraft(key) ? m_state.draft(key) + QLatin1Char('\n') + text : text, key);
    m_model.setComposerFocusRequest(QUuid::createUuid());
}

void ComposerDrafts::focusComposer(ChatModel& model, const QUuid& taskID)
{
    model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Instruct, taskID));
    model.setComposerFocusRequest(QUuid::createUuid());
}

void ComposerDrafts::beginDictation(const QUuid& productID)
{
    // Fixes the key for the whole recording, so opening another chat meanwhile does not move the
    // text.
    m_state.setDictationSlot(productID, draftKey(productID));
}

QUuid ComposerDrafts::dictationSlot(const QUuid& productID)
{
    // The slot is read before it is cleared. If recording began in chat A and chat B is open now,
    // this still gives A.
    const QUuid key = m_state.dictationSlot(productID).value_or(draftKey(productID));
    m_state.setDictationSlot(productID, std::nullopt);
    return key;
}

void ComposerDrafts::endDictation(const QUuid& productID)
{
    m_state.setDictationSlot(productID, std::nullopt);

}

} // namespace orvane
