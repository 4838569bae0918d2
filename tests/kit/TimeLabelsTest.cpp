#include "kit/TimeLabels.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Says the seconds of the clock's time, and how often it was asked.
class SecondsLabel final : public kit::TickingLabel {
public:
    SecondsLabel()
        : TickingLabel(kit::fonts::metaText(), kit::colors::textSecondary(), nullptr)
    {
        refresh();
    }
    mutable int asked = 0;

protected:
    QString textNow(const QDateTime& now) const override
    {
        ++asked;
        return QString::number(now.time().second());
    }
};

TEST(KitTickingLabel, PlainTextOnItsClockTickingOnlyWhileShown)
{
    QDateTime now = kNow;
    SecondsLabel label;
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), kit::colors::textSecondary().now());
    label.setClock([&] { return now; });
    EXPECT_EQ(label.text(), QString::number(kNow.time().second()));

    // Shown, it asks again by itself.
    now = kNow.addSecs(7);
    label.show();
    EXPECT_EQ(label.text(), QString::number(now.time().second()));
    const int shown = label.asked;
    ASSERT_TRUE(orvane::test::waitFor("label.asked > shown", [&] { return label.asked > shown; }, std::chrono::milliseconds(10000)));

    // Hidden, its tick stops until it is shown again.
    auto* tick = label.findChild<QTimer*>();
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(tick->isActive());
    label.hide();
    EXPECT_FALSE(tick->isActive());
    now = kNow.addSecs(9);
    label.show();
    EXPECT_TRUE(tick->isActive());
    EXPECT_EQ(label.text(), QString::number(now.time().second()));
}

} // namespace
} // namespace orvane::test
