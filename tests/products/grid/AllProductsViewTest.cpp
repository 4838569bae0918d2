#include "ProductsTestSupport.h"
#include "support/PoolHeld.h"
#include "support/ShowingsWatch.h"

#include "core/Route.h"
#include "kit/Theme.h"
#include "persistence/ConversationStore.h"
#include "products/views/grid/AllProductsView.h"

#include <QApplication>
#include <QHash>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvane::test {
namespace gridviewtest {

using productgrid::ProductCard;

// What the screen asked of the shell.
struct Asked {
    int adds = 0;
    std::vector<QUuid> renames;
    std::vector<QUuid> removals;
    QStringList reveals;
    bool sheets = true;
};

class RecordingActions final : public AllProductsActions {
public:
    explicit RecordingActions(Asked& asked)
        : m_asked(asked)
    {
    }
    void addProduct() override { ++m_asked.adds; }
    void rename(const QUuid& id) override { m_asked.renames.push_back(id); }
    void remove(const QUuid& id) override { m_asked.removals.push_back(id); }
    void reveal(const QString& path) override { m_asked.reveals.append(path); }
    bool canAdd() const override { return m_asked.sheets; }
    bool canRename() const override { return m_asked.sheets; }
    bool canRemove() const override { return m_asked.sheets; }

private:
    Asked& m_asked;
};

// The screen over a fresh model, shown offscreen at a given size, its product states set by
// the test.
struct GridOnScreen {
    ProductsFixture fixture;
    Asked asked;
    QHash<QUuid, WorkState> states;
    std::unique_ptr<AllProductsView> view;

    explicit GridOnScreen(const QString& name)
        : fixture(name)
    {
    }
    // `before` sees the screen made and not shown yet.
    AllProductsView& show(QSize size = {1000, 700}, const std::function<void(AllProductsView&)>& before = {})
    {
        auto readings = std::make_unique<ModelGridReadings>(*fixture.model, [this](const ChatModel&, const Product& p) {
            return states.contains(p.id) ? std::optional(states.value(p.id)) : std::nullopt;
        });
        view = std::make_unique<AllProductsView>(*fixture.model, std::move(readings), std::make_unique<RecordingActions>(asked));
        view->resize(size);
        if (before)
            before(*view);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    QStringList order() const
    {
        QStringList names;
        for (ProductCard* card : view->cards())
            names.append(card->card().name);
        return names;
    }
};

QStringList menuTexts(AllProductsView& view, const QUuid& id)
{
    QMenu menu;
    view.fillMenu(&menu, id);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

void trigger(AllProductsView& view, const QUuid& id, const QString& text)
{
    QMenu menu;
    view.fillMenu(&menu, id);
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

// The English table, as the application loads it.
struct EnglishTable {
    QTranslator translator;
    EnglishTable()
    {
        EXPECT_TRUE(translator.load(QStringLiteral(":/i18n/products_grid_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    ~EnglishTable() { QCoreApplication::removeTranslator(&translator); }
};

TEST(AllProductsView, WithoutProductsTheInvitationAsksForAFirstProduct)
{
    GridOnScreen s(QStringLiteral("grid-empty"));
    AllProductsView& view = s.show();
    EXPECT_TRUE(view.invitation()->isVisible());
    EXPECT_FALSE(view.grid()->isVisible());
    EXPECT_TRUE(view.cards().isEmpty());
    const auto* title = view.findChild<QLabel*>(QStringLiteral("allProducts.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Products"));
    ASSERT_TRUE(view.addFirstButton()->isVisible());
    QTest::mouseClick(view.addFirstButton(), Qt::LeftButton);
    EXPECT_EQ(s.asked.adds, 1);

    // The first product replaces the invitation with its card and the add card.
    s.fixture.product(QStringLiteral("Lantern"), {});
    EXPECT_FALSE(view.invitation()->isVisible());
    EXPECT_TRUE(view.grid()->isVisible());
    EXPECT_EQ(s.order(), QStringList{QStringLiteral("Lantern")});
    EXPECT_EQ(view.grid()->cells().size(), 2);
    EXPECT_EQ(view.grid()->cells().last(), view.addCard());
    QTest::mouseClick(view.addCard(), Qt::LeftButton);
    EXPECT_EQ(s.asked.adds, 2);
}

// Cards a screen tall in rows are drawn on this thread alone: the toolkit hands a shape of
// many rows to the process's pool and waits, so a pool busy with other work held the frame.
TEST(AllProductsView, CardsArePaintedWithoutWaitingForTheProcesssPool)
{
    GridOnScreen s(QStringLiteral("grid-pool"));
    for (int n = 0; n < 6; ++n)
        s.fixture.product(QStringLiteral("Product %1").arg(n), {});
    s.fixture.model->products().setBrief(QStringLiteral("A brief of three lines or more, long enough to wrap twice in a card of its column, "
                                                         "and then some more words to be sure of it."),
                                         s.fixture.model->products().orderedProducts().front().id);
    AllProductsView& view = s.show();
    ASSERT_TRUE(test::waitFor("the cards", [&] { return !view.building(); }));
    PoolHeld held;
    ASSERT_TRUE(held.holding());
    const QImage drawn = view.grab().toImage();
    EXPECT_TRUE(held.release()) << "the cards' painting waited for the process's pool";
    const ProductCard* first = view.cards().front();
    const QPoint inside = first->mapTo(&view, QPoint(first->width() / 2, first->height() - 3));
    EXPECT_EQ(drawn.pixelColor(inside * drawn.devicePixelRatio()), kit::colors::panel().now());
}

TEST(AllProductsView, CardsShowTheirStateBodyAndCountsAsTyped)
{
    EnglishTable english;
    GridOnScreen s(QStringLiteral("grid-cards"));
    const Project app = s.fixture.project(QStringLiteral("app"));
    const Product odd = s.fixture.product(QStringLiteral("<b>Tom & Jerry</b>"), {ProductsFixture::resource(app)});
    const Product failing = s.fixture.product(QStringLiteral("Failing"), {});
    const Product stopped = s.fixture.product(QStringLiteral("Stopped one"), {});
    const Product reviewed = s.fixture.product(QStringLiteral("Reviewed"), {});
    s.fixture.model->products().setBrief(QStringLiteral("A brief"), failing.id);
    s.states.insert(failing.id, WorkState::Failed);
    s.states.insert(stopped.id, WorkState::Stopped);
    s.states.insert(reviewed.id, WorkState::Failed);
    QUuid inReview;
    for (TaskState state : {TaskState::Review, TaskState::Review, TaskState::Merged}) {
        BacklogTask task = s.fixture.task(QStringLiteral("t"), state);
        task.productID = reviewed.id;
        inReview = state == TaskState::Review ? task.id : inReview;
        s.fixture.add(task);
    }
    AllProductsView& view = s.show();

    struct Case {
        QUuid id;
        QString status;
        std::optional<QColor> dot;
        QString body;
        QString counts;
    };
    const std::vector<Case> cases = {
        {odd.id, QStringLiteral("Idle"), std::nullopt, QString(), QStringLiteral("1 resources · 0 finished")},
        {failing.id, QStringLiteral("Stopped"), kit::colors::problem().now(), QStringLiteral("A brief"),
         QStringLiteral("0 resources · 0 finished")},
        {stopped.id, QStringLiteral("Stopped — needs a look"), kit::colors::textFaint().now(), QString(),
         QStringLiteral("0 resources · 0 finished")},
        {reviewed.id, QStringLiteral("2 ready to read"), kit::colors::accent().now(), QString(),
         QStringLiteral("0 resources · 1 finished")},
    };
    for (const Case& c : cases) {
        ProductCard* card = view.card(c.id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->statusText(), c.status) << c.status.toStdString();
        EXPECT_EQ(card->dotShown(), c.dot.has_value()) << c.status.toStdString();
        if (c.dot)
            EXPECT_EQ(card->dotColor(), *c.dot) << c.status.toStdString();
        EXPECT_EQ(card->bodyText(), c.body) << c.status.toStdString();
        EXPECT_EQ(card->countsText(), c.counts) << c.status.toStdString();
    }
    // A name with markup is shown as typed.
    EXPECT_EQ(view.card(odd.id)->nameText(), QStringLiteral("<b>Tom & Jerry</b>"));
    EXPECT_EQ(view.card(odd.id)->card().initials, QStringLiteral("<&"));
    // The card draws its small texts grey, not in the button's text colour, and its name in
    // the primary colour: the inkiest pixel of each part is nearest its own colour.
    const QImage drawn = view.card(odd.id)->grab().toImage();
    const auto inkiest = [&](ProductCard::Part part) {
        const QColor fill = kit::colors::panel().now();
        const QRect r = view.card(odd.id)->partRect(part);
        QColor most = fill;
        int far = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                const int d = std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue());
                if (d > far) {
                    far = d;
                    most = c;
                }
            }
        return most;
    };
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QColor faint = kit::colors::textFaint().now();
    const QColor primary = kit::colors::textPrimary().now();
    for (const ProductCard::Part part : {ProductCard::Part::Status, ProductCard::Part::Counts}) {
        const QColor ink = inkiest(part);
        EXPECT_LT(distance(ink, faint), distance(ink, primary)) << ink.name().toStdString();
    }
    const QColor nameInk = inkiest(ProductCard::Part::Name);
    EXPECT_LT(distance(nameInk, primary), distance(nameInk, faint)) << nameInk.name().toStdString();

    // A change of work state reaches the card without rebuilding it.
    ProductCard* before = view.card(reviewed.id);
    s.fixture.model->backlog().remove(inReview);
    EXPECT_EQ(view.card(reviewed.id), before);
    EXPECT_EQ(before->statusText(), QStringLiteral("1 ready to read"));
}

TEST(AllProductsView, PinningMovesTheCardAheadAndTheMenuThenUnpins)
{
    GridOnScreen s(QStringLiteral("grid-pin"));
    const Product a = s.fixture.product(QStringLiteral("Alpha"), {});
    const Product b = s.fixture.product(QStringLiteral("Beta"), {});
    const Product c = s.fixture.product(QStringLiteral("Gamma"), {});
    s.fixture.model->products().togglePinned(b.id);
    AllProductsView& view = s.show();
    EXPECT_EQ(s.order(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    ProductCard* gamma = view.card(c.id);
    EXPECT_FALSE(gamma->pinMarkShown());

    trigger(view, c.id, QStringLiteral("Pin to top"));
    // Pinned cards keep their stored order among themselves.
    EXPECT_EQ(s.order(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}));
    EXPECT_EQ(view.card(c.id), gamma);
    EXPECT_TRUE(gamma->pinMarkShown());
    EXPECT_EQ(menuTexts(view, c.id).value(0), QStringLiteral("Unpin"));
    EXPECT_TRUE(s.fixture.model->products().product(c.id)->pinned);

    trigger(view, c.id, QStringLiteral("Unpin"));
    EXPECT_EQ(s.order(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    EXPECT_FALSE(gamma->pinMarkShown());
    (void)a;
}

TEST(AllProductsView, MenuRequestsRenameRevealAndRemovalAndChangesNothingItself)
{
    GridOnScreen s(QStringLiteral("grid-menu"));
    const Project app = s.fixture.project(QStringLiteral("app"));
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = QStringLiteral("site");
    site.kind = ResourceKind::Website;
    const Product lantern = s.fixture.product(QStringLiteral("Lantern"), {site, ProductsFixture::resource(app)});
    const Product sites = s.fixture.product(QStringLiteral("Sites"), {site});
    AllProductsView& view = s.show();

    EXPECT_EQ(menuTexts(view, lantern.id), (QStringList{QStringLiteral("Pin to top"), QStringLiteral("Rename…"), QStringLiteral("—"),
                                                         QStringLiteral("Reveal app"), QStringLiteral("—"),
                                                         QStringLiteral("Remove product…")}));
    // Web sites and integrations have no folder to reveal.
    EXPECT_EQ(menuTexts(view, sites.id),
              (QStringList{QStringLiteral("Pin to top"), QStringLiteral("Rename…"), QStringLiteral("—"), QStringLiteral("Remove product…")}));

    trigger(view, lantern.id, QStringLiteral("Rename…"));
    trigger(view, lantern.id, QStringLiteral("Remove product…"));
    trigger(view, lantern.id, QStringLiteral("Reveal app"));
    EXPECT_EQ(s.asked.renames, std::vector<QUuid>{lantern.id});
    EXPECT_EQ(s.asked.removals, std::vector<QUuid>{lantern.id});
    EXPECT_EQ(s.asked.reveals, QStringList{app.path});
    EXPECT_EQ(s.fixture.model->products().products().size(), 2u);
    EXPECT_EQ(s.fixture.model->products().product(lantern.id)->name, QStringLiteral("Lantern"));

    // Sheets the shell cannot show have no opener.
    s.asked.sheets = false;
    view.refresh();
    EXPECT_EQ(menuTexts(view, sites.id), QStringList{QStringLiteral("Pin to top")});
    EXPECT_FALSE(view.addCard()->isVisible());
    EXPECT_FALSE(view.grid()->cells().contains(view.addCard()));

    // A product removed elsewhere leaves the grid and its menu is empty.
    s.fixture.model->products().removeProduct(sites.id, kNow);
    EXPECT_EQ(view.card(sites.id), nullptr);
    EXPECT_TRUE(menuTexts(view, sites.id).isEmpty());
}

TEST(AllProductsView, ClickingACardOpensTheProductsOrdinaryChat)
{
    GridOnScreen s(QStringLiteral("grid-open"));
    const Product lantern = s.fixture.product(QStringLiteral("Lantern"), {});
    // The product was last left on an automation run's chat.
    ConversationStore& chats = s.fixture.model->conversations();
    const QUuid ordinary = chats.createChat(lantern.id).id;
    const QUuid runChat = chats.createChat(lantern.id).id;
    chats.attachWorkCopy(runChat, QUuid::createUuid(), QUuid::createUuid(), std::nullopt);
    chats.setOpenChat(runChat, lantern.id);
    ASSERT_EQ(chats.openChatIDOfProduct(lantern.id), runChat);
    s.fixture.model->setRoute(Route::of(Route::Kind::Products));
    AllProductsView& view = s.show();
    QTest::mouseClick(view.card(lantern.id), Qt::LeftButton);
    EXPECT_EQ(s.fixture.model->route(), Route::product(lantern.id));
    EXPECT_EQ(chats.openChatIDOfProduct(lantern.id), ordinary);
    // The screen it came from is remembered for going back.
    ASSERT_FALSE(s.fixture.model->backStack().empty());
    EXPECT_EQ(s.fixture.model->backStack().back(), Route::of(Route::Kind::Products));
}

TEST(AllProductsView, GridLaysCardsInColumnsAndKeepsTheirHeights)
{
    GridOnScreen s(QStringLiteral("grid-layout"));
    const Product plain = s.fixture.product(QStringLiteral("Plain"), {});
    const Product briefed = s.fixture.product(QStringLiteral("Briefed"), {});
    for (int i = 0; i < 2; ++i)
        s.fixture.product(QStringLiteral("More %1").arg(i), {});
    QString brief;
    for (int i = 0; i < 60; ++i)
        brief += QStringLiteral("word%1 ").arg(i);
    s.fixture.model->products().setBrief(brief, briefed.id);
    AllProductsView& view = s.show({1000, 700});
    const int viewport = view.scrollArea()->viewport()->width();
    const int content = ProductGrid::contentWidth(viewport);
    const int columns = ProductGrid::columns(content);
    ASSERT_EQ(columns, 3);
    ASSERT_TRUE(waitFor("the grid laid out", [&] { return view.grid()->width() == content; }));

    const QList<QWidget*> cells = view.grid()->cells();
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[1]->x() - cells[0]->x(), ProductGrid::columnWidth(content) + ProductGrid::kSpacing);
    EXPECT_EQ(cells[0]->width(), ProductGrid::columnWidth(content));
    // The fourth cell starts the second row, 12 below the first.
    EXPECT_EQ(cells[3]->x(), 0);
    EXPECT_EQ(cells[3]->y(), cells[0]->height() + ProductGrid::kSpacing);

    // A card without body text keeps its minimum height; a long brief shows three lines at most.
    ProductCard* plainCard = view.card(plain.id);
    EXPECT_EQ(plainCard->heightForWidth(ProductGrid::columnWidth(content)), ProductCard::kMinimumHeight);
    const auto* body = view.card(briefed.id)->findChild<productgrid::BodyText*>(QStringLiteral("allProducts.card.body"));
    ASSERT_NE(body, nullptr);
    const QStringList lines = body->lines(body->width());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("word0 ")));
    EXPECT_TRUE(lines[2].endsWith(QChar(0x2026))) << lines[2].toStdString();
    EXPECT_FALSE(lines[2].contains(QStringLiteral("word59")));
    EXPECT_EQ(body->height(), body->heightForWidth(body->width()));

    // Narrower, the cards take fewer columns.
    view.resize(560, 700);
    ASSERT_TRUE(waitFor("one column", [&] { return view.grid()->cells()[1]->x() == 0; }));
}

TEST(AllProductsView, BodyTextShowsAtMostThreeLinesAndEllipsisOnlyWhenCut)
{
    productgrid::BodyText body;
    const int width = 240;
    struct Case {
        QString text;
        qsizetype lines;
        bool cut;
    };
    const std::vector<Case> cases = {
        {QString(), 0, false},
        {QStringLiteral("Ships the app"), 1, false},
        {QStringLiteral("one\ntwo"), 2, false},
        {QStringLiteral("one\ntwo\nthree"), 3, false},
        {QStringLiteral("one\ntwo\nthree\nfour"), 3, true},
        {QStringLiteral("<b>bold</b> & more"), 1, false},
    };
    for (const Case& c : cases) {
        body.setText(c.text);
        const QStringList lines = body.lines(width);
        EXPECT_EQ(lines.size(), c.lines) << c.text.toStdString();
        EXPECT_EQ(!lines.isEmpty() && lines.last().endsWith(QChar(0x2026)), c.cut) << c.text.toStdString();
        const int line = body.fontMetrics().lineSpacing();
        EXPECT_EQ(body.heightForWidth(width), c.lines == 0 ? 0 : 13 + int(c.lines) * line + int(c.lines - 1) * 3) << c.text.toStdString();
    }
    body.setText(QStringLiteral("<b>bold</b> & more"));
    EXPECT_EQ(body.lines(width), QStringList{QStringLiteral("<b>bold</b> & more")});
}

TEST(AllProductsView, HoverFadesTheCardToItsHoverColours)
{
    GridOnScreen s(QStringLiteral("grid-hover"));
    const Product lantern = s.fixture.product(QStringLiteral("Lantern"), {});
    AllProductsView& view = s.show();
    ProductCard* card = view.card(lantern.id);
    EXPECT_FALSE(card->hovering());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), card->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->hovering());
    EXPECT_TRUE(waitFor("the hover colours", [card] { return card->hover().amount() == 1.0; }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->hovering());
    EXPECT_TRUE(waitFor("the resting colours", [card] { return card->hover().amount() == 0.0; }));
}

// A card the keyboard reached is ringed in the accent colour; a clicked one is not.
TEST(AllProductsView, TheKeyboardsFocusRingsItsCard)
{
    kit::Theme::shared().setAppearance(AppAppearance::Light);
    GridOnScreen s(QStringLiteral("grid-focus"));
    const Product lantern = s.fixture.product(QStringLiteral("Lantern"), {});
    AllProductsView& view = s.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ProductCard* card = view.card(lantern.id);
    const auto edge = [card] { return card->grab().toImage().pixelColor(QPoint(1, card->height() / 2)); };
    const QColor accent = kit::colors::accent().light;
    EXPECT_NE(edge(), accent);
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    EXPECT_EQ(edge(), accent);
    card->clearFocus();
    card->setFocus(Qt::MouseFocusReason);
    EXPECT_NE(edge(), accent);
}

// Every interface text of the grid has its Ukrainian and Russian wording.
TEST(AllProductsView, TablesAreComplete)
{
    QFile source(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src/products/views/grid/AllProductsView.cpp"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    // A key may be written as adjacent literals; counted texts are looked up with their number.
    static const QRegularExpression call(QStringLiteral(R"re((?:gridText|QT_TRANSLATE_NOOP)\(\s*(?:"orvane",\s*)?((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList keys;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        QString key;
        const QString literals = it.next().captured(1);
        for (auto part = literal.globalMatch(literals); part.hasNext();)
            key += part.next().captured(1);
        keys.append(key);
    }
    keys.removeAll(QStringLiteral("orvane"));
    ASSERT_GE(keys.size(), 20);
    EXPECT_TRUE(keys.contains(QStringLiteral("%lld finished")));
    EXPECT_TRUE(keys.contains(QStringLiteral("A product is whatever you actually ship — an app, a site, a backend, or all three at "
                                             "once. Connect the folders and Orvane will work out the rest.")));
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/products_grid_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

// Many products at once: the first refresh builds a screen's worth of cards, the rest follow
// on the next turns of the event loop, in display order, and the add card comes last.
TEST(AllProductsView, ManyProductsAreBuiltAFewATurnInOrder)
{
    GridOnScreen s(QStringLiteral("grid-many"));
    QStringList names;
    for (int n = 0; n < AllProductsView::kCardsBuiltFirst + 2 * AllProductsView::kCardsBuiltATurn + 5; ++n) {
        names.append(QStringLiteral("Product %1").arg(n));
        s.fixture.product(names.last(), {});
    }
    AllProductsView& view = s.show();
    EXPECT_TRUE(test::waitFor("every card to be built", [&] { return s.order().size() == names.size(); }));
    EXPECT_EQ(s.order(), names);
    EXPECT_EQ(view.grid()->cells().last(), view.addCard());
    EXPECT_TRUE(view.addCard()->isVisible());

    EXPECT_FALSE(view.building());

    // A first look builds no more than a turn's worth, and says it is building until the last.
    AllProductsView again(*s.fixture.model, std::make_unique<ModelGridReadings>(*s.fixture.model, ModelGridReadings::StatusRule{}),
                          std::make_unique<RecordingActions>(s.asked));
    QSignalSpy told(&again, &AllProductsView::buildingChanged);
    EXPECT_EQ(again.cards().size(), AllProductsView::kCardsBuiltFirst);
    EXPECT_FALSE(again.grid()->cells().contains(again.addCard()));
    EXPECT_TRUE(again.property("building").toBool());
    EXPECT_TRUE(test::waitFor("the rest to follow", [&] { return !again.building(); }));
    EXPECT_EQ(again.cards().size(), names.size());
    EXPECT_EQ(again.grid()->cells().last(), again.addCard());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first(), QVariant(false));
}

// A poll that ends the tasks of many products at once sets a refresh's share of cards at
// once and the rest on the next turns, on the same card widgets: the focused card keeps the
// keyboard, and every card ends showing what it would show made afresh.
TEST(AllProductsView, ManyChangedCardsFollowOnTheNextTurnsInPlace)
{
    GridOnScreen s(QStringLiteral("grid-many-changed"));
    const int count = int(2 * ProductGridCards::kCardsMadeARefresh + 5);
    std::vector<BacklogTask> tasks;
    for (int n = 0; n < count; ++n) {
        const Product p = s.fixture.product(QStringLiteral("Product %1").arg(n), {});
        BacklogTask t = s.fixture.task(QStringLiteral("task %1").arg(n), TaskState::Executing);
        t.productID = p.id;
        tasks.push_back(s.fixture.add(t));
    }
    AllProductsView& view = s.show();
    ASSERT_TRUE(test::waitFor("every card to be built", [&] { return view.cards().size() == count; }));
    const QList<ProductCard*> before = view.cards();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    before.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(before.first()->hasFocus());
    const auto finished = [&] {
        return std::count_if(before.begin(), before.end(), [](ProductCard* card) { return card->card().finished == 1; });
    };
    ASSERT_EQ(finished(), 0);

    for (BacklogTask& t : tasks)
        t.state = TaskState::Merged;
    s.fixture.model->backlog().update(tasks);
    EXPECT_EQ(finished(), ProductGridCards::kCardsMadeARefresh);
    EXPECT_TRUE(view.building());
    EXPECT_TRUE(test::waitFor("every card to show its finished task", [&] { return finished() == count; }));
    EXPECT_TRUE(test::waitFor("the building to end", [&] { return !view.building(); }));
    EXPECT_EQ(view.cards(), before);
    EXPECT_TRUE(before.first()->hasFocus());
    const ModelGridReadings fresh(*s.fixture.model, [&](const ChatModel&, const Product& p) {
        return s.states.contains(p.id) ? std::optional(s.states.value(p.id)) : std::nullopt;
    });
    std::vector<ProductGrid::Card> shown;
    for (ProductCard* card : view.cards())
        shown.push_back(card->card());
    EXPECT_EQ(shown, ProductGrid::cards(fresh));
}

// Counts the paint events of the widgets it watches.
class PaintCount final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// While the cards of many products are built a few a turn, changes made meanwhile (to cards
// built and still to build) all show, every card ends in display order with what it would show
// made afresh, placed row under row as one layout of them all would place it.
TEST(AllProductsView, TheStagedBuildEndsWithEveryCardInOrderAndTheChangesMadeMeanwhile)
{
    GridOnScreen s(QStringLiteral("grid-staged"));
    const int count = AllProductsView::kCardsBuiltFirst + 8 * AllProductsView::kCardsBuiltATurn + 3;
    std::vector<Product> products;
    for (int n = 0; n < count; ++n)
        products.push_back(s.fixture.product(QStringLiteral("Product %1").arg(n), {}));
    QString longBrief;
    for (int i = 0; i < 40; ++i)
        longBrief += QStringLiteral("word%1 ").arg(i);
    s.fixture.model->products().setBrief(QStringLiteral("short"), products[5].id);
    AllProductsView& view = s.show({1000, 700});
    ASSERT_LT(view.cards().size(), count);

    // A late one is pinned, one goes, a card still to build changes, then a built card grows.
    const Product& early = products[1];
    const Product& late = products[count - 2];
    ASSERT_NE(view.card(early.id), nullptr);
    ASSERT_EQ(view.card(late.id), nullptr);
    s.fixture.model->products().togglePinned(products[count - 3].id);
    s.fixture.model->products().removeProduct(products[count - 1].id, kNow);
    BacklogTask done = s.fixture.task(QStringLiteral("done"), TaskState::Merged);
    done.productID = late.id;
    s.fixture.add(done);
    s.fixture.model->products().setBrief(longBrief, early.id);

    ASSERT_TRUE(waitFor("every card to be built", [&] { return view.cards().size() == count - 1; }));
    const ModelGridReadings fresh(*s.fixture.model, ModelGridReadings::StatusRule{});
    std::vector<ProductGrid::Card> shown;
    for (ProductCard* card : view.cards())
        shown.push_back(card->card());
    EXPECT_EQ(shown, ProductGrid::cards(fresh));
    EXPECT_EQ(shown.front().id, products[count - 3].id);
    EXPECT_EQ(view.card(late.id)->countsText(), QStringLiteral("0 resources · 1 finished"));
    EXPECT_EQ(view.card(early.id)->bodyText(), longBrief);
    EXPECT_EQ(view.grid()->cells().last(), view.addCard());

    // Where one layout of every cell at once would put it.
    const int width = view.grid()->width();
    const int columns = ProductGrid::columns(width);
    const int cellWidth = ProductGrid::columnWidth(width);
    const QList<QWidget*> cells = view.grid()->cells();
    int y = 0;
    for (qsizetype start = 0; start < cells.size(); start += columns) {
        const qsizetype end = std::min<qsizetype>(start + columns, cells.size());
        int height = ProductCard::kMinimumHeight;
        for (qsizetype i = start; i < end; ++i)
            height = std::max(height, cells[i]->hasHeightForWidth() ? cells[i]->heightForWidth(cellWidth) : 0);
        for (qsizetype i = start; i < end; ++i)
            EXPECT_EQ(QRect(cells[i]->mapTo(view.grid(), QPoint()), cells[i]->size()),
                      QRect(int(i - start) * (cellWidth + ProductGrid::kSpacing), y, cellWidth, height))
                << "cell " << i;
        y += height + ProductGrid::kSpacing;
    }
    EXPECT_EQ(view.grid()->minimumHeight(), y - ProductGrid::kSpacing);
    EXPECT_GT(view.card(early.id)->height(), ProductCard::kMinimumHeight);
}

// The cards a turn builds show into the shown grid as one showing, not one each (every widget
// shown into a shown parent has the toolkit ask the display server where the pointer is), and
// the pointer finds every card, whichever turn built it.
TEST(AllProductsView, TheCardsATurnBuildsShowIntoTheGridAsOne)
{
    GridOnScreen s(QStringLiteral("grid-showings"));
    const int turns = 4;
    const int count = AllProductsView::kCardsBuiltFirst + turns * AllProductsView::kCardsBuiltATurn;
    for (int n = 0; n < count; ++n)
        s.fixture.product(QStringLiteral("Product %1").arg(n), {});
    std::unique_ptr<ShowingsWatch> watch;
    AllProductsView& view = s.show({1000, 700}, [&](AllProductsView& made) { watch = std::make_unique<ShowingsWatch>(made.grid()); });
    ASSERT_TRUE(waitFor("every card to be built", [&] { return view.cards().size() == count; }));
    // One a turn, and the add card's once the last card is built.
    EXPECT_GE(watch->showings(), 1);
    EXPECT_LE(watch->showings(), turns + 1);
    watch.reset();
    for (QWidget* cell : view.grid()->cells()) {
        const QPoint centre = cell->mapTo(view.grid(), cell->rect().center());
        QWidget* hit = view.grid()->childAt(centre);
        EXPECT_TRUE(hit == cell || cell->isAncestorOf(hit)) << cell->objectName().toStdString();
    }
}

// A card built under the resting pointer, where the add card was, is entered and the add card
// left, though no widget of theirs was shown into the grid alone.
TEST(AllProductsView, ACardBuiltUnderTheRestingPointerIsEntered)
{
    GridOnScreen few(QStringLiteral("grid-under-pointer"));
    // Four cards, so the add card starts the second row, on the screen's 800 by 600.
    for (int n = 0; n < 4; ++n)
        few.fixture.product(QStringLiteral("Product %1").arg(n), {});
    AllProductsView& small = few.show({1000, 700});
    const QPoint at = small.addCard()->mapToGlobal(small.addCard()->rect().center());
    QCursor::setPos(at);
    ASSERT_TRUE(waitFor("the pointer over the add card", [&] { return small.addCard()->underMouse(); }));
    const Product added = few.fixture.product(QStringLiteral("Product 4"), {});
    ASSERT_TRUE(waitFor("the new card", [&] { return small.card(added.id) != nullptr; }));
    ProductCard* card = small.card(added.id);
    QWidget* hit = QApplication::widgetAt(at);
    EXPECT_TRUE(hit == card || card->isAncestorOf(hit)) << (hit ? hit->metaObject()->className() : "no widget");
    EXPECT_TRUE(card->underMouse());
    EXPECT_FALSE(small.addCard()->underMouse());
}

// The grid grows as the rest of the cards come in; the cards already on screen are not drawn
// again for it, nor moved: in a view the first cards fill and in one taller than they are,
// where the scroll bar the whole grid needs is there from the first turn.
TEST(AllProductsView, CardsOnScreenAreNotDrawnAgainWhileTheRestAreBuilt)
{
    for (const QSize size : {QSize(1000, 700), QSize(1000, 1100)}) {
        SCOPED_TRACE(size.height());
        GridOnScreen s(QStringLiteral("grid-drawn-%1").arg(size.height()));
        const int count = AllProductsView::kCardsBuiltFirst + 10 * AllProductsView::kCardsBuiltATurn;
        for (int n = 0; n < count; ++n)
            s.fixture.product(QStringLiteral("Product %1").arg(n), {});
        AllProductsView& view = s.show(size);
        const QList<ProductCard*> first = view.cards();
        ASSERT_LT(first.size(), count);
        PaintCount drawn;
        int onScreen = 0;
        QHash<ProductCard*, QRect> placed;
        for (ProductCard* card : first) {
            card->installEventFilter(&drawn);
            onScreen += card->visibleRegion().isEmpty() ? 0 : 1;
            placed.insert(card, QRect(card->mapTo(&view, QPoint()), card->size()));
        }
        ASSERT_GT(onScreen, 0);
        ASSERT_TRUE(waitFor("every card to be built", [&] { return view.cards().size() == count; }));
        // Each drawn once at most (a first drawing still due, or the focus coming to one).
        EXPECT_LE(drawn.paints, onScreen);
        for (ProductCard* card : first)
            EXPECT_EQ(QRect(card->mapTo(&view, QPoint()), card->size()), placed.value(card)) << card->card().name.toStdString();
    }
}

} // namespace gridviewtest
} // namespace orvane::test

