/*
 * Opens and creates chats through ChatOpening on an AppModel and checks what the user would then
 * see: route, shown chat, composer intent and focus request. The fixture leaves the model on
 * another product with the composer answering a task. A successful call therefore has to change
 * all of these, and a refused one has to leave them as they were.
 */
#include "chat/ChatOpening.h"
#include "chat/find/ArchivedChat.h"
#include "core/CoreTestSupport.h"
#include "core/Navigation.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class ChatOpeningTest : public ::testing::Test {
protected:
    ChatOpeningTest()
        : m_fixture(QStringLiteral("chat-opening"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
        , m_other(m_model.products().createProduct(QStringLiteral("Blog"), {}, {}).id)
    {
        m_chat = m_model.conversations().createChat(m_product).id;
        // Route and intent are set to values that a successful opening replaces; starting from the
        // expected ones, the tests would pass without any change.
        m_model.navigation().navigate(Route::product(m_other));
        m_model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Answer, QUuid::createUuid()));
        // Read last, after the other set-up steps, so a different id later can only come from the
        // call under test.
        m_focus = m_model.composerFocusRequest();
    }

    ConversationStore& store() { return m_model.conversations(); }

    // Members are built in this order: m_model refers to the model opened by m_fixture, and the
    // ids are made through m_model. Moving the fixture further down would use it before it exists.
    ModelFixture m_fixture;
    AppModel& m_model;
    QUuid m_product;
    QUuid m_other;
    QUuid m_chat;
    QUuid m_focus;
};

TEST_F(ChatOpeningTest, AnArchivedChatOpensForReadingAndAnyOtherForWriting)
{
    const QUuid archived = store().createChat(m_product).id;
    store().setArchived(archived, true);
    // Gives the product an open chat of its own, to show that reading an archived one does not
    // take its place.
    store().setOpenChat(m_chat, m_product);

    ASSERT_TRUE(ChatOpening::openChat(m_model, archived));
    EXPECT_EQ(m_model.route(), Route::product(m_product));
    // Only the shown chat changes; the product still remembers m_chat as its open one, and the
    // archived chat stays archived.
    EXPECT_EQ(store().openChatIDOfProduct(m_product), m_chat);
    EXPECT_EQ(store().shownChatID(m_product), archived);
    EXPECT_TRUE(ArchivedChat::isReadOnly(store(), m_product));
    EXPECT_TRUE(store().chat(archived)->archived);
    EXPECT_EQ(m_model.composerIntent(), ComposerIntent::newTask());
    EXPECT_NE(m_model.composerFocusRequest(), m_focus);

    // Opening a chat that is not archived ends the read-only view in the same product.
    ASSERT_TRUE(ChatOpening::openChat(m_model, m_chat));
    EXPECT_EQ(store().shownChatID(m_product), m_chat);
    EXPECT_FALSE(ArchivedChat::isReadOnly(store(), m_product));
}

TEST_F(ChatOpeningTest, AChatOrProductGoneOpensAndMakesNothing)
{
    const auto chats = store().chats().size();
    // Random ids that the store does not hold act as the deleted chat and the deleted product.
    EXPECT_FALSE(ChatOpening::openChat(m_model, QUuid::createUuid()));
    EXPECT_EQ(ChatOpening::newChat(m_model, QUuid::createUuid()), std::nullopt);
    // An unchanged count shows that newChat() makes no chat for an unknown product, not even one
    // it fails to open.
    EXPECT_EQ(store().chats().size(), chats);
    EXPECT_EQ(m_model.route(), Route::product(m_other));
    EXPECT_NE(m_model.composerIntent(), ComposerIntent::newTask());
    EXPECT_EQ(m_model.composerFocusRequest(), m_focus);
}

TEST_F(ChatOpeningTest, ANewChatIsMadeInTheProductAndOpened)
{
    const std::optional<Chat> made = ChatOpening::newChat(m_model, m_product);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->productID, m_product);
    // Unlike an archived chat, the new one also becomes the product's open chat.
    EXPECT_EQ(store().openChatIDOfProduct(m_product), made->id);
    EXPECT_EQ(m_model.route(), Route::product(m_product));
    EXPECT_EQ(m_model.composerIntent(), ComposerIntent::newTask());
    EXPECT_NE(m_model.composerFocusRequest(), m_focus);
}

} // namespace
} // namespace orvane::test
