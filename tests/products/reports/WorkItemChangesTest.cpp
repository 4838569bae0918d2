/*
 * Checks where a request to change a work item ends up: in the composer, aimed at one task, or as
 * a numbered question from the foreman. Changes builds an item whose streams point at backlog
 * tasks, and its request() runs the code and returns the task the composer was aimed at, or
 * nothing if it was left alone. Posted keeps the questions and applies composer requests to the
 * model. The order in which streams are added matters, for the numbering and for the fallback to
 * the last one.
 */
#include "core/ComposerIntent.h"
#include "products/ProductsTestSupport.h"
#include "products/reports/WorkItemChanges.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

// The foreman's questions recorded; the composer asked as the application's wiring asks it.
struct Posted final : WorkItemChangeNeighbours {
    // Set by the constructor of Changes; askForChanges() needs it before any request is made.
    AppModel* model = nullptr;
    std::vector<std::pair<QString, QUuid>> messages;
    void postForemanMessage(const QString& text, const QUuid& productID) override { messages.emplace_back(text, productID); }
    void askForChanges(const QUuid& taskID) override
    {
        model->setComposerIntent(ComposerIntent::forTask(ComposerIntent::Kind::Changes, taskID));
        // A new id each time makes every request a change of focus, even a repeated one for the
        // same task.
        model->setComposerFocusRequest(QUuid::createUuid());
    }
};

// The product is created through the fixture, so f has to stay declared before it.
struct Changes {
    ProductsFixture f{QStringLiteral("item-changes")};
    Posted posted;
    Product product = f.product(QStringLiteral("Shop"), {});
    WorkItem item;

    Changes()
    {
        posted.model = f.model.get();
        item.id = QUuid::createUuid();
        item.productID = product.id;
        item.title = QStringLiteral("Checkout");
        item.createdAt = kNow;
    }
    // A stream and its task in `state`.
    BacklogTask stream(const QString& title, TaskState state, const QString& streamTitle, const QString& projectName)
    {
        // The stream takes the id of its backlog task, which is how the two are matched. Empty
        // titles and project names are allowed and exercise the fallback labels.
        const BacklogTask task = f.add(f.task(title, state));
        WorkItem::Stream s;
        s.id = task.id;
        s.title = streamTitle;
        s.projectName = projectName;
        item.streams.push_back(s);
        return task;
    }
    std::optional<QUuid> request(const std::optional<QUuid>& preferred)
    {
        // An intent of another kind for a random task serves as a marker: finding it unchanged
        // afterwards means the composer was not asked. It is set on every call, so several
        // requests in one test do not affect each other.
        const ComposerIntent before = ComposerIntent::forTask(ComposerIntent::Kind::Answer, QUuid::createUuid());
        f.model->setComposerIntent(before);
        const QUuid focus = f.model->composerFocusRequest();
        WorkItemChanges(f.model->backlog(), posted).requestWorkItemChanges(item, preferred);
        const ComposerIntent& after = f.model->composerIntent();
        if (after == before) {
            // An untouched composer must not be given the focus either.
            EXPECT_EQ(f.model->composerFocusRequest(), focus);
            return std::nullopt;
        }
        EXPECT_EQ(after.kind, ComposerIntent::Kind::Changes);
        EXPECT_NE(f.model->composerFocusRequest(), focus);
        return after.taskID;
    }
};

} // namespace

TEST(WorkItemChanges, TheTargetIsThePreferredTaskElseTheOnlyCandidate)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid outside = QUuid::createUuid();
    // The preferred task wins even though it is not among the candidates.
    EXPECT_EQ(WorkItemChanges::changeTarget({a, b}, outside), outside);
    EXPECT_EQ(WorkItemChanges::changeTarget({a}, std::nullopt), a);
    EXPECT_EQ(WorkItemChanges::changeTarget({a, b}, std::nullopt), std::nullopt);
    EXPECT_EQ(WorkItemChanges::changeTarget({}, std::nullopt), std::nullopt);
}

TEST(WorkItemChanges, OneDeliveredStreamOrANamedOneTakesTheComposerWithoutAQuestion)
{
    Changes c;
    const BacklogTask running = c.stream(QStringLiteral("front"), TaskState::Executing, {}, {});
    const BacklogTask review = c.stream(QStringLiteral("back"), TaskState::Review, {}, {});
    // Only the task in review counts as delivered, so it is chosen although another stream is
    // running.
    EXPECT_EQ(c.request(std::nullopt), review.id);
    const BacklogTask merged = c.stream(QStringLiteral("docs"), TaskState::Merged, {}, {});
    // Two streams are now delivered, so the given id is what avoids a question.
    EXPECT_EQ(c.request(merged.id), merged.id);
    // A named task that is not delivered is still the one meant.
    EXPECT_EQ(c.request(running.id), running.id);
    EXPECT_TRUE(c.posted.messages.empty());
}

TEST(WorkItemChanges, TwoDeliveredStreamsAndNoneNamedMakeTheForemanAskByNumber)
{
    Changes c;
    c.stream(QStringLiteral("task one"), TaskState::Review, QStringLiteral("Web"), QStringLiteral("shop-web"));
    c.stream(QStringLiteral("task two"), TaskState::Approved, QStringLiteral("Approved only"), {});
    c.stream(QStringLiteral("task three"), TaskState::Merged, QStringLiteral("Docs"), {});
    c.stream(QStringLiteral("task four"), TaskState::Review, {}, {});
    ASSERT_EQ(c.request(std::nullopt), std::nullopt);
    // A preferred task that is gone counts as none.
    ASSERT_EQ(c.request(QUuid::createUuid()), std::nullopt);
    ASSERT_EQ(c.posted.messages.size(), 2U);
    // The approved stream is not delivered and gets no number, so the rest close up to 1, 2, 3.
    // The label is the project name, else the stream's title, else the task's: shop-web wins over
    // Web, then Docs, then task four.
    EXPECT_EQ(c.posted.messages.front().first, QStringLiteral("Which part do you mean?\n1. shop-web\n2. Docs\n3. task four"));
    EXPECT_EQ(c.posted.messages.front().second, c.product.id);
}

TEST(WorkItemChanges, NothingDeliveredAsksForTheLastStreamsTaskAndNoTaskChangesNothing)
{
    Changes c;
    EXPECT_EQ(c.request(std::nullopt), std::nullopt);
    c.stream(QStringLiteral("first"), TaskState::Failed, {}, {});
    const BacklogTask last = c.stream(QStringLiteral("last"), TaskState::Executing, {}, {});
    WorkItem::Stream gone;
    gone.id = QUuid::createUuid();
    c.item.streams.push_back(gone);
    // The newest stream has no task in the backlog and is passed over, so the choice falls on the
    // one before it.
    EXPECT_EQ(c.request(std::nullopt), last.id);
    EXPECT_TRUE(c.posted.messages.empty());
}
