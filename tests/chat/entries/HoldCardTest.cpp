/*
 * Checks the frame shared by the cards of held messages: its layout, header, painting and
 * read-only state. BareCard opens the protected parts of HoldCard so that they can be tested
 * without the content of a real card. The last test then builds the real cards and compares them
 * with the same name, width and margin rules.
 */
#include "EntriesTestSupport.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/DirtyTreeRow.h"
#include "chat/views/entries/HeavyFilesRow.h"
#include "chat/views/entries/HoldCard.h"
#include "chat/views/entries/McpRow.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>

#include <memory>

namespace orvane {
namespace {

// A card with nothing of its own but what the hold card gives it.
class BareCard final : public HoldCard {
public:
    // Takes random ids and no parent, since nothing here looks at them. The card can then live on
    // the stack.
    BareCard(Flow flow, EntryEnvironment environment)
        : HoldCard(QStringLiteral("bare.card"), flow, environment, QUuid::createUuid(), QUuid::createUuid(), nullptr)
    {
    }
    using HoldCard::addHeader;
    using HoldCard::body;
    using HoldCard::readOnly;
};

TEST(HoldCard, AColumnOrARowInsideThePaddingUnderAHeader)
{
    const struct {
        HoldCard::Flow flow;
        QBoxLayout::Direction direction;
        int spacing;
    } cases[] = {
        {HoldCard::Flow::Column, QBoxLayout::TopToBottom, 9},
        {HoldCard::Flow::Row, QBoxLayout::LeftToRight, 10},
    };
    for (const auto& c : cases) {
        // An empty environment has neither operations nor a context, and the card has to be built
        // without them.
        BareCard card(c.flow, {});
        EXPECT_EQ(card.objectName(), QString("bare.card"));
        EXPECT_EQ(card.maximumWidth(), 680);
        EXPECT_EQ(card.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        ASSERT_EQ(card.layout(), card.body());
        EXPECT_EQ(card.body()->direction(), c.direction);
        EXPECT_EQ(card.body()->spacing(), c.spacing);
        EXPECT_EQ(card.body()->contentsMargins(), QMargins(11, 11, 11, 11));
    }

    BareCard card(HoldCard::Flow::Column, {});
    const auto header = card.addHeader(QStringLiteral("▤"));
    ASSERT_EQ(card.body()->count(), 1);
    for (QLabel* line : {header.title, header.subtitle}) {
        EXPECT_TRUE(line->wordWrap());
        EXPECT_EQ(line->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(header.title->palette().color(QPalette::WindowText), kit::colors::textSecondary().now());
    EXPECT_EQ(header.subtitle->palette().color(QPalette::WindowText), kit::colors::textTertiary().now());
    const QList<QLabel*> labels = card.findChildren<QLabel*>();
    // The sign, the title and the subtitle. The header hands back only the last two, so the sign
    // is looked for by its text.
    EXPECT_EQ(labels.size(), 3);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QString("▤"); }));
}

TEST(HoldCard, PaintsTheCautionWashWithRoundedCorners)
{
    BareCard card(HoldCard::Flow::Column, {});
    card.resize(300, 80);
    // The wash is translucent, so it is drawn on white and compared with the same colour laid over
    // white.
    const QImage image = test::pictureOnWhite(card);
    EXPECT_TRUE(test::nearColor(image.pixelColor(150, 40), test::overWhite(cards::tints::cautionWash().now())))
        << image.pixelColor(150, 40).name().toStdString();
    // The corners stay unpainted.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    // The last pixel of a card 300 by 80, as coordinates start at zero.
    EXPECT_EQ(image.pixelColor(299, 79), QColor(Qt::white));
}

TEST(HoldCard, OnlyAReadOnlyChatMakesItReadOnly)
{
    ConversationContext context;
    // Without a context there is no chat to be read-only, so the answer is no.
    EXPECT_FALSE(BareCard(HoldCard::Flow::Row, {}).readOnly());
    BareCard card(HoldCard::Flow::Row, {nullptr, &context});
    EXPECT_FALSE(card.readOnly());
    context.setChatReadOnly(true);
    // The card was built before the change, so it must ask the context anew and not keep an
    // earlier answer.
    EXPECT_TRUE(card.readOnly());
}

TEST(HoldCard, EveryHeldMessageCardIsOne)
{
    test::RecordedEntryOperations ops;
    ConversationContext context;
    const EntryEnvironment environment{&ops, &context};
    const QUuid entryID = QUuid::createUuid();
    const QUuid chatID = QUuid::createUuid();
    // The rows have no parent, so this vector owns them. It is declared after the operations and
    // the context and is destroyed before them.
    std::vector<std::unique_ptr<QWidget>> rows;
    rows.push_back(std::make_unique<DirtyTreeRow>(environment, DirtyTreeBlock{}, entryID, chatID));
    rows.push_back(std::make_unique<HeavyFilesRow>(environment, entryID, chatID));
    rows.push_back(std::make_unique<McpRow>(environment, entryID, chatID));
    const QStringList names{"dirty.card", "heavy.card", "mcp.card"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NE(qobject_cast<HoldCard*>(rows[i].get()), nullptr) << names[qsizetype(i)].toStdString();
        EXPECT_EQ(rows[i]->objectName(), names[qsizetype(i)]);
        EXPECT_EQ(rows[i]->maximumWidth(), 680);
        EXPECT_EQ(rows[i]->layout()->contentsMargins(), QMargins(11, 11, 11, 11));
    }
}

} // namespace
} // namespace orvane
