/*
 * Keeps the chats' unsaved facts in hashes and sets and emits `changed` after each one is stored,
 * so a directly connected slot already reads the new value. An empty draft, an empty attachment
 * list or a missing optional is kept as an absent key, which lets the setters compare old and new
 * by lookup. The marks share one path: marked() picks the set and aspectOf names the matching
 * aspect.
 */
#include "chat/ChatState.h"


namespace orvane {
namespace {

// Pairs a mark with the aspect `changed` reports for it; a new mark needs a case both here and in
// marked().
ChatState::Aspect aspectOf(ChatState::Mark mark)
{
    switch (mark) {
    case ChatState::Mark::Stopping:
        return ChatState::Aspect::Stopping;
    case ChatState::Mark::Superseded:
        return ChatState::Aspect::Superseded;
    case ChatState::Mark::GeneratingReport:
        return ChatState::Aspect::GeneratingReport;
    case ChatState::Mark::MovingFolder:
        return ChatState::Aspect::MovingFolder;
    }
    return ChatState::Aspect::Stopping;
}

} // namespace

ChatState::ChatState(QObject* parent)
    : QObject(parent)
{
}

ChatState::~ChatState() = default;

const QSet<QUuid>& ChatState::chats(Mark mark) const
{
    // marked() only picks a member and changes nothing itself; the cast lets readers and writers
    // share its one switch.
    return const_cast<ChatState*>(this)->marked(mark);
}

QSet<QUuid>& ChatState::marked(Mark mark)
{
    switch (mark) {
    case Mark::Stopping:
        return m_stopping;
    case Mark::Superseded:
        return m_superseded;
    case Mark::GeneratingReport:
        return m_generatingReport;
    case Mark::MovingFolder:
        return m_movingFolder;
    }
    // Reached only by a value outside the enumerators. aspectOf falls back to Stopping as well, so
    // the set and the signal still agree.
    return m_stopping;
}

void ChatState::add(Mark mark, const QUuid& chatID)
{
    marked(mark).insert(chatID);
    emit changed(chatID, aspectOf(mark));
}

void ChatState::remove(Mark mark, const QUuid& chatID)
{
    marked(mark).remove(chatID);
    emit changed(chatID, aspectOf(mark));
}


void ChatState::confirmDelivery(const QUuid& chatID, const QUuid& entryID)
{
    m_confirmed.insert(entryID);
    emit changed(chatID, Aspect::ConfirmedDelivery);
}

void ChatState::forgetDelivery(const QUuid& chatID, const QUuid& entryID)
{
    // Unlike remove(), this tells only when the entry really was in the set.
    if (m_confirmed.remove(entryID))
        emit changed(chatID, Aspect::ConfirmedDelivery);
}

void ChatState::setDraft(const QUuid& key, const QString& text)
{
    const auto held = m_drafts.constFind(key);
    // Nothing to do when an empty text meets an absent key or the text equals the one held. With
    // "hi" held, "hi" returns here, while "" goes on, removes the key and tells.
    if (text.isEmpty() ? held == m_drafts.constEnd() : held != m_drafts.constEnd() && *held == text)
        return;
    if (text.isEmpty())
        m_drafts.remove(key);
    else
        m_drafts.insert(key, text);
    emit changed(key, Aspect::Draft);
}

void ChatState::setAttachments(const QUuid& key, QList<Attachment> list)
{
    const auto held = m_attachments.constFind(key);
    if (list.isEmpty() ? held == m_attachments.constEnd() : held != m_attachments.constEnd() && *held == list)
        return;
    if (list.isEmpty())
        m_attachments.remove(key);
    else
        m_attachments.insert(key, std::move(list));
    emit changed(key, Aspect::Attachments);
}

void ChatState::appendAttachment(const QUuid& key, Attachment attachment)
{
    // The subscript creates an empty list for a new key, and the append fills it at once, so no
    // key is left with an empty list.
    m_attachments[key].append(std::move(attachment));
    emit changed(key, Aspect::Attachments);
}

std::optional<QUuid> ChatState::dictationSlot(const QUuid& productID) const
{
    const auto found = m_dictationSlots.constFind(productID);
    return found == m_dictationSlots.constEnd() ? std::nullopt : std::optional<QUuid>(*found);
}

void ChatState::setDictationSlot(const QUuid& productID, const std::optional<QUuid>& key)
{
    if (dictationSlot(productID) == key)
        return;
    if (key)
        m_dictationSlots.insert(productID, *key);
    else
        m_dictationSlots.remove(productID);
    emit changed(productID, Aspect::DictationSlot);
}

void ChatState::setConversationTarget(const std::optional<QUuid>& chatID)
{
    if (m_conversationTarget == chatID)
        return;
    m_conversationTarget = chatID;
    emit changed(QUuid(), Aspect::ConversationTarget);
}

std::optional<ChatRun> ChatState::run(const QUuid& chatID) const
{
    const auto found = m_runs.constFind(chatID);
    return found == m_runs.constEnd() ? std::nullopt : std::optional<ChatRun>(*found);
}

void ChatState::setRun(const QUuid& chatID, const std::optional<ChatRun>& run)
{
    // The parameter hides the method of the same name, hence `this->`.
    if (this->run(chatID) == run)
        return;
    if (run)
        m_runs.insert(chatID, *run);
    else
        m_runs.remove(chatID);
    emit changed(chatID, Aspect::Run);
}

void ChatState::beginExplain(const QString& key)
{
    m_explainInFlight.insert(key);
    // A new attempt drops the error of the one before it.
    m_explainErrors.remove(key);
    emit changed(QUuid(), Aspect::Explain);
}

void ChatState::endExplain(const QString& key)
{
    m_explainInFlight.remove(key);
    emit changed(QUuid(), Aspect::Explain);
}

void ChatState::setExplainError(const QString& key, const QString& text)
{
    // The key stays in flight here; endExplain still has to be called, and it leaves this error in
    // place.
    m_explainErrors.insert(key, text);
    emit changed(QUuid(), Aspect::Explain);
}


void ChatState::addCheckingElsewhere(const QUuid& chatID, const QString& folder)
{
    m_checkingElsewhere[chatID].insert(folder);
    emit changed(chatID, Aspect::CheckingElsewhere);
}

void ChatState::removeCheckingElsewhere(const QUuid& chatID, const QString& folder)
{
    const auto found = m_checkingElsewhere.find(chatID);
    if (found != m_checkingElsewhere.end()) {
        found->remove(folder);
        // The chat's key goes with its last folder, so finished chats leave no empty sets behind.
        if (found->isEmpty())
            m_checkingElsewhere.erase(found);
    }
    emit changed(chatID, Aspect::CheckingElsewhere);
}

void ChatState::bumpElsewhereRevision(const QUuid& chatID)
{
    // One counter serves all chats; only the signal says which chat's check it was.
    ++m_elsewhereRevision;
    emit changed(chatID, Aspect::ElsewhereRevision);
}

} // namespace orvane
