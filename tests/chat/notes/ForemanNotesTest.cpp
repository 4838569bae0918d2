#include "chat/ChatState.h"
#include "chat/notes/ForemanNotes.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ForemanNotes, FirstLineSkipsBlanksAndSplitsAtEveryLineBreak)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("\n\n   \n  first words here\nsecond line"), QStringLiteral("first words here")},
        {QStringLiteral(" \t\n \r\n "), QString()},
        {QString(), QString()},
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one")},
        {QStringLiteral("one\rtwo"), QStringLiteral("one")},
        {QStringLiteral("one\vtwo"), QStringLiteral("one")},
        {QStringLiteral("one\ftwo"), QStringLiteral("one")},
        {QStringLiteral("one") + QChar(0x85) + QStringLiteral("two"), QStringLiteral("one")},
        {QStringLiteral("one") + QChar(0x2028) + QStringLiteral("two"), QStringLiteral("one")},
        {QStringLiteral("one") + QChar(0x2029) + QStringLiteral("two"), QStringLiteral("one")},
        {QStringLiteral("  keeps  inner  spaces  "), QStringLiteral("keeps  inner  spaces")},
    };
    for (const auto& [text, first] : cases)
        EXPECT_EQ(ForemanNotes::firstLine(text), first) << text.toStdString();
}

// The product named wins; then the conversation the foreman addresses; then the product on
// screen; with none of them the note is dropped.
TEST(ForemanNotes, NoteGoesToTheChosenProduct)
{
    ModelFixture base(QStringLiteral("foreman-notes"));
    AppModel& model = base.open();
    const Product shop = model.products().createProduct(QStringLiteral("Shop"), {}, {});
    const Product blog = model.products().createProduct(QStringLiteral("Blog"), {}, {});
    ChatState state;
    ForemanNotes notes(model, state);
    const auto notesOf = [&](const Product& product) {
        QStringList texts;
        for (const ConversationEntry& e : model.conversations().entriesOfProduct(product.id)) {
            if (e.kind == ConversationEntry::Kind::Foreman)
                texts.append(e.text);
        }
        return texts;
    };

    model.setRoute(Route::of(Route::Kind::Automations));
    notes.postForemanMessage(QStringLiteral("dropped"));
    EXPECT_TRUE(notesOf(shop).isEmpty());
    EXPECT_TRUE(notesOf(blog).isEmpty());

    model.setRoute(Route::product(shop.id));
    notes.postForemanMessage(QStringLiteral("on screen"));
    state.setConversationTarget(blog.id);

    notes.postForemanMessage(QStringLiteral("addressed"));
    const QUuid proposal = QUuid::createUuid();
    notes.postForemanMessage(QStringLiteral("named"), shop.id, proposal);

    EXPECT_EQ(notesOf(shop), (QStringList{QStringLiteral("on screen"), QStringLiteral("named")}));
    EXPECT_EQ(notesOf(blog), QStringList{QStringLiteral("addressed")});
    const auto entries = model.conversations().entriesOfProduct(shop.id);
    const auto named = std::find_if(entries.cbegin(), entries.cend(),
                                    [](const ConversationEntry& e) { return e.text == QStringLiteral("named"); });
    ASSERT_NE(named, entries.cend());
    EXPECT_EQ(named->proposalID, proposal);
    EXPECT_EQ(named->tone, ConversationEntry::Tone::Neutral);
}

} // namespace
} // namespace orvane::test
