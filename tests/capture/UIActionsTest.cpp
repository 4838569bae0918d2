#include "capture/ScriptedDesktop.h"
#include "capture/UIActions.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::ui_actions_test {
namespace {

using test::u;

constexpr qint64 kPid = 4711;
const QString kPermissionText = u("Orvane cannot reach the desktop's accessibility bus (AT-SPI). Install at-spi2-core and turn on "
                                  "assistive technologies in the desktop's settings; the one switch covers every project.");

QJsonObject requestOf(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A text editor of pid 4711 with one window: a toolbar of two buttons, a text field, and a
// menu bar with File/Save As… . A terminal (pid 300) shows a window beside it.
struct Scene {
    ScriptedDesktop desktop;
    RecordedInput input;
    ScriptedAccessibility accessibility;
    UIActions actions{desktop, input, accessibility};
    std::shared_ptr<ScriptedNode> window = ScriptedNode::make(u("frame"), u("Notes"));
    std::shared_ptr<ScriptedNode> save;
    std::shared_ptr<ScriptedNode> field;
    std::shared_ptr<ScriptedNode> menuBar = ScriptedNode::make(u("menu bar"));
    std::shared_ptr<ScriptedNode> saveAs;

    Scene()
    {
        desktop.apps = {{kPid, u("TextEdit"), u("textedit"), u("TextEdit")},
                        {300, u("Terminal"), u("gnome-terminal-server"), u("Gnome-terminal")}};
        desktop.shown = {{1, kPid, QRect(0, 0, 800, 600), u("Notes")}, {2, 300, QRect(800, 0, 400, 400), u("bash")}};
        auto toolbar = window->add(u("tool bar"));
        save = toolbar->add(u("push button"), u("Save"));
        save->frame = QRectF(10.5, 20.5, 80, 30);
        toolbar->add(u("push button"), u("Open"));
        field = window->add(u("text"));
        field->valueText = u("draft");
        field->identifierText = u("body");
        auto file = menuBar->add(u("menu"), u("File"));
        auto fileMenu = file->add(u("menu"));
        fileMenu->add(u("menu item"), u("New"));
        saveAs = fileMenu->add(u("menu item"), u("Save As…"));
        accessibility.apps[kPid] = {u("TextEdit"), {window}, menuBar};
        accessibility.apps[300] = {u("Terminal"), {ScriptedNode::make(u("frame"), u("bash"))}, nullptr};
    }
};

TEST(UIActions, TheChecksComeInTheirOrder)
{
    struct Case {
        const char* request;
        bool trusted;
        const char* text;
    };
    const QString needsPid = u("this action needs a target pid");
    const Case cases[] = {
        {R"({"action":"status"})", true, "Orvane may drive other apps."},
        {R"({"action":"status"})", false, "Orvane is NOT trusted for Accessibility yet."},
        {R"({"action":"tree"})", false, nullptr},  // the permission before the pid
        {R"({"action":"tree"})", true, "this action needs a target pid"},
        {R"({"action":"tree","pid":0})", true, "this action needs a target pid"},
        {R"({"action":"tree","pid":-3})", true, "this action needs a target pid"},
        {R"({"action":"tree","pid":"4711"})", true, "this action needs a target pid"},
        {R"({"action":"tree","pid":1e300})", true, "this action needs a target pid"},
        {R"({"action":"tree","pid":5e9})", true, "this action needs a target pid"},
        {R"({"action":"tree","pid":99})", true, "no running app with pid 99"},
        {R"({"action":"keys","pid":4711})", true, "unknown action: keys"},
        {R"({"action":"set","pid":4711.9})", true, "unknown action: set"},
        {R"({"action":"key","pid":300,"keys":"return"})", true,
         "Orvane will not drive Terminal: a click there grants a permission, shows a secret or runs a command. Do that one yourself."},
        {R"({"action":"bogus","pid":300})", true,
         "Orvane will not drive Terminal: a click there grants a permission, shows a secret or runs a command. Do that one yourself."},
        {R"({"action":"type","pid":4711,"text":""})", true, "nothing to type"},
        {R"({"action":"key","pid":4711})", true, "no key named"},
        {R"({"action":"menu","pid":4711,"path":""})", true, "no menu path named"},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.accessibility.isTrusted = c.trusted;
        const QJsonObject request = requestOf(c.request);
        const ActionResult result = scene.actions.perform(request.value(u("action")).toString(), request);
        const QString expected = c.text ? u(c.text) : kPermissionText;
        EXPECT_EQ(result.text, expected) << c.request;
        EXPECT_EQ(result.failed, QString::fromLatin1(c.request).contains(u("status")) ? false : true) << c.request;
    }
}

TEST(UIActions, UnderWaylandNothingIsDriven)
{
    Scene scene;
    scene.desktop.unavailableText = u("not available under Wayland");
    EXPECT_EQ(scene.actions.perform(u("apps"), {}), (ActionResult{u("not available under Wayland"), true}));
    EXPECT_EQ(scene.actions.perform(u("click"), requestOf(R"({"pid":4711,"at":"1,1"})")),
              (ActionResult{u("not available under Wayland"), true}));
    EXPECT_TRUE(scene.input.events.isEmpty());
}

TEST(UIActions, TheApplicationListNamesWhatIsRefused)
{
    Scene scene;
    scene.desktop.apps.push_back({12, u("KeePassXC"), u("keepassxc"), u("KeePassXC")});
    scene.desktop.apps.push_back({13, u("app"), u("com.apple.Terminal"), {}});
    scene.desktop.apps.push_back({14, {}, {}, {}});
    // A terminal known only by its window's class, whatever program runs it.
    scene.desktop.apps.push_back({15, u("Term"), u("python3"), u("kitty")});
    scene.accessibility.isTrusted = false; // needs neither the permission nor a pid
    const ActionResult result = scene.actions.perform(u("apps"), {});
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.text, u("pid\tname\tbundle\tdrivable\n"
                             "14\t-\t-\tyes\n"
                             "12\tKeePassXC\tkeepassxc\trefused\n"
                             "15\tTerm\tpython3\trefused\n"
                             "300\tTerminal\tgnome-terminal-server\trefused\n"
                             "4711\tTextEdit\ttextedit\tyes\n"
                             "13\tapp\tcom.apple.Terminal\trefused"));
}

TEST(UIActions, OrvaneAndEditorsWithAShellAreNeverDriven)
{
    struct Case {
        const char* identifier;
        const char* windowClass;
        bool refused;
    };
    const Case cases[] = {
        // Orvane's own windows show its permission questions and decisions.
        {"orvane", "Orvane", true},
        {"orvane-widgets", "orvane-widgets", true},
        {"python3", "Orvane", true},
        {"orvane", "", true},
        // Editors with a terminal or a shell escape, by program or by window class.
        {"code", "Code", true},
        {"electron", "Code", true},
        {"code-oss", "code-oss", true},
        {"codium", "VSCodium", true},
        {"emacs", "Emacs", true},
        {"emacs-29.1", "", true},
        {"", "Emacs", true},
        {"gvim", "Gvim", true},
        {"vim.gtk3", "", true},
        {"nvim-qt", "nvim-qt", true},
        {"kate", "kate", true},
        {"java", "jetbrains-idea", true},
        {"sublime_text", "Sublime_text", true},
        // Near names and plain programs stay drivable.
        {"orvanes", "Orvanes", false},
        {"textedit", "TextEdit", false},
        {"gedit", "Gedit", false},
        {"codec-viewer", "", false},
        {"firefox", "firefox", false},
    };
    for (const Case& c : cases) {
        const RunningApp app{42, u("App"), u(c.identifier), u(c.windowClass)};
        EXPECT_EQ(UIActions::neverDriven(app), c.refused) << c.identifier << " / " << c.windowClass;
        EXPECT_EQ(UIActions::refusal(app).has_value(), c.refused) << c.identifier << " / " << c.windowClass;
    }
    // And the refusal holds for an action, not only in the list.
    Scene scene;
    scene.desktop.apps.push_back({77, u("Orvane"), u("orvane"), u("Orvane")});
    scene.accessibility.apps[77] = {u("Orvane"), {ScriptedNode::make(u("frame"), u("Allow?"))}, nullptr};
    const ActionResult result = scene.actions.perform(u("key"), requestOf(R"({"action":"key","pid":77,"keys":"return"})"));
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.text.startsWith(u("Orvane will not drive Orvane"))) << result.text.toStdString();
    EXPECT_TRUE(scene.input.events.isEmpty());
}

TEST(UIActions, TheTreeListsRowsWithReferences)
{
    Scene scene;
    EXPECT_EQ(scene.actions.perform(u("tree"), requestOf(R"({"pid":4711})")).text,
              u("w0\t[window] Notes\n"
                "w0.c0\t  [tool bar] \n"
                "w0.c0.c0\t    [push button] Save  @11,21 80x30\n"
                "w0.c0.c1\t    [push button] Open\n"
                "w0.c1\t  [text] draft · #body"));
    EXPECT_EQ(scene.actions.perform(u("tree"), requestOf(R"({"pid":4711,"depth":0})")).text, u("w0\t[window] Notes"));
    EXPECT_EQ(scene.actions.perform(u("tree"), requestOf(R"({"pid":4711,"depth":1})")).text,
              u("w0\t[window] Notes\nw0.c0\t  [tool bar] \nw0.c1\t  [text] draft · #body"));

    scene.accessibility.apps[kPid].windows.clear();
    EXPECT_EQ(scene.actions.perform(u("tree"), requestOf(R"({"pid":4711})")),
              (ActionResult{u("that app has no accessible window right now"), true}));
}

TEST(UIActions, RowsOfLabelsAndFrames)
{
    struct Case {
        std::optional<QString> role, title, description, value, identifier;
        std::optional<QRectF> frame;
        const char* row;
    };
    const QString sixty = QString(59, QLatin1Char('x')) + u("é");
    const Case cases[] = {
        {u("button"), u("OK"), u("Confirms"), u("1"), u("ok"), QRectF(0.5, -0.5, 2.5, 1.49), "[button] OK · Confirms · 1 · #ok  @1,-1 3x1"},
        {std::nullopt, u(""), std::nullopt, std::nullopt, std::nullopt, QRectF(1, 2, 3, 4), "[?]   @1,2 3x4"},
        {u("text"), std::nullopt, std::nullopt, sixty + u("tail"), std::nullopt, std::nullopt, nullptr},
        {u("cell"), u("A"), std::nullopt, std::nullopt, std::nullopt, QRectF(10, 10, -4, -6), "[cell] A  @6,4 4x6"},
        {u("cell"), u("B"), std::nullopt, std::nullopt, std::nullopt, QRectF(qInf(), 0, 1, 1), "[cell] B"},
        {u("cell"), u("C"), std::nullopt, std::nullopt, std::nullopt, QRectF(0, 0, 2e9, 1), "[cell] C"},
    };
    for (const Case& c : cases) {
        Scene scene;
        auto window = ScriptedNode::make(u("frame"));
        auto node = std::make_shared<ScriptedNode>();
        node->roleText = c.role;
        node->titleText = c.title;
        node->descriptionText = c.description;
        node->valueText = c.value;
        node->identifierText = c.identifier;
        node->frame = c.frame;
        window->kids.push_back(node);
        scene.accessibility.apps[kPid].windows = {window};
        const QString expected = c.row ? u("w0\t[window] untitled\nw0.c0\t  ") + u(c.row) : u("w0\t[window] untitled\nw0.c0\t  [text] ") + sixty;
        EXPECT_EQ(scene.actions.tree(kPid, 12).text, expected) << (c.row ? c.row : "sixty characters");
    }
}

TEST(UIActions, ALargeTreeEndsAfterSixHundredRows)
{
    Scene scene;
    auto window = ScriptedNode::make(u("frame"), u("Big"));
    std::vector<std::shared_ptr<ScriptedNode>> groups;
    for (int group = 0; group < 40; ++group) {
        auto g = window->add(u("panel"));
        groups.push_back(g);
        for (int item = 0; item < 40; ++item)
            g->add(u("label"), u("item"));
    }
    scene.accessibility.apps[kPid].windows = {window};
    const QStringList rows = scene.actions.tree(kPid, 12).text.split(u'\n');
    ASSERT_EQ(rows.size(), 601);
    EXPECT_EQ(rows.back(), u("… (600 rows shown; ask for a smaller --depth or a specific window)"));
    EXPECT_EQ(rows[599].section(u'\t', 0, 0), u("w0.c14.c23"));
    EXPECT_EQ(groups[15]->childReads, 0) << "the walk ends where the rows do, not after reading everything";
}

TEST(UIActions, ACycleOrADeepTreeEnds)
{
    Scene scene;
    auto window = ScriptedNode::make(u("frame"));
    auto group = window->add(u("panel"));
    group->kids.push_back(window); // the group claims the window as its child
    group->add(u("label"), u("inside"));
    scene.accessibility.apps[kPid].windows = {window};
    EXPECT_EQ(scene.actions.perform(u("tree"), requestOf(R"({"pid":4711,"depth":1e9})")).text,
              u("w0\t[window] untitled\nw0.c0\t  [panel] \nw0.c0.c1\t    [label] inside"));
    group->kids.clear(); // the scripted nodes own their children: the cycle would outlive the test

    auto deep = ScriptedNode::make(u("frame"));
    auto at = deep;
    for (int level = 0; level < 80; ++level)
        at = at->add(u("panel"));
    scene.accessibility.apps[kPid].windows = {deep};
    EXPECT_EQ(scene.actions.perform(u("tree"), requestOf(R"({"pid":4711,"depth":5e9})")).text.count(u'\n'),
              UIActions::kMaxDepth) << "the depth is held to fifty levels";
}

TEST(UIActions, ReferencesResolveOrNot)
{
    Scene scene;
    const std::pair<const char*, bool> forms[] = {
        {"w0", true}, {"w0.c3.c1", true}, {"w12.c0", true}, {"c0", false}, {"w", false}, {"w0.", false},
        {"w0.x1", false}, {"w-1", false}, {"w0.c1.", false}, {"w0..c1", false}, {"W0", false}, {"w٣", false},
        {"w99999999999", false}, {"", false},
    };
    for (const auto& [text, valid] : forms)
        EXPECT_EQ(UIActions::isRef(u(text)), valid) << text;
    EXPECT_EQ(scene.actions.resolve(kPid, u("w0.c0.c1")), scene.window->kids[0]->children()->at(1));
    EXPECT_EQ(scene.actions.resolve(kPid, u("w1")), nullptr);
    EXPECT_EQ(scene.actions.resolve(kPid, u("w0.c0.c2")), nullptr);
    EXPECT_EQ(scene.actions.resolve(kPid, u("w0.c1.c0")), nullptr);
}

TEST(UIActions, MenusMatchExactlyThenLoosely)
{
    struct Case {
        const char* path;
        const char* text;
        bool failed;
    };
    const Case cases[] = {
        {"File/Save As…", "chose File/Save As…", false},
        {" file / save as ", "chose  file / save as ", false},
        {"File//Save As…/", "chose File//Save As…/", false},
        {"File/Save As...", "no menu item “Save As...” at step 2 of File/Save As.... There: New, Save As…", true},
        {"Edit/Undo", "no menu item “Edit” at step 1 of Edit/Undo. There: File", true},
        {"/ / ", "menu path is empty", true},
    };
    for (const Case& c : cases) {
        Scene scene;
        QJsonObject request{{u("action"), u("menu")}, {u("pid"), kPid}, {u("path"), u(c.path)}};
        EXPECT_EQ(scene.actions.perform(u("menu"), request), (ActionResult{u(c.text), c.failed})) << c.path;
        EXPECT_EQ(scene.saveAs->presses, c.failed ? 0 : 1) << c.path;
    }
    Scene refusing;
    refusing.saveAs->pressWorks = false;
    EXPECT_EQ(refusing.actions.perform(u("menu"), requestOf(R"({"pid":4711,"path":"File/Save As…"})")),
              (ActionResult{u("File/Save As… refused to be pressed"), true}));
    refusing.accessibility.apps[kPid].menuBar = nullptr;
    EXPECT_EQ(refusing.actions.perform(u("menu"), requestOf(R"({"pid":4711,"path":"/ /"})")),
              (ActionResult{u("that app has no menu bar"), true}));
}

TEST(UIActions, ClicksPressOrClickWhereTheTargetShows)
{
    struct Case {
        const char* request;
        const char* text;
        bool failed;
        QStringList events;
    };
    const Case cases[] = {
        {R"({"pid":4711,"ref":"w0.c0.c0"})", "pressed w0.c0.c0", false, {}},
        {R"({"pid":4711,"ref":"w2.c0"})", "no element at w2.c0 — read the tree again, the layout has moved", true, {}},
        {R"({"pid":4711,"ref":"button"})", "no element at button — read the tree again, the layout has moved", true, {}},
        {R"({"pid":4711,"at":"100.7, 200.2"})", "clicked 100,200", false,
         {u("move 100.7,200.2"), u("down 100.7,200.2"), u("pause 60"), u("up 100.7,200.2")}},
        {R"({"pid":4711,"ref":"","at":"5,6"})", "clicked 5,6", false, {u("move 5,6"), u("down 5,6"), u("pause 60"), u("up 5,6")}},
        {R"({"pid":4711})", "click needs either a ref from the tree or --at x,y", true, {}},
        {R"({"pid":4711,"at":"7"})", "click needs either a ref from the tree or --at x,y", true, {}},
        {R"({"pid":4711,"at":"1,2,3"})", "click needs either a ref from the tree or --at x,y", true, {}},
        {R"({"pid":4711,"at":"inf,2"})", "click needs either a ref from the tree or --at x,y", true, {}},
        // The terminal's window there: nothing is clicked.
        {R"({"pid":4711,"at":"900,100"})",
         "the point 900,100 is not on a window of TextEdit; Orvane clicks only into the app it was asked to drive", true, {}},
    };
    for (const Case& c : cases) {
        Scene scene;
        const QJsonObject request = requestOf(c.request);
        EXPECT_EQ(scene.actions.perform(u("click"), request), (ActionResult{u(c.text), c.failed})) << c.request;
        EXPECT_EQ(scene.input.events, c.events) << c.request;
    }

    Scene refusing;
    refusing.save->pressWorks = false;
    EXPECT_EQ(refusing.actions.perform(u("click"), requestOf(R"({"pid":4711,"ref":"w0.c0.c0"})")),
              (ActionResult{u("clicked w0.c0.c0"), false}));
    EXPECT_EQ(refusing.input.events, (QStringList{u("move 50.5,35.5"), u("down 50.5,35.5"), u("pause 60"), u("up 50.5,35.5")}));
    auto open = std::static_pointer_cast<ScriptedNode>(refusing.window->kids[0]->children()->at(1));
    open->pressWorks = false;
    EXPECT_EQ(refusing.actions.perform(u("click"), requestOf(R"({"pid":4711,"ref":"w0.c0.c1"})")),
              (ActionResult{u("w0.c0.c1 does not respond to a press and has no position"), true}));
}

// With the first display away from the screen's corner (a monitor to the left of it), the
// points agents give and read are measured from that display, as their pictures are.
TEST(UIActions, PointsAreMeasuredFromTheFirstDisplaysCorner)
{
    const QPointF corner(1920, 120);
    Scene scene;
    scene.desktop.display = QRect(1920, 120, 1280, 800);
    for (DesktopWindow& window : scene.desktop.shown)
        window.frame.translate(corner.toPoint());
    scene.save->frame = QRectF(10.5, 20.5, 80, 30).translated(corner);
    scene.save->pressWorks = false;

    EXPECT_EQ(scene.actions.perform(u("click"), requestOf(R"({"pid":4711,"at":"5,6"})")), (ActionResult{u("clicked 5,6"), false}));
    EXPECT_EQ(scene.input.events, (QStringList{u("move 1925,126"), u("down 1925,126"), u("pause 60"), u("up 1925,126")}));
    // Where the terminal shows, measured from the display: refused, and named as given.
    scene.input.events.clear();
    EXPECT_EQ(scene.actions.perform(u("click"), requestOf(R"({"pid":4711,"at":"900,100"})")).text,
              u("the point 900,100 is not on a window of TextEdit; Orvane clicks only into the app it was asked to drive"));
    EXPECT_TRUE(scene.input.events.isEmpty());
    // An element found in the tree is clicked where it is.
    EXPECT_EQ(scene.actions.perform(u("click"), requestOf(R"({"pid":4711,"ref":"w0.c0.c0"})")).text, u("clicked w0.c0.c0"));
    EXPECT_EQ(scene.input.events.first(), u("move 1970.5,155.5"));
    // The tree shows frames as the agent's pictures do.
    const ActionResult tree = scene.actions.perform(u("tree"), requestOf(R"({"pid":4711,"depth":3})"));
    EXPECT_TRUE(tree.text.contains(u("[push button] Save  @11,21 80x30"))) << qPrintable(tree.text);
    scene.input.events.clear();
    EXPECT_EQ(scene.actions.perform(u("drag"), requestOf(R"({"pid":4711,"at":"0,0","to":"24,48"})")).text, u("dragged 0,0 → 24,48"));
    EXPECT_EQ(scene.input.events.at(1), u("move 1920,120"));
    EXPECT_EQ(scene.input.events.at(scene.input.events.size() - 2), u("up 1944,168"));
}

TEST(UIActions, ADragMovesInTwentyFourSteps)
{
    Scene scene;
    EXPECT_EQ(scene.actions.perform(u("drag"), requestOf(R"({"pid":4711,"from":"0,0","to":"24,48"})")),
              (ActionResult{u("drag needs --from x,y and --to x,y"), true}));
    EXPECT_EQ(scene.actions.perform(u("drag"), requestOf(R"({"pid":4711,"at":"0,0","to":"24,48"})")),
              (ActionResult{u("dragged 0,0 → 24,48"), false}));
    QStringList expected{u("pause 150"), u("move 0,0"), u("down 0,0"), u("pause 120")};
    for (int k = 1; k <= 24; ++k)
        expected << QStringLiteral("move %1,%2").arg(k).arg(2 * k) << u("pause 16");
    expected << u("up 24,48") << u("pause 120");
    EXPECT_EQ(scene.input.events, expected);

    Scene across;
    EXPECT_EQ(across.actions.perform(u("drag"), requestOf(R"({"pid":4711,"at":"10,10","to":"850,10"})")).text,
              u("the point 850,10 is not on a window of TextEdit; Orvane clicks only into the app it was asked to drive"));
    EXPECT_EQ(across.input.events, QStringList{u("pause 150")});

    Scene failing;
    failing.input.failAt = 4; // the first step of the way
    EXPECT_EQ(failing.actions.perform(u("drag"), requestOf(R"({"pid":4711,"at":"0,0","to":"24,48"})")),
              (ActionResult{u("could not synthesise the drag"), true}));
}

TEST(UIActions, TypingSetsTheValueOrTypesEachCharacter)
{
    Scene scene;
    EXPECT_EQ(scene.actions.perform(u("type"), requestOf(R"({"pid":4711,"ref":"w0.c1","text":"hello"})")),
              (ActionResult{u("set the value of w0.c1"), false}));
    EXPECT_EQ(scene.field->valueText, u("hello"));
    EXPECT_TRUE(scene.input.events.isEmpty());

    EXPECT_EQ(scene.actions.perform(u("type"), requestOf(R"({"pid":4711,"ref":"w0.c9","text":"x"})")),
              (ActionResult{u("no element at w0.c9 — read the tree again"), true}));

    // Longer than any one event carries, with a family emoji of several code points.
    const QString text = QString(30, QLatin1Char('a')) + u("👨‍👩‍👧") + u("é\n");
    scene.field->valueSettable = false;
    QJsonObject request{{u("pid"), kPid}, {u("ref"), u("w0.c1")}, {u("text"), text}};
    EXPECT_EQ(scene.actions.perform(u("type"), request), (ActionResult{u("typed 33 characters"), false}));
    QStringList typed;
    for (const QString& event : std::as_const(scene.input.events)) {
        if (event.startsWith(u("type ")))
            typed << event.mid(5);
    }
    EXPECT_EQ(typed.size(), 30 + 5 + 2);
    EXPECT_EQ(typed.mid(30), (QStringList{u("U+1F468"), u("U+200D"), u("U+1F469"), u("U+200D"), u("U+1F467"), u("U+00E9"), u("U+000A")}));
    EXPECT_EQ(scene.input.events.front(), u("pause 120"));

    Scene oneEmoji;
    EXPECT_EQ(oneEmoji.actions.perform(u("type"), requestOf(R"({"pid":4711,"text":"🙂"})")).text, u("typed 1 characters"));

    Scene stolen;
    stolen.desktop.activationFocuses = false;
    stolen.desktop.active = 300;
    EXPECT_EQ(stolen.actions.perform(u("type"), requestOf(R"({"pid":4711,"text":"rm -rf ~"})")),
              (ActionResult{u("TextEdit did not take the keyboard; Orvane sends keys only to the app it was asked to drive"), true}));
    EXPECT_EQ(stolen.input.events, QStringList{u("pause 120")});

    Scene failing;
    failing.input.failAt = 3; // after "pause 120", two characters typed
    EXPECT_EQ(failing.actions.perform(u("type"), requestOf(R"({"pid":4711,"text":"abcd"})")),
              (ActionResult{u("could not synthesise typing after 2 of 4 characters"), true}));
}

TEST(UIActions, KeyNamesAndModifiers)
{
    using M = InputSynth::Modifier;
    struct Case {
        const char* text;
        std::optional<UIActions::Keys> keys;
    };
    const Case cases[] = {
        {"cmd+s", UIActions::Keys{'s', M::Control}},
        {"Cmd-S", UIActions::Keys{'s', M::Control}},
        {"cmd + s", UIActions::Keys{'s', M::Control}},
        {"cmd+shift+k", UIActions::Keys{'k', M::Control | M::Shift}},
        {"opt+left", UIActions::Keys{0xff51, M::Alt}},
        {"ENTER", UIActions::Keys{0xff0d, {}}},
        {"delete", UIActions::Keys{0xff08, {}}},
        {"forwarddelete", UIActions::Keys{0xffff, {}}},
        {"ctrl+[", UIActions::Keys{0x5b, M::Control}},
        {"grave", UIActions::Keys{0x60, {}}},
        {"q+s", std::nullopt},
        {"cmd", std::nullopt},
        {"fn+left", std::nullopt},
        {"+", std::nullopt},
        {"f5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIActions::parseKey(u(c.text)), c.keys) << c.text;

    Scene scene;
    EXPECT_EQ(scene.actions.perform(u("key"), requestOf(R"({"pid":4711,"keys":"cmd+shift+k"})")),
              (ActionResult{u("pressed cmd+shift+k"), false}));
    EXPECT_EQ(scene.input.events, (QStringList{u("pause 120"), u("key down 0x6b mods 5"), u("pause 40"), u("key up 0x6b mods 5")}));
    EXPECT_EQ(scene.desktop.activations, QList<qint64>{kPid});

    EXPECT_EQ(scene.actions.perform(u("key"), requestOf(R"({"pid":4711,"keys":"Hyper+Q"})")).text,
              u("don't know the key “Hyper+Q”. Try: return, escape, tab, space, delete, up, down, left, right, or cmd+s / cmd+shift+k"));
    Scene launcher;
    EXPECT_EQ(launcher.actions.perform(u("key"), requestOf(R"({"pid":4711,"keys":"ctrl+alt+t"})")),
              (ActionResult{u("Orvane will not press ctrl+alt+t: ctrl+alt combinations belong to the desktop (a terminal, the "
                              "session), not to the app"),
                            true}));
    EXPECT_TRUE(launcher.input.events.isEmpty());
}

TEST(UIActions, TheJournalTarget)
{
    Scene scene;
    const std::pair<const char*, const char*> cases[] = {
        {R"({"pid":4711})", "TextEdit(4711)"}, {R"({"pid":"4711"})", "-(-)"}, {R"({})", "-(-)"},
        {R"({"pid":1e300})", "-(-)"},          {R"({"pid":0})", "-(0)"},      {R"({"pid":99})", "-(99)"},
    };
    for (const auto& [request, target] : cases)
        EXPECT_EQ(scene.actions.target(requestOf(request)), u(target)) << request;
}

} // namespace
} // namespace orvane::ui_actions_test
