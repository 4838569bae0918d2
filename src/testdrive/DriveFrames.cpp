#include "testdrive/DriveFrames.h"

#include "chat/ChatOpening.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/conversation/LazyRows.h"
#include "core/AppModel.h"
#include "persistence/ConversationStore.h"
#include "testdrive/DriveFields.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/GapWatch.h"
#include "testdrive/TestDrive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvane {

namespace {

// Steps a frame apart, about as fast as a held key repeats; the timer runs between them.
constexpr int kPauseMs = 16;
// After the open, before the first mode: the view's own later jumps to the end are done.
constexpr int kSettleMs = 1500;
constexpr double kFrameMs = 16.0;

enum class Mode { Page, Trough, Bar, Drag, Wheel };

QString modeName(Mode mode)
{
    switch (mode) {
    case Mode::Page:
        return QStringLiteral("page");
    case Mode::Trough:
        return QStringLiteral("trough");
    case Mode::Bar:
        return QStringLiteral("bar");
    case Mode::Drag:
        return QStringLiteral("drag");
    case Mode::Wheel:
        return QStringLiteral("wheel");
    }
    return {};
}

QStyleOptionSlider sliderOption(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return option;
}

QRect barPart(QScrollBar* bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = sliderOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

void sendMouse(QScrollBar* bar, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, bar->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

// A click in the scroll bar's trough above its handle, as the user's mouse gives it.
void clickTrough(QScrollBar* bar)
{
    const QRect above = barPart(bar, QStyle::SC_ScrollBarSubPage);
    if (above.isEmpty())
        return;
    const QPointF at(above.center());
    sendMouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The handle held from its middle and moved, over the steps, to the far end of the groove
// (up from the lower half, down from the upper), as a hand drags it.
struct Drag {
    QPointF from;
    double span = 0;
};

Drag pressHandle(QScrollBar* bar)
{
    const QRect handle = barPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = barPart(bar, QStyle::SC_ScrollBarGroove);
    const bool up = bar->value() > bar->maximum() / 2;
    Drag drag{QPointF(handle.center()), 0};
    drag.span = up ? double(groove.top() - handle.top()) : double(groove.bottom() - handle.bottom());
    sendMouse(bar, QEvent::MouseButtonPress, drag.from, Qt::LeftButton, Qt::LeftButton);
    return drag;
}

// One notch of a mouse wheel over the middle of the viewport, delivered as the window system
// delivers it: to the widget of the window under the pointer, then up through its parents
// until one takes it (a sent wheel event is not passed up by itself).
void deliverFramesWheel(QWidget* viewport, int angle)
{
    QWidget* window = viewport->window();
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    const QPoint inWindow = viewport->mapTo(window, middle);
    QWidget* under = window->childAt(inWindow);
    QWidget* target = under ? under : window;
    const QPointF global = window->mapToGlobal(QPointF(inWindow));
    QPointF at = QPointF(target->mapFrom(window, inWindow));
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        QWheelEvent wheel(at, global, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        if (QApplication::sendEvent(widget, &wheel) && wheel.isAccepted())
            return;
        if (widget->isWindow() || widget->testAttribute(Qt::WA_NoMousePropagation))
            return;
        at += QPointF(widget->pos());
    }
}

struct FrameRun {
    QPointer<TestDrive> drive;
    QUuid chatID;
    int steps = 60;
    std::vector<Mode> modes{Mode::Page, Mode::Trough, Mode::Bar, Mode::Drag, Mode::Wheel};
    std::size_t mode = 0;
    int step = 0;
    std::vector<double> stepMs;
    GapWatch gaps;
    // Found once: searching the whole window before every step would weigh on the very gaps
    // measured. Searched again only when the view is gone, hidden or shows another chat.
    QPointer<ConversationView> view;
    Drag drag;
    // Up from the lower half, down from the upper: a run left at an end by the mode before
    // still scrolls.
    int wheelAngle = 120;
    // How far the bar went over the mode's steps, and how many steps left it where it was.
    qint64 movedPt = 0;
    int stillSteps = 0;
};

ConversationView* shownView(const QUuid& chatID)
{
    QWidget* window = DriveWindows::mainWindow();
    if (!window)
        return nullptr;
    for (ConversationView* view : window->findChildren<ConversationView*>()) {
        if (view->isVisible() && view->chatID() == chatID)
            return view;
    }
    return nullptr;
}

ConversationView* runView(FrameRun& run)
{
    if (!run.view || !run.view->isVisible() || run.view->chatID() != run.chatID)
        run.view = shownView(run.chatID);
    return run.view;
}

void runStep(const std::shared_ptr<FrameRun>& run);

void finishMode(const std::shared_ptr<FrameRun>& run)
{
    const GapTally gaps = run->gaps.stop();
    if (run->drive) {
        run->drive->reply(QStringLiteral("frames ") + modeName(run->modes[run->mode]) + QStringLiteral(": ")
                          + QString::number(run->stepMs.size()) + QStringLiteral(" steps; step ")
                          + DriveFrames::spread(run->stepMs) + QStringLiteral("; gaps ")
                          + DriveFrames::spread(gaps.gapsMs()) + QStringLiteral(", ")
                          + QString::number(gaps.overTwoFrames()) + QStringLiteral(" over 33 ms; main thread CPU ")
                          + QString::number(run->gaps.busyMs(), 'f', 0) + QStringLiteral(" ms; view moved ")
                          + QString::number(run->movedPt) + QStringLiteral(" pt, ") + QString::number(run->stillSteps)
                          + QStringLiteral(" steps without a move") + gaps.causes());
    }
    run->stepMs.clear();
    run->step = 0;
    run->movedPt = 0;
    run->stillSteps = 0;
    if (run->modes[run->mode] == Mode::Drag) {
        if (ConversationView* view = runView(*run)) {
            QScrollBar* bar = view->scrollArea()->verticalScrollBar();
            sendMouse(bar, QEvent::MouseButtonRelease, run->drag.from + QPointF(0, run->drag.span), Qt::LeftButton,
                      Qt::NoButton);
        }
    }
    ++run->mode;
    QTimer::singleShot(kPauseMs, run->drive, [run] { runStep(run); });
}

void runStep(const std::shared_ptr<FrameRun>& run)
{
    if (!run->drive)
        return;
    if (run->mode >= run->modes.size()) {
        run->drive->reply(QStringLiteral("frames: done"));
        return;
    }
    ConversationView* view = runView(*run);
    if (!view) {
        run->gaps.stop();
        run->drive->reply(QStringLiteral("frames: the chat is no longer shown"));
        return;
    }
    const Mode mode = run->modes[run->mode];
    if (run->step == 0)
        run->gaps.start();
    if (run->step >= run->steps) {
        finishMode(run);
        return;
    }
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    QWidget* viewport = view->scrollArea()->viewport();
    const int before = bar->value();
    QElapsedTimer took;
    took.start();
    switch (mode) {
    case Mode::Page:
        bar->setValue(bar->value() - bar->pageStep());
        break;
    case Mode::Trough:
        clickTrough(bar);
        break;
    case Mode::Bar:
        bar->setValue(int(std::lround(double(bar->maximum()) * (run->step + 1) / run->steps)));
        break;
    case Mode::Drag:
        if (run->step == 0)
            run->drag = pressHandle(bar);
        sendMouse(bar, QEvent::MouseMove, run->drag.from + QPointF(0, run->drag.span * (run->step + 1) / run->steps),
                  Qt::NoButton, Qt::LeftButton);
        break;
    case Mode::Wheel:
        if (run->step == 0)
            run->wheelAngle = bar->value() > bar->maximum() / 2 ? 120 : -120;
        deliverFramesWheel(viewport, run->wheelAngle);
        break;
    }
    QApplication::sendPostedEvents();
    viewport->repaint();
    run->stepMs.push_back(double(took.nsecsElapsed()) / 1e6);
    run->movedPt += std::abs(bar->value() - before);
    if (bar->value() == before)
        ++run->stillSteps;
    ++run->step;
    QTimer::singleShot(kPauseMs, run->drive, [run] { runStep(run); });
}

} // namespace

QString DriveFrames::spread(std::vector<double> ms)
{
    if (ms.empty())
        return QStringLiteral("none");
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double share) {
        const auto index = std::size_t(std::max(0.0, std::ceil(share * double(ms.size())) - 1));
        return ms[std::min(index, ms.size() - 1)];
    };
    const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kFrameMs; });
    const auto fixed = [](double v) { return QString::number(v, 'f', 1); };
    return QStringLiteral("median %1 ms, 99th %2 ms, worst %3 ms, %4 over 16 ms")
        .arg(fixed(at(0.5)), fixed(at(0.99)), fixed(ms.back()))
        .arg(over);
}

void DriveFrames::probe(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const std::optional<QString> title = drive::text(action, "title");
    std::optional<Chat> found;
    if (title) {
        for (const Chat& chat : model.conversations().chats()) {
            if (chat.title.contains(*title, Qt::CaseInsensitive)) {
                found = chat;
                break;
            }
        }
    }
    if (!found) {
        drive.reply(QStringLiteral("frames: no chat titled like that"));
        return;
    }
    auto run = std::make_shared<FrameRun>();
    run->drive = &drive;
    run->chatID = found->id;
    run->steps = int(std::clamp(drive::number(action, "steps").value_or(60), 1.0, 100000.0));
    // "modes" narrows the run to those named, in the order given.
    if (const QJsonValue named = action.value(QStringLiteral("modes")); named.isArray()) {
        run->modes.clear();
        for (const QJsonValue& value : named.toArray()) {
            for (const Mode mode : {Mode::Page, Mode::Trough, Mode::Bar, Mode::Drag, Mode::Wheel}) {
                if (value.toString() == modeName(mode))
                    run->modes.push_back(mode);
            }
        }
    }

    QElapsedTimer took;
    took.start();
    // Opened as every chat opens, so the open timed is the user's.
    ChatOpening::openChat(model, found->id);
    QApplication::sendPostedEvents();
    if (QWidget* window = DriveWindows::mainWindow())
        window->repaint();
    const double openMs = double(took.nsecsElapsed()) / 1e6;
    ConversationView* view = runView(*run);
    if (!view) {
        drive.reply(QStringLiteral("frames: the chat is not shown"));
        return;
    }
    drive.reply(QStringLiteral("frames open: “") + found->title + QStringLiteral("”, ")
                + QString::number(view->rows()->entries().size()) + QStringLiteral(" rows in ")
                + QString::number(openMs, 'f', 1) + QStringLiteral(" ms"));
    QTimer::singleShot(kSettleMs, &drive, [run] { runStep(run); });
}

} // namespace orvane
