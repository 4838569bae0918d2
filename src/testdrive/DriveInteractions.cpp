/*
 * Carries out the drive's text, focus, editing and scrolling commands inside the running window
 * and answers with text that describes what came of them. probe() picks a handler by name; the
 * handlers find their widgets anew through DriveWindows and reach the model through the callbacks
 * in Needs. Those whose effect takes time to show reply from a timer, while selecting, edit
 * actions and undo reply before probe() returns. The wheel and blank-watch handlers run as chains
 * of timers whose state lives in shared pointers, so the event loop stays free between steps.
 */
#include "testdrive/DriveInteractions.h"

#include "base/UserCharacters.h"
#include "model/product/Product.h"
#include "chat/views/conversation/FindBar.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"
#include "testdrive/DriveFields.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/TestDrive.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace orvane {

namespace {

// Fixed waits in milliseconds between causing something and reading the window. Nothing signals
// that the window has settled, so a reply describes whatever is there once the wait is over.
constexpr int kDraftWaitMs = 400;
constexpr int kFindFocusWaitMs = 600;
constexpr int kFindWaitMs = 4000;
constexpr int kWheelStepMs = 16;
constexpr int kWheelRestMs = 300;

QString interactionYesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

namespace {

// Fifteen numbered lines joined by 14 line breaks, so composerSummary() counts 15 lines when the
// draft was empty before, however often they wrap.
const QString& sampleDictation()
{
    // Built on the first call and kept for the life of the process, which is why a reference to it
    // can be returned.
    static const QString sample = [] {
        QStringList lines;
        for (int i = 1; i <= 15; ++i)
            lines.append(QStringLiteral("Рядок %1 надиктованого тексту, достатньо довгий, щоб переноситися на наступний рядок у полі.").arg(i));
        return lines.join(QLatin1Char('\n'));
    }();
    return sample;
}

// Puts text into the composer through the model and then measures the field that shows it; the
// widgets themselves are not written to here.
void draftProbe(TestDrive& drive, const DriveInteractions::Needs& needs, const QJsonObject& action)
{
    // No reply on this path: product() has already answered "probe: no product", and a second
    // reply would break the rule of one reply for a probe.
    const std::optional<Product> product = needs.product();
    if (!product)
        return;
    const QString text = drive::text(action, "text").value_or(sampleDictation());
    // False means that nothing was inserted, so the answer goes out at once instead of after a
    // measurement of an unchanged field.
    if (!needs.draft(*product, text, drive::flag(action, "clear").value_or(false))) {
        drive.reply(QStringLiteral("draft: the chats are not running"));
        return;
    }
    // The field gets time to take the text and its new height before it is measured. The drive is
    // the timer's context as well, so a drive that is gone gets no call.
    QTimer::singleShot(kDraftWaitMs, &drive, [held = QPointer<TestDrive>(&drive)] {
        if (held)
            held->reply(QStringLiteral("draft: ") + DriveInteractions::composerSummary());
    });
}

// Looks the bar up afresh on each call, because callers ask again after a wait during which it may
// have opened, closed or been replaced. Null stands both for no window and for no visible bar.
FindBar* shownFindBar()
{
    QWidget* window = DriveWindows::mainWindow();
    if (!window)
        return nullptr;
    for (FindBar* bar : window->findChildren<FindBar*>()) {
        if (bar->isVisible())
            return bar;
    }
    return nullptr;
}

// What the find bar itself says of its matches; a closed bar has none.
QString findBarState()
{
    FindBar* bar = shownFindBar();
    if (!bar)
        return QStringLiteral("match: false (no find bar)");
    const QString position = bar->positionText();
    // A match needs typed text and a position with a slash: "2/7" counts, while an empty position
    // or one without a slash does not.
    const bool match = !position.isEmpty() && bar->field()->text().size() > 0 && position.contains(QLatin1Char('/'));
    return QStringLiteral("match: ") + interactionYesNo(match) + QStringLiteral(" (") + position + QStringLiteral(")");
}

// Works in three stages: ask for the bar, type once it holds the focus, then read the results. The
// text is captured by value, since `action` need not outlive this call.
void findProbe(TestDrive& drive, const DriveInteractions::Needs& needs, const QJsonObject& action)
{
    const QString text = drive::text(action, "text").value_or(QString());
    if (text.isEmpty()) {
        drive.reply(QStringLiteral("find: needs text"));
        return;
    }
    // This is a request to the conversation, not a call on the bar, so the bar is looked for only
    // after the focus wait below.
    needs.openFind();
    QPointer<TestDrive> held(&drive);
    QTimer::singleShot(kFindFocusWaitMs, &drive, [held, text] {
        if (!held)
            return;
        // Typed only into the find field itself: whatever else holds the keyboard (the
        // composer, with the user's draft) is left alone.
        FindBar* bar = shownFindBar();
        // The application-wide focus widget is compared, not the window's own, so the test also
        // fails while another window has the keyboard.
        if (!bar || QApplication::focusWidget() != bar->field()) {
            held->reply(QStringLiteral("find: the find field did not take focus"));
            return;
        }
        // QLineEdit::insert() replaces the selection or adds at the cursor, so text left
        // unselected in the field stays and becomes part of the search.
        bar->field()->insert(text);
        // The second wait starts after the typing, so a successful probe answers no sooner than
        // 4600 ms after it began: 600 for the focus and 4000 for the search.
        QTimer::singleShot(kFindWaitMs, held.data(), [held, text] {
            if (held)
                held->reply(QStringLiteral("find “") + text + QStringLiteral("”: ") + DriveWindows::threadSummary()
                            + QStringLiteral("; match on screen: ") + interactionYesNo(DriveWindows::isOnScreen(text))
                            + QStringLiteral("; find bar ") + findBarState());
        });
    });
}

// Moves on from a search already under way. The text is not typed anywhere: it is what the reply
// looks for on screen, so it should be the one given to the earlier "find".
void findNextProbe(TestDrive& drive, const DriveInteractions::Needs& needs, const QJsonObject& action)
{
    const QString text = drive::text(action, "text").value_or(QString());
    needs.findNext();
    QTimer::singleShot(kFindWaitMs, &drive, [held = QPointer<TestDrive>(&drive), text] {
        if (held)
            held->reply(QStringLiteral("findnext “") + text + QStringLiteral("”: match on screen: ")
                        + interactionYesNo(DriveWindows::isOnScreen(text)) + QStringLiteral("; ") + DriveWindows::threadSummary());
    });
}

// Every format of the clipboard, copied out, so the probe can put back what the user had.
std::unique_ptr<QMimeData> clipboardCopy()
{
    // The clipboard owns this object and drops it when its content changes, so the data has to be
    // copied out before the probe clears the clipboard.
    const QMimeData* now = QApplication::clipboard()->mimeData();
    // Null tells the caller that there is nothing to put back.
    if (!now || now->formats().isEmpty())
        return nullptr;
    auto copy = std::make_unique<QMimeData>();
    for (const QString& format : now->formats())
        copy->setData(format, now->data(format));
    return copy;
}

// Selects and copies the longest shown answer text and reports how much of it one selection
// reached. The user's clipboard is borrowed meanwhile: saved first, put back last.
void selectCopyProbe(TestDrive& drive)
{
    QWidget* window = DriveWindows::mainWindow();
    std::vector<ProseTextView*> views;
    if (window) {
        // Prose is drawn until its text is used: asking for its parts makes its text views.
        for (MarkdownProse* prose : window->findChildren<MarkdownProse*>()) {
            if (prose->isVisible())
                (void)prose->parts();
        }
        // This search has to follow the loop above, since the views made by parts() are not there
        // to be found before it.
        for (ProseTextView* view : window->findChildren<ProseTextView*>()) {
            if (view->isVisible())
                views.push_back(view);
        }
    }
    if (views.empty()) {
        drive.reply(QStringLiteral("selectcopy: no answer text on screen"));
        return;
    }
    // Only a strictly longer view takes over, so of two equally long ones the first found is kept.
    // The list is not empty here, which makes front() valid.
    ProseTextView* chosen = views.front();
    qsizetype longest = UserCharacters::count(chosen->toPlainText());
    for (ProseTextView* view : views) {
        const qsizetype length = UserCharacters::count(view->toPlainText());
        if (length > longest) {
            chosen = view;
            longest = length;
        }
    }
    // Saved before the clear() below; after it there would be nothing left to save.
    std::unique_ptr<QMimeData> saved = clipboardCopy();
    chosen->setFocus(Qt::OtherFocusReason);
    chosen->selectAll();
    // textCursor() returns a copy, so it must be taken after selectAll() to describe the new
    // selection.
    const QTextCursor selection = chosen->textCursor();
    // Selection and total are both in the document's own positions, so they compare with each
    // other; the copied length further down counts user characters and may differ from them.
    const int selected = selection.selectionEnd() - selection.selectionStart();
    // characterCount() includes the closing paragraph separator, which no selection covers: a
    // document of "abc" counts 4, and the total is 3.
    const int total = chosen->document()->characterCount() - 1;
    // Emptied first so that a copy() that puts nothing there reads as 0 characters, not as the
    // user's earlier text.
    QApplication::clipboard()->clear();
    chosen->copy();
    const QString copied = QApplication::clipboard()->text();
    // Empty lines are left out: "a", an empty line and "b" split into three parts and count as 2.
    qsizetype lines = 0;
    for (const QString& line : copied.split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            ++lines;
    }
    // Matches a number, a dot and a space at the start of some line, with optional space before:
    // "12. text" counts, "12.5" does not. Static, so the pattern is compiled once.
    static const QRegularExpression numbered(QStringLiteral("(?m)^\\s*\\d+\\. "), QRegularExpression::UseUnicodePropertiesOption);
    // The copied text is appended after the placeholders are filled, so a "%1" inside an answer is
    // left as it is.
    drive.reply(QStringLiteral("selectcopy: %1 answer text view(s) on screen; one selection covers %2 of %3 characters; copied %4 "
                               "characters in %5 non-empty lines; bullets: %6; numbered: %7\n"
                               "----- copied, first 600 characters -----\n")
                    .arg(views.size())
                    .arg(selected)
                    .arg(total)
                    .arg(UserCharacters::count(copied))
                    .arg(lines)
                    .arg(interactionYesNo(copied.contains(QStringLiteral("• "))), interactionYesNo(numbered.match(copied).hasMatch()))
                + UserCharacters::head(copied, 600) + QStringLiteral("\n-----"));
    // Takes the probe's copy away even when there was nothing to restore, so a clipboard that was
    // empty ends empty.
    QApplication::clipboard()->clear();
    // setMimeData() takes ownership, hence release(): a unique_ptr that kept the object would
    // delete it a second time.
    if (saved)
        QApplication::clipboard()->setMimeData(saved.release());
}

// The focused editor's own undo history: Qt keeps one per text document and one per line field.
void undoProbe(TestDrive& drive, const QJsonObject& action)
{
    // The window's own focus widget is used, which stays known while another application is in
    // front.
    QWidget* window = DriveWindows::mainWindow();
    QWidget* focused = window ? window->focusWidget() : nullptr;
    const QString perform = drive::text(action, "perform").value_or(QString());
    QString identity = QStringLiteral("none");
    bool canUndo = false;
    bool canRedo = false;
    QTextDocument* document = nullptr;
    if (auto* edit = qobject_cast<QTextEdit*>(focused))
        document = edit->document();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        document = plain->document();
    // Without an undo history the document is skipped; the QLineEdit cast below then fails for a
    // text edit too, and the reply stays at "none" with both flags false.
    if (document && document->isUndoRedoEnabled()) {
        // Performed before the flags are read, so the reply describes the history after the step.
        // Another value, or none, changes nothing and just reports.
        if (perform == QStringLiteral("undo"))
            document->undo();
        else if (perform == QStringLiteral("redo"))
            document->redo();
        // The document's address serves as the identity of its history: two replies with the same
        // value while the editor lives speak of the same undo stack.
        identity = QStringLiteral("0x") + QString::number(quintptr(document), 16);
        canUndo = document->isUndoAvailable();
        canRedo = document->isRedoAvailable();
    } else if (auto* field = qobject_cast<QLineEdit*>(focused)) {
        if (perform == QStringLiteral("undo"))
            field->undo();
        else if (perform == QStringLiteral("redo"))
            field->redo();
        identity = QStringLiteral("0x") + QString::number(quintptr(field), 16);
        canUndo = field->isUndoAvailable();
        canRedo = field->isRedoAvailable();
    }
    QString responder = QStringLiteral("none");
    if (focused) {
        responder = QString::fromLatin1(focused->metaObject()->className());
        // Drops the namespace: in "orvane::FindBar" the last colon is at index 7, so the name
        // starts at 8. With no colon, lastIndexOf() gives -1 and the whole name stays.
        responder = responder.mid(responder.lastIndexOf(QLatin1Char(':')) + 1);
    }
    drive.reply(QStringLiteral("undo: manager=") + identity + QStringLiteral(" canUndo=") + interactionYesNo(canUndo)
                + QStringLiteral(" canRedo=") + interactionYesNo(canRedo) + QStringLiteral(" action= responder=") + responder);
}

// One event of the simulated gesture; the delta is vertical and serves as both the pixel and the
// angle delta.
struct WheelStep {
    int delta;
    Qt::ScrollPhase phase;
};

// Plays a touchpad-like gesture on the thread: begin, twelve equal moves, end, then a fading
// momentum. The steps go out one per timer, so the thread can lay out and paint between them.
void wheelProbe(TestDrive& drive, const QJsonObject& action)
{
    QScrollArea* area = DriveWindows::threadScrollArea();
    if (!area) {
        drive.reply(QStringLiteral("wheel: no thread"));
        return;
    }
    // Whole numbers only, and bounded, so the delta cannot overflow.
    double lines = 40;
    // 2.5 and infinity are ignored and leave 40 in place; 5000 becomes 1000.
    if (const std::optional<double> given = drive::number(action, "lines"); given && std::isfinite(*given) && *given == std::trunc(*given))
        lines = std::clamp(*given, -1000.0, 1000.0);
    // The default 40 gives 400 for a step and 4800 over the twelve steps; the bound keeps a step
    // within 10000 either way.
    const int delta = int(lines) * 10;
    // Shared with the step function, which outlives this call. The list ends up with 18 entries: 1
    // begin, 12 moves, 1 end and 4 of momentum.
    auto steps = std::make_shared<std::vector<WheelStep>>();
    steps->push_back({0, Qt::ScrollBegin});
    for (int i = 0; i < 12; ++i)
        steps->push_back({delta, Qt::ScrollUpdate});
    steps->push_back({0, Qt::ScrollEnd});
    for (int momentum : {60, 30, 12, 0})
        steps->push_back({momentum, Qt::ScrollMomentum});
    QPointer<QScrollArea> target(area);
    QPointer<TestDrive> held(&drive);
    // The function sits behind a shared pointer so that it can schedule itself again. It is freed
    // once the last timer that holds it is done.
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    // Each timer holds the step; the step itself holds only a weak reference.
    *next = [steps, target, held, weak = std::weak_ptr(next)](std::size_t i) {
        // The strong reference taken here is handed to the next timer. If the function stored one
        // to itself, the two would keep each other alive for good.
        const auto self = weak.lock();
        if (!self)
            return;
        if (!target) {
            if (held)
                held->reply(QStringLiteral("wheel: no thread"));
            return;
        }
        // Index 18 is one past the last step: the gesture is over, and the thread gets a rest
        // before its position is read.
        if (i == steps->size()) {
            QTimer::singleShot(kWheelRestMs, target.data(), [held] {
                if (held)
                    held->reply(QStringLiteral("wheel: ") + DriveWindows::threadSummary());
            });
            return;
        }
        const WheelStep step = steps->at(i);
        QWidget* viewport = target->viewport();
        // The middle of the viewport, so the event falls on the thread's content and not on its
        // edge.
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        // Both deltas: the scroll bar moves by the angle, a view that reads pixels by those.
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(0, step.delta), QPoint(0, step.delta), Qt::NoButton, Qt::NoModifier,
                          step.phase, false);
        QApplication::sendEvent(viewport, &event);
        // A sent event is not passed up as a real one is: the viewport left it, so the
        // area's own wheel handling (its vertical bar) gets it next.
        if (!event.isAccepted())
            QApplication::sendEvent(target->verticalScrollBar(), &event);
        QTimer::singleShot(kWheelStepMs, target.data(), [self, i] { (*self)(i + 1); });
    };
    // Even the first step comes from the event loop, and this timer holds the function until it
    // has run.
    QTimer::singleShot(0, area, [next] { (*next)(0); });
}

// The tallies of one watch, shared by its chain of timers; the last timer to let go frees it.
struct BlankWatch {
    QPointer<TestDrive> drive;
    QElapsedTimer started;
    qint64 durationMs = 0;
    int frames = 0;
    // Added up separately from the fields of the look, so nothing here makes them sum to `frames`.
    int noAnswer = 0, pastEnd = 0, notDrawn = 0, seeThrough = 0;
    int run = 0, longest = 0;
    std::optional<QString> first;
};

// Takes one sample and schedules the next, or sends the summary when the time is up. The drive is
// checked first, as each call may come from a timer set a while ago.
void blankWatchStep(const std::shared_ptr<BlankWatch>& watch)
{
    if (!watch->drive)
        return;
    // Checked before sampling, so a watch of 0 seconds replies at once with 0 frames.
    if (watch->started.elapsed() >= watch->durationMs) {
        QString text = QStringLiteral("blankwatch: %1 frames; no answer in view %2, past the end %3, answer not drawn %4, "
                                      "every answer in view see-through %5; longest blank stretch %6 frames")
                           .arg(watch->frames)
                           .arg(watch->noAnswer)
                           .arg(watch->pastEnd)
                           .arg(watch->notDrawn)
                           .arg(watch->seeThrough)
                           .arg(watch->longest);
        if (watch->first)
            text += QStringLiteral("\n  first: ") + *watch->first;
        watch->drive->reply(text + QStringLiteral("\n  now: ") + DriveWindows::answerDrawing().text);
        return;
    }
    QElapsedTimer sampled;
    sampled.start();
    // The frame's time is when its look began: the look itself may take a while on a busy machine.
    const qint64 frameAt = watch->started.elapsed();
    ++watch->frames;
    const DriveWindows::AnswerDrawing drawing = DriveWindows::answerDrawing();
    watch->noAnswer += drawing.noAnswerInView;
    watch->pastEnd += drawing.pastTheEnd;
    watch->notDrawn += drawing.answerNotDrawn;
    watch->seeThrough += drawing.allSeeThrough;
    // Blank, blank, drawn, blank gives runs of 1, 2, 0 and 1, and a longest stretch of 2.
    watch->run = drawing.blank() ? watch->run + 1 : 0;
    watch->longest = std::max(watch->longest, watch->run);
    // Only the first blank frame keeps its description, so the reply points to where the trouble
    // began.
    if (drawing.blank() && !watch->first)
        watch->first = QString::asprintf("%.2f s: ", double(frameAt) / 1000) + drawing.text;
    // The next frame is 16 ms after this one began, however long the sample took.
    const int wait = int(std::max<qint64>(0, 16 - sampled.elapsed()));
    // A look of 5 ms leaves a wait of 11 and one of 20 ms leaves 0. Even with 0 the event loop
    // runs in between, so painting can go on.
    QTimer::singleShot(wait, Qt::PreciseTimer, watch->drive.data(), [watch] { blankWatchStep(watch); });
}

void blankWatchProbe(TestDrive& drive, const QJsonObject& action)
{
    // Bounded: the watch samples the main thread for as long as it is told.
    double seconds = drive::number(action, "seconds").value_or(10);
    // The finite test comes first because std::clamp() would pass NaN through. 1000 becomes 300,
    // and -5 becomes 0.
    seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 300.0) : 10.0;
    auto watch = std::make_shared<BlankWatch>();
    watch->drive = &drive;
    watch->durationMs = qint64(seconds * 1000);
    watch->started.start();
    // The first sample is taken within this call; the later ones come from timers.
    blankWatchStep(watch);
}

} // namespace

QString DriveInteractions::composerSummary()
{
    QWidget* window = DriveWindows::mainWindow();
    QWidget* composer = window ? window->findChild<QWidget*>(QStringLiteral("composer")) : nullptr;
    QPlainTextEdit* field = nullptr;
    if (composer) {
        // The first field that can be written to is taken as the draft; read-only text views under
        // the composer are passed over.
        for (QPlainTextEdit* edit : composer->findChildren<QPlainTextEdit*>()) {
            if (!edit->isReadOnly()) {
                field = edit;
                break;
            }
        }
    }
    if (!field)
        return QStringLiteral("no composer");
    // Counts line breaks, not wrapped rows: an empty field has 1 line, and a long paragraph that
    // wraps five times still has 1.
    const qsizetype lines = field->toPlainText().count(QLatin1Char('\n')) + 1;
    return QStringLiteral("field %1 pt tall, width %2 pt, %3 line(s) of text, scrolls inside: %4")
        .arg(field->height())
        .arg(field->width())
        .arg(lines)
        .arg(interactionYesNo(field->verticalScrollBar()->isVisible()));
}

// Returns whether the name was mapped for this widget, not whether text changed: "undo" on an
// empty history still returns true. A null target fails the casts and gives false.
bool DriveInteractions::sendEditAction(QWidget* target, const QString& name)
{
    if (auto* field = qobject_cast<QLineEdit*>(target)) {
        // A read-only field still allows copying and selecting; the names that would change its
        // text fall through to false.
        const bool editable = !field->isReadOnly();
        if (name == QStringLiteral("copy")) field->copy();
        else if (name == QStringLiteral("cut") && editable) field->cut();
        else if (name == QStringLiteral("paste") && editable) field->paste();
        else if (name == QStringLiteral("selectAll")) field->selectAll();
        else if (name == QStringLiteral("undo") && editable) field->undo();
        else if (name == QStringLiteral("redo") && editable) field->redo();
        else if (name == QStringLiteral("delete") && editable) field->del();
        else return false;
        return true;
    }
    // QTextEdit and QPlainTextEdit offer these slots under the same names but share no base class
    // that declares them, so one generic lambda serves both.
    const auto editWith = [&name](auto* edit) {
        const bool editable = !edit->isReadOnly();
        if (name == QStringLiteral("copy")) edit->copy();
        else if (name == QStringLiteral("cut") && editable) edit->cut();
        else if (name == QStringLiteral("paste") && editable) edit->paste();
        else if (name == QStringLiteral("selectAll")) edit->selectAll();
        else if (name == QStringLiteral("undo") && editable) edit->undo();
        else if (name == QStringLiteral("redo") && editable) edit->redo();
        else if (name == QStringLiteral("delete") && editable) {
            // Removes the selection and does nothing without one, unlike QLineEdit::del(), which
            // then takes the character after the cursor.
            QTextCursor cursor = edit->textCursor();
            cursor.removeSelectedText();
            edit->setTextCursor(cursor);
        } else return false;
        return true;
    };
    if (auto* edit = qobject_cast<QTextEdit*>(target))
        return editWith(edit);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        return editWith(plain);
    return false;
}

// The return value tells the caller whether the name belongs here; after false it may answer for
// the name itself.
bool DriveInteractions::probe(TestDrive& drive, const Needs& needs, const QString& name, const QJsonObject& action)
{
    if (name == QStringLiteral("selectcopy")) {
        selectCopyProbe(drive);
    } else if (name == QStringLiteral("draft")) {
        draftProbe(drive, needs, action);
    } else if (name == QStringLiteral("find")) {
        findProbe(drive, needs, action);
    } else if (name == QStringLiteral("findnext")) {
        findNextProbe(drive, needs, action);
    } else if (name == QStringLiteral("send")) {
        const QString edit = drive::text(action, "action").value_or(QString());
        QWidget* window = DriveWindows::mainWindow();
        // With no window or no focus the target is null, and the reply says handled=false.
        const bool handled = sendEditAction(window ? window->focusWidget() : nullptr, edit);
        drive.reply(QStringLiteral("send ") + edit + QStringLiteral(": handled=") + interactionYesNo(handled));
    } else if (name == QStringLiteral("undo")) {
        undoProbe(drive, action);
    } else if (name == QStringLiteral("blankwatch")) {
        blankWatchProbe(drive, action);
    } else if (name == QStringLiteral("wheel")) {
        wheelProbe(drive, action);
    } else {
        return false;
    }
    return true;
}

} // namespace orvane
