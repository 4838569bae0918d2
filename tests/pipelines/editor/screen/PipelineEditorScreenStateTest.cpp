#include "pipelines/editor/screen/PipelineEditorScreenState.h"

#include "editor/EditorDocuments.h"
#include "editor/screen/FakeScreenNeighbours.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTranslator>

#include <tuple>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using ScreenState = PipelineEditorScreenState;

PipelineDetail storedDetail(QString kind = QStringLiteral("user"))
{
    PipelineDetail detail;
    detail.kind = std::move(kind);
    detail.document = editorDocument({editorNode(QStringLiteral("a")), editorNode(QStringLiteral("b"))});
    detail.document.revision = 7;
    return detail;
}

struct ScreenRig {
    SteppedEditorClock clock;
    FakeScreenNeighbours neighbours;
    std::unique_ptr<ScreenState> screen;

    void open(PipelineDetail detail = storedDetail())
    {
        neighbours.backend.stored = std::move(detail);
        screen = std::make_unique<ScreenState>(QStringLiteral("mine"), neighbours, clock);
        screen->start();
    }
};

struct ScreenFixture : ::testing::Test, ScreenRig {};

TEST_F(ScreenFixture, StatusFollowsTheSaveFromLoadThroughSaving)
{
    open();
    EXPECT_EQ(screen->statusText(), QStringLiteral("Revision 7"));
    screen->rename(QStringLiteral("Mine, renamed"));
    EXPECT_EQ(screen->statusText(), QStringLiteral("Saving…"));
    clock.advance(PipelineEditorState::kSaveDelay);
    ASSERT_EQ(neighbours.backend.saves.size(), 1u);
    EXPECT_EQ(screen->statusText(), QStringLiteral("Saving…"));
    EXPECT_EQ(neighbours.backend.saves[0].document.name, QStringLiteral("Mine, renamed"));
    neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
    EXPECT_EQ(screen->statusText(), QStringLiteral("Saved · revision 8"));
    EXPECT_FALSE(screen->statusAlarms());
}

// The status and the checks tab say their numbers in the interface language.
TEST_F(ScreenFixture, StatusWithItsNumberReadsInTheInterfaceLanguage)
{
    for (const auto& [language, revision, saved] :
         {std::tuple{"uk", "Версія 7", "Збережено · версія 8"}, std::tuple{"ru", "Версия 7", "Сохранено · версия 8"}}) {
        QTranslator table;
        ASSERT_TRUE(table.load(QStringLiteral(":/i18n/pipelines_editor_screen_%1.qm").arg(QString::fromLatin1(language))));
        QCoreApplication::installTranslator(&table);
        open();
        EXPECT_EQ(screen->statusText().toStdString(), revision);
        screen->rename(QStringLiteral("Mine, renamed"));
        clock.advance(PipelineEditorState::kSaveDelay);
        ASSERT_FALSE(neighbours.backend.saves.empty());
        neighbours.backend.answerSave(neighbours.backend.saves.size() - 1, {PipelineWriteResult::Saved{8, {}}});
        EXPECT_EQ(screen->statusText().toStdString(), saved);
        EXPECT_NE(screen->checksTabTitle().toStdString().find(std::string(language) == "uk" ? "Перевірки" : "Проверки"), std::string::npos);
        QCoreApplication::removeTranslator(&table);
        screen.reset();
        neighbours.backend.saves.clear();
    }
}

TEST_F(ScreenFixture, RefusedAndStaleSavesAlarm)
{
    open();
    screen->rename(QStringLiteral("X"));
    clock.advance(PipelineEditorState::kSaveDelay);
    neighbours.backend.answerSave(0, {PipelineWriteResult::Refused{QStringLiteral("disk full")}});
    EXPECT_EQ(screen->statusText(), QStringLiteral("Not saved: disk full"));
    EXPECT_TRUE(screen->statusAlarms());
    screen->rename(QStringLiteral("Y"));
    clock.advance(PipelineEditorState::kSaveDelay);
    neighbours.backend.answerSave(1, {PipelineWriteResult::Stale{9}});
    EXPECT_EQ(screen->statusText(), QStringLiteral("Changed elsewhere"));
    ASSERT_TRUE(screen->banner());
    EXPECT_EQ(screen->banner()->kind, ScreenState::Banner::Kind::Conflict);
    // Keep mine writes over the revision the engine holds.
    screen->keepMine();
    ASSERT_EQ(neighbours.backend.saves.size(), 3u);
    EXPECT_EQ(neighbours.backend.saves[2].expected, 9);
}

TEST_F(ScreenFixture, BuiltInIsReadOnlyAndOffersACopy)
{
    open(storedDetail(QStringLiteral("builtin")));
    EXPECT_TRUE(screen->isReadOnly());
    EXPECT_EQ(screen->statusText(), QStringLiteral("Built in · read only"));
    EXPECT_EQ(screen->menuItems(), std::vector{ScreenState::MenuItem::UseForNewChats});
    neighbours.forNewChats = QStringLiteral("mine");
    EXPECT_TRUE(screen->menuItems().empty());
    screen->askCopy();
    ASSERT_TRUE(screen->naming());
    EXPECT_EQ(screen->naming()->source->kind, QStringLiteral("builtin"));
    EXPECT_EQ(screen->naming()->source->name, QStringLiteral("Mine"));
}

TEST_F(ScreenFixture, DuplicateAsksForTheUniqueIdReloadsAndOpensTheCopy)
{
    open();
    screen->activate(ScreenState::MenuItem::MakeCopy);
    ASSERT_TRUE(screen->naming());
    EXPECT_EQ(screen->naming()->source->kind, QStringLiteral("user"));
    screen->finishNaming(QStringLiteral("Copy"));
    EXPECT_FALSE(screen->naming());
    ASSERT_EQ(neighbours.copies.size(), 1u);
    EXPECT_EQ(neighbours.copies[0].newID, QStringLiteral("copy-2"));
    neighbours.copies[0].done(QStringLiteral("copy-3"));
    EXPECT_EQ(neighbours.reloads, 1);
    EXPECT_EQ(neighbours.opened, QStringList{QStringLiteral("copy-3")});
    // A refused copy reloads and stays.
    screen->activate(ScreenState::MenuItem::MakeCopy);
    screen->finishNaming(QStringLiteral("Copy"));
    neighbours.copies[1].done(std::unexpected(PipelineToolError{PipelineToolError::Message{QStringLiteral("no")}}));
    EXPECT_EQ(neighbours.reloads, 2);
    EXPECT_EQ(neighbours.opened.size(), 1);
}

TEST_F(ScreenFixture, DeleteGoesToTheLibraryOnlyWhenDeleted)
{
    open();
    EXPECT_EQ(screen->deleteQuestion(), QStringLiteral("Delete “Mine”?"));
    screen->activate(ScreenState::MenuItem::Delete);
    EXPECT_TRUE(screen->confirmingDelete());
    screen->confirmDelete();
    EXPECT_FALSE(screen->confirmingDelete());
    neighbours.deletes[0].second(false);
    EXPECT_EQ(neighbours.libraryShown, 0);
    screen->activate(ScreenState::MenuItem::Delete);
    screen->confirmDelete();
    neighbours.deletes[1].second(true);
    EXPECT_EQ(neighbours.libraryShown, 1);
}

TEST_F(ScreenFixture, SwitchedOffBannerTexts)
{
    struct Case {
        std::optional<PipelineOrigin> origin;
        std::optional<bool> armed;
        std::optional<QString> text;
    };
    PipelineOrigin full;
    full.repo = QStringLiteral("team/flows");
    full.path = QStringLiteral("review");
    full.sha = QStringLiteral("0123456789abcdef");
    PipelineOrigin shaOnly;
    shaOnly.sha = QStringLiteral("0123456789abcdef");
    const QString tail = QStringLiteral(" Read its steps and prompts; messages can go through it once you switch it on.");
    const std::vector<Case> cases = {
        {full, false, QStringLiteral("Imported from team/flows/review @0123456789 and switched off.") + tail},
        {shaOnly, false, QStringLiteral("Switched off.") + tail},
        {std::nullopt, false, QStringLiteral("Switched off.") + tail},
        {full, std::nullopt, std::nullopt},
        {full, true, std::nullopt},
    };
    for (const Case& c : cases) {
        PipelineDetail detail = storedDetail();
        detail.document.origin = c.origin;
        detail.document.armed = c.armed;
        open(detail);
        const auto banner = screen->banner();
        EXPECT_EQ(banner ? std::optional(banner->text) : std::nullopt, c.text);
    }
}

TEST_F(ScreenFixture, SwitchOnSavesArmsReloadsAndEndsArming)
{
    PipelineDetail detail = storedDetail();
    detail.document.armed = false;
    open(detail);
    screen->switchOn();
    EXPECT_TRUE(screen->arming());
    EXPECT_FALSE(screen->canSwitchOn());
    ASSERT_EQ(neighbours.arms.size(), 1u);
    const int loadsBefore = neighbours.backend.loads;
    neighbours.backend.stored->document.armed = true;
    neighbours.arms[0].second(true);
    EXPECT_FALSE(screen->arming());
    EXPECT_GT(neighbours.backend.loads, loadsBefore);
    EXPECT_FALSE(screen->banner());
}

TEST_F(ScreenFixture, TabsFollowWishesAndSelections)
{
    neighbours.pending = true;
    open();
    EXPECT_EQ(screen->tab(), ScreenState::Tab::Chat);
    screen->editing().setSelection(QStringLiteral("a"));
    EXPECT_EQ(screen->tab(), ScreenState::Tab::Chat);
    screen->setTab(ScreenState::Tab::Checks);
    screen->editing().setSelectedEdge(QStringLiteral("a.out>b.in"));
    EXPECT_EQ(screen->tab(), ScreenState::Tab::Checks);
    screen->editing().setSelection(std::nullopt);
    EXPECT_EQ(screen->tab(), ScreenState::Tab::Checks);
    screen->editing().setSelection(QStringLiteral("b"));
    EXPECT_EQ(screen->tab(), ScreenState::Tab::Step);
}

TEST_F(ScreenFixture, ChecksTitleCountsErrorsOnly)
{
    PipelineDetail detail = storedDetail();
    for (const char* level : {"error", "warning", "error", "warning", "warning"}) {
        PipelineIssue issue;
        issue.level = QString::fromLatin1(level);
        issue.code = QStringLiteral("c");
        detail.validation.issues.push_back(issue);
    }
    open(detail);
    EXPECT_EQ(screen->checksTabTitle(), QStringLiteral("Checks · 2"));
    EXPECT_FALSE(screen->canSwitchOn());
}

TEST_F(ScreenFixture, LeavingSavesAtOnceAndUndoNoLongerReachesIt)
{
    neighbours.undo = std::make_unique<UndoManager>();
    open();
    screen->rename(QStringLiteral("Last words"));
    EXPECT_TRUE(neighbours.undo->canUndo());
    screen.reset();
    EXPECT_FALSE(neighbours.undo->canUndo());
    ASSERT_EQ(neighbours.backend.saves.size(), 1u);
    EXPECT_EQ(neighbours.backend.saves[0].document.name, QStringLiteral("Last words"));
    neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
}

// The same pipeline opened again while the closed editor still writes its last edits: the
// new editor takes that editor's working copy back, so it shows those edits at once, and its
// own first save expects the revision that write made.
TEST_F(ScreenFixture, ReopeningTakesBackTheEditorStillWriting)
{
    open();
    screen->rename(QStringLiteral("Last words"));
    screen.reset();
    ASSERT_EQ(neighbours.backend.writesInFlight(), 1u);
    const int loads = neighbours.backend.loads;
    auto again = std::make_unique<ScreenState>(QStringLiteral("mine"), neighbours, clock);
    again->start();
    EXPECT_EQ(neighbours.backend.loads, loads);
    ASSERT_TRUE(again->editing().doc());
    EXPECT_EQ(again->editing().doc()->name, QStringLiteral("Last words"));

    neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
    EXPECT_EQ(again->editing().baseRevision(), 8);
    again->rename(QStringLiteral("Next words"));
    clock.advance(PipelineEditorState::kSaveDelay);
    ASSERT_EQ(neighbours.backend.saves.size(), 2u);
    EXPECT_EQ(neighbours.backend.saves[1].expected, 8);
    EXPECT_TRUE(neighbours.backend.life.children().isEmpty()) << "the screen owns it again";
}

// Leaving with edits the engine did not take (changed elsewhere, refused): they stay with the
// model, history and all, and the next editor of the pipeline shows them with the conflict
// or tries the write again. Edits that were stored leave nothing behind.
TEST_F(ScreenFixture, LeavingWithEditsTheEngineDidNotTakeKeepsThemForTheNextEditor)
{
    struct Case {
        const char* what;
        PipelineWriteResult answer;
        bool conflict;
    };
    const Case cases[] = {
        {"changed elsewhere", {PipelineWriteResult::Stale{9}}, true},
        {"refused", {PipelineWriteResult::Refused{QStringLiteral("disk full")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScreenNeighbours model;
        model.undo = std::make_unique<UndoManager>();
        model.backend.stored = storedDetail();
        auto first = std::make_unique<ScreenState>(QStringLiteral("mine"), model, clock);
        first->start();
        first->rename(QStringLiteral("Mine, mine"));
        first.reset();
        model.backend.answerSave(0, c.answer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(model.backend.life.findChildren<PipelineEditorState*>().size(), 1) << "kept by the model";

        const int loads = model.backend.loads;
        auto second = std::make_unique<ScreenState>(QStringLiteral("mine"), model, clock);
        second->start();
        EXPECT_EQ(model.backend.loads, loads) << "the stored pipeline would replace the edits";
        EXPECT_EQ(second->title(), QStringLiteral("Mine, mine"));
        EXPECT_EQ(second->banner().has_value(), c.conflict);
        if (!c.conflict) {
            ASSERT_EQ(model.backend.saves.size(), 2u) << "a refused write is tried again";
            EXPECT_EQ(model.backend.saves[1].document.name, QStringLiteral("Mine, mine"));
            model.backend.answerSave(1, {PipelineWriteResult::Saved{8, {}}});
        }
        // The window's history reaches the edit again.
        EXPECT_TRUE(model.undo->canUndo());
        second->undo();
        EXPECT_EQ(second->title(), QStringLiteral("Mine"));
    }

    // Stored: the state goes.
    open();
    screen->rename(QStringLiteral("Stored"));
    screen.reset();
    neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(neighbours.backend.life.children().isEmpty());
}

// Quitting writes what every editor holds unsaved, shown or left, at once, and waits for the
// writes to end; an editor whose write cannot go (changed elsewhere) does not hold it up.
TEST_F(ScreenFixture, QuittingWritesEveryEditorsWaitingEditsAndWaits)
{
    open();
    screen->rename(QStringLiteral("Typed just before quitting"));
    ASSERT_TRUE(neighbours.backend.saves.empty()) << "still waiting for its pause";
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(neighbours.backend.saves.size(), 1u);
        neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
    });
    EXPECT_TRUE(PipelineEditorState::saveEveryEditorAndWait(std::chrono::seconds(30)));
    ASSERT_EQ(neighbours.backend.saves.size(), 1u);
    EXPECT_EQ(neighbours.backend.saves[0].document.name, QStringLiteral("Typed just before quitting"));
    EXPECT_TRUE(screen->editing().isStored());

    // Nothing waits: at once.
    EXPECT_TRUE(PipelineEditorState::saveEveryEditorAndWait(std::chrono::seconds(30)));
    // A write that never answers ends the wait at its limit.
    screen->rename(QStringLiteral("Never answered"));
    EXPECT_FALSE(PipelineEditorState::saveEveryEditorAndWait(std::chrono::milliseconds(1)));
    // A conflict: nothing to write, nothing to wait for.
    neighbours.backend.answerSave(1, {PipelineWriteResult::Stale{9}});
    EXPECT_TRUE(screen->editing().hasUnsavedChanges());
    EXPECT_TRUE(PipelineEditorState::saveEveryEditorAndWait(std::chrono::seconds(30)));
    EXPECT_EQ(neighbours.backend.saves.size(), 2u);
}

TEST_F(ScreenFixture, UndoThroughTheWindowUndoesTheWholeTypingBurst)
{
    neighbours.undo = std::make_unique<UndoManager>();
    open();
    screen->rename(QStringLiteral("M"));
    screen->rename(QStringLiteral("Mo"));
    screen->rename(QStringLiteral("Mor"));
    screen->undo();
    EXPECT_EQ(screen->title(), QStringLiteral("Mine"));
    screen->redo();
    EXPECT_EQ(screen->title(), QStringLiteral("Mor"));
}

// Delete with an edit waiting for its save, and with one being written: the waiting save is
// dropped, the one in flight ends before the engine is asked to delete, and nothing is written
// afterwards, not even on leaving. A refused deletion writes the edits after all.
TEST(PipelineEditorScreenState, DeleteWaitsForTheWriteAndSavesNothingAfter)
{
    for (const bool writing : {false, true}) {
        SCOPED_TRACE(writing);
        ScreenRig rig;
        SteppedEditorClock& clock = rig.clock;
        FakeScreenNeighbours& neighbours = rig.neighbours;
        std::unique_ptr<ScreenState>& screen = rig.screen;
        rig.open();
        screen->rename(QStringLiteral("Doomed"));
        if (writing) {
            clock.advance(PipelineEditorState::kSaveDelay);
            ASSERT_EQ(neighbours.backend.writesInFlight(), 1u);
        }
        screen->activate(ScreenState::MenuItem::Delete);
        screen->confirmDelete();
        if (writing) {
            EXPECT_TRUE(neighbours.deletes.empty());
            neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
        }
        ASSERT_EQ(neighbours.deletes.size(), 1u);
        screen->rename(QStringLiteral("Doomed twice"));
        clock.advance(std::chrono::seconds(5));
        EXPECT_EQ(neighbours.backend.saves.size(), writing ? 1u : 0u);

        // Refused: the edits go to the engine after all.
        neighbours.deletes[0].second(false);
        clock.advance(PipelineEditorState::kSaveDelay);
        ASSERT_EQ(neighbours.backend.saves.size(), writing ? 2u : 1u);
        EXPECT_EQ(neighbours.backend.saves.back().document.name, QStringLiteral("Doomed twice"));
        neighbours.backend.answerSave(neighbours.backend.saves.size() - 1, {PipelineWriteResult::Saved{9, {}}});

        // Deleted: leaving writes nothing.
        screen->rename(QStringLiteral("Gone"));
        screen->activate(ScreenState::MenuItem::Delete);
        screen->confirmDelete();
        neighbours.deletes[1].second(true);
        const size_t saves = neighbours.backend.saves.size();
        screen.reset();
        clock.advance(std::chrono::seconds(5));
        EXPECT_EQ(neighbours.backend.saves.size(), saves);
        EXPECT_EQ(neighbours.libraryShown, 1);
    }
}

// A copy and switching on act on the stored pipeline: edits made just before are written
// first, and while some cannot be written (refused, or met another change) nothing is copied
// or switched on.
TEST(PipelineEditorScreenState, CopyAndSwitchOnWaitForTheEditsToBeStored)
{
    enum class Action { Copy, SwitchOn };
    for (const Action action : {Action::Copy, Action::SwitchOn}) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(action) << " refused " << refused);
            ScreenRig rig;
            FakeScreenNeighbours& neighbours = rig.neighbours;
            std::unique_ptr<ScreenState>& screen = rig.screen;
            PipelineDetail detail = storedDetail();
            detail.document.armed = false;
            rig.open(detail);
            screen->rename(QStringLiteral("Just typed"));
            if (action == Action::Copy) {
                screen->activate(ScreenState::MenuItem::MakeCopy);
                screen->finishNaming(QStringLiteral("Copy"));
            } else {
                screen->switchOn();
            }
            // Written at once, not after the pause.
            ASSERT_EQ(neighbours.backend.saves.size(), 1u);
            EXPECT_EQ(neighbours.backend.saves[0].document.name, QStringLiteral("Just typed"));
            EXPECT_TRUE(neighbours.copies.empty());
            EXPECT_TRUE(neighbours.arms.empty());
            if (refused)
                neighbours.backend.answerSave(0, {PipelineWriteResult::Refused{QStringLiteral("disk full")}});
            else
                neighbours.backend.answerSave(0, {PipelineWriteResult::Saved{8, {}}});
            const size_t expected = refused ? 0u : 1u;
            EXPECT_EQ(neighbours.copies.size(), action == Action::Copy ? expected : 0u);
            EXPECT_EQ(neighbours.arms.size(), action == Action::SwitchOn ? expected : 0u);
            EXPECT_FALSE(screen->arming() && refused);
        }
    }
}

// What the menu offers follows the library and the settings: "Use for new chats" goes once
// another window makes this pipeline the default, "Share…" needs the library's row.
TEST_F(ScreenFixture, MenuFollowsTheLibraryAndTheSettings)
{
    open();
    using Item = ScreenState::MenuItem;
    EXPECT_EQ(screen->menuItems(), (std::vector{Item::UseForNewChats, Item::MakeCopy, Item::Delete}));
    PipelineSummary row;
    row.id = QStringLiteral("mine");
    row.kind = QStringLiteral("user");
    neighbours.summary = row;
    neighbours.forNewChats = QStringLiteral("mine");
    EXPECT_EQ(screen->menuItems(), (std::vector{Item::MakeCopy, Item::Share, Item::Delete}));
}

TEST(PipelineEditorScreenTexts, EveryTextHasUkrainianAndRussian)
{
    for (const auto& [folder, table] : {std::pair{"src/pipelines/editor/screen", "pipelines_editor_screen"},
                                        std::pair{"src/pipelines/views/editor/screen", "pipelines_views_editor_screen"}}) {
        const QStringList keys = uiTextKeys(QString::fromLatin1(folder));
        ASSERT_GE(keys.size(), 5) << folder;
        for (const char* language : {"uk", "ru"})
            EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(table), QString::fromLatin1(language)), keys)
                          .join(QLatin1Char('\n'))
                          .toStdString(),
                      "")
                << folder << language;
    }
}

} // namespace
} // namespace orvane::test
