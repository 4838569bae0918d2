#include "kit/MenuLetters.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(MenuLetters, EachItemMarksALetterOfItsOwnInAnyLanguage)
{
    struct Case {
        QStringList texts;
        QStringList marked;
    };
    const std::vector<Case> cases = {
        // Word starts first, in order; a taken start falls to the next word, then to any letter.
        {{"Open", "Open in Terminal", "Show in Folder", "Copy Path", "Remove"},
         {"&Open", "Open &in Terminal", "&Show in Folder", "&Copy Path", "&Remove"}},
        {{"Pin to top", "Pin chat"}, {"&Pin to top", "Pin &chat"}},
        // Cyrillic words, capital and small letters taken as one.
        {{"Відкрити", "відкрити в терміналі", "Показати в теці"},
         {"&Відкрити", "відкрити в &терміналі", "&Показати в теці"}},
        // A letter the menu marks already is left alone and taken; so is an ampersand shown.
        {{"&Rename…", "Remove", "Tom && Jerry"}, {"&Rename…", "R&emove", "&Tom && Jerry"}},
        // No letter left to take: the text stays unmarked.
        {{"A", "a", "1 2"}, {"&A", "a", "1 2"}},
        // An apostrophe keeps a word whole.
        {{"Dim", "Don't"}, {"&Dim", "D&on't"}},
    };
    for (const Case& c : cases) {
        QSet<QChar> taken;
        QStringList out;
        for (const QString& text : c.texts)
            if (auto letter = kit::menuLetterOf(text))
                taken.insert(*letter);
        for (const QString& text : c.texts)
            out.append(kit::withMenuLetter(text, taken));
        EXPECT_EQ(out, c.marked) << c.texts.join(" | ").toStdString();
    }
}

TEST(MenuLetters, AMenuBuiltByHandHasItsLettersOnceItShows)
{
    kit::installMenuLetters(*qApp);
    kit::installMenuLetters(*qApp); // once is enough; twice marks nothing twice
    QMenu menu;
    QAction* preview = menu.addAction("Preview");
    menu.addSeparator();
    QAction* show = menu.addAction("Show in Folder");
    QAction* open = menu.addAction("Open");
    EXPECT_EQ(preview->text(), "Preview") << "not marked before it shows";
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(preview->text(), "&Preview");
    EXPECT_EQ(show->text(), "&Show in Folder");
    EXPECT_EQ(open->text(), "&Open");
    menu.hide();
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(open->text(), "&Open") << "shown again, marked once";

    // The letter chooses its item, as Alt letters do in a menu.
    bool chosen = false;
    QObject::connect(show, &QAction::triggered, [&] { chosen = true; });
    QTest::keyClick(&menu, Qt::Key_S);
    EXPECT_TRUE(waitFor([&] { return chosen; }));
}

} // namespace
} // namespace orvane::test
