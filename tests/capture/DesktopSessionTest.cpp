#include "capture/AtspiAccessibility.h"
#include "capture/ScreenCapture.h"
#include "capture/UIActions.h"
#include "capture/X11Desktop.h"
#include "capture/XTestInput.h"
#include "screen/CaptureService.h"

#include "VirtualDesktop.h"

#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane::desktop_session_test {
namespace {

using test::u;

#define NEED_DESKTOP(desktop)                                                                 \
    if (const QString missing = test::VirtualDesktop::missingTool(); !missing.isEmpty())       \
        GTEST_SKIP() << qPrintable(missing);                                                   \
    test::VirtualDesktop desktop;                                                              \
    ASSERT_TRUE(desktop.up()) << "Xvfb or the session bus did not start";                     \
    ASSERT_TRUE(desktop.startApp()) << "the target application did not show"

// The reference and frame of the tree's first row holding `label`.
struct Row {
    QString ref;
    QRect frame;
};
std::optional<Row> rowOf(const QString& tree, const QString& label)
{
    static const QRegularExpression frame(QStringLiteral("@(-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
    for (const QString& row : tree.split(u'\n')) {
        if (!row.contains(label))
            continue;
        Row found{row.section(u'\t', 0, 0), {}};
        if (const auto m = frame.match(row); m.hasMatch())
            found.frame = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        return found;
    }
    return std::nullopt;
}

TEST(DesktopSession, CapturesTheDisplayARectangleAndTheWindowOfAPid)
{
    NEED_DESKTOP(desktop);
    X11Desktop x11({desktop.display, false});
    ASSERT_EQ(x11.unavailable(), std::nullopt);
    EXPECT_EQ(x11.displayGeometry(), QRect(0, 0, 1024, 768));
    ASSERT_TRUE(test::waitFor("the window by its pid", [&] {
        const auto windows = x11.windows();
        return std::any_of(windows.begin(), windows.end(), [&](const DesktopWindow& w) { return w.pid == desktop.appPid; });
    }));

    std::expected<QImage, QString> corner;
    // The window paints itself a moment after it shows.
    EXPECT_TRUE(test::waitFor("the window's own background", [&] {
        corner = ScreenCapture::capture(x11, u("600,400,20,20"), std::nullopt);
        return corner && corner->pixelColor(20, 20) == QColor(0x33, 0x66, 0xcc);
    }));
    ASSERT_TRUE(corner.has_value()) << qPrintable(corner.error());
    EXPECT_EQ(corner->size(), QSize(40, 40));
    const auto whole = ScreenCapture::capture(x11, std::nullopt, std::nullopt);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), QSize(2048, 1536));
    EXPECT_EQ(ScreenCapture::capture(x11, std::nullopt, 999'999).error(), u("no window found for pid 999999"));

    // The whole road: a request in the folder, the picture where it asked.
    const QString state = test::makeTempDir(u("capture-x11"));
    CaptureService service;
    service.setDesktop(std::make_shared<X11Desktop>(X11Desktop::Session{desktop.display, false}));
    service.start(state);
    test::writeFile(state + u("/capture-requests/w.json"),
                    QJsonDocument(QJsonObject{{u("out"), state + u("/window.png")}, {u("window_pid"), double(desktop.appPid)},
                                              {u("region"), u("0,0,10,10")}})
                        .toJson());
    ASSERT_TRUE(test::waitFor("the reply", [&] { return QFile::exists(state + u("/capture-requests/w.done")); }));
    EXPECT_EQ(QJsonDocument::fromJson(test::readFile(state + u("/capture-requests/w.done"))).object(),
              (QJsonObject{{u("ok"), true}, {u("path"), state + u("/window.png")}}));
    const QImage window(state + u("/window.png"));
    EXPECT_EQ(window.size(), QSize(1280, 960));
    EXPECT_EQ(window.pixelColor(1220, 900), QColor(0x33, 0x66, 0xcc));

    X11Desktop wayland({desktop.display, true});
    EXPECT_EQ(ScreenCapture::capture(wayland, std::nullopt, std::nullopt).error(), u("not available under Wayland"));
    EXPECT_EQ(X11Desktop::sessionOf(QProcessEnvironment()).display, QByteArray());
}

struct Driver {
    X11Desktop desktop;
    XTestInput input;
    AtspiAccessibility accessibility;
    UIActions actions{desktop, input, accessibility};
    qint64 pid;

    explicit Driver(test::VirtualDesktop& virtualDesktop)
        : desktop({virtualDesktop.display, false})
        , input(virtualDesktop.display, false)
        , accessibility(virtualDesktop.busAddress)
        , pid(virtualDesktop.appPid)
    {
    }
    ActionResult act(const char* action, QJsonObject request = {})
    {
        request.insert(u("pid"), double(pid));
        return actions.perform(u(action), request);
    }
    // The tree once the application has shown itself to AT-SPI.
    QString tree()
    {
        QString text;
        test::waitFor("the accessible tree", [&] {
            const ActionResult result = act("tree");
            text = result.text;
            return !result.failed && text.contains(u("Apply"));
        }, std::chrono::seconds(60));
        return text;
    }
};

TEST(DesktopSession, ReadsTheTreeAndChoosesMenusOverAtSpi)
{
    if (const QString missing = test::VirtualDesktop::missingAccessibility(); !missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing);
    NEED_DESKTOP(desktop);
    Driver driver(desktop);
    EXPECT_EQ(driver.act("status"), (ActionResult{u("Orvane may drive other apps."), false}));
    const QString tree = driver.tree();
    for (const char* label : {"[push button] Apply", "[push button] Cancel", "[menu bar]", "[panel] Outer", "[check box] Deep", "Pad"})
        EXPECT_TRUE(tree.contains(u(label))) << label << "\n" << qPrintable(tree);
    const auto deep = rowOf(tree, u("[check box] Deep"));
    ASSERT_TRUE(deep);
    EXPECT_GE(deep->ref.count(u(".c")), 3) << "nested groups: " << qPrintable(deep->ref);

    const ActionResult apps = driver.act("apps");
    EXPECT_TRUE(apps.text.contains(QStringLiteral("\n%1\t").arg(desktop.appPid))) << qPrintable(apps.text);
    EXPECT_TRUE(apps.text.endsWith(u("\tyes")) || apps.text.contains(u("\tyes\n"))) << qPrintable(apps.text);

    EXPECT_EQ(driver.act("menu", {{u("path"), u("File/Save As…")}}), (ActionResult{u("chose File/Save As…"), false}));
    EXPECT_TRUE(desktop.logShows(u("menu Save As…")));
    EXPECT_EQ(driver.act("menu", {{u("path"), u("file/save as")}}).failed, false);
    EXPECT_EQ(driver.act("menu", {{u("path"), u("File/Print")}}),
              (ActionResult{u("no menu item “Print” at step 2 of File/Print. There: New, Save As…"), true}));

    const auto apply = rowOf(tree, u("[push button] Apply"));
    ASSERT_TRUE(apply);
    EXPECT_EQ(driver.act("click", {{u("ref"), apply->ref}}), (ActionResult{u("pressed ") + apply->ref, false}));
    EXPECT_TRUE(desktop.logShows(u("clicked Apply")));

    const auto field = rowOf(tree, u("[text]"));
    ASSERT_TRUE(field) << qPrintable(tree);
    EXPECT_EQ(driver.act("type", {{u("ref"), field->ref}, {u("text"), u("set through AT-SPI")}}),
              (ActionResult{u("set the value of ") + field->ref, false}));
    EXPECT_TRUE(desktop.logShows(u("text set through AT-SPI")));
}

TEST(DesktopSession, SynthesisedInputReachesOnlyTheTarget)
{
    if (const QString missing = test::VirtualDesktop::missingAccessibility(); !missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing);
    NEED_DESKTOP(desktop);
    Driver driver(desktop);
    const QString tree = driver.tree();
    const auto cancel = rowOf(tree, u("[push button] Cancel"));
    const auto pad = rowOf(tree, u("Pad"));
    ASSERT_TRUE(cancel && !cancel->frame.isEmpty()) << qPrintable(tree);
    ASSERT_TRUE(pad && !pad->frame.isEmpty()) << qPrintable(tree);

    const QPoint centre = cancel->frame.center();
    const QString at = QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y());
    EXPECT_EQ(driver.act("click", {{u("at"), at}}), (ActionResult{u("clicked ") + at, false}));
    EXPECT_TRUE(desktop.logShows(u("clicked Cancel")));

    const QPoint from = pad->frame.topLeft() + QPoint(20, 20);
    const QPoint to = pad->frame.topLeft() + QPoint(150, 60);
    EXPECT_FALSE(driver.act("drag", {{u("at"), QStringLiteral("%1,%2").arg(from.x()).arg(from.y())},
                                     {u("to"), QStringLiteral("%1,%2").arg(to.x()).arg(to.y())}})
                     .failed);
    EXPECT_TRUE(desktop.logShows(QStringLiteral("pad press %1,%2").arg(from.x()).arg(from.y())));
    EXPECT_TRUE(desktop.logShows(QStringLiteral("pad release %1,%2").arg(to.x()).arg(to.y())));

    // The field had the keyboard from the start; a click gives it back after the drag.
    const auto field = rowOf(tree, u("[text]"));
    ASSERT_TRUE(field && !field->frame.isEmpty());
    const QPoint inField = field->frame.center();
    ASSERT_FALSE(driver.act("click", {{u("at"), QStringLiteral("%1,%2").arg(inField.x()).arg(inField.y())}}).failed);
    const QString text = u("Hé, 40 ✓ typed past twenty units of one event");
    EXPECT_EQ(driver.act("type", {{u("text"), text}}), (ActionResult{QStringLiteral("typed %1 characters").arg(text.size()), false}));
    EXPECT_TRUE(desktop.logShows(u("text ") + text)) << qPrintable(desktop.logLines().join(u'\n'));
    EXPECT_EQ(driver.act("key", {{u("keys"), u("cmd+a")}}), (ActionResult{u("pressed cmd+a"), false}));
    EXPECT_TRUE(desktop.logShows(u("key Ctrl+A")));

    // Off the target's window nothing is clicked.
    const QStringList before = desktop.logLines();
    EXPECT_EQ(driver.act("click", {{u("at"), u("1000,700")}}).failed, true);
    EXPECT_EQ(desktop.logLines(), before);
}

} // namespace
} // namespace orvane::desktop_session_test
