// The inspector's reads follow what the user sees of the real window: the toolbar closing the
// panel ends them (and the panel, its skills section too, starts afresh when opened again), a
// minimised or hidden window pauses them and keeps the panel as it was.
#include "AppTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellState.h"
#include "app/root/RootView.h"
#include "app/root/SurfaceFactory.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "kit/Buttons.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/InspectorNeighbours.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/InspectorSections.h"
#include "products/inspector/skills/InspectorSkills.h"
#include "products/inspector/views/skills/SkillsSection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace orvane::test {
namespace {

// Inspections that answer only when the test says so; nothing else is asked of the engine.
class HeldInspections final : public InspectorNeighbours {
public:
    // One read that has been asked for and not yet answered, with the object that asked for it.
    struct Pending {
        // Clears itself when the asker is destroyed, so a late answer can be dropped instead of
        // calling into a dead object.
        QPointer<QObject> context;
        std::function<void(ChatInspectorSnapshot)> done;
    };
    // Only queues the request. The length of the queue is thus the number of reads under way,
    // which is what the test counts.
    void inspectChat(const Product&, const std::optional<QUuid>&, QObject* context,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        pending.push_back({context, std::move(done)});
    }
    void fileDiff(const QString&, const QString&, QObject*, std::function<void(FileDiff)>) override {}
    void scanFolder(const QString&, QObject*, std::function<void(const FolderConnection&)>) override {}
    [[nodiscard]] ProjectKind folderKind(const QString&) const override { return ProjectKind::Unknown; }
    void refreshProject(const Project&) override {}

    // Answers the oldest read; the queue must not be empty. The entry is taken off before its
    // callback runs, because the callback may ask for the next read at once and push onto the same
    // queue.
    void answer(const ChatInspectorSnapshot& snapshot)
    {
        Pending next = std::move(pending.front());
        pending.pop_front();
        if (next.context)
            next.done(snapshot);
    }
    std::deque<Pending> pending;
};

// The actions the panel can ask of the application, all without effect: the test looks only at
// reads and at what the panel remembers.
class QuietViews final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
};

// The smallest snapshot that still has something to select: one project with one modified file.
ChatInspectorSnapshot oneChange()
{
    ChatProjectInspection inspection;
    inspection.project.path = QStringLiteral("/work/app");
    inspection.project.name = QStringLiteral("app");
    inspection.isGitRepository = true;
    ChatFileChange change;
    change.path = QStringLiteral("a.txt");
    change.kind = ChatFileChangeKind::Modified;
    inspection.changes.push_back(change);
    ChatInspectorSnapshot snapshot;
    snapshot.projects.push_back(inspection);
    snapshot.loadedAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}

// The zero-length pauses between reads come round within a few turns of the event loop.
void spin()
{
    // A fixed number of turns, because the callers go on to check that nothing happened, and there
    // is no event to wait for in that case.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(InspectorOnScreen, TheReadsFollowWhatTheUserSeesOfTheWindow)
{
    app::SurfaceFactory::shared().reset();
    // Set when the factory builds the panel. The panel owns the object, so the pointer is good
    // only while the panel lives.
    HeldInspections* held = nullptr;
    // Has to be set before showRoot, which is where the panel gets built. The function keeps a
    // reference to a local of this test, and for that reason the factory is reset at the end.
    app::SurfaceFactory::shared().setPiece(app::SurfaceFactory::Piece::Inspector,
                                           [&held](AppModel& model, app::ShellState&, QWidget* parent) {
                                               auto neighbours = std::make_unique<HeldInspections>();
                                               held = neighbours.get();
                                               return new InspectorPanel(model, std::move(neighbours),
                                                                         std::make_unique<QuietViews>(), parent);
                                           });
    AppModelFixture fixture(QStringLiteral("inspector-on-screen"));
    AppModel& model = *fixture.model;
    app::ShellState shell;
    // Declared after the model and the shell, so it is destroyed before them.
    app::MainWindow window;
    app::RootView* root = window.showRoot(model, shell, nullptr);
    window.resize(1200, 800);
    window.show();
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    model.navigation().navigate(Route::product(product));

    auto* panel = root->inspector()->findChild<InspectorPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(held, nullptr);
    ProductInspector& inspector = panel->inspector();
    // With no pause, the read that follows an answer is due within a few turns of the event loop.
    // That lets spin() tell a stopped reader from a slow one.
    inspector.setReadPause(0);
    EXPECT_TRUE(held->pending.empty()) << "read while the panel is closed";

    QTest::mouseClick(root->inspectorButton(), Qt::LeftButton);
    ASSERT_TRUE(inspector.onScreen());
    // Checked without waiting: opening the panel asks for the first read at once.
    ASSERT_EQ(held->pending.size(), 1u);
    const ChatInspectorSnapshot snapshot = oneChange();
    held->answer(snapshot);
    ASSERT_TRUE(waitFor("the next read", [&] { return !held->pending.empty(); }));
    auto* skills = panel->findChild<SkillsSection*>();
    ASSERT_NE(skills, nullptr);
    QTest::mouseClick(skills->chevron(), Qt::LeftButton);
    ASSERT_TRUE(skills->state().expanded());
    // The open skills section and this selection are the marks the rest of the test goes by. They
    // survive when the panel is kept and are gone when it starts afresh.
    inspector.setSelectedChange(ProductInspector::SelectedChange{snapshot.projects[0], snapshot.projects[0].changes[0]});

    struct Way {
        const char* name;
        std::function<void()> out;
        std::function<void()> back;
    };
    // Each way pairs leaving sight with coming back, and both have to give the same results.
    const Way ways[] = {
        {"minimised", [&] { window.showMinimized(); }, [&] { window.showNormal(); }},
        {"hidden", [&] { window.hide(); }, [&] { window.show(); }},
    };
    // Each round starts and ends with a read pending, so the second way begins from the same state
    // as the first.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.out();
        EXPECT_FALSE(inspector.reading());
        // The read was asked for while the window was still in sight. Its answer is accepted, but
        // it must not set off the next one.
        held->answer(snapshot);
        spin();
        EXPECT_TRUE(held->pending.empty()) << "a read started out of sight";
        way.back();
        EXPECT_TRUE(inspector.reading());
        // Exactly one: the earlier read has been answered, so this one was started by the return
        // itself.
        EXPECT_EQ(held->pending.size(), 1u) << "coming back reads at once";
        EXPECT_TRUE(inspector.selectedChange().has_value()) << "coming back reset the panel";
        EXPECT_TRUE(skills->state().expanded()) << "coming back closed the skills";
        ASSERT_FALSE(held->pending.empty());
        held->answer(snapshot);
        ASSERT_TRUE(waitFor("the next read", [&] { return !held->pending.empty(); }));
    }

    // Closed from the toolbar: the column slides shut, the reads end and the panel forgets.
    QTest::mouseClick(root->inspectorButton(), Qt::LeftButton);
    // The column closes over time, so the state is looked at only once it is no longer visible.
    ASSERT_TRUE(waitFor("the column to slide shut", [&] { return !root->inspector()->isVisible(); }));
    EXPECT_FALSE(inspector.onScreen());
    EXPECT_FALSE(skills->state().expanded());
    // This answers the read left over from the last round above; as before, nothing may follow it.
    held->answer(snapshot);
    spin();
    EXPECT_TRUE(held->pending.empty()) << "a read started with the panel closed";
    QTest::mouseClick(root->inspectorButton(), Qt::LeftButton);
    EXPECT_TRUE(inspector.onScreen());
    // Opened again, the panel has lost its selection and is loading, where a minimised window kept
    // both the selection and the open section.
    EXPECT_FALSE(inspector.selectedChange().has_value());
    EXPECT_TRUE(inspector.loading());
    EXPECT_EQ(held->pending.size(), 1u);

    // Another screen collapses the panel as the toolbar does.
    model.navigation().navigate(Route::of(Route::Kind::Products));
    ASSERT_TRUE(waitFor("the column to slide shut", [&] { return !root->inspector()->isVisible(); }));
    EXPECT_FALSE(inspector.onScreen());

    // Drops the function that refers to this test's local pointer, before that local goes out of
    // scope and another test builds a window.
    app::SurfaceFactory::shared().reset();
}

} // namespace
} // namespace orvane::test
