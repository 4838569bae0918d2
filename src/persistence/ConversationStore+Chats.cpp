// The chat list as a whole: the listings of a product, the chat a new message goes to,
// the open and the viewed archived chat, and the changes of whole chats.
#include "persistence/ConversationStore.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

namespace orvane {

// Gives copies in display order. The first chat of the result has a second use:
// openChatIDOfProduct, currentChats and leaveAutomationChat fall back to it when called with
// IncludeAutomation::No, so a change of the sort here also changes which chat opens.
ConversationStore::Chats ConversationStore::chatsOfProduct(const QUuid& productID,
                                                           IncludeAutomation includeAutomation) const
{
    Chats list;
    for (const qsizetype i : chatPlacesOfProduct(productID)) {
        const Chat& c = m_chats.at(i);
        if (c.archived)
            continue;
        if (c.isAutomationChat() && includeAutomation == IncludeAutomation::No)
            continue;
        list.append(c);
    }
    sortForDisplay(list);
    return list;
}

// The kind of chat is not tested, so an archived automation chat is listed here and no longer in
// automationChats.
ConversationStore::Chats ConversationStore::archivedChats(const QUuid& productID) const
{
    Chats list;
    for (const qsizetype i : chatPlacesOfProduct(productID)) {
        if (const Chat& c = m_chats.at(i); c.archived)
            list.append(c);
    }
    sortRecentlyUpdated(list);
    return list;
}

ConversationStore::Chats ConversationStore::automationChats(const QUuid& productID) const
{
    Chats list;
    for (const qsizetype i : chatPlacesOfProduct(productID)) {
        if (const Chat& c = m_chats.at(i); c.isAutomationChat() && !c.archived)
            list.append(c);
    }
    sortNewestFirst(list);
    return list;
}

// No ID, an ID that m_chats does not hold (a negative index) and an archived chat all give false.
// The chat's product is not compared.
bool ConversationStore::chatIsOpenable(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return false;
    const qsizetype index = chatIndex(*chatID);
    return index >= 0 && !m_chats.at(index).archived;
}

// A remembered chat wins while it can be opened, an automation chat included. Otherwise the first
// ordinary chat is given, so an automation run's chat opens just when it was chosen. The fallback
// is worked out anew on each call and not stored.
std::optional<QUuid> ConversationStore::openChatIDOfProduct(const QUuid& productID) const
{
    const auto remembered = m_openChatID.constFind(productID);
    if (remembered != m_openChatID.constEnd() && chatIsOpenable(*remembered))
        return *remembered;
    const Chats ordinary = chatsOfProduct(productID, IncludeAutomation::No);
    if (!ordinary.isEmpty())
        return ordinary.first().id;
    return std::nullopt;
}

// The stored ID is checked again on reading: once its chat is gone or no longer archived, the
// result is empty although the map still has the entry.
std::optional<Chat> ConversationStore::viewedArchivedChat(const QUuid& productID) const
{
    const auto viewed = m_viewingArchivedID.constFind(productID);
    if (viewed == m_viewingArchivedID.constEnd())
        return std::nullopt;
    const auto found = chat(*viewed);
    if (!found || !found->archived)
        return std::nullopt;
    return found;
}

// An archived chat being viewed covers the open one; when the view ends, the open chat shows
// again.
std::optional<QUuid> ConversationStore::shownChatID(const QUuid& productID) const
{
    if (const auto viewed = viewedArchivedChat(productID))
        return viewed->id;
    return openChatIDOfProduct(productID);
}

// The default that value() could give is not reached, because currentChats puts a chat in its
// result for each product asked for.
Chat ConversationStore::currentChat(const QUuid& productID)
{
    return currentChats({productID}).value(productID);
}

QHash<QUuid, Chat> ConversationStore::currentChats(const QList<QUuid>& productIDs)
{
    // The changes are gathered in copies and handed over after the loop, with the signals held, so
    // asking for ten products does not announce ten separate changes.
    const HeldChatSignals held(*this);
    QHash<QUuid, Chat> current;
    Chats chats = m_chats;
    auto open = m_openChatID;
    auto viewing = m_viewingArchivedID;
    for (const QUuid& productID : productIDs) {
        // appendAll passes one product ID per entry, so the same ID can come several times.
        // m_chats does not change during the loop; without this check, three entries for a product
        // without chats would make three new chats.
        if (current.contains(productID))
            continue;
        const auto remembered = m_openChatID.constFind(productID);
        if (remembered != m_openChatID.constEnd() && chatIsOpenable(*remembered)) {
            // The dereference relies on chatIsOpenable having just found this ID. This branch
            // leaves the maps alone, so an archived chat being viewed stays in view.
            current.insert(productID, *chat(*remembered));
            continue;
        }
        const Chats ordinary = chatsOfProduct(productID, IncludeAutomation::No);
        // A chat is made just when the product has no ordinary one; a product with nothing but
        // archived or automation chats therefore gets a new chat.
        const Chat opened = ordinary.isEmpty() ? newChat(productID) : ordinary.first();
        if (ordinary.isEmpty())
            chats.append(opened);
        open.insert(productID, opened.id);
        viewing.remove(productID);
        current.insert(productID, opened);
    }
    // The list is set before the open IDs, so that an open ID does not name a chat that is not yet
    // in the list.
    setChats(std::move(chats));
    setOpenChatIDs(std::move(open));
    setViewingArchivedIDs(std::move(viewing));
    return current;
}

// An existing chat is returned as it is, even if it belongs to another product; productID matters
// just when a chat has to be made. The new chat keeps the caller's ID, so the next call with that
// ID finds it.
Chat ConversationStore::resolveChat(const QUuid& chatID, const QUuid& productID)
{
    if (const auto existing = chat(chatID))
        return *existing;
    // The product's effective open chat stays the open one: the new chat, joining the
    // list, could otherwise take over the fallback.
    if (!m_openChatID.contains(productID)) {
        // With nothing remembered, this can give just the first ordinary chat. A product that has
        // none gets no entry in the map.
        if (const auto open = openChatIDOfProduct(productID)) {
            auto map = m_openChatID;
            map.insert(productID, *open);
            setOpenChatIDs(std::move(map));
        }
    }
    Chat made;
    made.id = chatID;
    made.productID = productID;
    made.title = uiText("New chat");
    made.createdAt = stampNow();
    made.updatedAt = made.createdAt;
    Chats next = m_chats;
    next.append(made);
    setChats(std::move(next));
    return made;
}

// Builds a chat without adding it to the list; the caller has to append it. Both times come from
// one stamp, so they are equal in a new chat.
Chat ConversationStore::newChat(const QUuid& productID) const
{
    Chat made;
    made.id = QUuid::createUuid();
    made.productID = productID;
    made.title = uiText("New chat");
    made.createdAt = stampNow();
    made.updatedAt = made.createdAt;
    return made;
}

Chat ConversationStore::createChat(const QUuid& productID)
{
    const Chat made = newChat(productID);
    Chats next = m_chats;
    next.append(made);
    setChats(std::move(next));
    setOpenChat(made.id, productID);
    return made;
}

// A chat whose ID is already known is dropped, and the one in the list stays unchanged. The
// parameter hides the method of the same name, hence the this-> in the check.
void ConversationStore::addChat(Chat chat)
{
    if (this->chat(chat.id))
        return;
    Chats next = m_chats;
    next.append(std::move(chat));
    setChats(std::move(next));
    saveChats();
}

// The ID is stored unchecked; chatIsOpenable judges it when it is read. Opening a chat also ends
// the product's archived view, which would otherwise still cover it in shownChatID.
void ConversationStore::setOpenChat(const QUuid& chatID, const QUuid& productID)
{
    auto open = m_openChatID;
    open.insert(productID, chatID);
    setOpenChatIDs(std::move(open));
    auto viewing = m_viewingArchivedID;
    viewing.remove(productID);
    setViewingArchivedIDs(std::move(viewing));
}

void ConversationStore::viewArchivedChat(const QUuid& chatID, const QUuid& productID)
{
    const auto found = chat(chatID);
    if (!found || !found->archived || found->productID != productID)
        return;
    auto viewing = m_viewingArchivedID;
    viewing.insert(productID, chatID);
    setViewingArchivedIDs(std::move(viewing));
}

// Acts just when the remembered chat is an automation chat. With no ordinary chat to go to, the
// entry is removed, and openChatIDOfProduct then gives nothing.
void ConversationStore::leaveAutomationChat(const QUuid& productID)
{
    const auto remembered = m_openChatID.constFind(productID);
    if (remembered == m_openChatID.constEnd())
        return;
    const auto found = chat(*remembered);
    if (!found || !found->isAutomationChat())
        return;
    const Chats ordinary = chatsOfProduct(productID, IncludeAutomation::No);
    auto open = m_openChatID;
    if (ordinary.isEmpty())
        open.remove(productID);
    else
        open.insert(productID, ordinary.first().id);
    setOpenChatIDs(std::move(open));
}

void ConversationStore::renameChat(const QUuid& chatID, const QString& title)
{
    // Trimmed before the cut, so that leading blanks do not use up the length. A blank title
    // leaves the old one in place.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString cut = UserCharacters::head(trimmed, kTitleLength);
    if (editChat(chatID, [&](Chat& c) { c.title = cut; }))
        saveChats();
}

// The ID is taken by value, so the comparison after editChat does not depend on where the caller's
// ID lives.
void ConversationStore::setArchived(QUuid chatID, bool archived)
{
    const auto found = chat(chatID);
    if (!found)
        return;
    // Archiving does not touch m_openChatID: chatIsOpenable refuses the archived chat, and the
    // fallback takes its place until it is unarchived.
    editChat(chatID, [&](Chat& c) { c.archived = archived; });
    const auto viewed = m_viewingArchivedID.constFind(found->productID);
    if (!archived && viewed != m_viewingArchivedID.constEnd() && *viewed == chatID) {
        auto viewing = m_viewingArchivedID;
        viewing.remove(found->productID);
        setViewingArchivedIDs(std::move(viewing));
    }
    saveChats();
}

void ConversationStore::togglePinned(const QUuid& chatID)
{
    if (editChat(chatID, [](Chat& c) { c.pinned = !c.pinned; }))
        saveChats();
}

// Returns the number of chats moved; moved entries are not part of it. Equal IDs end the call
// early, as the later steps would remove the product's own open chat.
int ConversationStore::moveChats(const QUuid& source, const QUuid& target)
{
    finishLoading("moving chats");
    if (source == target)
        return 0;
    int moved = 0;
    Chats next = m_chats;
    for (Chat& c : next) {
        if (c.productID == source) {
            c.productID = target;
            ++moved;
        }
    }
    setChats(std::move(next));

    int entriesMoved = 0;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& current = *m_entries[static_cast<std::size_t>(i)];
        if (current.productID != source)
            continue;
        // Stored entries are const, so the change is made on a copy that replaces the old one at
        // the same place. The count stays the same, and the index stays right.
        ConversationEntry changed = current;
        changed.productID = target;
        if (replaceEntry(i, std::move(changed)))
            ++entriesMoved;
    }

    auto open = m_openChatID;
    // The target's own open chat wins. If the target remembers X and the source Y, X stays; if the
    // target remembers nothing, Y becomes its open chat.
    if (!open.contains(target) && open.contains(source))
        open.insert(target, open.value(source));
    open.remove(source);
    setOpenChatIDs(std::move(open));
    auto viewing = m_viewingArchivedID;
    // The archived view of the source is dropped, not carried over to the target.
    viewing.remove(source);
    setViewingArchivedIDs(std::move(viewing));

    // Moved entries are saved even when no chat moved: the writer only writes what was
    // handed to it, so an unsaved move would be lost at quit.
    if (entriesMoved > 0 || moved > 0)
        saveEntries();
    if (moved > 0)
        saveChats();
    return moved;
}

void ConversationStore::purgeProduct(const QUuid& productID)
{
    finishLoading("purging a product");
    removeEntriesWhere([&](const ConversationEntry& e) { return e.productID == productID; });

    // The product's chats are left out wherever they are, in memory or only in the file,
    // so that none comes back from disk; a chat in memory counts with its own product.
    ChatsReading disk = chatsOnDisk();
    if (disk.status == LoadStatus::Loaded)
        m_unreadableChats = std::move(disk.unreadable);
    QSet<QUuid> purged;
    // Memory decides about a chat that is in both places. If a chat was moved from A to B but the
    // file still has it under A, purging A must not take it: its ID is in inMemory, so the loop
    // over the disk's chats passes it by.
    QSet<QUuid> inMemory;
    for (const Chat& c : std::as_const(m_chats)) {
        inMemory.insert(c.id);
        if (c.productID == productID)
            purged.insert(c.id);
    }
    for (const Chat& c : std::as_const(disk.chats)) {
        if (c.productID == productID && !inMemory.contains(c.id))
            purged.insert(c.id);
    }
    Chats kept;
    for (const Chat& c : std::as_const(m_chats)) {
        if (!purged.contains(c.id))
            kept.append(c);
    }
    // The purged IDs go along because disk.chats still contains those chats; leaving them out of
    // kept alone would not keep them out of the merge.
    setChats(mergeChats(kept, disk.chats, purged));
    writeChatsNow();

    auto open = m_openChatID;
    open.remove(productID);
    setOpenChatIDs(std::move(open));
    auto viewing = m_viewingArchivedID;
    viewing.remove(productID);
    setViewingArchivedIDs(std::move(viewing));
    saveEntries();
}

} // namespace orvane
