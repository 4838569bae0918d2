// The chat on screen at the start, shown before its history is read, fills when the
// entries arrive with the signals of their adoption, a message sent meanwhile last.
#include "ConversationTestSupport.h"
#include "chat/views/conversation/ConversationView.h"
#include "core/CoreTestSupport.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QLineEdit>

#include <memory>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ConversationViewLoading, AChatShownBeforeItsHistoryIsReadFillsWhenTheEntriesArrive)
{
    ModelFixture fixture(QStringLiteral("view-loading"));
    QUuid product;
    QUuid chat;
    {
        AppModel& stored = fixture.open();
        product = stored.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        chat = stored.conversations().createChat(product).id;
        std::vector<ConversationEntry> entries;
        for (int i = 0; i < 300; ++i) {
            ConversationEntry e;
            e.id = QUuid::createUuid();
            e.productID = product;
            e.chatID = chat;
            e.kind = i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
            // Times run from 1000 seconds before the fixture's clock (i = 0) to 701 before it (i =
            // 299), so the whole history is older than the message sent later at clockNow.
            e.at = fixture.clockNow.addSecs(i - 1000);
            e.text = QStringLiteral("Message %1 about the shop's checkout page").arg(i);
            entries.push_back(std::move(e));
        }
        stored.conversations().appendAll(std::move(entries));
        stored.conversations().setOpenChat(chat, product);
        // The first model must end and its pending writes be flushed before the second open, which
        // has to find the history in storage. The reference stored is not to be used after this.
        fixture.model.reset();
        CoalescedWrites::shared().flushAll();
    }

    AppModel& model = fixture.open(nullptr, ConversationStore::Loading::Background);
    ChatState chatState;
    ScriptedOperations operations;
    ManualScheduler clock;
    ConversationParts parts;
    parts.rows = EntryRowFactory::plainText();
    parts.operations = &operations;
    parts.scheduler = &clock;
    parts.composer = [](const QUuid&, QWidget* parent) { return new QLineEdit(parent); };
    // The view is given only the product, so the chat to show is set before the view is made.
    model.conversations().setOpenChat(chat, product);
    // Made on the heap: the view goes before the model it shows.
    auto view = std::make_unique<ConversationView>(model, chatState, product, parts);
    view->resize(900, 700);
    view->show();
    // An assertion, since with the history already read the rest would not test a view that fills
    // later.
    ASSERT_FALSE(model.conversations().entriesLoaded());
    EXPECT_TRUE(view->shownEntries().empty());

    ConversationEntry early;
    early.id = QUuid::createUuid();
    early.productID = product;
    early.chatID = chat;
    early.kind = ConversationEntry::Kind::User;
    early.at = fixture.clockNow;
    early.text = QStringLiteral("sent while the history was read");
    model.conversations().append(early);
    // No wait here: the appended message must reach the view at once, even with the history still
    // unread.
    ASSERT_EQ(view->shownEntries().size(), 1u);

    // 300 stored entries and the one sent meanwhile make 301, so none is lost or doubled when the
    // history is adopted.
    ASSERT_TRUE(waitFor("the history in the view", [&] { return view->shownEntries().size() == 301; }));
    EXPECT_EQ(view->shownEntries().back().id, early.id);
    EXPECT_EQ(view->shownEntries().front().text, QStringLiteral("Message 0 about the shop's checkout page"));
    // The view has to be reset by hand: the next line ends the model while the test's locals are
    // still alive.
    view.reset();
    fixture.model.reset();
    CoalescedWrites::shared().flushAll();
}

} // namespace
} // namespace orvane::test
