#include "kit/ScrollBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

// Counts the paints of the widget it watches.
class PaintCount final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void sendMouse(QScrollBar& bar, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), bar.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
}

QPoint troughBelowHandle(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.sliderPosition = option.sliderValue = bar.value();
    option.upsideDown = false;
    option.subControls = QStyle::SC_All;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, &bar).center();
}

struct Painted {
    int duringPress = 0;
    int duringRelease = 0;
    int byTheNextFrame = 0;
    int value = 0;
};

// A click in the trough below the handle of BAR, shown in a window: the paints inside the press
// and inside the release, and whether the bar was painted once the events were handled.
Painted clickTrough(std::unique_ptr<QScrollBar> owned)
{
    QWidget window;
    QScrollBar& bar = *owned.release();
    bar.setParent(&window);
    bar.setGeometry(0, 0, 16, 400);
    bar.setRange(0, 10000);
    bar.setPageStep(400);
    bar.setValue(0);
    window.resize(16, 400);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    PaintCount count;
    bar.installEventFilter(&count);
    const QPoint at = troughBelowHandle(bar);
    Painted painted;
    sendMouse(bar, QEvent::MouseButtonPress, at);
    painted.duringPress = std::exchange(count.paints, 0);
    sendMouse(bar, QEvent::MouseButtonRelease, at);
    painted.duringRelease = std::exchange(count.paints, 0);
    // The frame the events asked for: what was posted is handled (Qt's bar asks for none).
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    painted.byTheNextFrame = count.paints;
    painted.value = bar.value();
    bar.removeEventFilter(&count);
    return painted;
}

TEST(KitScrollBar, APressAndReleaseArePaintedWithTheNextFrameNotInsideTheMouseEvent)
{
    // Qt's own bar, for what the press does: it paints inside the mouse event and scrolls a page.
    const Painted plain = clickTrough(std::make_unique<QScrollBar>(Qt::Vertical));
    ASSERT_GT(plain.duringPress, 0) << "Qt's bar no longer paints inside the press: nothing to defer";
    ASSERT_EQ(plain.value, 400);

    const Painted deferred = clickTrough(std::make_unique<kit::ScrollBar>(Qt::Vertical));
    EXPECT_EQ(deferred.duringPress, 0);
    EXPECT_EQ(deferred.duringRelease, 0);
    EXPECT_GT(deferred.byTheNextFrame, 0) << "the pressed bar was never painted";
    EXPECT_EQ(deferred.value, plain.value) << "the press scrolls as Qt's does";
}

TEST(KitScrollBar, ABarWhoseUpdatesAreOffStaysSo)
{
    QWidget window;
    auto* bar = new kit::ScrollBar(Qt::Vertical, &window);
    bar->setGeometry(0, 0, 16, 400);
    bar->setRange(0, 10000);
    bar->setPageStep(400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->setUpdatesEnabled(false);
    const QPoint at = troughBelowHandle(*bar);
    sendMouse(*bar, QEvent::MouseButtonPress, at);
    sendMouse(*bar, QEvent::MouseButtonRelease, at);
    EXPECT_FALSE(bar->updatesEnabled());
    EXPECT_EQ(bar->value(), 400);
}

} // namespace
} // namespace orvane::test
