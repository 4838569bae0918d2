/*
 * Drives the control that shows and changes a chat's folder, using facts held by a fake service. A
 * test that changes the facts under a living control calls poke() to announce it, and emits
 * aboutToShow in place of opening the menu before it looks up entries. Requests land in the fake's
 * moves or wantsCopy, and answerMove() then plays the outcome: no value for success, a text for a
 * refusal.
 */
#include "chat/views/composer/WhereItWorksControl.h"

#include "FakeComposerServices.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The name also serves as the text of the menu entry, which is how the tests find it. Each call
// makes a new id, so two folders of the same name would still differ.
ChatFolderChoice folder(const char* name, bool locked = false)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = QString::fromUtf8(name);
    p.path = QStringLiteral("/p/") + QString::fromUtf8(name);
    return {p, QString::fromUtf8(name), locked};
}

class WhereItWorksControlTest : public ::testing::Test {
protected:
    WhereItWorksControlTest()
        : m_fixture(QStringLiteral("where-it-works"))
        , m_model(m_fixture.open())
        , m_services(m_model)
        , m_product(QUuid::createUuid())
        , m_chat(QUuid::createUuid())
    {
        // Set in the body because the folders are declared after the services and exist only once
        // all members are initialised. The chat starts in app, with docs free and vendor locked.
        m_services.facts = WhereItWorksFacts{m_chat, true, false, false, false, true, true, false,
                                             WhereItWorksFacts::Lock::Free, m_app.project,
                                             {m_app, m_docs, m_vendor}};
    }

    // Matches the whole text and returns null when no entry has it, so a test that triggers the
    // result directly relies on the entry being there.
    QAction* action(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    ModelFixture m_fixture;
    AppModel& m_model;
    FakeComposerServices m_services;
    QUuid m_product;
    QUuid m_chat;
    ChatFolderChoice m_app = folder("app");
    ChatFolderChoice m_docs = folder("docs");
    ChatFolderChoice m_vendor = folder("vendor", true);
};

TEST_F(WhereItWorksControlTest, LockedFoldersAreListedButDisabledAndBusyDisablesThePicker)
{
    WhereItWorksControl control(m_services, m_product);
    control.setChat(m_chat);
    ASSERT_TRUE(control.offersMenu());
    emit control.menu()->aboutToShow();
    ASSERT_NE(action(control.menu(), QStringLiteral("vendor")), nullptr);
    EXPECT_FALSE(action(control.menu(), QStringLiteral("vendor"))->isEnabled());
    EXPECT_TRUE(action(control.menu(), QStringLiteral("docs"))->isEnabled());
    EXPECT_TRUE(action(control.menu(), QStringLiteral("app"))->isChecked());
    // The explanation is itself an entry of the menu, so it is found by its text like a folder.
    EXPECT_NE(action(control.menu(),
                     QStringLiteral("Folders with a lock ask before editing: the agent reads them, but a chat cannot "
                                    "work in them")),
              nullptr);

    m_services.facts->lock = WhereItWorksFacts::Lock::Busy;
    m_services.poke();
    emit control.menu()->aboutToShow();
    EXPECT_FALSE(action(control.menu(), QStringLiteral("docs"))->isEnabled());
    EXPECT_NE(action(control.menu(), QStringLiteral("You can change the folder once the agent has finished")), nullptr);
    // Goes past the disabled entry, as a choice made just before the agent became busy would.
    control.chooseFolder(m_docs.project.id);
    EXPECT_TRUE(m_services.moves.empty()) << "the action checks the lock again";
}

TEST_F(WhereItWorksControlTest, ConfirmsOnlyWithUserMessagesAndARefusalBecomesOneToast)
{
    // With no user messages there is nothing to confirm, so the request goes out at once.
    m_services.facts->hasUserMessages = false;
    WhereItWorksControl control(m_services, m_product);
    control.setChat(m_chat);
    emit control.menu()->aboutToShow();
    action(control.menu(), QStringLiteral("docs"))->trigger();
    EXPECT_EQ(control.confirmation(), nullptr);
    ASSERT_EQ(m_services.moves.size(), 1u);
    EXPECT_EQ(m_services.moves[0].choice, m_docs);
    // Answering also takes the request off the list, which is why moves is expected to be empty
    // again further down.
    m_services.answerMove(std::nullopt);
    EXPECT_TRUE(m_services.errors.empty());

    // No poke follows, so the choice itself has to go by the current facts and not by what the
    // control last showed.
    m_services.facts->hasUserMessages = true;
    control.chooseFolder(m_docs.project.id);
    ASSERT_NE(control.confirmation(), nullptr);
    // The first 18 characters are the fixed part, up to and including the space before whatever
    // names the target.
    EXPECT_EQ(control.confirmation()->text().left(18), QStringLiteral("Move this chat to "));
    EXPECT_TRUE(m_services.moves.empty());
    // Cancel leaves everything as it was.
    for (QAbstractButton* b : control.confirmation()->buttons())
        if (b->text() == QStringLiteral("Cancel"))
            b->click();
    // The box may be hidden or already destroyed once it closes; either counts.
    waitFor("closed", [&] { return control.confirmation() == nullptr || !control.confirmation()->isVisible(); });
    EXPECT_TRUE(m_services.moves.empty());

    control.chooseFolder(m_docs.project.id);
    ASSERT_NE(control.confirmation(), nullptr);
    for (QAbstractButton* b : control.confirmation()->buttons())
        if (b->text() == QStringLiteral("Move"))
            b->click();
    ASSERT_EQ(m_services.moves.size(), 1u);
    // While a move runs, the control spins and offers no menu, so a second move cannot be started
    // from it.
    m_services.facts->moving = true;
    m_services.poke();
    EXPECT_TRUE(control.spinning());
    EXPECT_FALSE(control.offersMenu());
    m_services.facts->moving = false;
    // The refusal must reach the user once, as a single error toast, and end the spinning. The
    // earlier successful move added no toast, so the count is exactly one.
    m_services.answerMove(QStringLiteral("The agent is still working in this chat."));
    EXPECT_EQ(m_services.errors, std::vector{QStringLiteral("The agent is still working in this chat.")});
    ASSERT_EQ(m_model.toasts().size(), 1);
    EXPECT_EQ(m_model.toasts().front().kind, ToastMessage::Kind::Error);
    EXPECT_FALSE(control.spinning());
    // The facts still name app as the chat's folder, so a refused move leaves the label alone.
    EXPECT_EQ(control.labelText(), QStringLiteral("app"));
}

TEST_F(WhereItWorksControlTest, AnAnswerAfterTheControlIsGoneIsDropped)
{
    m_services.facts->hasUserMessages = false;
    {
        WhereItWorksControl control(m_services, m_product);
        control.setChat(m_chat);
        // The request is still open when the control is destroyed at the end of this block.
        control.chooseFolder(m_docs.project.id);
    }
    ASSERT_EQ(m_services.moves.size(), 1u);
    // The fake still holds the callback of the destroyed control. Calling it must neither touch
    // that control nor report the refusal.
    m_services.answerMove(QStringLiteral("refused"));
    EXPECT_TRUE(m_services.errors.empty());
}

TEST_F(WhereItWorksControlTest, TheCopyChoiceBeforeTheFirstEntry)
{
    // With app as the only folder, the menu offers a choice between working in it and working in a
    // separate copy.
    m_services.facts = WhereItWorksFacts{m_chat, true, false, false, false, false, false, false,
                                         WhereItWorksFacts::Lock::Free, m_app.project, {m_app}};
    WhereItWorksControl control(m_services, m_product);
    control.setChat(m_chat);
    EXPECT_EQ(control.button()->toolTip(),
              QStringLiteral("A separate copy keeps this chat's changes off your folder until you merge them"));
    emit control.menu()->aboutToShow();
    ASSERT_NE(action(control.menu(), QStringLiteral("In app")), nullptr);
    EXPECT_TRUE(action(control.menu(), QStringLiteral("In app"))->isChecked());
    action(control.menu(), QStringLiteral("In a separate copy"))->trigger();
    // The wish for a copy is passed on with the product's id, not the chat's, and asks for no
    // move.
    EXPECT_EQ(m_services.wantsCopy, (std::vector<std::pair<bool, QUuid>>{{true, m_product}}));
}

} // namespace
} // namespace orvane::test
