/*
 * Carries one chat's repair through a real model and chat area, with only the agent replaced by a
 * function that notes its folder. A notice with a repair code creates the repair, which then
 * starts without any call from the test. The test ends it twice by hand, first as failed and then
 * as unavailable, and after each end presses a toast action and checks the route. Every step
 * builds on the phase the step before it left, so the blocks cannot be reordered.
 */
#include "chat/ChatArea.h"
#include "chat/repair/ChatAreaRepairs.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSending.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "core/Navigation.h"
#include "core/ToastMessage.h"
#include "engine/process/ProcessTreeStop.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Phase = ChatRepair::Phase;

TEST(ChatAreaRepairs, ADeliveryFailureOfTheChatsMessageBecomesARepairThatStartsItsAgent)
{
    test::ModelFixture base(QStringLiteral("area-repairs"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(area, nullptr);
    ChatAreaRepairs* repairs = area->findChild<ChatAreaRepairs*>();
    ASSERT_NE(repairs, nullptr);
    QList<QString> folders;
    // Set before any notice is posted, because the repair starts by itself once offered. The
    // returned stop must not be null: a null one counts as an agent that did not start.
    repairs->setAgent([&folders](const ChatRepair&, const QString& folder) {
        folders << folder;
        return std::make_shared<ProcessTreeStop>();
    });

    const QString folder = test::makeTempDir("area-repairs-folder");
    ProductResource app;
    app.id = QUuid::createUuid();
    app.name = QStringLiteral("App");
    // The folder reaches the agent by way of the chat's product, its app and the app's project, so
    // all three must exist before the chat.
    app.projectID = model.projects().addProject(folder).id;
    const Product product = model.products().createProduct(QStringLiteral("Shop"), {app}, QString());
    const Chat chat = model.conversations().createChat(product.id);
    ConversationEntry message;
    message.id = QUuid::createUuid();
    message.productID = product.id;
    message.chatID = chat.id;
    message.kind = ConversationEntry::Kind::User;
    // The failed delivery belongs to the entry whose id goes with the second notice; the repair is
    // expected to point back at that entry and to be resendable.
    message.delivery = ConversationEntry::Delivery::Failed;
    model.conversations().append(message);
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chat.id, QStringLiteral("boom")); });

    // A notice that offers no repair leaves none.
    area->sending().notices().postChatNotice(chat.id, QStringLiteral("stopped"), std::nullopt, 2, std::nullopt);
    EXPECT_FALSE(repairs->care().repair(chat.id));

    area->sending().notices().postChatNotice(chat.id, QStringLiteral("context file could not be written"),
                                             QStringLiteral("chat.context_failed"), 0, message.id);
    const std::optional<ChatRepair> offered = repairs->care().repair(chat.id);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->entryID, message.id);
    EXPECT_TRUE(offered->resendable);
    EXPECT_EQ(offered->code, "chat.context_failed");
    ASSERT_TRUE(test::waitFor("the repair to start by itself", [&] {
        return repairs->care().repair(chat.id)->phase == Phase::running();
    }));
    // Comparing the whole list checks two things: the folder arrives as an absolute path, and the
    // agent was started once only.
    EXPECT_EQ(folders, QList<QString>{QFileInfo(folder).absoluteFilePath()});

    // The notices' actions take the user there: a chat archived meanwhile opens for reading,
    // and an agent that cannot run sends them to the readiness screen.
    const auto press = [&](const QString& title) {
        // Leaves both loops right after performing, since an action may change the toasts being
        // walked. False means that no toast offers the title.
        for (const ToastMessage& toast : model.toasts()) {
            for (const ToastAction& action : toast.actions) {
                if (action.title == title) {
                    action.perform();
                    return true;
                }
            }
        }
        return false;
    };
    model.conversations().setArchived(chat.id, true);
    // Moves off the chat first, so the route check below passes only if the action itself
    // navigates.
    model.navigation().navigate(Route::of(Route::Kind::Products));
    repairs->care().finishRepair(chat.id, repairs->care().repair(chat.id)->incidentID,
                                 RepairOutcome::failed(QStringLiteral("broke"), ChatRepair::Agent::Codex));
    ASSERT_TRUE(press(QStringLiteral("Open the chat")));
    EXPECT_EQ(model.route(), Route::product(product.id));
    EXPECT_TRUE(model.conversations().chat(chat.id)->archived);

    // A failed repair can be started again, and the second ending needs a running one to finish.
    repairs->care().startRepair(chat.id);
    ASSERT_TRUE(test::waitFor("the repair to run again", [&] {
        return repairs->care().repair(chat.id)->phase == Phase::running();
    }));
    repairs->care().finishRepair(chat.id, repairs->care().repair(chat.id)->incidentID,
                                 RepairOutcome::unavailable(QStringLiteral("bubblewrap is missing")));
    ASSERT_TRUE(press(QStringLiteral("Check readiness")));
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Preflight));
}

} // namespace
} // namespace orvane
