/*
 * Hands the same waiting task to a chat area's uncommitted-changes gate twice, first with a lookup
 * that names another product and then with none, and reads the stored conversations to see which
 * product's chat got the note.
 */
#include "uncommitted/GatesTestSupport.h"

#include "chat/ChatArea.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The text must match in full, curly quotes and title included, so this finds the note only for a
// task titled “Tidy”.
bool saysItWaits(const AppModel& model, const QUuid& productID)
{
    const auto entries = model.conversations().entriesOfProduct(productID);
    return std::any_of(entries.cbegin(), entries.cend(), [](const ConversationEntry& e) {
        return e.text == QStringLiteral("“Tidy” starts as soon as the folder has no uncommitted changes.");
    });
}

// The chats' gate tells a waiting task in the chat of the product the products side names,
// and in its own product's once that lookup is taken away.
TEST(ChatAreaProductOfTask, TheUncommittedChangesGateAsksTheHandedInLookup)
{
    ModelFixture base(QStringLiteral("area-product-of-task"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(area, nullptr);
    const Product named = model.products().createProduct(QStringLiteral("Named"), {}, QString());
    const Product own = model.products().createProduct(QStringLiteral("Own"), {}, QString());
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Tidy");
    task.productID = own.id;
    task.createdAt = kNow;
    task.updatedAt = kNow;
    QList<QUuid> asked;
    area->setProductOfTask([&](const BacklogTask& t) {
        asked << t.id;
        return std::optional<QUuid>(named.id);
    });
    const QString folder = makeTempDir(QStringLiteral("area-product-of-task-folder"));
    area->dirtyTree().askDirtyTreeForTaskNow(DirtyTreeAsk{QUuid::createUuid(), task, folder, treeOf(true, QStringLiteral("d"))});
    // The list equals one id, so a single ask makes exactly one lookup; a repeated call would add
    // the id again and fail here.
    EXPECT_EQ(asked, QList<QUuid>{task.id});
    EXPECT_TRUE(saysItWaits(model, named.id));
    EXPECT_FALSE(saysItWaits(model, own.id));

    // The check above that own has no note must come before this second ask, which puts one there.
    // That order ties the last expectation to the removed lookup.
    area->setProductOfTask({});
    area->dirtyTree().askDirtyTreeForTaskNow(DirtyTreeAsk{QUuid::createUuid(), task, folder, treeOf(true, QStringLiteral("d"))});
    EXPECT_TRUE(saysItWaits(model, own.id));
}

} // namespace
} // namespace orvane::test
