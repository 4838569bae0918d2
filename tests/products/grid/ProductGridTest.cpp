/*
 * Checks the rules that turn products into grid cards, menus and columns, then the readings that
 * feed them from a model. HandReadings implements the ProductGridReadings interface with values
 * kept by product id, so cards() and menu() run without a model; status lines, bodies and column
 * widths are compared against tables of plain values. The last two tests create products and tasks
 * through ProductsFixture and read them back through ModelGridReadings. There the state comes
 * either from a callback or from the product status rule with its automation neighbour.
 */
#include "ProductsTestSupport.h"

#include "products/ProductStatus.h"
#include "products/grid/ProductGrid.h"

#include <QHash>

#include <gtest/gtest.h>

namespace orvane::test {
namespace gridtest {

using Dot = ProductGrid::Dot;
using Words = ProductGrid::Words;
using Kind = ProductGrid::MenuEntry::Kind;

// Readings the test sets by hand.
struct HandReadings final : ProductGridReadings {
    std::vector<Product> products;
    QHash<QUuid, qint64> reviews;
    QHash<QUuid, WorkState> states;
    QHash<QUuid, qint64> finished;
    QHash<QUuid, std::vector<Reveal>> reveals;

    std::vector<Product> orderedProducts() const override { return products; }
    // An id with no entry gives 0, so a test fills in just the counts it cares about.
    qint64 reviewCount(const Product& p) const override { return reviews.value(p.id); }
    std::optional<WorkState> status(const Product& p) const override
    {
        // A missing id has to stay distinct from a real state: value() alone would return a
        // default-built WorkState, while nullopt leads the status line to Idle.
        return states.contains(p.id) ? std::optional(states.value(p.id)) : std::nullopt;
    }
    qint64 finishedCount(const Product& p) const override { return finished.value(p.id); }
    std::vector<Reveal> revealable(const Product& p) const override { return reveals.value(p.id); }
};

Product gridProduct(const QString& name, bool pinned = false)
{
    Product p;
    // A fresh id for each call keeps products apart in the hashes of HandReadings, where the id is
    // the key.
    p.id = QUuid::createUuid();
    p.name = name;
    p.pinned = pinned;
    return p;
}

TEST(ProductGrid, StatusLineFollowsReviewsFirstThenTheStateTable)
{
    struct Case {
        qint64 reviews;
        std::optional<WorkState> state;
        ProductGrid::StatusLine expected;
    };
    // The last member of the expected line carries the review count and is 0 where the words come
    // from the state. Dots are shared, as Green is by Running and ReportReady, so the words have
    // to be compared too.
    const std::vector<Case> cases = {
        // Work waiting to be read hides even a failure.
        {2, WorkState::Failed, {Dot::Accent, Words::ReadyToRead, 2}},
        {1, std::nullopt, {Dot::Accent, Words::ReadyToRead, 1}},
        {0, std::nullopt, {Dot::None, Words::Idle, 0}},
        {0, WorkState::Planned, {Dot::Grey, Words::Planned, 0}},
        {0, WorkState::Running, {Dot::Green, Words::Running, 0}},
        {0, WorkState::NeedsAnswer, {Dot::Amber, Words::NeedsAnswer, 0}},
        {0, WorkState::ReportReady, {Dot::Green, Words::ReportReady, 0}},
        {0, WorkState::Paused, {Dot::Amber, Words::Paused, 0}},
        {0, WorkState::Done, {Dot::Grey, Words::Done, 0}},
        {0, WorkState::Partial, {Dot::Grey, Words::PartlyDone, 0}},
        {0, WorkState::Failed, {Dot::Red, Words::Stopped, 0}},
        {0, WorkState::Stopped, {Dot::Grey, Words::NeedsALook, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProductGrid::statusLine(c.reviews, c.state), c.expected)
            << c.reviews << " " << (c.state ? int(*c.state) : -1);
    }
}

TEST(ProductGrid, BodyIsTheSummaryElseTheBriefOnEmptinessAlone)
{
    struct Case {
        const char* summary;
        const char* brief;
        std::optional<QString> body;
    };
    // Trimming the summary before the test for emptiness would give "Long brief" in the third row.
    // With both texts empty the result is nullopt, not an empty string.
    const std::vector<Case> cases = {
        {"Ships the app", "Long brief", QStringLiteral("Ships the app")},
        {"", "Long brief", QStringLiteral("Long brief")},
        // Blanks are the user's text too.
        {"   ", "Long brief", QStringLiteral("   ")},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        Product p = gridProduct(QStringLiteral("P"));
        p.summary = QString::fromUtf8(c.summary);
        p.brief = QString::fromUtf8(c.brief);
        EXPECT_EQ(ProductGrid::body(p), c.body) << c.summary << "|" << c.brief;
    }
}

TEST(ProductGrid, CardsFollowTheReadingsInOrderWithTheirCounts)
{
    HandReadings readings;
    Product pinned = gridProduct(QStringLiteral("harbor lights"), true);
    Product plain = gridProduct(QStringLiteral("Lantern"));
    ProductResource site;
    site.id = QUuid::createUuid();
    site.kind = ResourceKind::Website;
    // One resource listed three times, with the same id, still counts as three: equal ids are not
    // merged.
    plain.resources = {site, site, site};
    readings.products = {pinned, plain};
    // Both readings belong to the second product alone, so the first card has to come out Idle and
    // not borrow from its neighbour.
    readings.finished.insert(plain.id, 7);
    readings.states.insert(plain.id, WorkState::Running);

    const std::vector<ProductGrid::Card> cards = ProductGrid::cards(readings);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].id, pinned.id);
    EXPECT_EQ(cards[0].initials, QStringLiteral("HL"));
    EXPECT_TRUE(cards[0].pinned);
    EXPECT_EQ(cards[0].status.words, Words::Idle);
    EXPECT_EQ(cards[1].name, QStringLiteral("Lantern"));
    // Every resource counts, whatever its kind.
    EXPECT_EQ(cards[1].resources, 3);
    EXPECT_EQ(cards[1].finished, 7);
    EXPECT_EQ(cards[1].status.words, Words::Running);
}

TEST(ProductGrid, MenuOffersPinRenameRevealsAndRemoveWithoutStrayDividers)
{
    HandReadings readings;
    Product p = gridProduct(QStringLiteral("Lantern"));
    const ProductGridReadings::Reveal app{QStringLiteral("app"), QStringLiteral("/src/app")};
    const ProductGridReadings::Reveal api{QStringLiteral("api"), QStringLiteral("/src/api")};
    const auto kinds = [](const std::vector<ProductGrid::MenuEntry>& entries) {
        std::vector<Kind> list;
        for (const auto& e : entries)
            list.push_back(e.kind);
        return list;
    };

    readings.reveals.insert(p.id, {app, api});
    // The empty braces leave the third argument at its defaults, with which Rename and Remove are
    // both offered. The two false flags further down take them out.
    const auto full = ProductGrid::menu(p, readings, {});
    EXPECT_EQ(kinds(full), (std::vector<Kind>{Kind::Pin, Kind::Rename, Kind::Divider, Kind::Reveal, Kind::Reveal, Kind::Divider,
                                              Kind::Remove}));
    EXPECT_EQ(full[3].name, QStringLiteral("app"));
    EXPECT_EQ(full[4].path, QStringLiteral("/src/api"));

    // Nothing to reveal: one divider, not two.
    readings.reveals.clear();
    p.pinned = true;
    EXPECT_EQ(kinds(ProductGrid::menu(p, readings, {})), (std::vector<Kind>{Kind::Unpin, Kind::Rename, Kind::Divider, Kind::Remove}));

    // A sheet the shell cannot show leaves its entry out, and no divider trails.
    EXPECT_EQ(kinds(ProductGrid::menu(p, readings, {false, false})), (std::vector<Kind>{Kind::Unpin}));
    // With a folder back and both sheets still off, one divider returns between Unpin and Reveal,
    // and none follows Reveal because Remove is gone.
    readings.reveals.insert(p.id, {app});
    EXPECT_EQ(kinds(ProductGrid::menu(p, readings, {false, false})), (std::vector<Kind>{Kind::Unpin, Kind::Divider, Kind::Reveal}));
}

TEST(ProductGrid, ColumnsOfAtLeast260WithGapsOf12InAtMost900)
{
    struct Case {
        int viewport;
        int content;
        int columns;
        int columnWidth;
    };
    // The content is the viewport less 60, held between 0 and 900. N columns need 260 * N + 12 *
    // (N - 1): 532 is exactly enough for two, 531 is one short, and 804 just fits three. The
    // columns share what the gaps leave, so 900 gives (900 - 24) / 3 = 292; a fourth would need
    // 1076. Below 260 there is still one column, as narrow as the content.
    const std::vector<Case> cases = {
        {2000, 900, 3, 292},
        {1000, 900, 3, 292},
        {592, 532, 2, 260},
        {591, 531, 1, 531},
        {864, 804, 3, 260},
        {300, 240, 1, 240},
        {0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const int content = ProductGrid::contentWidth(c.viewport);
        EXPECT_EQ(content, c.content) << c.viewport;
        EXPECT_EQ(ProductGrid::columns(content), c.columns) << c.viewport;
        EXPECT_EQ(ProductGrid::columnWidth(content), c.columnWidth) << c.viewport;
    }
}

TEST(ProductGrid, ModelReadingsCountReviewsFinishedWorkAndRegisteredFolders)
{
    ProductsFixture fixture(QStringLiteral("grid-readings"));
    const Project app = fixture.project(QStringLiteral("app"));
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = QStringLiteral("site");
    site.kind = ResourceKind::Website;
    site.urlString = QStringLiteral("https://example.org");
    const Product first = fixture.product(QStringLiteral("First"), {});
    const Product lantern = fixture.product(QStringLiteral("Lantern"), {site, ProductsFixture::resource(app)});
    // Two tasks are in Review, and Approved, Merged and Closed make three finished ones. Failed is
    // in neither sum, so six tasks give 2 and 3.
    for (TaskState state : {TaskState::Review, TaskState::Review, TaskState::Failed, TaskState::Approved, TaskState::Merged,
                            TaskState::Closed}) {
        BacklogTask task = fixture.task(QStringLiteral("t"), state);
        task.productID = lantern.id;
        fixture.add(task);
    }
    // Filled by the callback through a reference, so it is declared before the readings that hold
    // the callback.
    std::optional<QUuid> asked;
    const ModelGridReadings readings(*fixture.model, [&asked](const ChatModel&, const Product& p) {
        asked = p.id;
        return std::optional(WorkState::Failed);
    });

    EXPECT_EQ(readings.reviewCount(lantern), 2);
    EXPECT_EQ(readings.finishedCount(lantern), 3);
    // The web site has no folder to show.
    EXPECT_EQ(readings.revealable(lantern), (std::vector<ProductGridReadings::Reveal>{{QStringLiteral("app"), app.path}}));
    EXPECT_EQ(readings.status(lantern), WorkState::Failed);
    EXPECT_EQ(asked, lantern.id);
    // Two in review outrank the failure.
    EXPECT_EQ(ProductGrid::card(lantern, readings).status, (ProductGrid::StatusLine{Dot::Accent, Words::ReadyToRead, 2}));

    // Pinning moves a product ahead of every unpinned one.
    EXPECT_EQ(readings.orderedProducts().front().id, first.id);
    // The readings were built before this change and must still show it, so the order can't be a
    // copy taken at construction.
    fixture.model->products().togglePinned(lantern.id);
    const std::vector<Product> ordered = readings.orderedProducts();
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].id, lantern.id);
    EXPECT_EQ(ordered[1].id, first.id);
    // Without a rule there is no state.
    EXPECT_EQ(ModelGridReadings(*fixture.model, {}).status(lantern), std::nullopt);
}

// The grid's state is the product's status: a failure outranks running work, an automation
// run that waits for an answer outranks both, and a product with nothing open has none.
TEST(ProductGrid, TheStateIsTheProductsStatus)
{
    // Gives the same answer for any product id, so one value set here reaches both products of the
    // test.
    struct Automations final : ProductStatusNeighbours {
        std::optional<WorkState> state;
        [[nodiscard]] std::optional<WorkState> automationAttentionState(const QUuid&) const override { return state; }
    };
    ProductsFixture fixture(QStringLiteral("grid-status"));
    const Product quiet = fixture.product(QStringLiteral("Quiet"), {});
    const Product busy = fixture.product(QStringLiteral("Busy"), {});
    for (TaskState state : {TaskState::Executing, TaskState::Failed, TaskState::Merged}) {
        BacklogTask task = fixture.task(QStringLiteral("t"), state);
        task.productID = busy.id;
        task.dispatchedAt = kNow.addSecs(-60);
        fixture.add(task);
    }
    // The test keeps its own share of the object, so it can change the state after the readings
    // have been made.
    auto automations = std::make_shared<Automations>();
    const auto readings = ModelGridReadings::withProductStatus(*fixture.model, automations);
    EXPECT_EQ(readings->status(quiet), std::nullopt);
    EXPECT_EQ(readings->status(busy), WorkState::Failed);
    EXPECT_EQ(ModelGridReadings::withProductStatus(*fixture.model)->status(busy), WorkState::Failed);
    // Set after the earlier status calls, so the next ones have to ask the neighbour again. Quiet
    // has no tasks, yet the automation's state is enough to give it one.
    automations->state = WorkState::NeedsAnswer;
    EXPECT_EQ(readings->status(busy), WorkState::NeedsAnswer);
    EXPECT_EQ(readings->status(quiet), WorkState::NeedsAnswer);
}

} // namespace gridtest
} // namespace orvane::test
