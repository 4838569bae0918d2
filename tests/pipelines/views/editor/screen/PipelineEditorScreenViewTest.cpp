#include "pipelines/views/editor/screen/PipelineEditorScreen.h"

#include "editor/EditorDocuments.h"
#include "editor/screen/FakeScreenNeighbours.h"
#include "pipelines/views/editor/screen/PipelineEditorScreenServices.h"
#include "pipelines/views/library/PipelineNameSheet.h"
#include "kit/Buttons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class FakeScreenServices final : public PipelineEditorScreenServices {
public:
    QWidget* chatPanel(PipelineEditorState&, QWidget* parent) override
    {
        auto* panel = new QWidget(parent);
        panel->setObjectName(QStringLiteral("fakeChat"));
        return panel;
    }
    [[nodiscard]] bool offersExport() const override { return true; }
    void presentExport(QWidget*, const PipelineSummary&, std::function<void()> closed) override { closed(); }
};

struct ScreenView {
    FakeScreenNeighbours* neighbours;
    std::unique_ptr<PipelineEditorScreen> screen;

    explicit ScreenView(std::optional<PipelineDetail> stored, bool withUndo = true)
    {
        auto fake = std::make_unique<FakeScreenNeighbours>();
        neighbours = fake.get();
        if (withUndo)
            fake->undo = std::make_unique<UndoManager>();
        fake->backend.stored = std::move(stored);
        screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                         std::make_unique<FakeScreenServices>());
        screen->resize(1100, 700);
        screen->show();
    }
};

PipelineDetail viewDetail(QString kind = QStringLiteral("user"))
{
    PipelineDetail detail;
    detail.kind = std::move(kind);
    detail.document = editorDocument({editorNode(QStringLiteral("a"))});
    detail.document.revision = 7;
    return detail;
}

TEST(PipelineEditorScreenView, LoadsTypesShowsSavingAndUndoesFromTheHeader)
{
    ScreenView view(viewDetail());
    PipelineEditorScreen& screen = *view.screen;
    EXPECT_EQ(screen.mainArea()->currentWidget(), screen.editorArea());
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Mine"));
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Revision 7"));
    EXPECT_FALSE(screen.undoButton()->isEnabled());
    screen.nameField()->setFocus();
    screen.nameField()->end(false);
    QTest::keyClicks(screen.nameField(), QStringLiteral("ly"));
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Saving…"));
    ASSERT_TRUE(screen.undoButton()->isEnabled());
    QTest::mouseClick(screen.undoButton(), Qt::LeftButton);
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Mine"));
    EXPECT_TRUE(screen.redoButton()->isEnabled());
    QTest::mouseClick(screen.redoButton(), Qt::LeftButton);
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Minely"));
}

TEST(PipelineEditorScreenView, FailedLoadOffersTheWayBack)
{
    ScreenView view(std::nullopt);
    EXPECT_EQ(view.screen->mainArea()->currentWidget(), view.screen->failureView());
    QTest::mouseClick(view.screen->failureBackButton(), Qt::LeftButton);
    EXPECT_EQ(view.neighbours->libraryShown, 1);
}

TEST(PipelineEditorScreenView, BuiltInShowsItsNameAndTheDuplicateButton)
{
    ScreenView view(viewDetail(QStringLiteral("builtin")));
    PipelineEditorScreen& screen = *view.screen;
    EXPECT_TRUE(screen.nameLabel()->isVisible());
    EXPECT_FALSE(screen.nameField()->isVisible());
    EXPECT_FALSE(screen.undoButton()->isVisible());
    EXPECT_TRUE(screen.duplicateButton()->isVisible());
    EXPECT_EQ(screen.statusLine()->text(), QStringLiteral("Built in · read only"));
    QTest::mouseClick(screen.duplicateButton(), Qt::LeftButton);
    EXPECT_TRUE(screen.state().naming());
    ASSERT_NE(screen.nameSheet(), nullptr);
    emit screen.nameSheet()->cancelled();
    EXPECT_FALSE(screen.state().naming());
}

TEST(PipelineEditorScreenView, ConflictBannerTakesTheirs)
{
    ScreenView view(viewDetail());
    PipelineEditorScreen& screen = *view.screen;
    EXPECT_FALSE(screen.banner()->isVisible());
    screen.state().rename(QStringLiteral("X"));
    screen.state().editing().saveNow();
    ASSERT_EQ(view.neighbours->backend.saves.size(), 1u);
    view.neighbours->backend.answerSave(0, {PipelineWriteResult::Stale{9}});
    ASSERT_TRUE(screen.banner()->isVisible());
    EXPECT_TRUE(screen.takeTheirsButton()->isVisible());
    EXPECT_TRUE(screen.keepMineButton()->isVisible());
    EXPECT_FALSE(screen.switchOnButton()->isVisible());
    const int loads = view.neighbours->backend.loads;
    QTest::mouseClick(screen.takeTheirsButton(), Qt::LeftButton);
    EXPECT_GT(view.neighbours->backend.loads, loads);
    EXPECT_FALSE(screen.banner()->isVisible());
    EXPECT_EQ(screen.nameField()->text(), QStringLiteral("Mine"));
}

TEST(PipelineEditorScreenView, SwitchedOffBannerSwitchesOn)
{
    PipelineDetail detail = viewDetail();
    detail.document.armed = false;
    ScreenView view(detail);
    PipelineEditorScreen& screen = *view.screen;
    ASSERT_TRUE(screen.banner()->isVisible());
    ASSERT_TRUE(screen.switchOnButton()->isVisible());
    QTest::mouseClick(screen.switchOnButton(), Qt::LeftButton);
    EXPECT_FALSE(screen.switchOnButton()->isEnabled());
    ASSERT_EQ(view.neighbours->arms.size(), 1u);
    view.neighbours->backend.stored->document.armed = true;
    view.neighbours->arms[0].second(true);
    EXPECT_FALSE(screen.banner()->isVisible());
}

TEST(PipelineEditorScreenView, ChatTabOpensForAWish)
{
    auto fake = std::make_unique<FakeScreenNeighbours>();
    FakeScreenNeighbours& neighbours = *fake;
    neighbours.pending = true;
    neighbours.backend.stored = viewDetail();
    auto screen = std::make_unique<PipelineEditorScreen>(QStringLiteral("mine"), std::move(fake),
                                                         std::make_unique<FakeScreenServices>());
    screen->show();
    EXPECT_EQ(screen->tabContent()->currentWidget()->objectName(), QStringLiteral("fakeChat"));
    EXPECT_TRUE(screen->tabButton(PipelineEditorScreenState::Tab::Chat)->isChecked());
}

} // namespace
} // namespace orvane::test
