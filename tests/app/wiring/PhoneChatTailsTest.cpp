/*
 * Checks the incrementally kept tail of a chat, meaning its newest visible entries and newest
 * visible question, against a plain backward walk over the store. One chat is seeded with entries,
 * both chats are followed, and a table of changes is then applied in order to the same store.
 * After each change the test first asks whether the chat is still followed, then compares both
 * chats' tails with the walk. That order matters, because reading a tail makes its chat followed
 * again.
 */
#include "app/wiring/phone/ChatTails.h"

#include "chat/sync/UndeliveredMessages.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test {
namespace {

using Kind = ConversationEntry::Kind;

// Ids of what a tail holds, to compare and to print.
struct TailIDs {
    // Oldest first, so the last id is the newest entry. The question's id stays null when the tail
    // has none.
    QList<QUuid> newest;
    QUuid question;
    bool operator==(const TailIDs&) const = default;
};

TailIDs idsOf(const app::phone::ChatTails::Tail& tail)
{
    TailIDs ids;
    for (const ConversationEntry* entry : tail.newest)
        ids.newest.append(entry->id);
    if (tail.question)
        ids.question = tail.question->id;
    return ids;
}

void PrintTo(const TailIDs& ids, std::ostream* out)
{
    *out << ids.newest.size() << " newest ending "
         << (ids.newest.isEmpty() ? std::string("-") : ids.newest.last().toString().toStdString()) << ", question "
         << ids.question.toString().toStdString();
}

// The newest visible entries and the newest visible question of a followed chat, after every
// kind of change, are what a walk of all the entries finds; a chunk of a streaming answer or an
// entry appended keeps the chat followed, so the next read walks nothing.
TEST(PhoneChatTails, EveryChangeLeavesWhatAWalkOfTheEntriesFinds)
{
    ModelFixture base{u("phone-chat-tails")};
    AppModel& model = base.open();
    ConversationStore& store = model.conversations();
    const Product product = model.products().createProduct(u("Lantern"), {}, QString());
    const Chat chat = store.createChat(product.id);
    const Chat other = store.createChat(product.id);
    // Appends straight to the store and hands back the new id, so later cases can update or hide
    // that very entry.
    const auto add = [&](Kind kind, const QDateTime& at, const QUuid& chatID) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product.id;
        entry.chatID = chatID;
        entry.kind = kind;
        entry.at = at;
        entry.text = u("words");
        store.append(entry);
        return entry.id;
    };
    // Three entries a second, a question now and then: equal times are the rule.
    for (int i = 0; i < 90; ++i)
        add(i % 11 == 4 ? Kind::Question : (i % 2 ? Kind::User : Kind::Foreman), kNow.addSecs(i / 3), chat.id);
    // Later than every seeded entry, and only ever moved forward, so entries added at this time
    // belong at the end of the chat.
    QDateTime last = kNow.addSecs(30);
    QUuid answer;
    QUuid newestQuestion;

    const auto keep = [](const ConversationEntry& entry) { return UndeliveredMessages::isVisible(entry); };
    constexpr qsizetype kCount = 12;
    // The reference answer, worked out afresh from the store on each call and sharing nothing with
    // the tails under test except the visibility rule. A chat without entries gives an empty
    // result.
    const auto walked = [&](const QUuid& chatID) {
        app::phone::ChatTails::Tail tail;
        const auto found = store.entriesOfChats({chatID});
        if (found.isEmpty())
            return TailIDs{};
        const ConversationStore::EntryPointers& all = *found.constBegin();
        // Goes from the newest entry back until twelve visible ones are found; hidden ones are
        // passed over without counting. The reversal afterwards restores oldest first.
        for (auto it = all.rbegin(); it != all.rend() && qsizetype(tail.newest.size()) < kCount; ++it) {
            if (keep(**it))
                tail.newest.push_back(*it);
        }
        std::reverse(tail.newest.begin(), tail.newest.end());
        // Starts again from the end and has no limit of twelve, since the newest visible question
        // can be older than all the entries gathered above.
        for (auto it = all.rbegin(); it != all.rend() && !tail.question; ++it) {
            if ((*it)->kind == Kind::Question && keep(**it))
                tail.question = *it;
        }
        return idsOf(tail);
    };

    app::phone::ChatTails tails(store);
    tails.follow({chat.id, other.id});
    struct Case {
        const char* name;
        std::function<void()> change;
        // The chat stays followed through the change: its next read walks nothing.
        bool kept;
    };
    // The cases build on each other and cannot be reordered freely: the first sets the answer that
    // the next ones stream into and finish, and the third sets the question that is hidden later.
    // Two cases are expected to drop the chat from being followed: a question dated second 2 when
    // the chat has already reached second 31, and a batch added in one call.
    const std::vector<Case> cases = {
        {"an answer begins", [&] { answer = add(Kind::Foreman, last = last.addSecs(1), chat.id); }, true},
        {"chunks of it stream in", [&] {
             // Each update replaces the answer's content with the whole text so far, from one
             // "chunk " up to five, under the same block id.
             for (int n = 1; n <= 5; ++n) {
                 ConversationBlock block;
                 block.id = u("m");
                 block.kind = ConversationBlock::Kind::Markdown;
                 block.text = u("chunk ").repeated(n);
                 store.updateEntryContent(answer, {block}, block.text, ConversationStore::Persist::No);
             }
         }, true},
        {"a question in the same second", [&] { newestQuestion = add(Kind::Question, last, chat.id); }, true},
        {"the turn ends", [&] { store.setTurnFinished(answer, true, last); }, true},
        {"an older question comes in late", [&] { add(Kind::Question, kNow.addSecs(2), chat.id); }, false},
        {"the newest question is hidden", [&] { store.hideEntry(newestQuestion); }, true},
        {"three entries of one second at once", [&] {
             // All three share one time, so their order in the tail cannot come from the time
             // alone.
             std::vector<ConversationEntry> batch;
             last = last.addSecs(1);
             for (Kind kind : {Kind::User, Kind::Question, Kind::Foreman}) {
                 ConversationEntry entry;
                 entry.id = QUuid::createUuid();
                 entry.productID = product.id;
                 entry.chatID = chat.id;
                 entry.kind = kind;
                 entry.at = last;
                 batch.push_back(entry);
             }
             store.appendAll(std::move(batch));
         }, false},
        {"the newest entry is removed", [&] { store.removeEntry(*store.lastEntryIDInChat(chat.id)); }, true},
        {"the other chat's first entries", [&] {
             // Until this case the other chat is empty, and its comparison is of two empty tails.
             // The kept flag still speaks of the first chat, which this change does not touch.
             add(Kind::Question, last, other.id);
             add(Kind::User, last.addSecs(1), other.id);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Has to come before the reads below, which would make a dropped chat followed again and
        // hide the difference.
        EXPECT_EQ(tails.follows(chat.id), c.kept);
        for (const QUuid& chatID : {chat.id, other.id})
            EXPECT_EQ(idsOf(tails.tailOf(chatID, kCount, keep)), walked(chatID));
        EXPECT_TRUE(tails.follows(chat.id)) << "a read follows the chat again";
    }
}

} // namespace
} // namespace orvane::test
