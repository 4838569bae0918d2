// The decisions in the real window from the application's own build: a report opens in the
// viewer from the conversation's report button and from a link in the chat's prose, and
// answers given in the viewer's panel reach the report's chat as one message of the user.
#include "AppTestSupport.h"

#include "app/AppEntry.h"
#include "app/MainWindow.h"
#include "app/ShellState.h"
#include "app/root/RootView.h"
#include "chat/sessions/ReportOpening.h"
#include "chat/views/conversation/ChatOutcomeActions.h"
#include "core/Navigation.h"
#include "decisions/views/DecisionPanel.h"
#include "decisions/views/ReportDocumentView.h"
#include "decisions/views/VariantGallery.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "prose/FilePathLinks.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace orvane;
using test::u;

namespace decision_wiring_test {

// Two questions, so the panel must build two cards. Only "a" names a recommended option, and its
// title "Launch plan" is what the tests later expect as the viewer's title. The adjacent raw
// literals join into one JSON text.
constexpr char kDecisions[] = R"({"title":"Launch plan","items":[)"
                              R"({"id":"a","title":"Ship the beta","options":["Yes","Wait"],"recommended":"Yes"},)"
                              R"({"id":"b","title":"Pick a name","options":["Orbit","Comet","Nova"]}]})";

// The application as it is built, its window shown over a product with one chat in a folder.
// Fresh state folders of the application and the engine while it lives.
struct OwnState {
    // Index 0 holds the application's folder, index 1 the engine's. The initialiser list reads
    // both before the constructor body overwrites them.
    QByteArray previous[2];
    OwnState()
        : previous{qgetenv("ORVANE_STATE_DIR"), qgetenv("SUPERVISOR_STATE_DIR")}
    {
        qputenv("ORVANE_STATE_DIR", test::makeTempDir(u("decisions-state")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", test::makeTempDir(u("decisions-engine")).toUtf8());
    }
    ~OwnState()
    {
        qputenv("ORVANE_STATE_DIR", previous[0]);
        qputenv("SUPERVISOR_STATE_DIR", previous[1]);
    }
};

// Building a Scene starts the whole application and leaves one product with one chat. The tests
// then act on it through widgets and stores, and poll with the finders below, which return null or
// an empty list until the window has caught up.
class Scene {
public:
    // Needs a QApplication that already exists, as the instance is cast without a check.
    Scene()
        : m_entry(static_cast<QApplication&>(*QCoreApplication::instance()))
    {
        // build() has to come first: the accessors for the window, the model and the shell state
        // dereference what the entry holds, and the lines below use them at once.
        m_entry.build();
        m_root = m_entry.window()->showRoot(model(), *m_entry.shellState(), m_entry.updates());
        m_entry.window()->resize(1380, 900);
        m_entry.bringForward();
        // The chat is created only after the stored entries are in, so loading cannot run into the
        // new data. The check is an EXPECT because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(test::waitFor("the stored entries", [this] { return model().conversations().entriesLoaded(); }));

        // Symlinks in the temporary path are resolved once here. Report paths are built on this
        // folder and later compared as plain strings with the file the viewer shows.
        folder = QDir(test::makeTempDir(u("decisions-project"))).canonicalPath();
        const Project project = model().projects().addProject(folder);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = u("app");
        resource.projectID = project.id;
        product = model().products().createProduct(u("Lantern"), {resource}, {}).id;
        chat = model().conversations().createChat(product).id;
        // The confirmation sheet quotes this name in its heading, so the first test depends on the
        // exact words.
        model().conversations().renameChat(chat, u("Launch chat"));
    }
    ~Scene()
    {
        // Finishing runs while the entry and its state folders still exist, since members are
        // destroyed only after this body. The surface factory is reached through a static accessor
        // and outlives a Scene, so it is reset for the next one built in the same process.
        m_entry.finish();
        app::SurfaceFactory::shared().reset();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] AppModel& model() const { return *m_entry.model(); }
    [[nodiscard]] app::ShellState& shell() const { return *m_entry.shellState(); }
    [[nodiscard]] QWidget& window() const { return *m_entry.window(); }

    // A report in its own folder of the project, with the decisions file when given.
    QString report(const char* name, const QByteArray& decisions = {}) const
    {
        // Each name gets its own folder because the file names inside are fixed: report("launch",
        // kDecisions) writes launch/report.html and launch/decisions.json under the project. Two
        // reports with the same name would overwrite each other.
        const QString dir = QDir(folder).filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(u("report.html"));
        test::writeFile(path, "<h1>What was done</h1><p>The sign-up flow works.</p>");
        // Empty bytes mean that no decisions file is written at all, which is a different case
        // from a file with unreadable content.
        if (!decisions.isEmpty())
            test::writeFile(QDir(dir).filePath(u("decisions.json")), decisions);
        return path;
    }

    // The chat lists the reports; the window shows it.
    void showChatWith(const std::vector<QString>& reports)
    {
        // The session is bound before the route changes, so the chat already has its reports when
        // the window turns to the product. An empty list gives a chat whose reports can be reached
        // only through its prose.
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.reportPaths = reports;
        model().conversations().setSession(binding, chat);
        model().setRoute(Route::product(product));
    }

    [[nodiscard]] ReportDocumentView* viewer() const
    {
        // A viewer that exists but is hidden counts as none, so the same call serves to wait for
        // opening and for closing.
        auto* view = window().findChild<ReportDocumentView*>();
        return view && view->isVisible() ? view : nullptr;
    }

    [[nodiscard]] QAbstractButton* outcomeButton(const QString& text) const
    {
        // The rows are searched afresh on every call, so a poll also finds buttons created since
        // the last one. The text must match exactly, and hidden buttons are passed over.
        for (auto* row : window().findChildren<ChatOutcomeActions*>()) {
            for (QAbstractButton* button : row->buttons()) {
                if (button->isVisible() && button->text() == text)
                    return button;
            }
        }
        return nullptr;
    }

    [[nodiscard]] QList<ConversationEntry> userEntries() const
    {
        QList<ConversationEntry> found;
        for (const ConversationEntry& entry : model().conversations().entriesInChat(chat)) {
            if (entry.kind == ConversationEntry::Kind::User)
                found.append(entry);
        }
        return found;
    }

    void shoot(const QString& name) const
    {
        // Pictures are taken only when ORVANE_SHOT_DIR is set. Pending events are handled first so
        // the grab shows the current state, and a failed save does not fail the test.
        if (const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR"); !dir.isEmpty()) {
            QCoreApplication::processEvents();
            window().grab().save(QDir(dir).filePath(name));
        }
    }

    QString folder;
    QUuid product;
    QUuid chat;

private:
    // Declared before the entry on purpose: members are built in order and destroyed in reverse,
    // so the state folders are in place before the application entry is constructed and are
    // restored only after it is gone.
    OwnState m_state;
    app::AppEntry m_entry;
    app::RootView* m_root = nullptr;
};

// Clicks the link to the file in the prose the window shows, as the mouse would.
bool clickProseLink(QWidget& window, const QString& file)
{
    // Prose draws its parts until the pointer comes over it; the views then take their places.
    for (MarkdownProse* prose : window.findChildren<MarkdownProse*>())
        if (prose->isVisible())
            (void)prose->parts();
    for (ProseTextView* view : window.findChildren<ProseTextView*>()) {
        if (!view->isVisible())
            continue;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            // A fragment is a run of text with one character format, so a link can be found by its
            // format's address instead of by the words shown.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != FilePathLinks::linkURL(file))
                    continue;
                QTextCursor cursor(view->document());
                // The middle of the link is aimed at, away from its edges: a fragment at position
                // 10 with length 8 gives position 14. cursorRect() answers in viewport
                // coordinates, which is why the viewport receives the click.
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                const QPoint at = view->cursorRect(cursor).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                return true;
            }
        }
    }
    // False means nothing was clicked, so a caller can poll this function until the link appears;
    // the first success ends the poll with a single click.
    return false;
}

TEST(DecisionWiring, TheReportButtonOpensTheViewerAndTheAnswersReachTheChatAsOneMessage)
{
    Scene scene;
    const QString report = scene.report("launch", kDecisions);
    scene.showChatWith({report});

    QAbstractButton* open = nullptr;
    ASSERT_TRUE(test::waitFor("the report button", [&] { return (open = scene.outcomeButton(u("Open report"))) != nullptr; }));
    open->click();
    ReportDocumentView* view = nullptr;
    ASSERT_TRUE(test::waitFor("the viewer", [&] { return (view = scene.viewer()) != nullptr; }));
    EXPECT_EQ(view->viewer().htmlURL.toLocalFile(), report);
    // The viewer can be visible before its decisions are settled, so the kicker and the panel are
    // checked only after this wait.
    ASSERT_TRUE(test::waitFor("the decisions", [&] { return !view->decisionsPending(); }));
    EXPECT_EQ(view->kickerLabel()->text(), u("Questions for you"));
    ASSERT_NE(view->panel(), nullptr);
    ASSERT_EQ(view->panel()->itemCards().size(), 2);
    scene.shoot(u("viewer-decisions.png"));

    DecisionPanel& panel = *view->panel();
    // "Wait" is not the recommended option, so the message has to carry the actual choice and not
    // the recommendation.
    panel.itemCards()[0]->optionButton(u("Wait"))->click();
    panel.itemCards()[1]->optionButton(u("Comet"))->click();
    panel.overallField()->insertPlainText(u("billing first"));
    ASSERT_TRUE(panel.sendButton()->isEnabled());
    panel.sendButton()->click();
    // The panel's button only brings up the confirmation; nothing is sent until the sheet's own
    // button is clicked.
    ASSERT_TRUE(test::waitFor("the confirmation", [&] { return panel.sheet() != nullptr; }));
    EXPECT_EQ(panel.sheet()->heading()->text(), u("This goes to the chat “Launch chat” as your message"));
    // Copied before the sheet's button is clicked, so the comparison below does not depend on the
    // sheet still being there.
    const QString shown = panel.sheet()->preview()->toPlainText();
    panel.sheet()->sendButton()->click();

    ASSERT_TRUE(test::waitFor("the answers in the chat", [&] { return !scene.userEntries().isEmpty(); }));
    const QList<ConversationEntry> sent = scene.userEntries();
    ASSERT_EQ(sent.size(), 1) << "one message for all the answers";
    EXPECT_EQ(sent.front().text, shown) << "the chat gets what the confirmation showed";
    for (const char* part : {"Ship the beta", "Wait", "Pick a name", "Comet", "billing first"})
        EXPECT_TRUE(sent.front().text.contains(QString::fromUtf8(part))) << part;
    EXPECT_EQ(sent.front().productID, scene.product);
    EXPECT_EQ(panel.sendButton()->text(), u("Send a correction"));

    // The viewer closes from its own button and the window is free again.
    view->closeButton()->click();
    EXPECT_TRUE(test::waitFor("the viewer to close", [&] { return scene.viewer() == nullptr; }));
    // The widget going away and the model's state being cleared are checked separately, since
    // either could lag behind or be missed.
    EXPECT_FALSE(scene.model().reportViewer().has_value());
}

TEST(DecisionWiring, AReportWithoutDecisionsOpensFromTheButtonWithoutAPanel)
{
    struct Case {
        const char* name;
        QByteArray decisions;
    };
    // "plain" has no decisions file and "broken" has one whose JSON stops midway. Both must end as
    // an ordinary result, and each case runs in a Scene of its own.
    for (const Case& c : {Case{"plain", {}}, Case{"broken", R"({"title":"Launch plan","items":[{"id":)"}}) {
        Scene scene;
        const QString report = scene.report(c.name, c.decisions);
        scene.showChatWith({report});
        QAbstractButton* open = nullptr;
        ASSERT_TRUE(test::waitFor("the report button", [&] { return (open = scene.outcomeButton(u("Open report"))) != nullptr; }))
            << c.name;
        open->click();
        ReportDocumentView* view = nullptr;
        ASSERT_TRUE(test::waitFor("the viewer", [&] { return (view = scene.viewer()) != nullptr; })) << c.name;
        EXPECT_EQ(view->viewer().htmlURL.toLocalFile(), report) << c.name;
        ASSERT_TRUE(test::waitFor("the decisions", [&] { return !view->decisionsPending(); }));
        EXPECT_EQ(view->kickerLabel()->text(), u("Result")) << c.name;
        EXPECT_EQ(view->panel(), nullptr) << c.name;
        if (c.decisions.isEmpty())
            scene.shoot(u("viewer-plain.png"));
    }
}

TEST(DecisionWiring, AReportOpenedWhileTheViewerShowsReplacesItsDocument)
{
    Scene scene;
    const QString plain = scene.report("plain");
    const QString asks = scene.report("asks", kDecisions);
    // Only the plain report is listed in the chat, so the other one can reach the viewer only
    // through the direct call below.
    scene.showChatWith({plain});
    QAbstractButton* open = nullptr;
    ASSERT_TRUE(test::waitFor("the report button", [&] { return (open = scene.outcomeButton(u("Open report"))) != nullptr; }));
    open->click();
    ReportDocumentView* view = nullptr;
    ASSERT_TRUE(test::waitFor("the viewer", [&] { return (view = scene.viewer()) != nullptr; }));
    ASSERT_TRUE(test::waitFor("the decisions", [&] { return !view->decisionsPending(); }));
    ASSERT_EQ(view->panel(), nullptr);

    // As the palette, which lies above the viewer, opens a report.
    ReportOpening::open(scene.model(), asks, u("Launch plan"));
    // The wait reads the pointer taken earlier, so it succeeds only if the existing viewer changes
    // its document.
    ASSERT_TRUE(test::waitFor("the other report", [&] { return view->viewer().htmlURL.toLocalFile() == asks; }));
    EXPECT_EQ(scene.viewer(), view) << "the same viewer, not a second one";
    EXPECT_EQ(view->titleLabel()->text(), u("Launch plan"));
    // Waited for again, because the earlier wait concerned the first report's decisions.
    ASSERT_TRUE(test::waitFor("the decisions", [&] { return !view->decisionsPending(); }));
    EXPECT_EQ(view->kickerLabel()->text(), u("Questions for you"));
    EXPECT_NE(view->panel(), nullptr);
}

TEST(DecisionWiring, AReportLinkInChatProseOpensTheViewerOnlyWhenDecisionsWait)
{
    Scene scene;
    struct Case {
        const char* name;
        QByteArray decisions;
        bool opens;
    };
    const std::vector<Case> cases{
        {"asks", kDecisions, true},
        {"plain", {}, false},
        {"broken", R"({"title":"Launch plan","items":[{"id":)", false},
    };
    QStringList lines;
    QStringList reports;
    for (const Case& c : cases) {
        reports.append(scene.report(c.name, c.decisions));
        // Each report becomes a Markdown list item holding its bare path, which the prose has to
        // turn into a link by itself.
        lines.append(u("- ") + reports.back());
    }
    scene.showChatWith({});
    ConversationEntry answer;
    answer.id = QUuid::createUuid();
    answer.productID = scene.product;
    answer.chatID = scene.chat;
    answer.kind = ConversationEntry::Kind::Foreman;
    answer.at = test::kNow;
    answer.text = u("The reports:\n\n") + lines.join(QLatin1Char('\n'));
    answer.turnFinished = true;
    scene.model().conversations().append(answer);

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(test::waitFor("the link in the prose", [&] { return clickProseLink(scene.window(), reports[i]); })) << c.name;
        if (c.opens) {
            ReportDocumentView* view = nullptr;
            ASSERT_TRUE(test::waitFor("the viewer", [&] { return (view = scene.viewer()) != nullptr; })) << c.name;
            EXPECT_EQ(view->viewer().htmlURL.toLocalFile(), reports[i]) << c.name;
            EXPECT_EQ(view->titleLabel()->text(), u("Launch plan")) << "the decision set names the report";
            ASSERT_TRUE(test::waitFor("the decisions", [&] { return !view->decisionsPending(); }));
            EXPECT_NE(view->panel(), nullptr) << c.name;
            // Cleared through the model, because the following cases check that no report is set
            // there and would otherwise see this one.
            scene.model().setReportViewer(std::nullopt);
            ASSERT_TRUE(test::waitFor("the viewer to close", [&] { return scene.viewer() == nullptr; })) << c.name;
        } else {
            // Lets events queued by the click run before checking that the viewer stayed closed.
            QCoreApplication::processEvents();
            EXPECT_FALSE(scene.model().reportViewer().has_value()) << c.name;
        }
    }
}

// The open-variants button's work item shows the gallery over the window; a tile's Open shows
// that variant's report in the viewer above the gallery, which is there again once the viewer
// closes; Close takes the gallery away.
TEST(DecisionWiring, TheVariantGalleryShowsOverTheWindowAndATilesReportAboveIt)
{
    // Scene puts its own folders over these. On leaving, Scene restores these first and then this
    // object restores the values from before the test.
    OwnState state;
    Scene scene;
    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = scene.product;
    item.title = u("Landing page directions");
    item.kind = WorkItem::Kind::Variants;
    // Three variants are requested but two streams are added; the gallery is expected to count the
    // streams, hence "2 of 2 finished" below.
    item.requestedVariants = 3;
    std::vector<BacklogTask> tasks;
    for (const char* title : {"Bold hero", "Quiet grid"}) {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = u(title);
        task.state = TaskState::Review;
        task.createdAt = scene.model().now();
        tasks.push_back(scene.model().backlog().add(task));
        WorkItem::Stream stream;
        // The stream takes its task's id, which ties the tile to the task's state and report.
        stream.id = task.id;
        stream.title = task.title;
        item.streams.push_back(stream);
    }
    scene.model().workItems().add(item);
    // The report folder is named by the first eight characters of the task's id: an id starting
    // 1a2b3c4d-5e6f gives 1a2b3c4d. The engine's folder is read from the environment after Scene
    // was built, so it is the one this application uses.
    const QString slug = tasks[0].id.toString(QUuid::WithoutBraces).left(8).toLower();
    const QString reports = qEnvironmentVariable("SUPERVISOR_STATE_DIR") + u("/reports/") + slug;
    QDir().mkpath(reports);
    test::writeFile(reports + u("/report.json"),
                    R"({"format":"notes","title":"Bold hero","summary":"The hero takes the whole first screen.","body":"Made it."})");

    scene.shell().setVariantGalleryItemID(item.id);
    VariantGallery* gallery = nullptr;
    ASSERT_TRUE(test::waitFor("the gallery", [&] {
        gallery = scene.window().findChild<VariantGallery*>();
        return gallery && gallery->isVisible();
    }));
    ASSERT_EQ(gallery->tiles().size(), 2u);
    // Only the first task has a report on disk, so only the front tile is waited for and opened.
    ASSERT_TRUE(test::waitFor("the tile's manifest", [&] { return gallery->tiles().front()->manifest().has_value(); }));
    EXPECT_EQ(gallery->tiles().front()->pictureLabel()->text(), u("The hero takes the whole first screen."));
    EXPECT_EQ(gallery->countLabel()->text(), u("2 of 2 finished"));
    EXPECT_TRUE(gallery->note()->isVisible());
    VariantTile* bold = gallery->tiles().front();
    EXPECT_EQ(bold->stateLabel()->text(), u("Report ready"));
    ASSERT_TRUE(bold->openButton()->isVisible());
    static_cast<QAbstractButton*>(bold->openButton())->click();
    ReportDocumentView* view = nullptr;
    ASSERT_TRUE(test::waitFor("the variant's report", [&] { return (view = scene.viewer()) != nullptr; }));
    EXPECT_EQ(view->titleLabel()->text(), u("Bold hero"));
    EXPECT_TRUE(gallery->isVisible()) << "the gallery stays under the viewer";
    view->closeButton()->click();
    ASSERT_TRUE(test::waitFor("the viewer to close", [&] { return scene.viewer() == nullptr; }));
    EXPECT_TRUE(gallery->isVisible());
    scene.shoot(u("variant-gallery.png"));

    // A QPointer turns null when its widget is deleted, so the last wait accepts a gallery that is
    // either hidden or destroyed, where a raw pointer could dangle.
    const QPointer<VariantGallery> shown(gallery);
    gallery->closeButton()->click();
    EXPECT_FALSE(scene.shell().variantGalleryItemID().has_value());
    ASSERT_TRUE(test::waitFor("the gallery to go", [&] { return !shown || !shown->isVisible(); }));
}

} // namespace decision_wiring_test
