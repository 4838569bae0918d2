/*
 * Checks the automation detail screen, its run rows and the copy-changes sheet by changing a
 * fixture's store or pressing widgets found by object name, then reading back texts, visibility
 * and the calls the neighbours recorded. Screen tests build a ScreenUnderTest, which moves a
 * RecordingNeighbours into the screen and keeps a raw pointer to it; the sheet tests hand the
 * sheet a neighbours object of their own. Merges and discards stay in flight until a test calls
 * answer(), and held loads until releaseLoads(), so widgets can change or die in between.
 * Assertions mostly follow a store change directly, so the screen has to follow the store within
 * that call. Where a widget dies through a deferred delete, the test flushes those events before
 * looking.
 */
#include "DetailTestSupport.h"

#include "automations/views/detail/AutomationDetailScreen.h"
#include "automations/views/detail/AutomationRunRow.h"
#include "automations/views/detail/RunChangesSheet.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace orvane::detailtest {
namespace {

using State = AutomationRun::State;
using Result = AutomationRun::Result;
using Action = RunRowRules::Action;

// A detail screen over the fixture's store with recording neighbours the test keeps.
struct ScreenUnderTest {
    // Not owned: the screen's constructor takes the unique_ptr, so this pointer must not be used
    // once the screen is gone.
    RecordingNeighbours* neighbours = nullptr;
    std::unique_ptr<AutomationDetailScreen> screen;
    // One entry per edit request, written with toString() and so with braces, while the ids in the
    // recorded calls go without them.
    QStringList edits;

    // The fixture has to outlive this object, as the options keep the address of its words and the
    // sources are built on its model; tests therefore declare the fixture first. The edit callback
    // captures this, so the struct has to stay where it was built and must not be moved.
    ScreenUnderTest(DetailFixture& f, const QUuid& id, bool withEdit = true,
                    std::function<void(RecordingNeighbours&)> setUp = {})
    {
        // setUp runs before the screen exists, so the screen is built with the offers, refusals
        // and loads already in place.
        auto n = std::make_unique<RecordingNeighbours>();
        if (setUp)
            setUp(*n);
        // Taken before the std::move below, which leaves n empty.
        neighbours = n.get();
        AutomationDetailScreen::Options options;
        options.words = &f.words;
        // Left unset, options.edit stands for a host that cannot edit; HidesWhatIsNotGiven expects
        // the edit button and its shortcut to be gone then.
        if (withEdit)
            options.edit = [this](const QUuid& automationID) { edits << automationID.toString(); };
        screen = std::make_unique<AutomationDetailScreen>(automationScreenSources(*f.model), id, std::move(n), options);
        screen->resize(900, 700);
    }
    // Searches the whole tree below the screen and returns null when no child has both that name
    // and type T. Tests use the null to show that a widget was taken away, not just hidden.
    template <class T>
    T* find(const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
};

// Null when the row does not show the action, as qobject_cast passes a null through; check it
// first where the action may be missing.
QAbstractButton* actionOf(AutomationRunRow* row, Action action)
{
    return qobject_cast<QAbstractButton*>(row->actionButton(action));
}

TEST(AutomationDetailScreen, ShowsTheAutomationWithItsRunsAndFolds)
{
    DetailFixture f(u"detail-screen"_s);
    // The markup in the name must come out as typed, which is why both the text and the plain-text
    // format are checked.
    Automation a = f.automation(u"<b>Nightly</b> & tidy"_s);
    f.run(a, State::Finished, Result::NoChange, 50);
    f.run(a, State::Skipped, {}, 40);
    f.run(a, State::Finished, Result::Done, 30);
    ScreenUnderTest s(f, a.id);
    s.screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.screen.get()));

    auto* name = s.find<QLabel>("automationDetail.name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), u"<b>Nightly</b> & tidy"_s);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    ASSERT_EQ(s.screen->lines().size(), 2u);
    EXPECT_EQ(s.screen->lines()[1].kind, DetailLine::Kind::Quiet);
    // Copied, since the store change further down replaces the lines; the new fold's identity is
    // compared with this one.
    const QUuid fold = s.screen->lines()[1].identity();
    auto* foldText = s.find<QLabel>("automationDetail.foldText");
    ASSERT_TRUE(foldText);
    EXPECT_TRUE(foldText->text().startsWith(u"1 run with nothing new, 1 skipped"_s) || foldText->text().startsWith(u"1 runs"_s))
        << foldText->text().toStdString();
    // Inside the fold's button the text keeps its own colour.
    EXPECT_EQ(foldText->palette().color(foldText->foregroundRole()), kit::colors::textTertiary().now());

    // Opening the fold shows its runs; a newer quiet run on top makes another fold, closed.
    EXPECT_FALSE(s.screen->rowOf(s.screen->lines()[1].runs.front().id)->isVisibleTo(s.screen.get()));
    QTest::mouseClick(s.find<QAbstractButton>("automationDetail.foldRow"), Qt::LeftButton);
    EXPECT_TRUE(s.screen->foldIsOpen(fold));
    EXPECT_TRUE(s.screen->rowOf(s.screen->lines()[1].runs.front().id)->isVisibleTo(s.screen.get()));
    // With its result now NoChange, the newest run joins the two quiet ones next to it, so two
    // lines become one. Whether a fold is open goes by its identity, so the opened state does not
    // pass to the new fold.
    f.store().updateRun(s.screen->lines()[0].runs.front().id, [](AutomationRun& r) { r.result = Result::NoChange; });
    ASSERT_EQ(s.screen->lines().size(), 1u);
    EXPECT_NE(s.screen->lines()[0].identity(), fold);
    EXPECT_FALSE(s.screen->foldIsOpen(s.screen->lines()[0].identity()));

    // Gone from the store, the screen shows nothing.
    f.store().removeAutomation(a.id);
    // The header still exists and is merely hidden; the lookup result is used without a null
    // check.
    EXPECT_FALSE(s.screen->findChild<QWidget*>(u"automationDetail.header"_s)->isVisibleTo(s.screen.get()));
}

TEST(AutomationDetailScreen, HeaderStacksBelowSixHundred)
{
    DetailFixture f(u"detail-header"_s);
    const Automation a = f.automation();
    ScreenUnderTest s(f, a.id);
    // The constructor's resize to 900 comes before the first show and does not count as a
    // measurement.
    EXPECT_FALSE(s.screen->headerIsNarrow()) << "unmeasured is wide";
    s.screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.screen.get()));
    auto* name = s.find<QLabel>("automationDetail.name");
    auto* runNow = s.find<QWidget>("automationDetail.runNow");
    // 599 and 600 pin the boundary, with 600 itself still wide; 460 and then 900 check that the
    // header also changes back.
    for (const auto& [width, narrow] : std::vector<std::pair<int, bool>>{{599, true}, {600, false}, {460, true}, {900, false}}) {
        s.screen->resize(width, 600);
        // Lets pending layout work finish before positions are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(s.screen->headerIsNarrow(), narrow) << width;
        // Both corners are mapped into the screen's coordinates, so they can be compared whatever
        // parents the two widgets have.
        const QPoint nameAt = name->mapTo(s.screen.get(), QPoint());
        const QPoint runAt = runNow->mapTo(s.screen.get(), QPoint());
        // Stacked, the controls stand below the whole name; side by side, right of it.
        EXPECT_EQ(runAt.y() >= nameAt.y() + name->height(), narrow) << width;
        // Together with the check above this rules out a mix: stacked means below the name and not
        // right of it, side by side means the reverse.
        EXPECT_EQ(runAt.x() >= nameAt.x() + name->width(), !narrow) << width;
        // At least one full line of text, so the name may not be squeezed flat to make room.
        EXPECT_GE(name->height(), name->fontMetrics().height()) << width;
    }
}

TEST(AutomationDetailScreen, ShowingItMarksFailedRunsSeenButNotFailedResults)
{
    DetailFixture f(u"detail-seen"_s);
    const Automation a = f.automation();
    // Two kinds of failure: a run whose state is Failed, and one that finished but reported a
    // failed result. Showing the screen marks just the first as seen.
    AutomationRun failed = f.run(a, State::Failed);
    AutomationRun result = f.run(a, State::Finished, Result::Failed);
    // Set by hand so that the test does not depend on the seen value the fixture gives a run.
    for (const QUuid& id : {failed.id, result.id})
        f.store().updateRun(id, [](AutomationRun& r) { r.seen = false; });
    ScreenUnderTest s(f, a.id);
    s.screen->show();
    EXPECT_TRUE(f.store().run(failed.id)->seen);
    EXPECT_FALSE(f.store().run(result.id)->seen);
    // One failing while the screen stays open waits for the next showing.
    AutomationRun later = f.run(a, State::Failed);
    f.store().updateRun(later.id, [](AutomationRun& r) { r.seen = false; });
    EXPECT_FALSE(f.store().run(later.id)->seen);
    // The marking happens on being shown, so a hide and a second show are needed to reach the
    // later run.
    s.screen->hide();
    s.screen->show();
    EXPECT_TRUE(f.store().run(later.id)->seen);
}

TEST(AutomationDetailScreen, PausedBannerSwitchAndControls)
{
    DetailFixture f(u"detail-paused"_s);
    Automation a = f.automation();
    f.store().updateAutomation(a.id, [](Automation& x) {
        x.enabled = false;
        x.pausedReason = u"<i>Failed twice</i> in a row"_s;
    });
    ScreenUnderTest s(f, a.id);
    s.screen->show();
    auto* reason = s.find<QLabel>("automationDetail.pausedReason");
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->text(), u"<i>Failed twice</i> in a row"_s);
    // The same switch is read through this pointer to the end of the test, so store changes must
    // update it in place and not replace it.
    auto* sw = s.find<QAbstractButton>("automationDetail.switch");
    EXPECT_FALSE(sw->isChecked());
    EXPECT_EQ(sw->text(), u"Off"_s);
    // Switching back on from the banner does two things in the store: it enables the automation
    // and clears the reason.
    QTest::mouseClick(s.find<QAbstractButton>("automationDetail.switchBackOn"), Qt::LeftButton);
    EXPECT_TRUE(f.store().automation(a.id)->enabled);
    EXPECT_FALSE(f.store().automation(a.id)->pausedReason);
    // Looked up again, not through the old pointer: the banner has left the screen's children by
    // now.
    EXPECT_FALSE(s.find<QLabel>("automationDetail.pausedReason"));
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(sw->text(), u"On"_s);
    // Off by hand: no banner.
    sw->click();
    EXPECT_FALSE(f.store().automation(a.id)->enabled);
    // The reason was cleared above, and being off without one shows no banner.
    EXPECT_FALSE(s.find<QWidget>("automationDetail.paused"));

    // The shortcuts run and edit.
    s.screen->activateWindow();
    // Shortcuts reach a window only while it is active, so the key presses have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.screen.get()));
    QTest::keyClick(s.screen.get(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(s.screen.get(), Qt::Key_E, Qt::ControlModifier);
    // The whole list is compared, so this also shows that the switch and banner presses above
    // changed the store without a recorded call.
    EXPECT_EQ(s.neighbours->calls, QStringList{u"runNow "_s + a.id.toString(QUuid::WithoutBraces)});
    EXPECT_EQ(s.edits, QStringList{a.id.toString()});
}

TEST(AutomationDetailScreen, HidesWhatIsNotGiven)
{
    DetailFixture f(u"detail-hidden"_s);
    const Automation a = f.automation();
    ScreenUnderTest s(f, a.id, false, [](RecordingNeighbours& n) {
        n.offered.remove(Offer::RunNow);
        n.offered.remove(Offer::DeleteAutomation);
    });
    s.screen->show();
    // These controls are hidden, not left out, so they are found and then asked for their
    // visibility.
    EXPECT_FALSE(s.find<QWidget>("automationDetail.runNow")->isVisibleTo(s.screen.get()));
    EXPECT_FALSE(s.find<QWidget>("automationDetail.edit")->isVisibleTo(s.screen.get()));
    EXPECT_FALSE(s.find<QWidget>("automationDetail.more")->isVisibleTo(s.screen.get()));
    QTest::keyClick(s.screen.get(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(s.screen.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(s.neighbours->calls.isEmpty());
    EXPECT_TRUE(s.edits.isEmpty());
    EXPECT_TRUE(s.find<QLabel>("automationDetail.noRuns")->isVisibleTo(s.screen.get()));
}

TEST(AutomationDetailScreen, ARefusedDeleteIsAToast)
{
    DetailFixture f(u"detail-delete"_s);
    const Automation a = f.automation(u"Tidy"_s);
    // A set deleteRefusal makes the neighbour turn the delete down with this text.
    ScreenUnderTest s(f, a.id, true, [](RecordingNeighbours& n) { n.deleteRefusal = u"A run is still going. Stop it first."_s; });
    s.screen->show();
    // Returns with the question still open, not after an answer, so the test can read and press
    // it.
    s.screen->askDelete();
    QMessageBox* question = s.screen->deleteQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), u"It stops running. The conversations of its runs stay in the product's archive."_s);
    EXPECT_EQ(question->windowTitle(), u"Delete “Tidy”?"_s);
    question->findChild<QPushButton*>(u"automationDetail.deleteConfirm"_s)->click();
    EXPECT_EQ(s.neighbours->calls, QStringList{u"delete"_s});
    ASSERT_EQ(s.neighbours->toasts.size(), 1);
    EXPECT_EQ(s.neighbours->toasts.front().text, u"A run is still going. Stop it first."_s);
    // The screen asks its neighbour to delete and must not drop the automation itself when that is
    // refused.
    EXPECT_TRUE(f.store().automation(a.id));
}

// A row keeps its place, its work in flight and its problem across store changes, and an
// answer for a row that is gone does nothing.
TEST(AutomationRunRow, KeepsItsStateAcrossChangesAndIgnoresLateAnswers)
{
    DetailFixture f(u"detail-row"_s);
    const Automation a = f.automation();
    AutomationRun run = f.run(a, State::Finished, Result::Changes);
    f.store().updateRun(run.id, [](AutomationRun& r) {
        r.handoff = AutomationRun::Handoff::Waiting;
        r.chatID = QUuid::createUuid();
        // The row shows the first line that has text, trimmed: the leading line break and two
        // spaces go, and so does "more".
        r.summary = u"\n  <b>Tidied</b> 3 files\nmore"_s;
    });
    // Changes, Merge and ShowCopy depend on this record; ReviewsTheCopyAndShowsItsFolder shows
    // them disappear without it.
    f.copy(run);
    ScreenUnderTest s(f, a.id);
    s.screen->show();
    AutomationRunRow* row = s.screen->rowOf(run.id);
    ASSERT_TRUE(row);
    // Comparing vectors fixes the order of the buttons as well as which ones there are.
    EXPECT_EQ(row->shownActions(), (std::vector{Action::Changes, Action::Merge, Action::ShowCopy, Action::Open, Action::Discard}));
    EXPECT_EQ(row->findChild<QLabel*>(u"automationRunRow.detail"_s)->text(), u"<b>Tidied</b> 3 files"_s);
    EXPECT_EQ(actionOf(row, Action::Merge)->text(), u"Merge into main"_s);

    QTest::mouseClick(actionOf(row, Action::Merge), Qt::LeftButton);
    EXPECT_TRUE(row->working());
    // The whole box of actions is disabled while the merge is in flight, so no second action can
    // start on the same copy.
    EXPECT_FALSE(row->findChild<QWidget*>(u"automationRunRow.actions"_s)->isEnabled());
    // Another run arrives: the same row stays, still working.
    f.run(a, State::Running, {}, -1);
    // The pointer is compared on purpose: rows are matched by run id and reused, and a replaced
    // row would lose its work in flight and its open question.
    EXPECT_EQ(s.screen->rowOf(run.id), row);
    EXPECT_TRUE(row->working());
    // An answer with text is a refusal. It ends the work and stays on the row as its problem, with
    // no toast.
    s.neighbours->answer(u"Something else is being done with this copy right now."_s);
    EXPECT_FALSE(row->working());
    EXPECT_EQ(row->problem(), std::optional(u"Something else is being done with this copy right now."_s));
    EXPECT_TRUE(s.neighbours->toasts.isEmpty());
    f.run(a, State::Skipped, {}, -2);
    EXPECT_EQ(s.screen->rowOf(run.id), row);
    EXPECT_TRUE(row->problem());
    QTest::mouseClick(row->findChild<QAbstractButton*>(u"automationRunRow.dismiss"_s), Qt::LeftButton);
    EXPECT_FALSE(row->problem());

    // A merge that succeeds tells where it went.
    QTest::mouseClick(actionOf(row, Action::Merge), Qt::LeftButton);
    // An empty answer means success, which goes to a toast instead of the row.
    s.neighbours->answer();
    ASSERT_EQ(s.neighbours->toasts.size(), 1);
    EXPECT_EQ(s.neighbours->toasts.front().text, u"Merged into main"_s);

    // Discard asks first, and its answer comes after the row is gone.
    QTest::mouseClick(actionOf(row, Action::Discard), Qt::LeftButton);
    QMessageBox* question = row->discardQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), u"The changes and their branch are deleted. Your folder is not touched."_s);
    // The question stays open across a change of the store.
    f.run(a, State::Skipped, {}, -3);
    EXPECT_EQ(s.screen->rowOf(run.id), row);
    EXPECT_EQ(row->discardQuestion(), question);
    question->findChild<QPushButton*>(u"automationRunRow.discardConfirm"_s)->click();
    EXPECT_EQ(s.neighbours->calls.last(), u"discard"_s);
    // The discard has been sent but not answered, so the row goes away with its answer still
    // pending.
    f.store().removeAutomation(a.id);
    // Flushes deferred deletes, so the row is really destroyed before the late answer arrives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.neighbours->answer(u"late"_s);
    // Still just the toast from the merge: the late refusal found no row and was not turned into a
    // toast either.
    EXPECT_EQ(s.neighbours->toasts.size(), 1);
}

TEST(AutomationRunRow, StartAndSkipOnAWaitingRun)
{
    DetailFixture f(u"detail-waiting"_s);
    const Automation a = f.automation();
    const AutomationRun waiting = f.run(a, State::AwaitingApproval);
    ScreenUnderTest s(f, a.id);
    s.screen->show();
    AutomationRunRow* row = s.screen->rowOf(waiting.id);
    ASSERT_TRUE(row);
    // Cast to the kit's own button type because its role is checked, which QAbstractButton does
    // not have.
    auto* start = qobject_cast<kit::OrvaneButton*>(row->actionButton(Action::Start));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text(), u"Start now"_s);
    EXPECT_EQ(start->role(), kit::ButtonRole::Primary);
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(actionOf(row, Action::Skip), Qt::LeftButton);
    // Skip still gets through after Start, so starting does not lock the row's actions the way a
    // merge does.
    EXPECT_EQ(s.neighbours->calls, (QStringList{u"approve "_s + waiting.id.toString(QUuid::WithoutBraces),
                                                u"skip "_s + waiting.id.toString(QUuid::WithoutBraces)}));
}

// A run the readiness checks hold back says it waits to start (not that its copy is being
// made), and offers the readiness screen and Stop; let go, it reads as preparing again.
TEST(AutomationRunRow, ARunHeldByTheReadinessChecksWaitsAndOffersTheWayOut)
{
    // Declared before the fixture, so it is destroyed after both the store and the screen.
    DetailLanguage english(u"en"_s);
    DetailFixture f(u"detail-held"_s);
    const Automation a = f.automation();
    AutomationRun held = f.run(a, State::Preparing);
    // The note alone changes nothing: the pill still reads as preparing until the neighbours
    // report the run as held.
    f.store().updateRun(held.id, [](AutomationRun& r) { r.note = u"Waiting on: Claude does not answer"_s; });
    ScreenUnderTest s(f, a.id);
    s.screen->show();
    // Finds the row and its pill afresh on each call, so it stays right if either is replaced; a
    // row without a pill gives an empty text.
    const auto pill = [&] {
        auto* status = s.screen->rowOf(held.id)->findChild<kit::StatePill*>(u"automationRunRow.status"_s);
        return status ? status->text() : QString();
    };
    ASSERT_TRUE(s.screen->rowOf(held.id));
    EXPECT_EQ(pill(), u"Getting its copy ready"_s);
    EXPECT_EQ(s.screen->rowOf(held.id)->actionButton(Action::Stop), nullptr);

    // Being held is told by the neighbours, not stored on the run, so the row has to follow this
    // with no store change.
    s.neighbours->setHeld(held.id, true);
    AutomationRunRow* row = s.screen->rowOf(held.id);
    EXPECT_EQ(pill(), u"Waiting to start"_s);
    auto* readiness = qobject_cast<kit::OrvaneButton*>(row->actionButton(Action::Readiness));
    ASSERT_TRUE(readiness);
    EXPECT_EQ(readiness->text(), u"Check readiness"_s);
    ASSERT_TRUE(actionOf(row, Action::Stop));
    QTest::mouseClick(readiness, Qt::LeftButton);
    QTest::mouseClick(actionOf(row, Action::Stop), Qt::LeftButton);
    EXPECT_EQ(s.neighbours->calls, (QStringList{u"readiness"_s, u"stop "_s + held.id.toString(QUuid::WithoutBraces)}));

    s.neighbours->setHeld(held.id, false);
    EXPECT_EQ(pill(), u"Getting its copy ready"_s);
    EXPECT_EQ(s.screen->rowOf(held.id)->actionButton(Action::Readiness), nullptr);
}

TEST(AutomationRunRow, ReviewsTheCopyAndShowsItsFolder)
{
    DetailLanguage english(u"en"_s);
    DetailFixture f(u"detail-review"_s);
    const Automation a = f.automation();
    AutomationRun run = f.run(a, State::Finished, Result::Changes);
    f.store().updateRun(run.id, [](AutomationRun& r) { r.handoff = AutomationRun::Handoff::Waiting; });
    const WorkCopy copy = f.copy(run);
    ScreenUnderTest s(f, a.id, true, [](RecordingNeighbours& n) {
        n.status.inspected = true;
        n.diffText = u"diff --git a/a b/a\n+x\n"_s;
    });
    s.screen->show();
    AutomationRunRow* row = s.screen->rowOf(run.id);
    ASSERT_TRUE(row);
    QTest::mouseClick(actionOf(row, Action::ShowCopy), Qt::LeftButton);
    EXPECT_EQ(s.neighbours->calls, QStringList{u"reveal"_s});
    QTest::mouseClick(actionOf(row, Action::Changes), Qt::LeftButton);
    RunChangesSheet* sheet = row->changesSheet();
    ASSERT_TRUE(sheet);
    // The loads are not held back here, so the count is there as soon as the sheet opens. The
    // single diff --git header makes one file.
    EXPECT_EQ(sheet->findChild<QLabel*>(u"copyChanges.count"_s)->text(), u"1 changed file"_s);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"copyChanges.done"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read after the flush above, as the sheet is gone only once its deferred delete has run.
    EXPECT_FALSE(row->changesSheet());

    // The record gone before the press: nothing opens.
    f.store().markCopyRemoved(copy.id);
    f.store().saveWorkCopy([&] {
        WorkCopy other = copy;
        other.id = QUuid::createUuid();
        return other;
    }());
    // Points the run at a fresh id that belongs to neither the removed copy nor the one just
    // saved, so no record is found for it.
    f.store().updateRun(run.id, [](AutomationRun& r) { r.workspaceID = QUuid::createUuid(); });
    // With no record to work on, Changes, Merge and ShowCopy go and MarkHandled is offered
    // instead.
    EXPECT_EQ(row->shownActions(), (std::vector{Action::MarkHandled, Action::Open, Action::Discard}));
}

// ---- the copy-changes sheet ----

struct SheetCase {
    const char* name;
    bool inspected;
    QString diff;
    // Whether the count label is visible; count below is compared only when this is true.
    bool countShown;
    QString count;
    // Whether the sheet says there is nothing to show; the diff view is checked only when this is
    // false.
    bool nothing;
};

TEST(RunChangesSheet, LoadsStatusThenDiffAndShowsWhatChanged)
{
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    copy.branch = u"orvane/tidy"_s;
    copy.baseRef = u"main"_s;
    // The heading shortens this to its first eight characters, 01234567.
    copy.baseSHA = u"0123456789ab"_s;
    const QString threeFiles = u" 3 files changed\ndiff --git a/a b/a\n+<b>x</b>\ndiff --git a/b b/b\n-y\ndiff --git a/c b/c\n"_s;
    // The count depends on the copy having been inspected, and the empty notice on the diff having
    // text. So an uninspected copy still shows its diff without a count, and a diff of blank lines
    // counts 0 files and shows the notice.
    const std::vector<SheetCase> cases{
        {"three files", true, threeFiles, true, u"3 changed files"_s, false},
        {"not inspected", false, threeFiles, false, {}, false},
        {"nothing", true, u"\n\n \n"_s, true, u"0 changed files"_s, true},
        {"a copy gone before loading", false, QString(), false, {}, true},
    };
    for (const SheetCase& c : cases) {
        // Declared before the sheet and so destroyed after it, since the sheet uses it for its
        // loads.
        RecordingNeighbours n;
        // Keeps the loads waiting, so the spinner can be seen before any answer comes.
        n.holdLoads = true;
        n.status.inspected = c.inspected;
        n.diffText = c.diff;
        RunChangesSheet sheet(copy, std::nullopt, n);
        sheet.show();
        EXPECT_EQ(sheet.size(), QSize(820, 620)) << c.name;
        EXPECT_EQ(sheet.findChild<QLabel*>(u"copyChanges.branch"_s)->text(), u"Branch orvane/tidy, started from main (01234567)"_s);
        auto* spinner = sheet.findChild<kit::Spinner*>();
        ASSERT_TRUE(spinner);
        EXPECT_TRUE(spinner->isVisibleTo(&sheet)) << c.name;
        // Two releases are needed because the diff is loaded after the status, not together with
        // it.
        n.releaseLoads(); // the status
        n.releaseLoads(); // the diff
        EXPECT_FALSE(spinner->isVisibleTo(&sheet)) << c.name;
        auto* count = sheet.findChild<QLabel*>(u"copyChanges.count"_s);
        EXPECT_EQ(count->isVisibleTo(&sheet), c.countShown) << c.name;
        if (c.countShown) {
            EXPECT_EQ(count->text(), c.count) << c.name;
        }
        EXPECT_EQ(sheet.findChild<QLabel*>(u"copyChanges.nothing"_s) != nullptr, c.nothing) << c.name;
        if (!c.nothing) {
            ASSERT_TRUE(sheet.diffView()) << c.name;
            // Markup in the diff has to appear letter for letter.
            EXPECT_TRUE(sheet.diffView()->toPlainText().contains(u"+<b>x</b>"_s));
            EXPECT_TRUE(sheet.diffView()->isReadOnly());
        }
    }
}

TEST(RunChangesSheet, ShowsAtMostFourThousandLinesAndClosesOnEscape)
{
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    RecordingNeighbours n;
    n.status.inspected = true;
    QStringList lines;
    for (int i = 0; i < 4500; ++i)
        lines << u"+line %1"_s.arg(i);
    // Joined without a final line break, so the text has exactly 4500 lines, 500 more than the
    // sheet shows.
    n.diffText = lines.join(u'\n');
    // Made with new because WA_DeleteOnClose deletes the sheet itself; one on the stack would be
    // destroyed twice.
    auto* sheet = new RunChangesSheet(copy, std::nullopt, n);
    const QPointer<RunChangesSheet> guard(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->show();
    ASSERT_TRUE(sheet->diffView());
    // Exactly 4000 blocks, so the view itself has no extra line about the cut.
    EXPECT_EQ(sheet->diffView()->blockCount(), 4000);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null when the sheet is destroyed, which proves that Escape closed it and
    // did not just hide it.
    EXPECT_FALSE(guard);

    // An answer that comes after the sheet closed shows nothing and breaks nothing.
    n.holdLoads = true;
    auto* late = new RunChangesSheet(copy, std::nullopt, n);
    late->show();
    // Deleted while its first load is still held, so the release below answers a sheet that no
    // longer exists.
    delete late;
    n.releaseLoads();
    // A live sheet would have asked for its diff after the status and left a new held load; a
    // destroyed one must ask for nothing more.
    EXPECT_TRUE(n.heldLoads.empty());
}

} // namespace
} // namespace orvane::detailtest

namespace orvane::detailtest {
namespace {

// A meeting watch that has no calendar folder offers to choose one, only where that is offered.
TEST(AutomationDetailScreen, AMeetingWatchWithoutItsCalendarOffersToChooseTheFolder)
{
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        DetailFixture f(u"detail-calendar"_s);
        Automation a = f.automation(u"After meetings"_s);
        // Stores the state a failed check leaves behind: a meeting trigger with an error and the
        // kind of fix for it.
        f.store().updateAutomation(a.id, [](Automation& stored) {
            AutomationEvent event;
            event.kind = AutomationEvent::MeetingEnded{u"standup"_s};
            stored.trigger = event;
            WatchState watch;
            watch.lastCheckedAt = stored.createdAt;
            watch.lastError = u"Orvane has no calendar to read: no folder of .ics files is set for it."_s;
            watch.lastErrorFix = WatchFix::CalendarPrivacy;
            stored.watch = watch;
        });
        ScreenUnderTest s(f, a.id, true, [offered](RecordingNeighbours& n) {
            // Added by hand because the recording neighbours do not offer this by default; the
            // other pass relies on that.
            if (offered)
                n.offered.insert(AutomationDetailNeighbours::Offer::ChooseCalendarFolder);
        });
        s.screen->show();
        auto* fix = s.find<QAbstractButton>("automationDetail.watchFix");
        if (!offered) {
            // Either a missing button or a hidden one will do here.
            EXPECT_TRUE(!fix || !fix->isVisible());
            continue;
        }
        ASSERT_TRUE(fix);
        EXPECT_EQ(fix->text(), u"Choose the calendar folder…"_s);
        fix->click();
        // The press goes to the neighbours as one request; the screen does not choose the folder
        // itself.
        EXPECT_EQ(s.neighbours->calls, QStringList{u"calendar folder"_s});
    }
}

} // namespace
} // namespace orvane::detailtest
