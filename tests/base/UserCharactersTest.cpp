#include "base/UserCharacters.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// "é" written as e + combining acute, a family emoji joined by zero-width joiners, a flag
// (two regional indicators) and a letter outside the basic plane: one character each.
const QString kDecomposed = QString::fromUtf16(u"e\u0301");
const QString kFamily = QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
const QString kFlag = QString::fromUtf16(u"\U0001F1FA\U0001F1E6");
const QString kAstral = QString::fromUtf16(u"\U0001D49C");

TEST(UserCharacters, CountsAndCutsWholeCharactersOnly)
{
    const QString text = kDecomposed + kFamily + QStringLiteral("a") + kFlag + kAstral;
    EXPECT_EQ(UserCharacters::count(text), 5);
    EXPECT_EQ(UserCharacters::count(QString()), 0);

    const struct {
        qsizetype count;
        QString head;
        bool exceeds;
    } cases[] = {
        {-1, QString(), true},
        {0, QString(), true},
        {1, kDecomposed, true},
        {2, kDecomposed + kFamily, true},
        {4, kDecomposed + kFamily + QStringLiteral("a") + kFlag, true},
        {5, text, false},
        {50, text, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserCharacters::head(text, c.count), c.head) << c.count;
        EXPECT_EQ(UserCharacters::exceeds(text, c.count), c.exceeds) << c.count;
    }
    // A text of as many code units as the limit can still be within it.
    EXPECT_FALSE(UserCharacters::exceeds(kFamily, kFamily.size() - 1));
    EXPECT_FALSE(UserCharacters::exceeds(QString(), 0));
}

TEST(UserCharacters, CappedAddsTheMarkOnlyWhenSomethingIsLeftOut)
{
    EXPECT_EQ(UserCharacters::capped(QStringLiteral("abc"), 3, u"…"), QStringLiteral("abc"));
    EXPECT_EQ(UserCharacters::capped(QStringLiteral("abcd"), 3, u"…"), QStringLiteral("abc…"));
    EXPECT_EQ(UserCharacters::capped(kFlag + kFlag, 1, u"…"), kFlag + QStringLiteral("…"));
}

TEST(UserCharacters, SplitGivesEachCharacterWholeAndInOrder)
{
    const QString text = kDecomposed + kFamily + QStringLiteral("a") + kFlag + kAstral;
    EXPECT_EQ(UserCharacters::split(text), QStringList({kDecomposed, kFamily, QStringLiteral("a"), kFlag, kAstral}));
    EXPECT_EQ(UserCharacters::split(QStringView(text).mid(kDecomposed.size(), kFamily.size() + 1)),
              QStringList({kFamily, QStringLiteral("a")}));
    EXPECT_TRUE(UserCharacters::split(QString()).isEmpty());
}

} // namespace
} // namespace orvane
