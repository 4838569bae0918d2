/*
 * Drives a real automation editor, opened as a sheet over a main window, and checks both the state
 * right after each change and the animation that covers it. Free helper functions find a running
 * ease in the widget tree and reduce it to a duration and a curve, which one shared expectation
 * compares with the expected values. The fixture owns the window, the faked neighbours and a
 * settings file naming one server, and its wait helpers let an ease finish before a test measures
 * again. Checks that follow a click or signal without a wait see the first moment of the change,
 * so their order matters.
 */
#include "automations/views/editor/AutomationEditorSheet.h"

#include "WatchTestSupport.h"
#include "automations/views/editor/FittingPicker.h"
#include "draft/EditorTestSupport.h"
#include "kit/Motion.h"
#include "kit/Transitions.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QGraphicsEffect>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

// How the editor moves: the gallery and the form cross-fade, the work section eases to the
// rows of another work mode, a service chip eases on and off, the needs box eases when the
// list of needs changes. Each change is there at once; with motion reduced nothing eases.

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Installed as the motion source by the reduced-motion test; the fixture's destructor takes it out
// again.
class EditorStillDesktop final : public kit::ReduceMotionSource {
public:
    [[nodiscard]] bool reduceMotion() const override { return true; }
};

// Answers the editor's questions about the machine with fixed values, so results do not depend on
// the host. The folder choosers return nothing, which keeps a dialog from blocking a test.
class MotionEditorServices final : public EditorViewServices {
public:
    [[nodiscard]] std::optional<QString> chooseFolder(QWidget*) override { return std::nullopt; }
    [[nodiscard]] QStringList chooseFolders(QWidget*) override { return {}; }
    // Must be the same path the fixture writes, since the "tool:linear" chip comes from the server
    // named in that file.
    [[nodiscard]] QString claudeSettingsFile() const override { return QDir::homePath() + u"/.claude.json"_s; }
    [[nodiscard]] QString homeFolder() const override { return QDir::homePath(); }
    [[nodiscard]] NeedMachine needMachine() const override { return {NeedMachine::Screen::NoDisplay, false}; }
};

// The comparable part of an ease, copied out so that it stays valid after the animation object is
// gone.
struct EditorEase {
    int durationMs = 0;
    QEasingCurve curve;
};

// Looks for the transition object among the container's direct children only, so an ease of a
// nested section is not taken for this one. Empty when there is no transition or it holds no
// animation.
std::optional<EditorEase> editorHeightEase(const QWidget* container)
{
    QObject* transition = container->findChild<QObject*>(u"kit.heightTransition"_s, Qt::FindDirectChildrenOnly);
    auto* run = transition ? transition->findChild<QVariantAnimation*>() : nullptr;
    if (!run)
        return std::nullopt;
    return EditorEase{run->duration(), run->easingCurve()};
}

// The fading old page is a picture laid directly on the parent; its eased value carries the
// timing. Empty once the picture is gone.
std::optional<EditorEase> editorFadeOut(const QWidget* parent)
{
    auto* picture = parent->findChild<kit::VanishingPicture*>(QString(), Qt::FindDirectChildrenOnly);
    auto* value = picture ? picture->findChild<kit::EasedValue*>() : nullptr;
    if (!value)
        return std::nullopt;
    return EditorEase{value->durationMs(), value->curve()};
}

// A chip keeps its eased value while at rest, so existing is not enough here: the value must also
// be running.
std::optional<EditorEase> editorValueEase(const kit::EasedValue* value)
{
    if (!value || !value->running())
        return std::nullopt;
    return EditorEase{value->durationMs(), value->curve()};
}

// Returns void because ASSERT_TRUE leaves the function by a plain return. That ends this helper
// only; the calling test goes on.
void expectEditorEase(const char* what, const std::optional<EditorEase>& ease, int durationMs)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(ease.has_value()) << "nothing moves";
    EXPECT_EQ(ease->durationMs, durationMs);
    EXPECT_EQ(ease->curve.type(), QEasingCurve::BezierSpline);
    // One Bezier segment is listed as two control points and its end point; the start at (0, 0) is
    // implied.
    EXPECT_EQ(ease->curve.toCubicSpline(), (QList<QPointF>{QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1, 1)}));
}

// The height the layout asks for at the current width. Wrapping content makes height depend on
// width, so the plain size hint serves only layouts without height-for-width. The container must
// have a layout.
int editorNaturalHeight(const QWidget* container)
{
    QLayout* layout = container->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(container->width())
                                       : layout->totalSizeHint().height();
}

class EditorMotionTest : public ::testing::Test {
protected:
    EditorMotionTest()
        : neighbours(u"editor-motion"_s)
        , repo(makeRepository(u"editor-motion-repo"_s))
    {
        // The motion setting is shared by the whole process, so it is reset before the editor is
        // built and again in the destructor; a source left by one test would change the next.
        kit::Motion::shared().resolveFrom(nullptr);
        QFile settings(QDir::homePath() + u"/.claude.json"_s);
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(R"({"mcpServers": {"linear": {"command": "linear-mcp"}}})");
        settings.close();
        productID = neighbours.addProduct(u"Shop"_s, {EditorNeighboursFake::folderNamed(u"app"_s, repo)}).id;
        window.resize(900, 900);
        window.show();
    }
    ~EditorMotionTest() override
    {
        // The sheet goes first, while the window and the neighbours it was opened with still
        // exist. The QPointer reads null if the sheet is already gone, and deleting null does
        // nothing.
        delete sheet.data();
        QFile::remove(QDir::homePath() + u"/.claude.json"_s);
        kit::Motion::shared().resolveFrom(nullptr);
    }
    // Returns an editor owned by the sheet, after waiting until it is visible and its editing
    // state is loaded. Call it once per test: the destructor deletes just the sheet remembered
    // last.
    AutomationEditor* open(AutomationEditorRequest request)
    {
        sheet = openAutomationEditor(&window, std::move(request), std::make_unique<NeighboursRef>(neighbours),
                                     std::make_unique<MotionEditorServices>());
        auto* editor = sheet->findChild<AutomationEditor*>();
        EXPECT_TRUE(waitFor("the sheet shown", [editor] { return editor->isVisible() && editor->editing().loaded(); }));
        return editor;
    }
    // A missing name is recorded as a failure and null is returned, so use this for widgets that
    // must already exist. Those that appear later, such as server chips, are waited for instead.
    template <class T>
    static T* part(QWidget* editor, const char* name)
    {
        T* found = editor->findChild<T*>(QString::fromUtf8(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Needs both conditions: no animation alone would also hold before a height change has begun,
    // and a matching height alone could be passed through in mid-ease.
    static bool restingAt(QWidget* container)
    {
        return waitFor("the section at rest", [container] {
            return !kit::heightAnimating(container) && container->height() == editorNaturalHeight(container);
        });
    }
    // Searches all descendants, so it also waits out several pictures left by quick page changes.
    static bool faded(QWidget* editor)
    {
        return waitFor("the old page faded", [editor] { return !editor->findChild<kit::VanishingPicture*>(); });
    }
    // Emits the picker's signal directly instead of clicking through it. In these tests 0 stands
    // for the branch rows and 2 for the job rows.
    static void chooseWorkMode(QWidget* editor, int index)
    {
        emit part<FittingPicker>(editor, "editor.workMode")->chosen(index);
    }

    EditorNeighboursFake neighbours;
    QString repo;
    QUuid productID;
    QMainWindow window;
    QPointer<QDialog> sheet;
};

TEST_F(EditorMotionTest, TheGalleryAndTheFormCrossFadeAndAQuickBackAndForthEndsOnTheLast)
{
    AutomationEditor* e = open(AutomationEditorRequest::newAutomation(productID));
    auto* body = e->findChild<QStackedWidget*>();
    EXPECT_EQ(body->currentWidget()->objectName(), u"editor.gallery"_s);
    EXPECT_EQ(e->findChild<kit::VanishingPicture*>(), nullptr) << "the first page shows at once";

    QTest::mouseClick(part<QAbstractButton>(e, "templateCard.digest"), Qt::LeftButton);
    EXPECT_EQ(body->currentWidget()->objectName(), u"editor.form"_s) << "the form is there at once";
    expectEditorEase("to the form", editorFadeOut(e), 250);
    ASSERT_NE(body->graphicsEffect(), nullptr) << "the form fades in";
    ASSERT_TRUE(faded(e));

    QTest::mouseClick(part<QAbstractButton>(e, "editor.templates"), Qt::LeftButton);
    EXPECT_EQ(body->currentWidget()->objectName(), u"editor.gallery"_s);
    expectEditorEase("to the gallery", editorFadeOut(e), 250);
    // Clicked with no wait in between, so the way back starts while the gallery is still fading
    // in.
    QTest::mouseClick(part<QAbstractButton>(e, "editor.backToForm"), Qt::LeftButton);
    EXPECT_EQ(body->currentWidget()->objectName(), u"editor.form"_s);
    ASSERT_TRUE(faded(e));
    // The old page's picture and the new page's effect end separately, so each has its own wait.
    // The page is checked again afterwards in case a late ending switched it.
    ASSERT_TRUE(waitFor("the fade-in over", [body] { return body->graphicsEffect() == nullptr; }));
    EXPECT_EQ(body->currentWidget()->objectName(), u"editor.form"_s);
}

TEST_F(EditorMotionTest, AnotherWorkModeEasesTheWorkSectionToItsRows)
{
    AutomationEditor* e = open(AutomationEditorRequest::newAutomation(productID, u"digest"_s));
    auto* work = part<QWidget>(e, "editor.work");
    // Settles the section first, so that the height kept for later comparison is not one from the
    // middle of an ease.
    ASSERT_TRUE(restingAt(work));
    const int branch = work->height();

    chooseWorkMode(e, 2);
    expectEditorEase("to a job", editorHeightEase(work), 250);
    EXPECT_TRUE(part<QWidget>(e, "editor.addFolder")->isVisibleTo(work)) << "the job's rows are there at once";
    ASSERT_TRUE(restingAt(work));
    EXPECT_NE(work->height(), branch);

    // The same mode again moves nothing; a quick job-then-branch ends on the branch's rows.
    chooseWorkMode(e, 2);
    EXPECT_FALSE(kit::heightAnimating(work));
    chooseWorkMode(e, 0);
    ASSERT_TRUE(kit::heightAnimating(work));
    // Both changes arrive while the ease from the line above is running, with no event loop turn
    // between them. The end height must match the one measured at the start.
    chooseWorkMode(e, 2);
    chooseWorkMode(e, 0);
    ASSERT_TRUE(restingAt(work));
    EXPECT_EQ(work->height(), branch);
    EXPECT_FALSE(part<QWidget>(e, "editor.addFolder")->isVisibleTo(work));
}

TEST_F(EditorMotionTest, AServiceChipEasesOnAndOffOverAQuickChange)
{
    AutomationEditor* e = open(AutomationEditorRequest::newAutomation(productID, u"digest"_s));
    chooseWorkMode(e, 2);
    // The chip is created once the settings file has been read, which happens after the mode
    // change returns, hence the wait before looking it up.
    ASSERT_TRUE(waitFor("the servers read", [e] { return e->findChild<DayChip*>(u"tool:linear"_s) != nullptr; }));
    auto* chip = e->findChild<DayChip*>(u"tool:linear"_s);
    ASSERT_TRUE(waitFor("the chip shown", [chip] { return chip->isVisible(); }));
    // The drawn state runs from 0 for off to 1 for on and trails the checked state, which flips
    // with the click.
    EXPECT_DOUBLE_EQ(chip->onness()->value(), 0);

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_TRUE(chip->isChecked()) << "on at once";
    EXPECT_TRUE(e->editing().draft().allowedTools.contains(u"linear"_s));
    expectEditorEase("on", editorValueEase(chip->onness()), 150);
    ASSERT_TRUE(waitFor("drawn on", [chip] { return !chip->onness()->running(); }));
    EXPECT_DOUBLE_EQ(chip->onness()->value(), 1);

    // On and off again before the first ends: drawn off.
    QTest::mouseClick(chip, Qt::LeftButton);
    expectEditorEase("off", editorValueEase(chip->onness()), 150);
    // Counting the click above, a checked chip gets three clicks: off, on, off. It must end
    // unchecked and be drawn at 0, whichever ease was cut short.
    QTest::mouseClick(chip, Qt::LeftButton);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_FALSE(chip->isChecked());
    ASSERT_TRUE(waitFor("drawn off", [chip] { return !chip->onness()->running(); }));
    EXPECT_DOUBLE_EQ(chip->onness()->value(), 0);
}

TEST_F(EditorMotionTest, TheNeedsBoxEasesWhenItsNeedsChangeAndNotWhileTheyStay)
{
    AutomationEditor* e = open(AutomationEditorRequest::newAutomation(productID, u"digest"_s));
    auto* needs = part<QWidget>(e, "editor.needs");
    ASSERT_TRUE(restingAt(needs));
    const int none = needs->height();
    auto* brief = part<QPlainTextEdit>(e, "editor.brief");

    brief->setPlainText(u"Take a screenshot of the build page."_s);
    expectEditorEase("a need more", editorHeightEase(needs), 250);
    EXPECT_NE(e->findChild<QWidget*>(u"need:screen"_s), nullptr) << "the row is there at once";
    ASSERT_TRUE(restingAt(needs));
    EXPECT_GT(needs->height(), none);

    // The text differs but still calls for the same single need, so the list is unchanged and the
    // box must not move.
    brief->setPlainText(u"Take a screenshot of the build page, twice."_s);
    EXPECT_FALSE(kit::heightAnimating(needs));

    brief->setPlainText(u"Tidy the imports."_s);
    expectEditorEase("a need fewer", editorHeightEase(needs), 250);
    ASSERT_TRUE(restingAt(needs));
    EXPECT_EQ(needs->height(), none);
}

TEST_F(EditorMotionTest, WithMotionReducedTheEditorChangesAtOnce)
{
    // Set before the editor opens, so that everything it builds already sees motion reduced.
    kit::Motion::shared().resolveFrom(std::make_unique<EditorStillDesktop>());
    AutomationEditor* e = open(AutomationEditorRequest::newAutomation(productID));
    auto* body = e->findChild<QStackedWidget*>();
    QTest::mouseClick(part<QAbstractButton>(e, "templateCard.digest"), Qt::LeftButton);
    EXPECT_EQ(body->currentWidget()->objectName(), u"editor.form"_s);
    EXPECT_EQ(e->findChild<kit::VanishingPicture*>(), nullptr);
    EXPECT_EQ(body->graphicsEffect(), nullptr);

    chooseWorkMode(e, 2);
    EXPECT_FALSE(kit::heightAnimating(part<QWidget>(e, "editor.work")));
    // Reading the servers is still asynchronous with motion reduced, so this wait stays; the
    // checks after the click have none, as the value must be 1 immediately.
    ASSERT_TRUE(waitFor("the servers read", [e] { return e->findChild<DayChip*>(u"tool:linear"_s) != nullptr; }));
    auto* chip = e->findChild<DayChip*>(u"tool:linear"_s);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_FALSE(chip->onness()->running());
    EXPECT_DOUBLE_EQ(chip->onness()->value(), 1);

    part<QPlainTextEdit>(e, "editor.brief")->setPlainText(u"Take a screenshot of the build page."_s);
    EXPECT_FALSE(kit::heightAnimating(part<QWidget>(e, "editor.needs")));
    EXPECT_NE(e->findChild<QWidget*>(u"need:screen"_s), nullptr);
}

} // namespace
} // namespace orvane::test
