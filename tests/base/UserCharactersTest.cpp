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

TEST(UserCharacters, AHeadAtAWordNeverEndsInsideOne)
{
    const struct {
        const char16_t* text;
        qsizetype count;
        const char16_t* head;
    } cases[] = {
        {u"Add a note", 10, u"Add a note"},                     // it fits
        {u"Add a note", 9, u"Add a"},                           // "not" would cut "note"
        {u"Add a note here", 10, u"Add a note"},                // the text goes on in a blank
        {u"Add a  note", 6, u"Add a"},                          // the blanks before the cut dropped
        {u"Created at: /tmp/a/note.txt", 24, u"Created at:"},   // a path that does not fit left out
        {u"/home/user/folder/note.txt", 21, u"/home/user/folder"},    // one long word: at its last edge
        {u"Зроблено нотатку в теці", 14, u"Зроблено"},           // words of any script
        {u"abcdefgh", 5, u"abcde"},                             // a first word longer than the cap
        {u"   leading", 5, u"   le"},                           // nothing but blanks before the cut
        {u"", 5, u""},
        {u"word", 0, u""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(UserCharacters::headAtWord(text, c.count), QString::fromUtf16(c.head)) << text.toStdString() << " " << c.count;
    }
    // Whole characters as ever: a word of an emoji and a decomposed letter is not split.
    EXPECT_EQ(UserCharacters::headAtWord(QStringLiteral("ok ") + kDecomposed + kDecomposed, 4), QStringLiteral("ok"));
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
