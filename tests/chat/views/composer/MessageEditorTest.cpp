/*
 * Drives a shown, focused MessageEditor with synthetic keys, an input-method event and clipboard
 * pastes, then checks its text, its height and which callbacks ran. The fixture installs the three
 * callbacks before showing the editor, and they write to the counters and the list that the tests
 * read back. Two of them also return an answer the editor acts on: whether the menu took the key,
 * and whether the paste was dealt with elsewhere.
 */
#include "chat/views/composer/MessageEditor.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace orvane::test {
namespace {

// A shown editor with recorders for its three actions.
class MessageEditorTest : public ::testing::Test {
protected:
    MessageEditorTest()
    {
        // 24 is the one-line height the sizing tests compare against, and 400 is wide enough for
        // their short texts not to wrap.
        m_editor.resize(400, 24);
        m_editor.onSend = [this] { ++m_sends; };
        // Keys are recorded even when declined. The answer is read from m_menuTakesKeys at the
        // moment of the key, so a test can switch the menu on or off midway.
        m_editor.onAutocompleteKey = [this](ComposerAutocompleteKey key) {
            m_offered.push_back(key);
            return m_menuTakesKeys;
        };
        // Returning true for files and images tells the editor to insert nothing; false lets it
        // insert the pasted text itself.
        m_editor.onPaste = [this](const QMimeData& data) {
            ++m_pastes;
            return data.hasUrls() || data.hasImage();
        };
        m_editor.show();
        m_editor.activateWindow();
        m_editor.setFocus();
        // Window activation can complete later through the event loop, so no test body may start
        // before focus has arrived.
        waitFor("editor focused", [this] { return m_editor.hasFocus(); });
    }

    MessageEditor m_editor;
    int m_sends = 0;
    int m_pastes = 0;
    bool m_menuTakesKeys = false;
    std::vector<ComposerAutocompleteKey> m_offered;
};

TEST_F(MessageEditorTest, ReturnSendsAndModifiedReturnBreaksTheLine)
{
    QTest::keyClicks(&m_editor, QStringLiteral("one"));
    QTest::keyClick(&m_editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&m_editor, QStringLiteral("two"));
    QTest::keyClick(&m_editor, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(&m_editor, QStringLiteral("three"));
    EXPECT_EQ(m_editor.text(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(m_sends, 0);
    EXPECT_TRUE(m_offered.empty()) << "a line break is never offered to the menu";

    QTest::keyClick(&m_editor, Qt::Key_Return);
    // The keypad's Enter is a different key and carries a modifier of its own, which must not
    // count as one that breaks the line.
    QTest::keyClick(&m_editor, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(m_sends, 2);
    EXPECT_EQ(m_editor.text(), QStringLiteral("one\ntwo\nthree")) << "sending is the composer's to do";

    m_editor.setText(QString());
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_sends, 3) << "an empty text still asks the composer";
}

TEST_F(MessageEditorTest, MenuKeysGoToTheMenuOnlyWhileItTakesThem)
{
    QTest::keyClicks(&m_editor, QStringLiteral("ab"));
    m_menuTakesKeys = true;
    // Tab and Return both mean Complete, so five keys give four distinct values. The list also
    // pins the order in which they were offered.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Return})
        QTest::keyClick(&m_editor, key);
    EXPECT_EQ(m_offered, (std::vector{ComposerAutocompleteKey::Previous, ComposerAutocompleteKey::Next,
                                      ComposerAutocompleteKey::Complete, ComposerAutocompleteKey::Dismiss,
                                      ComposerAutocompleteKey::Complete}));
    // A key the menu takes does nothing else: no tab is inserted and Return does not send.
    EXPECT_EQ(m_editor.text(), QStringLiteral("ab"));
    EXPECT_EQ(m_sends, 0);

    // Declined keys keep their ordinary meaning: Tab inserts a tab, Up moves the caret.
    m_menuTakesKeys = false;
    QTest::keyClick(&m_editor, Qt::Key_Tab);
    EXPECT_EQ(m_editor.text(), QStringLiteral("ab\t"));
    // Home puts the caret at 0, and a declined Escape must leave it there.
    QTest::keyClick(&m_editor, Qt::Key_Home);
    QTest::keyClick(&m_editor, Qt::Key_Escape);
    EXPECT_EQ(m_editor.textCursor().position(), 0);
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_sends, 1);
}

TEST_F(MessageEditorTest, ReturnWhileAnInputMethodComposesCommitsInsteadOfSending)
{
    m_menuTakesKeys = true;
    // Preedit text is provisional: the input method can still change it, and it becomes part of
    // the document only when committed.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(&m_editor, &preedit);
    ASSERT_TRUE(m_editor.composing());
    // The menu would take this key, yet it is not asked: the first Return only ends the
    // composition and turns "ni" into real text.
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_sends, 0);
    EXPECT_TRUE(m_offered.empty());
    EXPECT_FALSE(m_editor.composing());
    EXPECT_EQ(m_editor.text(), QStringLiteral("ni"));

    // With the composition over, the same key is offered to the menu again.
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_offered.size(), 1u);
}

TEST_F(MessageEditorTest, PastedFilesAndImagesInsertNoText)
{
    // The clipboard owns what it is given.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    // The path is offered as text as well, so an editor that fell back to the text would insert it
    // and fail the check below.
    files->setText(QStringLiteral("/tmp/a.txt"));
    QImage pixel(2, 2, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    auto* image = new QMimeData;
    image->setImageData(pixel);
    auto* styled = new QMimeData;
    styled->setHtml(QStringLiteral("<b>bold</b> words"));
    styled->setText(QStringLiteral("bold words"));

    // Setting new data makes the clipboard drop the previous object, so each pointer is handed
    // over once and not used again.
    for (QMimeData* data : {files, image}) {
        QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
        QTest::keyClick(&m_editor, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(m_editor.text(), QString());
    EXPECT_EQ(m_pastes, 2);
    // The callback is asked about this paste too, but declines it. The editor then inserts the
    // plain words, without the bold markup.
    QApplication::clipboard()->setMimeData(styled, QClipboard::Clipboard);
    QTest::keyClick(&m_editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_editor.text(), QStringLiteral("bold words"));
    EXPECT_EQ(m_pastes, 3);
}

TEST_F(MessageEditorTest, GrowsToTheCapThenScrollsAndShrinksBack)
{
    m_editor.measure();
    EXPECT_EQ(m_editor.editorHeight(), 24);
    EXPECT_EQ(m_editor.height(), 24);
    // Three breaks in an empty text make four lines, which must be taller than one line but still
    // below the cap of 164.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&m_editor, Qt::Key_Return, Qt::ShiftModifier);
    const int four = m_editor.editorHeight();
    EXPECT_GT(four, 24);
    EXPECT_LT(four, 164);
    EXPECT_EQ(m_editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Thirty more breaks make 34 lines. The height stops at the cap and the scroll bar takes over.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&m_editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_editor.editorHeight(), 164);
    EXPECT_EQ(m_editor.height(), 164);
    EXPECT_EQ(m_editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The composer clears the text after sending: the caret lands at the end and it shrinks.
    m_editor.setText(QStringLiteral("/review "));
    // "/review " has eight characters, so position 8 is after the trailing space, ready for more
    // typing.
    EXPECT_EQ(m_editor.textCursor().position(), 8);
    waitFor("shrunk", [this] { return m_editor.editorHeight() == 24; });
    EXPECT_EQ(m_editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(MessageEditorTest, ALongLineRewrapsWhenTheWidthChanges)
{
    // Twelve letters with eleven spaces between them give 23 characters that can wrap at each
    // space.
    m_editor.setText(QStringLiteral("w ").repeated(12).trimmed());
    waitFor("measured", [this] { return m_editor.editorHeight() == 24; });
    // Only the width changes, so the new height has to come from the editor measuring again on the
    // resize.
    m_editor.resize(60, m_editor.height());
    waitFor("taller when narrow", [this] { return m_editor.editorHeight() > 24; });
    m_editor.resize(600, m_editor.height());
    waitFor("one line again", [this] { return m_editor.editorHeight() == 24; });
}

} // namespace
} // namespace orvane::test
