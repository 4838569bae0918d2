#include "kit/LazyColumn.h"

#include "kit/Theme.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// A scroll area over one column of fixed-height rows, counting what it makes.
struct Lazy {
    QScrollArea area;
    kit::LazyColumn* column = nullptr;
    QStringList keys;
    QStringList made;

    explicit Lazy(int count, int rowHeight = 40)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        column = new kit::LazyColumn(
            [this, rowHeight](qsizetype index, QWidget* parent) {
                auto* row = new QWidget(parent);
                row->setFixedHeight(rowHeight);
                row->setProperty("key", keys[index]);
                made.append(keys[index]);
                return row;
            },
            kit::colors::line(), page);
        layout->addWidget(column);
        layout->addStretch(1);
        area.setWidgetResizable(true);
        area.setWidget(page);
        area.resize(300, 400);
        for (int i = 0; i < count; ++i)
            keys.append(u"k%1"_s.arg(i));
        column->setKeys(keys);
        area.show();
    }
};

// A shown scroll area that goes with its column: its viewport still sends events while the
// area is being destroyed, and the column must not take it for a scroll area then (the
// sanitizers' build fails on such a read).
TEST(LazyColumnTest, AShownScrollAreaGoesWithItsColumn)
{
    auto lazy = std::make_unique<Lazy>(200);
    ASSERT_TRUE(waitFor("the first rows", [&] { return lazy->column->row(u"k0"_s) != nullptr; }));
    lazy->area.viewport()->resize(280, 300);
    QPointer<kit::LazyColumn> column(lazy->column);
    lazy.reset();
    EXPECT_TRUE(column.isNull());
}

TEST(LazyColumnTest, MakesOnlyTheRowsWithinReachAndPlacesThemARuleApart)
{
    Lazy lazy(1000);
    ASSERT_TRUE(waitFor("the first rows", [&] { return lazy.column->row(u"k0"_s) != nullptr; }));
    // 400 of view and 240 of reach at 41 a row.
    EXPECT_LE(lazy.made.size(), 17);
    EXPECT_EQ(lazy.column->row(u"k999"_s), nullptr);
    EXPECT_EQ(lazy.column->sizeHint().height(), 1000 * 41 - 1) << "room for every row, made or not";
    EXPECT_EQ(lazy.column->row(u"k1"_s)->geometry(), QRect(0, 41, lazy.column->width(), 40));

    QWidget* last = lazy.column->scrollTo(u"k999"_s);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->y(), 999 * 41);
    EXPECT_TRUE(waitFor("the view at the end", [&] {
        return lazy.area.verticalScrollBar()->value() == lazy.area.verticalScrollBar()->maximum();
    }));
    EXPECT_EQ(lazy.column->row(u"k500"_s), nullptr) << "rows passed over are not made";
}

TEST(LazyColumnTest, KeptKeysKeepTheirRowsAndStaleOnesAreMadeAgain)
{
    Lazy lazy(5);
    ASSERT_TRUE(waitFor("the rows", [&] { return lazy.made.size() == 5; }));
    QWidget* a = lazy.column->row(u"k0"_s);
    QWidget* c = lazy.column->row(u"k2"_s);
    // k2 moves to the top and is kept; k0 is stale; k4 goes; k9 is new.
    lazy.keys = {u"k2"_s, u"k0"_s, u"k1"_s, u"k3"_s, u"k9"_s};
    lazy.column->setKeys(lazy.keys, {u"k0"_s});
    EXPECT_EQ(lazy.column->row(u"k2"_s), c);
    EXPECT_EQ(c->y(), 0);
    EXPECT_NE(lazy.column->row(u"k0"_s), a);
    EXPECT_EQ(lazy.column->row(u"k4"_s), nullptr);
    EXPECT_NE(lazy.column->row(u"k9"_s), nullptr);
    EXPECT_EQ(lazy.made.size(), 7) << "only the stale and the new row are made";
    QStringList order;
    for (QWidget* row : lazy.column->madeRows())
        order.append(row->property("key").toString());
    EXPECT_EQ(order, lazy.keys);
}

} // namespace
} // namespace orvane::test
