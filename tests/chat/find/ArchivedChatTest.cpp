/*
 * Checks that a product viewing an archived chat is read-only, and that this ends once the chat is
 * unarchived or another one is opened. The fixture leaves the model viewing an archived chat, and
 * its tests start from there. Unarchiving is driven both through ChatOpening::unarchive and by a
 * click on the bar's button, and its effects are read back from the store, the route, the composer
 * intent and the composer focus request. The last test needs no model: it counts the change
 * signals of a ConversationContext.
 */
#include "chat/find/ArchivedChat.h"
#include "chat/ChatOpening.h"
#include "chat/find/ConversationContext.h"
#include "chat/views/conversation/ArchivedChatBar.h"
#include "core/CoreTestSupport.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class ArchivedChatTest : public ::testing::Test {
protected:
    // The initialisers lean on the order in which the members are declared: the model comes from
    // the fixture and the product from the model, so moving those fields would use one before it
    // exists.
    ArchivedChatTest()
        : m_fixture(QStringLiteral("archived-chat"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
    {
        m_open = m_model.conversations().createChat(m_product);
        m_archived = m_model.conversations().createChat(m_product);
        m_model.conversations().setArchived(m_archived.id, true);
        // Has to come before the archived chat is viewed, because opening a chat ends the viewing,
        // as the first test shows.
        m_model.conversations().setOpenChat(m_open.id, m_product);
        // The user opens the archived chat to read it.
        m_model.conversations().viewArchivedChat(m_archived.id, m_product);
    }

    ConversationStore& store() { return m_model.conversations(); }

    ModelFixture m_fixture;
    AppModel& m_model;
    QUuid m_product;
    Chat m_open;
    // Assigned before the chat is archived, so the tests take its id from here and ask the store
    // for the archived flag.
    Chat m_archived;
};

TEST_F(ArchivedChatTest, ReadOnlyExactlyWhileTheProductViewsAnArchivedChat)
{
    EXPECT_TRUE(ArchivedChat::isReadOnly(store(), m_product));
    EXPECT_EQ(store().shownChatID(m_product), m_archived.id);
    // A product the store has never seen views nothing, so the answer is false rather than a
    // failure.
    EXPECT_FALSE(ArchivedChat::isReadOnly(store(), QUuid::createUuid()));
    store().setOpenChat(m_open.id, m_product);
    EXPECT_FALSE(ArchivedChat::isReadOnly(store(), m_product));
}

TEST_F(ArchivedChatTest, UnarchiveOpensTheChatForWritingWithTheComposerFocused)
{
    // Route and intent are first moved away from the values expected at the end, so the checks
    // below cannot pass on what was there already.
    m_model.navigation().navigate(Route::of(Route::Kind::Skills));
    m_model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Answer, QUuid::createUuid()));
    const QUuid focus = m_model.composerFocusRequest();

    ChatOpening::unarchive(m_model, m_archived.id);

    const auto chat = store().chat(m_archived.id);
    ASSERT_TRUE(chat.has_value());
    EXPECT_FALSE(chat->archived);
    EXPECT_FALSE(store().viewedArchivedChat(m_product).has_value());
    // The shown id is the same before and after: first as the viewed archived chat, now as the
    // open one. The empty viewedArchivedChat tells the two states apart.
    EXPECT_EQ(store().shownChatID(m_product), m_archived.id);
    EXPECT_FALSE(ArchivedChat::isReadOnly(store(), m_product));
    EXPECT_EQ(m_model.route(), Route::product(m_product));
    EXPECT_EQ(m_model.composerIntent(), ComposerIntent::newTask());
    EXPECT_NE(m_model.composerFocusRequest(), focus);
}

TEST_F(ArchivedChatTest, UnarchivingAChatThatIsGoneChangesNothing)
{
    const QUuid focus = m_model.composerFocusRequest();
    const Route route = m_model.route();
    ChatOpening::unarchive(m_model, QUuid::createUuid());
    EXPECT_EQ(m_model.composerFocusRequest(), focus);
    EXPECT_EQ(m_model.route(), route);
    EXPECT_TRUE(ArchivedChat::isReadOnly(store(), m_product));
}

TEST_F(ArchivedChatTest, BarShowsItsTextsAndItsButtonUnarchives)
{
    QWidget host;
    host.resize(900, 400);
    // The dereference relies on the fixture having left an archived chat in view.
    auto* bar = new ArchivedChatBar(m_model, *store().viewedArchivedChat(m_product), &host);
    bar->setGeometry(0, 250, 900, 150);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("chat.archivedBar.title"))->text(), QStringLiteral("This chat is archived"));
    const auto* message = bar->findChild<QLabel*>(QStringLiteral("chat.archivedBar.message"));
    EXPECT_EQ(message->text(), QStringLiteral("You can read it. Unarchive it to write here again."));
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->unarchiveButton()->toolTip(), QStringLiteral("Return this chat to the list and write in it again"));

    // The backdrop lies under the bar and lets clicks through; the bar takes them only on its card.
    ASSERT_NE(bar->backdrop(), nullptr);
    // The backdrop is a sibling of the bar, so Qt's deletion of a widget's children would not
    // remove it; hence the check after the bar is deleted.
    EXPECT_EQ(bar->backdrop()->parentWidget(), &host);
    // The bar got its geometry after it was constructed, so the backdrop must have followed it.
    EXPECT_EQ(bar->backdrop()->geometry(), bar->geometry());
    EXPECT_TRUE(bar->backdrop()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(bar->mask().contains(QPoint(2, 2)));
    EXPECT_TRUE(bar->mask().contains(bar->unarchiveButton()->mapTo(bar, bar->unarchiveButton()->rect().center())));

    QSignalSpy focus(&m_model, &AppModel::composerFocusRequestChanged);
    QTest::mouseClick(bar->unarchiveButton(), Qt::LeftButton);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(store().chat(m_archived.id)->archived);
    EXPECT_FALSE(ArchivedChat::isReadOnly(store(), m_product));

    delete bar;
    // The backdrop goes with its bar.
    EXPECT_EQ(host.findChild<QWidget*>(QStringLiteral("chat.archivedBar.backdrop")), nullptr);
}

TEST(ConversationContext, AChangeIsToldOnce)
{
    QWidget conversation;
    auto* context = new ConversationContext(&conversation);

    QSignalSpy readOnly(context, &ConversationContext::chatReadOnlyChanged);
    QSignalSpy mark(context, &ConversationContext::findMarkChanged);
    context->setChatReadOnly(true);
    context->setChatReadOnly(true);
    EXPECT_EQ(readOnly.count(), 1);
    EXPECT_TRUE(context->chatReadOnly());
    context->setFindMark(FindMark{QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt});
    // An equal mark built anew: the comparison is by value, so no second signal comes.
    context->setFindMark(FindMark{QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(mark.count(), 1);
}

} // namespace
} // namespace orvane::test
