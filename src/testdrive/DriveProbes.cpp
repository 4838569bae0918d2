/*
 * Runs the test drive's named probes: each takes a JSON action, acts on the shown window or on the
 * model, and answers the drive with text that tells what happened. DriveProbes::probe() compares
 * the name and either handles it here or passes it to a helper class, with DriveInteractions asked
 * last. Input is simulated by sending Qt events or clicking buttons directly. Probes that need the
 * window to settle reply from a later timer and hold the drive weakly, as it may be gone by then.
 * Those that measure stalls run a Heartbeat from before the work until the reply.
 */
#include "testdrive/DriveProbes.h"

#include "base/UserCharacters.h"
#include "chat/ChatArea.h"
#include "chat/ChatOpening.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/controls/ComposerDictation.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "engine/client/SupervisorClient.h"
#include "model/chat/ConversationBlock.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "platform/VoiceRecorder.h"
#include "prose/views/MarkdownProse.h"
#include "testdrive/DriveBusy.h"
#include "testdrive/DriveElements.h"
#include "testdrive/DriveFields.h"
#include "testdrive/DriveFrames.h"
#include "testdrive/DriveGaps.h"
#include "testdrive/DriveWakers.h"
#include "testdrive/DriveInput.h"
#include "testdrive/DriveInteractions.h"
#include "testdrive/DriveNeighbours.h"
#include "testdrive/DrivePaths.h"
#include "testdrive/DriveRunSummary.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/Heartbeat.h"
#include "testdrive/TestDrive.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvane {

namespace {

// Used only to report the modifiers in the "key" reply: 1048576 for command, 131072 for shift and
// 1179648 for both. The events themselves carry Qt's modifiers.
constexpr int kCommandFlag = 1 << 20;
constexpr int kShiftFlag = 1 << 17;

// Runs `step` after `ms` on the main thread while the drive exists.
void later(TestDrive& drive, int ms, std::function<void(TestDrive&)> step)
{
    // The drive is the timer's context and is also held weakly, so `step` can take it by reference
    // without a check of its own.
    QPointer<TestDrive> weak(&drive);
    QTimer::singleShot(ms, &drive, [weak, step = std::move(step)] {
        if (weak)
            step(*weak);
    });
}

// A point as "(x, y)", each with a fraction.
QString pointText(const QPointF& point)
{
    // Seventeen significant digits are enough to tell any two doubles apart. 12 becomes "12.0",
    // while 0.5 and numbers with an exponent stay as they are.
    auto number = [](double v) {
        QString text = QString::number(v, 'g', 17);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    };
    return QStringLiteral("(") + number(point.x()) + QStringLiteral(", ") + number(point.y()) + QStringLiteral(")");
}

// Opens the first chat, in stored order, whose title holds the given text in any case ("plan"
// finds "Planning"), and replies with its number of messages.
void chatProbe(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const std::optional<QString> title = drive::text(action, "title");
    if (!title) {
        drive.reply(QStringLiteral("chat: none titled like that"));
        return;
    }
    for (const Chat& chat : model.conversations().chats()) {
        if (!chat.title.contains(*title, Qt::CaseInsensitive))
            continue;
        ChatOpening::openChat(model, chat.id);
        qsizetype shown = 0;
        // Hidden notices and task entries are left out of the count; an entry that does not say
        // whether it is hidden counts as shown.
        for (const ConversationEntry& entry : model.conversations().entriesInChat(chat.id)) {
            if (!entry.hiddenNotice.value_or(false) && entry.kind != ConversationEntry::Kind::Task)
                ++shown;
        }
        drive.reply(QStringLiteral("chat: opened “") + chat.title + QStringLiteral("” — ") + QString::number(shown)
                    + QStringLiteral(" messages"));
        // One chat is opened at most; going on would open each later match over it and reply
        // again.
        return;
    }
    drive.reply(QStringLiteral("chat: none titled like that"));
}

// The Qt key a typed character stands for.
int keyOf(const QString& chars, int code)
{
    // Letters are raised to upper case because Qt's key codes for Latin letters are those of the
    // capitals: "a" gives 65, Qt::Key_A. Given characters win over the code, and only the first
    // one is looked at.
    if (!chars.isEmpty()) {
        const QChar c = chars.at(0).toUpper();
        if (c.unicode() < 0x80)
            return c.unicode();
        return c.unicode();
    }
    // Without characters the number goes through unchanged, so it is read as a Qt key value.
    return code;
}

// Sends a key to the focused widget, or with command to the first enabled action that has the
// shortcut. Sent events do not pass through Qt's shortcut handling, so the actions are searched by
// hand.
void keyProbe(TestDrive& drive, const QJsonObject& action)
{
    QWidget* window = DriveWindows::mainWindow();
    if (!window) {
        drive.reply(QStringLiteral("key: no window"));
        return;
    }
    const QString chars = drive::text(action, "chars").value_or(QString());
    const double rawCode = drive::number(action, "code").value_or(0);
    // The range is tested before the conversion to int, so a huge number cannot overflow it, and
    // NaN fails the test too. 70000 and 3.5 both become 0.
    const int code = rawCode >= 0 && rawCode <= 65535 && rawCode == double(int(rawCode)) ? int(rawCode) : 0;
    const bool command = drive::flag(action, "command").value_or(false);
    const bool shift = drive::flag(action, "shift").value_or(false);
    const int flags = (command ? kCommandFlag : 0) | (shift ? kShiftFlag : 0);
    Qt::KeyboardModifiers modifiers;
    // Qt names the main shortcut key Control on all platforms; on macOS that is the Command key.
    if (command)
        modifiers |= Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    const int key = keyOf(chars, code);
    // Without a focused widget the window itself gets the events.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    bool menuTook = false;
    // Reply first: a menu command may end the application on its way out.
    auto answer = [&] {
        drive.reply(QStringLiteral("key: ") + chars + QStringLiteral(" ") + QString::number(flags)
                    + QStringLiteral(" menu=") + (menuTook ? QStringLiteral("true") : QStringLiteral("false")));
    };
    if (command) {
        // The modifiers are part of the comparison, so command with shift does not set off an
        // action bound to command alone.
        const QKeySequence wanted(QKeyCombination(modifiers, Qt::Key(key)));
        for (QAction* item : window->findChildren<QAction*>()) {
            if (!item->isEnabled() || !item->shortcuts().contains(wanted))
                continue;
            menuTook = true;
            // The focused widget gets just the release: the press belongs to the shortcut, and
            // delivering it as well could make the widget act on the same key.
            QKeyEvent release(QEvent::KeyRelease, key, modifiers, chars);
            QApplication::sendEvent(target, &release);
            answer();
            item->trigger();
            // Ends the probe at the first match, so one key sets off one action, and the plain
            // press below is not sent as well.
            return;
        }
    }
    // Reached without command, or when no enabled action has the shortcut. The text goes along
    // with both events, since text fields insert the event's text and not its key.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, chars);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, chars);
    QApplication::sendEvent(target, &release);
    answer();
}

// Delivers a mouse event to the innermost visible child under the point, as Qt would for a real
// one. The child is looked up again for each event, so a drag goes to whatever lies under it at
// that moment.
void sendMouse(QWidget* window, QEvent::Type type, const QPointF& local, Qt::MouseButtons buttons)
{
    QWidget* child = window->childAt(local.toPoint());
    QWidget* target = child ? child : window;
    // The event needs the target's own coordinates: for a child at (100, 50), the window point
    // (120, 60) becomes (20, 10).
    const QPointF at = target->mapFrom(window, local);
    // The left button is named as the cause in each event, while `buttons` says what is held: left
    // during press and move, none on release.
    QMouseEvent event(type, at, window->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Clicks the shown button of that object name whose accessible name or text is the label, as
// a user's click would (a question's option, a card's button); buttons out of sight are not
// pressed.
void pressProbe(TestDrive& drive, const QJsonObject& action)
{
    const QString object = drive::text(action, "object").value_or(QString());
    const QString label = drive::text(action, "label").value_or(QString());
    QWidget* window = DriveWindows::mainWindow();
    // Both refusals share this branch, and the reply tells them apart.
    if (!window || object.isEmpty()) {
        drive.reply(window ? QStringLiteral("press: needs object + label") : QStringLiteral("press: no window"));
        return;
    }
    // "last": true takes the lowest on screen of several (the newest card of a conversation).
    const bool last = action.value(QStringLiteral("last")).toBool();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>(object)) {
        // Either text may match, but it has to be the whole label; part of one does not count.
        const bool named = button->accessibleName() == label || button->text() == label;
        if (!button->isVisible() || !button->isEnabled() || !named)
            continue;
        if (!last) {
            chosen = button;
            break;
        }
        // Screen coordinates grow downwards, so the greater y is the lower button. Of two at the
        // same height the first found stays.
        if (!chosen || button->mapToGlobal(QPoint(0, 0)).y() > chosen->mapToGlobal(QPoint(0, 0)).y())
            chosen = button;
    }
    if (chosen) {
        // click() runs the button's handlers before it returns, so the reply comes after whatever
        // they do at once.
        chosen->click();
        drive.reply(QStringLiteral("press: ") + object + QStringLiteral(" “") + label + QStringLiteral("”"));
        return;
    }
    drive.reply(QStringLiteral("press: no shown ") + object + QStringLiteral(" “") + label + QStringLiteral("”"));
}

// Drops files and folders on the shown widget of that object name, as a drag from the file
// manager would: its drag-enter first, then the drop, both with the paths as file URLs.
void dropProbe(TestDrive& drive, const QJsonObject& action)
{
    // Tries the top-level windows in turn and stops at the first shown widget of that name that
    // accepts drops.
    const QString object = drive::text(action, "object").value_or(QString());
    QList<QUrl> urls;
    for (const QJsonValue& path : action.value(QStringLiteral("paths")).toArray()) {
        // Entries that are not strings, or are empty, are skipped; the reply counts the ones that
        // were kept.
        if (path.isString() && !path.toString().isEmpty())
            urls.append(QUrl::fromLocalFile(path.toString()));
    }
    if (object.isEmpty() || urls.isEmpty()) {
        drive.reply(QStringLiteral("drop: needs object + paths"));
        return;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // findChildren() leaves out the widget it is called on, so a window that has the name
        // itself is added by hand.
        QList<QWidget*> found = top->findChildren<QWidget*>(object);
        if (top->objectName() == object)
            found.prepend(top);
        for (QWidget* target : found) {
            if (!target->isVisible() || !target->acceptDrops())
                continue;
            // Lives on the stack, which is enough because sendEvent() returns only after the
            // target has handled the event.
            QMimeData data;
            data.setUrls(urls);
            const QPointF at = QRectF(target->rect()).center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            // Tells that the two events were delivered, not whether the target accepted them.
            drive.reply(QStringLiteral("drop: ") + QString::number(urls.size()) + QStringLiteral(" on ") + object);
            return;
        }
    }
    drive.reply(QStringLiteral("drop: no shown ") + object + QStringLiteral(" takes drops"));
}

// Whether a shown label or button inside the scope holds the text, and, when asked, a shown
// text view: those count only where a probe names its widget, so a draft in a composer never
// answers an unscoped question.
enum class TextViews { Skipped, Read };

// The widgets of a type inside the scope, the scope itself first when it is one.
template <typename T>
QList<T*> scopeWidgets(QWidget& scope)
{
    // findChildren() searches the descendants alone, hence the extra check of the scope itself.
    QList<T*> found = scope.findChildren<T*>();
    if (auto* self = qobject_cast<T*>(&scope))
        found.prepend(self);
    return found;
}

bool holdsText(QWidget& scope, const QString& text, TextViews views)
{
    // A label's text is compared as it was set, markup included, so a phrase broken up by tags is
    // not found.
    for (QLabel* label : scopeWidgets<QLabel>(scope)) {
        if (label->isVisible() && label->text().contains(text))
            return true;
    }
    for (QAbstractButton* button : scopeWidgets<QAbstractButton>(scope)) {
        if (button->isVisible() && (button->text().contains(text) || button->accessibleName().contains(text)))
            return true;
    }
    // Unscoped questions end here, before descriptions, prose and text fields are looked at.
    if (views == TextViews::Skipped)
        return false;
    // A widget that paints its own texts names them for assistive technology.
    for (QWidget* painted : scopeWidgets<QWidget>(scope)) {
        if (painted->isVisible()
            && (painted->accessibleName().contains(text) || painted->accessibleDescription().contains(text)))
            return true;
    }
    // Prose is drawn until its text is used: asking for its parts makes the text views read below.
    for (MarkdownProse* prose : scopeWidgets<MarkdownProse>(scope)) {
        if (prose->isVisible())
            (void)prose->parts();
    }
    // Has to come after the loop above, which makes the views that hold the prose.
    for (QPlainTextEdit* view : scopeWidgets<QPlainTextEdit>(scope)) {
        if (view->isVisible() && view->toPlainText().contains(text))
            return true;
    }
    for (QTextEdit* view : scopeWidgets<QTextEdit>(scope)) {
        if (view->isVisible() && view->toPlainText().contains(text))
            return true;
    }
    return false;
}

// Whether any shown window (the main window, a sheet, a dialog) shows the text.
bool showsText(const QString& text)
{
    // Each string contains the empty one, so without this check the first shown label would answer
    // true.
    if (text.isEmpty())
        return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && holdsText(*top, text, TextViews::Skipped))
            return true;
    }
    return false;
}

// Whether a shown widget of that object name shows the text, in its text views too.
bool showsTextIn(const QString& text, const QString& object)
{
    // An empty object name would not narrow the search, so it is refused along with an empty text.
    if (text.isEmpty() || object.isEmpty())
        return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // Several widgets may share the name; it is enough that one shown among them holds the
        // text.
        QList<QWidget*> scopes = top->findChildren<QWidget*>(object);
        if (top->objectName() == object)
            scopes.prepend(top);
        for (QWidget* scope : scopes) {
            if (scope->isVisible() && holdsText(*scope, text, TextViews::Read))
                return true;
        }
    }
    return false;
}

// A click holds the button 60 ms; a drag moves in 16 steps about 16 ms apart. The window is
// sent behind the others afterwards, replied or not.
void pointerProbe(TestDrive& drive, const QJsonObject& action, bool drag)
{
    // Presses, optionally moves, and releases the left button through a chain of timers, so the
    // window can react between the events as it would to a hand.
    QWidget* window = DriveWindows::mainWindow();
    if (!window) {
        drive.reply(QStringLiteral("pointer: no window"));
        return;
    }
    // Window coordinates with the origin at the top left; a plain click presses and releases at
    // the same point.
    const QPointF from(drive::coordinate(action, "x"), drive::coordinate(action, "y"));
    const QPointF to = drag ? QPointF(drive::coordinate(action, "toX"), drive::coordinate(action, "toY")) : from;
    const double height = window->height();
    // The reply measures y from the bottom edge: in a window 800 high, a point at y 100 is
    // reported as 700.
    const auto base = [height](const QPointF& p) { return QPointF(p.x(), height - p.y()); };
    const QString reply = drag ? QStringLiteral("drag: ") + pointText(base(from)) + QStringLiteral(" → ") + pointText(base(to))
                               : QStringLiteral("click: ") + pointText(base(from));
    window->raise();
    QPointer<QWidget> target(window);
    QPointer<TestDrive> held(&drive);
    // The shared ending of click and drag. The mouse release goes first, so the reply is sent when
    // the window has already handled the gesture.
    const auto release = [target, held, to, reply] {
        if (!target)
            return;
        sendMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
        if (held)
            held->reply(reply);
        target->lower();
    };
    // Gives the window 400 ms to come forward before the press. The window is the timer's context,
    // so nothing is sent if it closes meanwhile.
    QTimer::singleShot(400, window, [target, from, to, drag, release] {
        if (!target)
            return;
        sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
        if (!drag) {
            QTimer::singleShot(60, target.data(), release);
            return;
        }
        // Kept behind a shared pointer so that the function can schedule its own next call after
        // this block has returned.
        auto step = std::make_shared<std::function<void(int)>>();
        // Each timer holds the step; the step itself holds only a weak reference.
        *step = [target, from, to, release, weak = std::weak_ptr(step)](int i) {
            // The strong reference goes into the next timer and keeps the function alive until the
            // drag is over.
            const auto self = weak.lock();
            if (!target || !self)
                return;
            // Steps 1 to 16 move and step 17 releases, so the pointer has reached `to` before the
            // button goes up.
            if (i > 16) {
                release();
                return;
            }
            // Dividing by 16.0 keeps the fraction. From x 100 to 260 the moves are 10 apart,
            // halfway at step 8 and exactly at the end at step 16.
            sendMouse(target, QEvent::MouseMove, from + (to - from) * (i / 16.0), Qt::LeftButton);
            QTimer::singleShot(16, Qt::PreciseTimer, target.data(), [self, i] { (*self)(i + 1); });
        };
        (*step)(1);
    });
}

// The product a probe works on: the first in stored order whose name holds "product", else
// the one the window shows.
std::optional<Product> resolveProduct(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    // A name that matches nothing is not an error: the search goes on to the product shown in the
    // window.
    if (const auto text = drive::text(action, "product")) {
        for (const Product& product : model.products().products()) {
            if (product.name.contains(*text, Qt::CaseInsensitive))
                return product;
        }
    }
    // The route's id is taken for a product only when the route is of that kind, and the product
    // must still be in the store.
    if (model.route().kind == Route::Kind::Product) {
        if (auto product = model.products().product(model.route().id))
            return product;
    }
    // Replied here, so callers that get nothing just return.
    drive.reply(QStringLiteral("probe: no product"));
    return std::nullopt;
}

// Ties the text and focus probes to the model, so that DriveInteractions itself needs no AppModel.
DriveInteractions::Needs interactionNeeds(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    DriveInteractions::Needs needs;
    // Holds `action` by reference, so it must be called before the probe returns and not from a
    // later timer.
    needs.product = [&drive, &model, &action] { return resolveProduct(drive, model, action); };
    needs.draft = [&drive, &model](const Product& product, const QString& text, bool clear) {
        ChatArea* chats = drive.chats();
        // The chats may not be running; false lets the caller say so, and no draft has been
        // touched by then.
        if (!chats)
            return false;
        ComposerDrafts drafts(model, chats->state());
        const QUuid key = drafts.draftKey(product.id);
        // Emptied before the insertion, so the text replaces the old draft; without `clear` it is
        // added to it.
        if (clear)
            drafts.setComposerDraft(QString(), key);
        drafts.insertIntoComposer(text, key);
        return true;
    };
    // A fresh id for each request makes two in a row differ, even though they ask for the same
    // thing.
    needs.openFind = [&model] { model.setFindOpenRequest(QUuid::createUuid()); };
    needs.findNext = [&model] { model.setFindNextRequest(QUuid::createUuid()); };
    return needs;
}

// An audio file transcribed as the composer's dictation does, timed, with the main thread's
// longest stall meanwhile.
void transcribeProbe(TestDrive& drive, const QJsonObject& action)
{
    // Checks the path first, so nothing is created or timed for a file that may not be read.
    const std::optional<QString> path = drive::text(action, "path");
    if (!path) {
        drive.reply(QStringLiteral("transcribe: needs a path"));
        return;
    }
    // Only a file the inbox's own folder holds: the transcript goes to the reply file.
    const std::expected<QString, QString> inside = DrivePaths::inside(*path, drive.folder());
    if (!inside) {
        drive.reply(QStringLiteral("transcribe: ") + inside.error());
        return;
    }
    const QString language = drive::text(action, "language").value_or(QStringLiteral("uk"));
    // Both a drive without neighbours and neighbours without a recorder of their own end up with
    // the system's recorder.
    std::unique_ptr<VoiceRecorder> made = drive.neighbours() ? drive.neighbours()->makeVoiceRecorder() : nullptr;
    if (!made)
        made = SystemDictationNeighbours().makeRecorder();
    // The drive's own until the text is back, then let go.
    made->setParent(&drive);
    // The drive owns the recorder as its parent now, so the unique_ptr lets go, and the weak
    // pointer notices if the drive takes the recorder down with it.
    QPointer<VoiceRecorder> recorder(made.release());
    // Shared with the callback, which runs after this function may have returned and stops the
    // measurement there.
    auto heart = std::make_shared<Heartbeat>();
    heart->start();
    auto took = std::make_shared<QElapsedTimer>();
    took->start();
    QPointer<TestDrive> held(&drive);
    // The resolved path is passed on, not the one that was given, so what was checked is also what
    // is opened.
    recorder->transcribe(*inside, language, 30, [recorder, heart, took, held](std::optional<QString> text) {
        const double stall = heart->stop();
        // Deleted later and not at once, because this callback may be running inside the
        // recorder's own code.
        if (recorder)
            recorder->deleteLater();
        if (!held)
            return;
        // No text at all reads "(nothing)" with 0 characters. Otherwise at most 300 characters are
        // shown, while the count covers the whole text.
        const QString words = text ? UserCharacters::head(*text, 300) : QStringLiteral("(nothing)");
        // Whole seconds, rounded down: 2900 ms reads as 2. The stall comes in seconds and is
        // turned into milliseconds.
        held->reply(QStringLiteral("transcribe: ") + QString::number(took->elapsed() / 1000)
                    + QStringLiteral(" s, longest main-thread stall ") + drive::whole(stall * 1000) + QStringLiteral(" ms, ")
                    + QString::number(text ? UserCharacters::count(*text) : 0) + QStringLiteral(" characters\n  ") + words);
    });
}

// Resizes the window, times the work done at once, and then waits to catch stalls from work that
// was put off.
void widthProbe(TestDrive& drive, const QJsonObject& action)
{
    QWidget* window = DriveWindows::mainWindow();
    std::optional<double> width = drive::number(action, "width");
    // NaN and infinity are refused here, since clamping would let NaN through to the conversion to
    // int.
    if (!window || !width || !std::isfinite(*width)) {
        drive.reply(QStringLiteral("width: needs a width"));
        return;
    }
    // Between a usable window and the screen it is on.
    const int screenWidth = window->screen() ? window->screen()->availableGeometry().width() : 3840;
    // The inner max() keeps the upper bound from falling below 200, which std::clamp() requires.
    // On a screen 1440 wide, 5000 becomes 1440 and 50 becomes 200.
    width = std::clamp(*width, 200.0, double(std::max(200, screenWidth)));
    auto heart = std::make_shared<Heartbeat>();
    heart->start();
    QElapsedTimer took;
    took.start();
    window->resize(int(*width), window->height());
    // Layout and painting would otherwise wait for the event loop; forcing both here makes them
    // part of the time measured below.
    QApplication::sendPostedEvents(window, QEvent::LayoutRequest);
    window->repaint();
    const qint64 resizeMs = took.elapsed();
    const double asked = *width;
    // The heartbeat runs on for 1500 ms, so the stall covers later layout and drawing as well as
    // the resize itself.
    later(drive, 1500, [heart, resizeMs, asked](TestDrive& d) {
        const double stall = heart->stop();
        d.reply(QStringLiteral("width ") + drive::whole(asked) + QStringLiteral(": resize took ")
                + QString::number(resizeMs) + QStringLiteral(" ms, longest main-thread stall ")
                + drive::whole(stall * 1000) + QStringLiteral(" ms; ") + DriveInteractions::composerSummary() + QStringLiteral("; ")
                + DriveWindows::threadSummary());
    });
}

// Every sixth piece is a list item on lines of its own and the others are running prose, so the
// answer grows in both ways: chunks 6, 12 and 18 are items.
QString chunk(int n)
{
    if (n % 6 == 0)
        return QStringLiteral("\n\n- пункт ") + QString::number(n) + QStringLiteral(": перевіряю, що тред встигає за відповіддю\n");
    return QStringLiteral("Шматок ") + QString::number(n) + QStringLiteral(" відповіді, що надходить потоком. ");
}

// The streamed answer, one step per tenth of a second on the main thread.
struct Stream {
    // Checked before `model` is used: that one is a plain pointer and cannot tell whether its
    // object is still there.
    QPointer<TestDrive> drive;
    AppModel* model = nullptr;
    QUuid entryID;
    QUuid chatID;
    // Runs from before the first chunk until after the closing rest, across all the timers in
    // between.
    std::shared_ptr<Heartbeat> heart;
    QString before;
    QElapsedTimer started;
    qint64 durationMs = 0;
    double seconds = 0;
    int count = 0;
    QString text;
};

// Adds one chunk and schedules the next, or finishes the turn when the time is up. Each timer
// holds `s`, so the state lives exactly as long as the chain.
void streamStep(std::shared_ptr<Stream> s)
{
    if (!s->drive) {
        s->heart->stop();
        return;
    }
    if (s->started.elapsed() < s->durationMs) {
        ++s->count;
        // The whole text so far is sent again with each chunk, as one block under the same id, so
        // updates cost more as the answer grows.
        s->text += chunk(s->count);
        ConversationBlock block;
        block.id = QStringLiteral("m");
        block.kind = ConversationBlock::Kind::Markdown;
        block.text = s->text;
        s->model->conversations().updateEntryContent(s->entryID, {block}, s->text, ConversationStore::Persist::Yes);
        // The 100 ms begin after the update is done, so slow updates lower the number of chunks: 8
        // seconds give about 80 at best.
        QTimer::singleShot(100, s->drive, [s] { streamStep(s); });
        return;
    }
    // Ends the turn before the rest, so the final layout of a finished answer falls within the
    // stall measurement.
    s->model->conversations().setTurnFinished(s->entryID, true, std::nullopt);
    QTimer::singleShot(600, s->drive, [s] {
        const double stall = s->heart->stop();
        if (!s->drive)
            return;
        qsizetype shown = 0;
        // Counted by the same rule as in the "chat" probe, so the two numbers can be compared.
        for (const ConversationEntry& entry : s->model->conversations().entriesInChat(s->chatID)) {
            if (!entry.hiddenNotice.value_or(false) && entry.kind != ConversationEntry::Kind::Task)
                ++shown;
        }
        s->drive->reply(QStringLiteral("stream: ") + QString::number(s->count) + QStringLiteral(" chunks in ")
                        + drive::whole(s->seconds) + QStringLiteral(" s into a thread of ") + QString::number(shown)
                        + QStringLiteral(" messages; longest main-thread stall ") + drive::whole(stall * 1000)
                        + QStringLiteral(" ms\n  before: ") + s->before + QStringLiteral("\n  after:  ")
                        + DriveWindows::threadSummary());
    });
}

// Adds a real entry to the product's current chat and lets it grow like an answer that arrives in
// pieces. The entry stays in the conversation afterwards.
void streamProbe(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const std::optional<Product> product = resolveProduct(drive, model, action);
    if (!product)
        return;
    // Bounded: each chunk rewrites the whole growing answer, so a huge duration would grow
    // the conversation without end.
    double seconds = drive::number(action, "seconds").value_or(8);
    // 1000 becomes 300, -1 becomes 0, and a value that is not finite falls back to 8.
    seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 300.0) : 8.0;
    const Chat chat = model.conversations().currentChat(product->id);
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = product->id;
    entry.chatID = chat.id;
    entry.kind = ConversationEntry::Kind::Foreman;
    entry.at = model.now();
    entry.tone = ConversationEntry::Tone::Neutral;
    // Appended without text; the chunks find it again by its id, so it has to be in the store
    // before the first step runs.
    model.conversations().append(entry);

    auto s = std::make_shared<Stream>();
    s->drive = &drive;
    s->model = &model;
    s->entryID = entry.id;
    s->chatID = chat.id;
    // Read in the same call as the append, before the event loop has run again.
    s->before = DriveWindows::threadSummary();
    s->heart = std::make_shared<Heartbeat>();
    s->heart->start();
    s->seconds = seconds;
    s->durationMs = qint64(seconds * 1000);
    s->started.start();
    // The first chunk comes from the event loop, so the work of setting up is not mixed with it.
    QTimer::singleShot(0, &drive, [s] { streamStep(s); });
}

// The run of the chat the window shows, replied from a later turn: even a chat without a
// session answers after the lines read with it.
void runProbe(TestDrive& drive, AppModel& model)
{
    // The route is read inside the later step, so the summary is about the chat shown then, not
    // the one shown when the command was read.
    later(drive, 0, [&model](TestDrive& d) {
        const Route& route = model.route();
        DriveRunSummary::Needs needs{
            route.kind == Route::Kind::Product ? std::optional<QUuid>(route.id) : std::nullopt,
            model.conversations(),
            model.client().pipelines(),
            [&model](const QUuid& chatID, QObject* context, std::function<void()> reloaded) {
                // The result of the refresh is dropped: the summary goes on whether or not it
                // succeeded.
                model.refreshChatRun(chatID, context, [reloaded = std::move(reloaded)](bool) { reloaded(); });
            },
            [&model](const QUuid& chatID) { return model.chatRun(chatID); },
        };
        // The summary may arrive after another wait, so the drive is held weakly once more.
        QPointer<TestDrive> held(&d);
        DriveRunSummary::summary(std::move(needs), &d, [held](const QString& text) {
            if (held)
                held->reply(QStringLiteral("run: ") + text);
        });
    });
}

} // namespace

// Tries the names one after another, so a name handled here hides the same name in
// DriveInteractions. A missing "probe" becomes an empty name and ends at the unknown reply.
void DriveProbes::probe(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const QString name = drive::text(action, "probe").value_or(QString());
    if (name == QStringLiteral("width")) {
        widthProbe(drive, action);
    } else if (name == QStringLiteral("stream")) {
        streamProbe(drive, model, action);
    } else if (name == QStringLiteral("transcribe")) {
        transcribeProbe(drive, action);
    } else if (name == QStringLiteral("scrolltop")) {
        QScrollArea* area = DriveWindows::threadScrollArea();
        // An area without a widget has nothing to scroll and is reported in the same way as no
        // thread.
        if (!area || !area->widget()) {
            drive.reply(QStringLiteral("scrolltop: no thread"));
            return;
        }
        area->verticalScrollBar()->setValue(0);
        drive.reply(QStringLiteral("scrolltop: ") + DriveWindows::threadSummary());
    } else if (name == QStringLiteral("thread")) {
        drive.reply(QStringLiteral("thread: ") + DriveWindows::threadSummary());
    } else if (name == QStringLiteral("chat")) {
        chatProbe(drive, model, action);
    } else if (name == QStringLiteral("frames")) {
        DriveFrames::probe(drive, model, action);
    } else if (name == QStringLiteral("gaps")) {
        DriveGaps::probe(drive, {model.conversations(), [&model](const QUuid& chatID) { ChatOpening::openChat(model, chatID); },
                                 model.clock()},
                         action);
    } else if (name == QStringLiteral("wakers")) {
        DriveWakers::probe(drive, action);
    } else if (name == QStringLiteral("memory")) {
        DriveWakers::memory(drive);
    } else if (name == QStringLiteral("busy")) {
        // The snapshot is passed as a function, so it is read when it is needed and not frozen at
        // this moment.
        DriveBusy::probe(drive,
                         {model.backlog(), model.automations(), [&model]() -> const SupervisorSnapshot& { return model.snapshot(); },
                          [&model](const SupervisorSnapshot& snapshot) { model.setSnapshot(snapshot); },
                          [&model] { model.navigation().navigate(Route::of(Route::Kind::Products)); }, model.clock()},
                         action);
    } else if (name == QStringLiteral("click") || name == QStringLiteral("drag")) {
        // Both names share one handler; a click is the same gesture without the moves.
        pointerProbe(drive, action, name == QStringLiteral("drag"));
    } else if (name == QStringLiteral("press")) {
        // By object name and label, or by what assistive technology reads.
        if (action.contains(QStringLiteral("object")))
            pressProbe(drive, action);
        else
            DriveElements::press(drive, action);
    } else if (name == QStringLiteral("enter")) {
        DriveElements::enter(drive, action);
    } else if (name == QStringLiteral("key")) {
        keyProbe(drive, action);
    } else if (name == QStringLiteral("drop")) {
        dropProbe(drive, action);
    } else if (name == QStringLiteral("type")) {
        DriveInput::type(drive, action);
    } else if (name == QStringLiteral("menu")) {
        DriveInput::choose(drive, action);
    } else if (name == QStringLiteral("shows")) {
        const QString text = drive::text(action, "text").value_or(QString());
        // "object" narrows the question to one shown widget of that name, its text views included.
        if (const std::optional<QString> object = drive::text(action, "object")) {
            // A missing text is taken as empty, and an empty text is answered with false.
            drive.reply(QStringLiteral("shows “") + text + QStringLiteral("” in ") + *object + QStringLiteral(": ")
                        + (showsTextIn(text, *object) ? QStringLiteral("true") : QStringLiteral("false")));
            return;
        }
        drive.reply(QStringLiteral("shows “") + text + QStringLiteral("”: ")
                    + (showsText(text) ? QStringLiteral("true") : QStringLiteral("false")));
    } else if (name == QStringLiteral("blur")) {
        if (QWidget* window = DriveWindows::mainWindow()) {
            // The window takes the focus itself after the field has lost it, so typed keys do not
            // go to a field.
            if (QWidget* focused = window->focusWidget())
                focused->clearFocus();
            window->setFocus();
        }
        drive.reply(QStringLiteral("blur: no field has the keyboard"));
    } else if (name == QStringLiteral("order")) {
        QWidget* window = DriveWindows::mainWindow();
        if (!window) {
            drive.reply(QStringLiteral("order: no window"));
            return;
        }
        const QString to = drive::text(action, "to").value_or(QString());
        if (to == QStringLiteral("front")) {
            // raise() changes the stacking order, and activateWindow() also asks for the keyboard.
            window->raise();
            window->activateWindow();
        } else if (to == QStringLiteral("back")) {
            window->lower();
        } else {
            drive.reply(QStringLiteral("order: to front or back"));
            return;
        }
        // Judged by the window's own state, hidden or minimised; being sent to the back does not
        // by itself make it true.
        const bool occluded = !window->isVisible() || window->isMinimized();
        drive.reply(QStringLiteral("order ") + to + QStringLiteral(": occluded=")
                    + (occluded ? QStringLiteral("true") : QStringLiteral("false")));
    } else if (name == QStringLiteral("onscreen")) {
        const QString text = drive::text(action, "text").value_or(QString());
        // Unlike "shows", this asks DriveWindows where the text is and adds the state of the
        // thread to the answer.
        drive.reply(QStringLiteral("onscreen “") + text + QStringLiteral("”: ")
                    + (DriveWindows::isOnScreen(text) ? QStringLiteral("true") : QStringLiteral("false"))
                    + QStringLiteral("; ") + DriveWindows::threadSummary());
    } else if (name == QStringLiteral("run")) {
        runProbe(drive, model);
    } else if (!DriveInteractions::probe(drive, interactionNeeds(drive, model, action), name, action)) {
        // Reached when DriveInteractions did not know the name either; it has replied nothing in
        // that case, so this is the one answer.
        drive.reply(QStringLiteral("probe: unknown “") + name + QStringLiteral("”"));
    }
}

} // namespace orvane
