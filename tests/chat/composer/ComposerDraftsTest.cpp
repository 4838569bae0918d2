/*
 * Checks how ComposerDrafts keeps unsent text in ChatState under a key, which is a chat's id or,
 * for a product without chats, the product's own id. Most tests act through m_drafts and then read
 * the shared m_state or m_model to see what was stored or announced. Dictation adds an order of
 * calls: beginDictation remembers the key, and dictationSlot or endDictation later releases it.
 */
#include "chat/ChatState.h"
#include "chat/composer/ComposerDrafts.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class ComposerDraftsTest : public ::testing::Test {
protected:
    ComposerDraftsTest()
        : m_fixture(QStringLiteral("composer-drafts"))
        , m_model(m_fixture.open())
        , m_drafts(m_model, m_state)
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
    {
    }

    // Members initialize in this order, and it matters: m_model refers to what m_fixture opens,
    // m_drafts takes m_model and m_state, and m_product is created through m_model.
    ModelFixture m_fixture;
    AppModel& m_model;
    ChatState m_state;
    ComposerDrafts m_drafts;
    QUuid m_product;
};

TEST_F(ComposerDraftsTest, StoresTextAndRemovesOnlyTheEmptyText)
{
    const QUuid key = QUuid::createUuid();
    EXPECT_EQ(m_drafts.composerDraft(key), QString());
    EXPECT_FALSE(m_state.composerDrafts().contains(key));

    // Blank text is still a draft. Removal depends on the string being empty, not on it being
    // empty after trimming.
    m_drafts.setComposerDraft(QStringLiteral("   "), key);
    EXPECT_EQ(m_drafts.composerDraft(key), QStringLiteral("   "));

    m_drafts.setComposerDraft(QString(), key);
    EXPECT_FALSE(m_state.composerDrafts().contains(key));
}

TEST_F(ComposerDraftsTest, InsertPutsTheTextOnALineOfItsOwnAndAsksForFocus)
{
    const QUuid key = QUuid::createUuid();
    const QUuid focus = m_model.composerFocusRequest();
    m_drafts.insertIntoComposer(QStringLiteral("first"), key);
    EXPECT_EQ(m_drafts.composerDraft(key), QStringLiteral("first"));
    EXPECT_NE(m_model.composerFocusRequest(), focus);

    m_drafts.insertIntoComposer(QStringLiteral("second"), key);
    EXPECT_EQ(m_drafts.composerDraft(key), QStringLiteral("first\nsecond"));
}

TEST_F(ComposerDraftsTest, DictationLandsInTheChatOpenWhenRecordingBegan)
{
    const Chat a = m_model.conversations().createChat(m_product);
    const Chat b = m_model.conversations().createChat(m_product);
    m_model.conversations().setOpenChat(a.id, m_product);

    m_drafts.beginDictation(m_product);
    m_model.conversations().setOpenChat(b.id, m_product);
    // Proves that the current key has really moved to b; otherwise the slot could equal a.id
    // without having been remembered.
    ASSERT_EQ(m_drafts.draftKey(m_product), b.id);

    const QUuid slot = m_drafts.dictationSlot(m_product);
    EXPECT_EQ(slot, a.id);
    // Reading the slot also takes it out, so the next dictation cannot inherit this chat.
    EXPECT_FALSE(m_state.dictationSlots().contains(m_product));
    m_drafts.insertIntoComposer(QStringLiteral("dictated"), slot);
    EXPECT_EQ(m_drafts.composerDraft(a.id), QStringLiteral("dictated"));
    EXPECT_EQ(m_drafts.composerDraft(b.id), QString());
}

TEST_F(ComposerDraftsTest, WithoutChatsTheProductItselfIsTheKey)
{
    m_drafts.beginDictation(m_product);
    EXPECT_EQ(m_state.dictationSlots().value(m_product), m_product);
    m_drafts.endDictation(m_product);
    EXPECT_TRUE(m_state.dictationSlots().isEmpty());
}

TEST_F(ComposerDraftsTest, SlotWithoutBeginningIsTheKeyNowAndLeavesNothing)
{
    const Chat chat = m_model.conversations().createChat(m_product);
    // Created after the chat, so the spy counts only what dictationSlot causes. With no slot
    // stored there is nothing to remove and nothing to announce.
    QSignalSpy changed(&m_state, &ChatState::changed);

    EXPECT_EQ(m_drafts.dictationSlot(m_product), chat.id);
    EXPECT_TRUE(m_state.dictationSlots().isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ComposerDraftsTest, FocusingForATaskSetsTheIntentAndAnEqualIntentNotifiesNobody)
{
    const QUuid task = QUuid::createUuid();
    const QUuid focus = m_model.composerFocusRequest();
    ComposerDrafts::focusComposer(m_model, task);
    EXPECT_EQ(m_model.composerIntent(), ComposerIntent::forTask(ComposerIntent::Kind::Instruct, task));
    EXPECT_NE(m_model.composerFocusRequest(), focus);

    // The spy starts after focusComposer has set the intent, so the equal intent leaves the count
    // at 0 and the one with a fresh task id raises it to 1.
    QSignalSpy changed(&m_model, &AppModel::composerIntentChanged);
    m_model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Instruct, task));
    EXPECT_EQ(changed.count(), 0);
    m_model.setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Instruct, QUuid::createUuid()));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace orvane::test
