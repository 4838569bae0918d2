#include "app/sidebar/ProductGroupLists.h"

#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "core/Route.h"
#include "model/run/Automation.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <algorithm>

namespace orvane::app {

QList<Chat> ProductGroupLists::visibleChats(const QList<Chat>& chats, const std::optional<QUuid>& openChat, bool expanded)
{
    if (expanded || chats.size() <= kVisibleChats)
        return chats;
    QList<Chat> visible = chats.mid(0, kVisibleChats);
    if (openChat) {
        const auto open = std::find_if(chats.begin(), chats.end(), [&](const Chat& c) { return c.id == *openChat; });
        if (open != chats.end() && std::distance(chats.begin(), open) >= kVisibleChats)
            visible[kVisibleChats - 1] = *open;
    }
    return visible;
}

QList<Chat> ProductGroupLists::foldedChats(const QList<Chat>& chats, const QList<Chat>& visible)
{
    QList<Chat> folded;
    for (const Chat& chat : chats) {
        if (std::none_of(visible.begin(), visible.end(), [&](const Chat& v) { return v.id == chat.id; }))
            folded.append(chat);
    }
    return folded;
}

QList<RunEntry> ProductGroupLists::orderRuns(QList<RunEntry> entries, const std::optional<QUuid>& selectedChat, bool allRuns)
{
    std::stable_partition(entries.begin(), entries.end(), [](const RunEntry& e) { return e.waiting; });
    if (allRuns || !selectedChat)
        return entries;
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const RunEntry& e) { return e.chat.id == *selectedChat; });
    const qsizetype index = std::distance(entries.begin(), at);
    if (at != entries.end() && index >= kShownRuns)
        entries.move(index, kShownRuns - 1);
    return entries;
}

bool ProductGroupLists::runNeedsUser(const AutomationRun& run, bool chatWantsAttention)
{
    if (run.state == AutomationRun::State::Running)
        return chatWantsAttention || run.needsAttention();
    if (run.state == AutomationRun::State::Finished && run.result == AutomationRun::Result::NeedsYou)
        return true;
    return run.needsAttention();
}

bool ProductGroupLists::runsReachGroup(const AutomationRunChanges& changes, const QUuid& productID,
                                       const std::vector<Automation>& automations, const QList<RunEntry>& entries)
{
    for (const QUuid& id : changes.automations) {
        const auto automation = std::find_if(automations.begin(), automations.end(), [&id](const Automation& a) { return a.id == id; });
        if (automation != automations.end() && automation->productID == productID)
            return true;
    }
    const auto named = [&changes](const QUuid& run) {
        return changes.added.contains(run) || changes.changed.contains(run) || changes.removed.contains(run);
    };
    return std::any_of(entries.begin(), entries.end(), [&named](const RunEntry& entry) {
        return (entry.chat.automationRunID && named(*entry.chat.automationRunID)) || (entry.run && named(entry.run->id));
    });
}

ProductGroupContent ProductGroupContent::read(ChatModel& model, const QUuid& productID, const GroupSwitches& switches)
{
    const ConversationStore& conversations = model.conversations();
    ChatPhase phases(model);
    ProductGroupContent c;
    c.chats = conversations.chatsOfProduct(productID, ConversationStore::IncludeAutomation::No);
    const std::optional<QUuid> openChat = conversations.openChatIDOfProduct(productID);
    c.current = model.route() == Route::product(productID);
    if (c.current) {
        c.selectedChat = openChat;
        if (const auto archived = conversations.viewedArchivedChat(productID))
            c.viewedArchive = archived->id;
    }
    c.visibleChats = ProductGroupLists::visibleChats(c.chats, openChat, switches.expanded);
    c.foldedChats = ProductGroupLists::foldedChats(c.chats, c.visibleChats);
    c.moreRow = !c.foldedChats.isEmpty() || (switches.expanded && c.chats.size() > ProductGroupLists::kVisibleChats);

    QList<RunEntry> entries;
    for (const Chat& chat : conversations.automationChats(productID)) {
        RunEntry entry;
        entry.chat = chat;
        if (chat.automationRunID)
            entry.run = model.automations().run(*chat.automationRunID);
        const bool wantsAttention = phases.directChatPhase(chat.id).wantsAttention();
        entry.waiting = entry.run ? ProductGroupLists::runNeedsUser(*entry.run, wantsAttention) : wantsAttention;
        entries.append(std::move(entry));
    }
    const std::optional<QUuid> selectedForRuns = c.viewedArchive ? std::nullopt : c.selectedChat;
    c.runEntries = ProductGroupLists::orderRuns(std::move(entries), selectedForRuns, switches.allRuns);
    c.shownRuns = switches.allRuns ? c.runEntries : c.runEntries.mid(0, ProductGroupLists::kShownRuns);
    const bool runSelected = std::any_of(c.runEntries.begin(), c.runEntries.end(),
                                         [&](const RunEntry& e) { return c.chatSelected(e.chat.id); });
    c.runsOpen = switches.runsOpen || runSelected;
    c.runsWaiting = std::any_of(c.runEntries.begin(), c.runEntries.end(), [](const RunEntry& e) { return e.waiting; });
    c.allRunsButton = c.runEntries.size() > ProductGroupLists::kShownRuns;

    c.archivedChats = conversations.archivedChats(productID);
    c.archiveOpen = switches.archivesOpen || c.viewedArchive.has_value();
    c.archiveHeaderEnabled = !(c.archiveOpen && !switches.archivesOpen);
    return c;
}

} // namespace orvane::app
