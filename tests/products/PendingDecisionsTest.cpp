#include "products/PendingDecisions.h"

#include "ProductsTestSupport.h"
#include "engine/files/InstanceNames.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

namespace orvane::test {
namespace {

class FakeReads final : public PendingDecisions::Reads {
public:
    std::map<QString, std::vector<Finding>> runs;
    std::map<QString, QString> reviews;
    std::vector<Finding> runFindings(const QString& runID) const override
    {
        const auto it = runs.find(runID);
        return it == runs.end() ? std::vector<Finding>{} : it->second;
    }
    std::optional<QString> reviewFindings(const QString& instanceName) const override
    {
        const auto it = reviews.find(instanceName);
        return it == reviews.end() ? std::nullopt : std::optional<QString>(it->second);
    }
};

Finding finding(const char* cls, const char* text)
{
    Finding f;
    f.cls = QString::fromUtf8(cls);
    f.text = QString::fromUtf8(text);
    return f;
}

// The first source that gives something decides; a later one is read only when every earlier
// one gave nothing.
TEST(PendingDecisions, TheFirstSourceThatGivesSomethingDecides)
{
    FakeReads reads;
    reads.runs[QStringLiteral("run-needs")] = {finding("finding", "looked around"), finding("BLOCKER", "Which card provider?"),
                                               finding("needs_scope", "Only the cart, or checkout too?")};
    // The other separators are not need classes.
    reads.runs[QStringLiteral("run-other")] = {finding("finding", "all fine"), finding("needs-scope", "x"),
                                               finding("needs_user", "y")};
    reads.reviews[QStringLiteral("shop")] = QStringLiteral("The tests do not run here.");
    reads.reviews[QStringLiteral("blank")] = QStringLiteral("  \n");

    struct Case {
        const char* name;
        std::optional<QString> run;
        std::optional<QString> instance;
        std::optional<QString> blocker;
        std::optional<QString> outcome;
        QStringList needs;
        bool real;
    };
    const QString stock = PendingDecisions::stockText();
    const Case cases[] = {
        {"run findings of the need classes, in order", QStringLiteral("run-needs"), QStringLiteral("shop"),
         QStringLiteral("blocked"), QStringLiteral("failed"),
         {QStringLiteral("Which card provider?"), QStringLiteral("Only the cart, or checkout too?")}, true},
        {"no need class: the review", QStringLiteral("run-other"), QStringLiteral("shop"), std::nullopt, std::nullopt,
         {QStringLiteral("The tests do not run here.")}, true},
        {"a blank review counts as none: the blocker", std::nullopt, QStringLiteral("blank"),
         QStringLiteral("Waiting on the API key"), QStringLiteral("failed"), {QStringLiteral("Waiting on the API key")}, true},
        {"only an outcome: the stock text", std::nullopt, QStringLiteral("none"), std::nullopt, QStringLiteral("failed"),
         {stock}, false},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, false},
    };
    for (const Case& c : cases) {
        PendingDecisions::Source source;
        source.id = QUuid::createUuid();
        source.title = QString::fromUtf8(c.name);
        source.runID = c.run;
        source.instanceName = c.instance;
        source.externalBlocker = c.blocker;
        source.lastOutcome = c.outcome;
        const std::vector<PendingDecision> decided = PendingDecisions::decide({source}, reads);
        ASSERT_EQ(decided.size(), 1u) << c.name;
        EXPECT_EQ(decided[0].needs, c.needs) << c.name;
        EXPECT_EQ(decided[0].hasRealReason, c.real) << c.name;
        EXPECT_EQ(decided[0].outcome, c.outcome) << c.name;
        EXPECT_EQ(decided[0].id, source.id) << c.name;
    }
}

// Over the model and the engine's own files: only blocked tasks, in the backlog's order, with
// their product's name (empty for a task no product holds); unreadable files read as nothing.
TEST(PendingDecisions, GathersTheBlockedTasksFromTheEnginesFiles)
{
    ProductsFixture f(QStringLiteral("pending-decisions"));
    const Project shop = f.project(QStringLiteral("shop"));
    const Product product = f.product(QStringLiteral("Shop"), {f.resource(shop)});

    BacklogTask withRun = f.task(QStringLiteral("Pay by card"), TaskState::Blocked);
    withRun.productID = product.id;
    withRun.boundRunID = QStringLiteral("run-1");
    f.add(withRun);
    BacklogTask clarifying = f.task(QStringLiteral("Not stopped"), TaskState::NeedsClarification);
    clarifying.productID = product.id;
    f.add(clarifying);
    f.add(f.task(QStringLiteral("Failed"), TaskState::Failed));
    BacklogTask reviewed = f.task(QStringLiteral("Speed it up"), TaskState::Blocked);
    reviewed.productID = product.id;
    reviewed.projectPath = shop.path;
    reviewed.boundRunID = QStringLiteral("run-broken");
    f.add(reviewed);
    BacklogTask orphan = f.task(QStringLiteral("Nobody's"), TaskState::Blocked);
    orphan.productID = QUuid::createUuid();
    orphan.lastOutcome = QStringLiteral("failed");
    f.add(orphan);

    const QDir engine(f.engineState);
    ASSERT_TRUE(engine.mkpath(QStringLiteral("runs/run-1")));
    writeFile(engine.filePath(QStringLiteral("runs/run-1/findings.jsonl")),
              "{\"text\":\"Which card provider?\",\"class\":\"blocker\"}\n{\"text\":\"noted\"}\n");
    ASSERT_TRUE(engine.mkpath(QStringLiteral("runs/run-broken")));
    writeFile(engine.filePath(QStringLiteral("runs/run-broken/findings.jsonl")), "not json at all\n");
    const QString instance = QStringLiteral("instances/") + InstanceNames::instanceName(shop.path);
    ASSERT_TRUE(engine.mkpath(instance + QStringLiteral("/reports")));
    writeFile(engine.filePath(instance + QStringLiteral("/reports/review.json")),
              "{\"findings\":\"STATE: blocked\\nVERDICT: FAIL\\nThe page is slower than before.\"}");

    std::optional<std::vector<PendingDecision>> gathered;
    QObject context;
    PendingDecisions::gather(*f.model, &context, [&](const std::vector<PendingDecision>& d) { gathered = d; });
    ASSERT_TRUE(waitFor("the pending decisions", [&] { return gathered.has_value(); }));
    // In the backlog's stored order.
    std::map<QString, PendingDecision> byTitle;
    QStringList order;
    for (const PendingDecision& d : *gathered) {
        byTitle[d.title] = d;
        order << d.title;
    }
    QStringList stored;
    for (const BacklogTask& task : f.model->backlog().tasks())
        if (task.state == TaskState::Blocked)
            stored << task.title;
    EXPECT_EQ(order, stored);
    ASSERT_EQ(byTitle.size(), 3u);
    EXPECT_EQ(byTitle[QStringLiteral("Pay by card")].productName, QStringLiteral("Shop"));
    EXPECT_EQ(byTitle[QStringLiteral("Pay by card")].needs, QStringList{QStringLiteral("Which card provider?")});
    EXPECT_EQ(byTitle[QStringLiteral("Speed it up")].needs, QStringList{QStringLiteral("The page is slower than before.")});
    EXPECT_TRUE(byTitle[QStringLiteral("Speed it up")].hasRealReason);
    EXPECT_EQ(byTitle[QStringLiteral("Nobody's")].productName, QString());
    EXPECT_EQ(byTitle[QStringLiteral("Nobody's")].needs, QStringList{PendingDecisions::stockText()});
    EXPECT_FALSE(byTitle[QStringLiteral("Nobody's")].hasRealReason);
}

} // namespace
} // namespace orvane::test
