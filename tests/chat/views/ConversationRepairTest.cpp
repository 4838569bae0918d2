// The chat screen over the chat area's own repairs: the repair of an undelivered message shows
// under it, follows its phases without the message changing, and its buttons reach the repair.
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/repair/RepairCare.h"
#include "chat/views/conversation/ConversationScreen.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/entries/RepairRow.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "support/TestSupport.h"
#include "core/ModelRun.h"
#include "core/Route.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace orvane::test {
namespace {

using Phase = ChatRepair::Phase;

// Gives the first repair row that is really on screen, or null. isVisible() is false for a hidden
// row and for a row in a window not yet shown, so a null result means something only after the
// window has been shown.
[[nodiscard]] RepairRow* shownRepairRow(const QWidget& window)
{
    for (RepairRow* row : window.findChildren<RepairRow*>())
        if (row->isVisible())
            return row;
    return nullptr;
}

// Finds the row anew on each call, so a wait may poll it while rows come and go. A missing row and
// a missing label both read as an empty string, which never equals the headlines waited for.
[[nodiscard]] QString headlineOf(const QWidget& window)
{
    RepairRow* row = shownRepairRow(window);
    auto* label = row ? row->findChild<QLabel*>(QStringLiteral("repair.headline")) : nullptr;
    return label ? label->text() : QString();
}

TEST(ConversationRepair, TheChatsRepairShowsUnderItsMessageFollowsItsPhaseAndItsButtonsReachIt)
{
    ModelFixture base(QStringLiteral("conversation-repair"));
    AppModel& model = base.open();
    auto made = ChatArea::createRun(model);
    ASSERT_NE(made.chats, nullptr);
    RepairCare* care = made.chats->repairCare();
    ASSERT_NE(care, nullptr);

    const Product product = model.products().createProduct(QStringLiteral("Shop"), {}, QString());
    model.setRoute(Route::product(product.id));
    const Chat chat = model.conversations().createChat(product.id);
    // The screen below is given the product's id but no chat id, so the open chat has to be set in
    // the model first.
    model.conversations().setOpenChat(chat.id, product.id);
    ConversationEntry message;
    message.id = QUuid::createUuid();
    message.productID = product.id;
    message.chatID = chat.id;
    message.kind = ConversationEntry::Kind::User;
    message.at = QDateTime::currentDateTimeUtc();
    message.text = QStringLiteral("deploy it");
    message.delivery = ConversationEntry::Delivery::Failed;
    model.conversations().append(message);

    // Declared after the fixture and the chat area, so the window and the screen inside it are
    // destroyed before them.
    QWidget window;
    window.resize(900, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(ConversationScreen::make(model, product.id, made.chats, nullptr, nullptr, nullptr, nullptr, &window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(shownRepairRow(window), nullptr) << "no repair yet";

    // Recorded after the message was drawn: only the repair changed.
    ChatRepair repair;
    repair.incidentID = QUuid::createUuid();
    repair.chatID = chat.id;
    // These ids tie the repair to the failed message, which stays as it was appended for the rest
    // of the test.
    repair.entryID = message.id;
    repair.code = QStringLiteral("chat.context_failed");
    repair.error = QStringLiteral("Could not prepare the project context.");
    repair.resendable = true;
    // The headline expected next is this reason, not the text in repair.error.
    repair.phase = Phase::notFixed(QStringLiteral("The lock belongs to another program."));
    care->setRepair(repair);
    EXPECT_TRUE(waitFor("the row in its new phase",
                        [&] { return headlineOf(window) == QStringLiteral("The lock belongs to another program."); }))
        << headlineOf(window).toStdString();

    // The incident, chat and entry ids stay the same, so this is the same repair in another phase,
    // and the headline must change from the reason to the offer.
    repair.phase = Phase::offered();
    care->setRepair(repair);
    EXPECT_TRUE(waitFor("the row offering the repair", [&] {
        return headlineOf(window)
            == QStringLiteral("Orvane can find what broke, fix it in this folder and send the message again.");
    })) << headlineOf(window).toStdString();

    // "Not now" puts the repair away through the chat area, and the row goes with it.
    QAbstractButton* notNow = nullptr;
    // Taken after the wait above, so the buttons searched are those of the row in its offered
    // phase.
    RepairRow* offered = shownRepairRow(window);
    ASSERT_NE(offered, nullptr);
    // The object name does not single out one button, so the text picks it. Without a match notNow
    // stays null and the assertion ends the test before the click.
    for (QAbstractButton* b : offered->findChildren<QAbstractButton*>(QStringLiteral("repair.action")))
        if (b->text() == QStringLiteral("Not now"))
            notNow = b;
    ASSERT_NE(notNow, nullptr);
    notNow->click();
    // Checked without a wait: the repair must be gone by the time click() returns, while its row
    // may take some event loop turns to go.
    EXPECT_FALSE(care->repair(chat.id).has_value());
    EXPECT_TRUE(waitFor("the row to go", [&] { return shownRepairRow(window) == nullptr; }));
}

} // namespace
} // namespace orvane::test
