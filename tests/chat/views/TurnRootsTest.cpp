#include "chat/views/conversation/TurnRoots.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace orvane {
namespace {

// Within a turn every row asking for a chat's folders gets the first answer, asked once per
// chat; a later turn asks again and sees what changed since.
TEST(TurnRoots, OneAskPerChatATurnAndAFreshAnswerTheNextTurn)
{
    const QUuid product = QUuid::createUuid();
    const QUuid chat = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    int asked = 0;
    QString folder = QStringLiteral("/reports/a");
    TurnRoots roots([&](const QUuid& productID, const std::optional<QUuid>& chatID) {
        ++asked;
        return QStringList{folder, productID.toString(), chatID ? chatID->toString() : QStringLiteral("none")};
    });

    struct Ask {
        std::optional<QUuid> chat;
        QString folder; // the answer's first folder
        int asked;      // asks so far
    };
    const Ask sameTurn[] = {
        {chat, QStringLiteral("/reports/a"), 1},
        {chat, QStringLiteral("/reports/a"), 1},
        // Another chat is asked for on its own, and sees the folder made since the first ask.
        {other, QStringLiteral("/reports/b"), 2},
        {std::nullopt, QStringLiteral("/reports/b"), 3},
        {chat, QStringLiteral("/reports/a"), 3},
    };
    for (const Ask& ask : sameTurn) {
        const QStringList answer = roots.of(product, ask.chat);
        EXPECT_EQ(answer.value(0), ask.folder);
        EXPECT_EQ(answer.value(2), ask.chat ? ask.chat->toString() : QStringLiteral("none"));
        EXPECT_EQ(asked, ask.asked);
        // A folder made during the turn: the chats already asked for see it from the next.
        folder = QStringLiteral("/reports/b");
    }

    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(test::waitFor("the next turn", [&] { return turned; }));
    EXPECT_EQ(roots.of(product, chat).value(0), QStringLiteral("/reports/b"));
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(roots.of(product, chat).value(0), QStringLiteral("/reports/b"));
    EXPECT_EQ(asked, 4);
}

} // namespace
} // namespace orvane
