#include "chat/composer/ComposerDrafts.h"

#include "core/AppModel.h"
#include "persistence/ConversationStore.h"

namespace orvane {

ComposerDrafts::ComposerDrafts(AppModel& model)
    : m_model(model)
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
    return m_model.composerDrafts().value(key);
}

void ComposerDrafts::setComposerDraft(const QString& text, const QUuid& key)
{
    auto drafts = m_model.composerDrafts();
    if (text.isEmpty())
        drafts.remove(key);
    else
        drafts.insert(key, text);
    m_model.setComposerDrafts(std::move(drafts));
}

void ComposerDrafts::insertIntoComposer(const QString& text, const QUuid& key)
{
    const auto stored = m_model.composerDrafts().constFind(key);
    setComposerDraft(stored == m_model.composerDrafts().constEnd() ? text : *stored + QLatin1Char('\n') + text, key);
    m_model.setComposerFocusRequest(QUuid::createUuid());
}

void ComposerDrafts::focusComposer(const QUuid& taskID)
{
    m_model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Instruct, taskID));
    m_model.setComposerFocusRequest(QUuid::createUuid());
}

void ComposerDrafts::beginDictation(const QUuid& productID)
{
    auto held = m_model.dictationSlots();
    held.insert(productID, draftKey(productID));
    m_model.setDictationSlots(std::move(held));
}

QUuid ComposerDrafts::dictationSlot(const QUuid& productID)
{
    auto held = m_model.dictationSlots();
    const QUuid key = held.contains(productID) ? held.take(productID) : draftKey(productID);
    m_model.setDictationSlots(std::move(held));
    return key;
}

void ComposerDrafts::endDictation(const QUuid& productID)
{
    auto held = m_model.dictationSlots();
    held.remove(productID);
    m_model.setDictationSlots(std::move(held));
}

} // namespace orvane
