#include "chat/views/composer/Composer.h"

#include "FakeComposerServices.h"
#include "chat/views/composer/ClosedComposer.h"
#include "chat/views/composer/MessageEditor.h"
#include "chat/views/composer/SlashCommandMenu.h"
#include "core/CoreTestSupport.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QKeySequence>
#include <QTranslator>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

std::vector<ClaudeSlashCommand> someCommands()
{
    return {{QStringLiteral("review"), QStringLiteral("Review the open changes"), QStringLiteral("[focus]"),
             ClaudeSlashCommandSource::Project},
            {QStringLiteral("release-notes"), QStringLiteral("Write <b>release</b> notes"), {},
             ClaudeSlashCommandSource::Personal},
            {QStringLiteral("deploy"), {}, {}, ClaudeSlashCommandSource::Plugin}};
}

// A conversation-sized host with the composer at its bottom, as the product screen has it.
class ComposerTest : public ::testing::Test {
protected:
    ComposerTest()
        : m_fixture(QStringLiteral("composer"))
        , m_model(m_fixture.open())
        , m_services(m_model)
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
    {
        m_host.resize(900, 640);
        auto* column = new QVBoxLayout(&m_host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        m_composer = new Composer(m_services, m_product, &m_host);
        column->addWidget(m_composer);
        m_host.show();
        m_host.activateWindow();
        m_composer->editor()->setFocus();
        waitFor("editor focused", [this] { return m_composer->editor()->hasFocus(); });
    }

    QUuid openChat()
    {
        const QUuid chat = m_model.conversations().createChat(m_product).id;
        m_model.conversations().viewArchivedChat(chat, m_product);
        return chat;
    }
    QString draft() const { return m_services.draft(m_services.chatKey(m_product)); }
    MessageEditor* editor() const { return m_composer->editor(); }
    Attachment attachment(const char* name)
    {
        Attachment a;
        a.id = QUuid::createUuid();
        a.filename = QString::fromUtf8(name);
        a.relativePath = a.filename;
        return a;
    }

    ModelFixture m_fixture;
    AppModel& m_model;
    FakeComposerServices m_services;
    QUuid m_product;
    QWidget m_host;
    Composer* m_composer = nullptr;
};

// The Send button is heard by its name and described with the keys of this keyboard (Enter,
// Shift, Alt), never a Mac's ⌥ or ⇧, in English and Ukrainian.
TEST_F(ComposerTest, TheSendButtonDescribesTheKeysOfThisKeyboard)
{
    openChat();
    QTest::keyClicks(editor(), QStringLiteral("ship it"));
    for (const char* language : {"en", "uk"}) {
        QTranslator table;
        if (std::string(language) == "uk") {
            ASSERT_TRUE(table.load(QStringLiteral(":/i18n/chat_controls_uk.qm")));
            QCoreApplication::installTranslator(&table);
        }
        editor()->insertPlainText(QStringLiteral(" "));
        QAccessibleInterface* send = QAccessible::queryAccessibleInterface(m_composer->sendButton());
        ASSERT_NE(send, nullptr);
        const QString described = send->text(QAccessible::Description);
        EXPECT_FALSE(described.contains(QChar(0x2325)) || described.contains(QChar(0x21E7)) || described.contains(QChar(0x21B5)))
            << language << ": " << described.toStdString();
        const QString alt = QKeySequence(Qt::ALT | Qt::Key_Enter).toString(QKeySequence::NativeText);
        EXPECT_TRUE(described.contains(alt)) << language << ": " << described.toStdString();
        EXPECT_EQ(send->text(QAccessible::Name), std::string(language) == "uk" ? QStringLiteral("Надіслати") : QStringLiteral("Send"))
            << language;
        if (std::string(language) == "uk") {
            EXPECT_TRUE(described.startsWith(QStringLiteral("Надіслати ("))) << described.toStdString();
            QCoreApplication::removeTranslator(&table);
        }
    }
}

TEST_F(ComposerTest, SlashOpensTheMenuEscapeClosesItUntilTheNextChangeTabChooses)
{
    m_services.answerAll(someCommands()); // the listing on first show and on focus
    QTest::keyClick(editor(), Qt::Key_Slash);
    EXPECT_EQ(draft(), QStringLiteral("/"));
    ASSERT_FALSE(m_services.listings.empty()) << "typing the leading slash lists again";
    m_services.answerAll(someCommands());
    waitFor("menu shown", [this] { return m_composer->menuShown(); });
    EXPECT_EQ(m_composer->menu()->rowCount(), 3);
    // The menu sits 8 px above the card, 3 rows high.
    const QPoint cardTop = m_composer->card()->mapTo(&m_host, QPoint(0, 0));
    EXPECT_EQ(m_composer->menu()->height(), 154);
    EXPECT_EQ(m_composer->menu()->geometry().bottom() + 1, cardTop.y() - 8);
    EXPECT_TRUE(editor()->hasFocus()) << "the menu never takes the focus";

    if (const QByteArray dir = qgetenv("ORVANE_SHOT_DIR"); !dir.isEmpty())
        m_host.grab().save(QDir(QString::fromUtf8(dir)).filePath(QStringLiteral("composer-menu.png")));

    QTest::keyClick(editor(), Qt::Key_Down);
    QTest::keyClick(editor(), Qt::Key_Down);
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(m_composer->commandSelection(), 2) << "down stops on the last row";
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_FALSE(m_composer->menuShown());

    QTest::keyClick(editor(), Qt::Key_R);
    EXPECT_TRUE(m_composer->menuShown());
    EXPECT_EQ(m_composer->commandSelection(), 0);
    // "/r": both begin with it, the project's command first; deploy does not match.
    EXPECT_EQ(m_composer->menu()->rowCount(), 2);
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(draft(), QStringLiteral("/review "));
    EXPECT_EQ(editor()->text(), QStringLiteral("/review "));
    EXPECT_EQ(editor()->textCursor().position(), 8);
    EXPECT_FALSE(m_composer->menuShown());
    EXPECT_TRUE(m_services.listings.empty()) << "choosing does not list again";
}

TEST_F(ComposerTest, ReturnSendsClearsDraftAndAttachmentsAndKeepsTheFocus)
{
    const QUuid chat = openChat();
    m_services.state().setAttachments(chat, {attachment("plan.pdf")});
    ASSERT_TRUE(m_composer->attachmentRow()->isVisible());
    QTest::keyClicks(editor(), QStringLiteral("  ship it  "));
    QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(m_composer->placeholder()->isVisible());
    EXPECT_TRUE(m_composer->sendButton()->isEnabled());
    QTest::keyClick(editor(), Qt::Key_Return);

    ASSERT_EQ(m_services.sent.size(), 1u);
    EXPECT_EQ(m_services.sent[0].text, QStringLiteral("  ship it  \n")) << "sent exactly as typed";
    EXPECT_EQ(m_services.sent[0].key, chat);
    EXPECT_EQ(m_services.sent[0].productID, m_product);
    ASSERT_EQ(m_services.sent[0].attachments.size(), 1);
    EXPECT_EQ(draft(), QString());
    EXPECT_TRUE(m_services.state().composerAttachments().value(chat).isEmpty());
    EXPECT_FALSE(m_composer->attachmentRow()->isVisible());
    EXPECT_TRUE(m_composer->placeholder()->isVisible());
    waitFor("one line again", [this] { return editor()->editorHeight() == 24; });
    waitFor("focus kept", [this] { return editor()->hasFocus(); });
    EXPECT_EQ(m_composer->sendButton()->face().kind, SendButtonFace::Kind::Nothing);

    // Only white space and nothing attached: nothing to send.
    QTest::keyClicks(editor(), QStringLiteral("   "));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(m_services.sent.size(), 1u);
    EXPECT_FALSE(m_composer->sendButton()->isEnabled());
}

TEST_F(ComposerTest, ASendThatDoesNotGoPutsTheMessageBack)
{
    const QUuid chat = openChat();
    const Attachment a = attachment("log.txt");
    m_services.state().setAttachments(chat, {a});
    m_services.sendAnswer = AddressedSend::noSuchProduct();
    QTest::keyClicks(editor(), QStringLiteral("hello"));
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_EQ(m_services.sent.size(), 1u);
    EXPECT_EQ(draft(), QStringLiteral("hello"));
    EXPECT_EQ(m_services.state().composerAttachments().value(chat), QList<Attachment>{a});

    EXPECT_EQ(editor()->text(), QStringLiteral("hello"));
}

TEST_F(ComposerTest, WhileBusyTheButtonStopsAndABlockedChatKeepsItsDraft)
{
    const QUuid chat = openChat();
    QTest::keyClicks(editor(), QStringLiteral("next"));
    m_services.blocked.insert(chat);
    m_services.poke();
    EXPECT_FALSE(m_composer->sendButton()->isEnabled());
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_TRUE(m_services.sent.empty());
    EXPECT_EQ(draft(), QStringLiteral("next"));

    m_services.busy.insert(chat);
    m_services.poke();
    EXPECT_EQ(m_composer->sendButton()->face().kind, SendButtonFace::Kind::Stop);
    EXPECT_EQ(m_composer->sendButton()->toolTip(), QStringLiteral("Stop the answer"));
    EXPECT_TRUE(m_composer->hintLabel()->isVisible());
    EXPECT_EQ(m_composer->hintLabel()->text(), QStringLiteral("Working · 0:12"));
    QTest::mouseClick(m_composer->sendButton(), Qt::LeftButton);
    EXPECT_EQ(m_services.stops, std::vector{chat});
    m_services.stopping.insert(chat);
    m_services.poke();
    EXPECT_FALSE(m_composer->sendButton()->isEnabled());
}

TEST_F(ComposerTest, AListingForFoldersTheChatLeftIsDropped)
{
    m_services.answerAll({});
    QTest::keyClick(editor(), Qt::Key_Slash);
    ASSERT_EQ(m_services.listings.size(), 1u);
    m_services.roots.primaryProject = QStringLiteral("/projects/other");
    m_services.poke();
    ASSERT_EQ(m_services.listings.size(), 2u) << "the folders changed";
    m_services.answerListing({{QStringLiteral("other-cmd"), {}, {}, ClaudeSlashCommandSource::Project}}, 1);
    m_services.answerListing(someCommands(), 0); // the slow one for the old folder ends last
    waitFor("menu shown", [this] { return m_composer->menuShown(); });
    QCoreApplication::processEvents();
    ASSERT_EQ(m_composer->slashCommands().size(), 1u);
    EXPECT_EQ(m_composer->slashCommands()[0].name, QStringLiteral("other-cmd"));
}

TEST_F(ComposerTest, AListingAnsweredAfterTheComposerIsGoneIsDropped)
{
    m_services.answerAll({});
    QTest::keyClick(editor(), Qt::Key_Slash);
    ASSERT_FALSE(m_services.listings.empty());
    delete m_composer;
    m_composer = nullptr;
    m_services.answerAll(someCommands());
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(ComposerTest, ARunsChatThatCannotGoOnShowsTheClosedComposer)
{
    const QUuid chat = openChat();
    const QUuid automation = QUuid::createUuid();
    m_services.closures.insert(
        chat, {QStringLiteral("This run's copy has already been cleaned up, so there is nowhere to continue it. Start "
                              "the automation again for a fresh run."),
               automation, false});
    m_services.poke();
    EXPECT_TRUE(m_composer->closedComposer()->isVisible());
    EXPECT_FALSE(m_composer->card()->isVisible());
    QTest::mouseClick(m_composer->closedComposer()->runNowButton(), Qt::LeftButton);
    EXPECT_EQ(m_services.runsStarted, std::vector{automation});

    m_services.closures.clear();
    m_services.poke();
    EXPECT_TRUE(m_composer->card()->isVisible());
}

TEST_F(ComposerTest, DraftsFollowTheOpenChat)
{
    QTest::keyClicks(editor(), QStringLiteral("for the product"));
    EXPECT_EQ(m_services.draft(m_product), QStringLiteral("for the product"));
    const QUuid chat = openChat();
    EXPECT_EQ(editor()->text(), QString());
    QTest::keyClicks(editor(), QStringLiteral("for the chat"));
    EXPECT_EQ(m_services.draft(chat), QStringLiteral("for the chat"));
    EXPECT_EQ(m_services.draft(m_product), QStringLiteral("for the product"));
}

} // namespace
} // namespace orvane::test
