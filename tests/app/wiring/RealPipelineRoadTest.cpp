// A user's own pipeline, made in the application's library and editor, pinned to a chat and
// run by the engine the application carries, with the real Claude Code and Codex (the
// project's pinned versions, from the machine's cache) against the project's own model
// service on loopback: one message from the chat goes through a skill step, Claude Code's
// turn, the project's checks (failing once, their output sent back to Claude Code), Codex's
// review and the report. The chat's inspector, its run strip and the event log show what the
// engine wrote in the run's events file, and the application restarted (this test again, in a
// process of its own, in Ukrainian, over the same state folders) reads the same graph.
// Pictures of the three, in English and Ukrainian, stay in build/e2e/pipeline-run-real/ of
// the source tree. Skips in one line when the programs cannot be installed.
#include "AppTestSupport.h"
#include "support/EngineCopy.h"
#include "support/RealAgents.h"

#include "app/ShellState.h"
#include "app/wiring/AreaScreens.h"
#include "app/wiring/InspectorWiring.h"
#include "app/wiring/PipelineEditorScreenWiring.h"
#include "app/wiring/PipelineLibraryWiring.h"
#include "chat/ChatArea.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/conversation/ConversationView.h"
#include "core/ModelRun.h"
#include "core/Navigation.h"
#include "core/Refresher.h"
#include "core/Route.h"
#include "engine/TmuxServer.h"
#include "kit/RunStrip.h"
#include "kit/Transitions.h"
#include "app/InterfaceLanguage.h"
#include "model/common/RawEnum.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/run/RunGraph.h"
#include "model/run/RunStates.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/editor/inspect/ConnectionReading.h"
#include "pipelines/editor/inspect/StepInspection.h"
#include "pipelines/editor/screen/PipelineEditorScreenState.h"
#include "pipelines/library/PipelineLibraryState.h"
#include "pipelines/picker/PipelinePickerState.h"
#include "pipelines/views/editor/canvas/PipelineCanvas.h"
#include "pipelines/views/editor/inspect/StepInspector.h"
#include "pipelines/views/editor/screen/PipelineEditorScreen.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/views/picker/PipelinePicker.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/run/RunWords.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/run/RunSection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using app::DetailChoice;
using app::DetailScreen;
using app::SurfaceFactory;

// The carried engine counts as installed.
struct CarriedOutside final : ModelRunNeighbours {
    EngineInstaller::State engineState() const override { return EngineInstaller::Ready{EngineCopy::source()}; }
};

// One application: its model over the two state folders, with its run and chats when it
// runs (the restarted one only reads).
struct Application {
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ModelRun> run;
    QPointer<ChatArea> chats;

    Application(const QString& state, const QString& engineState, bool running)
    {
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        settings.pollSeconds = AppSettings::kMinPollSeconds;
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings), settings,
                                           [] { return QDateTime::currentDateTimeUtc(); });
        if (!running)
            return;
        ModelRun::Options options;
        options.outside = std::make_unique<CarriedOutside>();
        ChatArea::Run made = ChatArea::createRun(*model, std::move(options));
        run = std::move(made.run);
        chats = made.chats;
        run->start();
    }
    ~Application()
    {
        if (run) {
            run->stop();
            waitFor("the last refresh to end", [&] { return !run->refresher().running(); });
        }
        run.reset();
        model.reset();
    }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

// The lines of the run's events file (and its older part), each read as the application reads it.
std::vector<RunEvent> engineEvents(const QString& runFolder, QList<QJsonObject>* objects = nullptr)
{
    std::vector<RunEvent> events;
    const QByteArray text = readFile(runFolder + QStringLiteral("/run-events.jsonl.1"))
                            + readFile(runFolder + QStringLiteral("/run-events.jsonl"));
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (objects)
            objects->append(o);
        if (auto event = RunEvent::fromJson(o))
            events.push_back(*event);
    }
    return events;
}

// What to look at when the run went wrong: its events, the engine's notes, the agent's pane.
std::string whatTheEngineDid(const QString& engineState, const QString& runFolder)
{
    QByteArray text = "events:\n" + readFile(runFolder + QStringLiteral("/run-events.jsonl"));
    const QString instances = engineState + QStringLiteral("/instances");
    for (const QString& name : QDir(instances).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const char* file : {"pipeline.log", "watchdog.log", "worker.log"}) {
            const QByteArray part = readFile(instances + u'/' + name + u'/' + QString::fromLatin1(file));
            if (!part.isEmpty())
                text += "\n" + QByteArray(file) + ":\n" + part.right(6000);
        }
    }
    const CommandResult pane = runOffMain(
        {.script = QStringLiteral("for s in $(tmux list-sessions -F '#S' 2>/dev/null); do echo \"== $s\"; "
                                  "tmux capture-pane -p -t \"=$s:\" 2>/dev/null; done"),
         .timeout = 10});
    return (text + "\npanes:\n" + pane.stdout.toUtf8()).toStdString();
}

[[nodiscard]] bool runEnded(const QString& runFolder)
{
    QList<QJsonObject> lines;
    engineEvents(runFolder, &lines);
    return std::ranges::any_of(lines, [](const QJsonObject& o) { return o.value(QStringLiteral("stage")).toString() == u"run"; });
}

// Every step's row is titled as the document and the registry name the step, in the
// interface language.
[[nodiscard]] bool rowsTitled(const RunSection& section, const PipelineDocument& document, const PipelineRegistry* registry)
{
    const QList<QWidget*> rows = section.findChildren<QWidget*>(QStringLiteral("runNodeRow"));
    if (!registry || rows.size() != qsizetype(document.nodes.size()))
        return false;
    return std::ranges::all_of(rows, [&](QWidget* row) {
        const PipelineNode* node = document.nodeWithID(row->property("nodeID").toString());
        auto* title = row->findChild<QLabel*>(QStringLiteral("runNodeTitle"));
        return node && title
               && title->text() == pipelinelayout::nodeTitle(*node, &document, registry, pipelinelayout::ukrainian())
               && title->text() != node->id;
    });
}

// Every step's row in the inspector's Run section shows the state the fold gives it.
void expectRowsShow(const RunSection& section, const PipelineDocument& document, const RunGraph& folded)
{
    const QList<QWidget*> rows = section.findChildren<QWidget*>(QStringLiteral("runNodeRow"));
    ASSERT_EQ(rows.size(), qsizetype(document.nodes.size()));
    for (QWidget* row : rows) {
        const QString node = row->property("nodeID").toString();
        SCOPED_TRACE(node.toStdString());
        const RunNodeState state = folded.nodeStatus(node).state;
        auto* label = row->findChild<QLabel*>(QStringLiteral("runNodeState"));
        if (state == RunNodeState::Queued) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), runwords::nodeLabel(state));
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(row->accessibleName().endsWith(runwords::nodeLabel(state)));
    }
}

// No height eases and no old look fades out over the new one: the widget is as a user
// sees it once it has settled.
[[nodiscard]] bool settled(const QWidget& widget)
{
    const QList<QWidget*> all = widget.findChildren<QWidget*>();
    return widget.findChildren<kit::VanishingPicture*>().isEmpty()
           && std::ranges::none_of(all, [](const QWidget* w) { return kit::heightAnimating(w); });
}

// The fold's state of each step, in the document's order (a chain: one column a step).
std::vector<RunNodeState> stepStates(const PipelineDocument& document, const RunGraph& folded)
{
    std::vector<RunNodeState> states;
    for (const PipelineNode& node : document.nodes)
        states.push_back(folded.nodeStatus(node.id).state);
    return states;
}

// The inspector, a card with the strip and the run's graph, and the event log, checked
// against the fold of the engine's file and kept as pictures when `pictures` is given.
void showAndPicture(AppModel& model, app::ShellState& shell, QPointer<ChatArea> chats, const Chat& chat,
                    const PipelineDocument& document, const RunGraph& folded, const QString& pictures,
                    const QString& language)
{
    std::unique_ptr<QWidget> panelWidget(app::makeInspectorPanel(model, shell, chats, nullptr));
    auto* panel = qobject_cast<InspectorPanel*>(panelWidget.get());
    ASSERT_NE(panel, nullptr);
    panel->resize(300, 760);
    panel->show();
    auto* section = static_cast<RunSection*>(panel->section(ProductInspector::Section::PipelineRun));
    ASSERT_NE(section, nullptr);
    // The registry and the library come with the inspector when the application holds none yet.
    ASSERT_TRUE(waitFor("the run in the inspector, its steps and pipeline named", [&] {
        const std::optional<ChatRun> run = model.chatRun(chat.id);
        const auto* name = section->findChild<QLabel*>(QStringLiteral("runPipelineName"));
        return run && run->graph == folded && model.pipelineSummary(*folded.pipeline)
               && rowsTitled(*section, document, model.pipelineRegistry() ? &*model.pipelineRegistry() : nullptr)
               && (!name || name->text() == pipelinelayout::displayName(*model.pipelineSummary(*folded.pipeline),
                                                                         pipelinelayout::ukrainian()));
    }, 60s));
    QCoreApplication::processEvents();
    EXPECT_TRUE(section->isVisible());
    expectRowsShow(*section, document, folded);

    const ChatRun run = *model.chatRun(chat.id);
    QWidget card;
    card.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&card);
    auto* strip = new kit::RunStrip(&card);
    strip->setRun(run, model.pipelineRegistry());
    column->addWidget(strip);
    column->addSpacing(12);
    const PipelineRegistry* registry = model.pipelineRegistry() ? &*model.pipelineRegistry() : nullptr;
    column->addWidget(makeRunGraphView(run, registry, runstates::isLive(run.graph.overall, false), &card));
    column->addStretch(1);
    card.resize(340, 380);
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->segmentStates(), stepStates(document, folded)) << "a segment a step, in the document's order";

    section->showEventLog();
    auto* log = qobject_cast<RunEventLogSheet*>(section->eventLog());
    ASSERT_NE(log, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(log->eventCount(), int(folded.events.size())) << "every line of the message's run is in the log";
    ASSERT_TRUE(waitFor("the log's first rows", [&] { return log->rowCount() > 0; }));
    // The rows made so far, top down, say what the file's lines say, in the file's order.
    QList<QWidget*> made = log->findChildren<QWidget*>(QStringLiteral("runEventRow"));
    std::ranges::sort(made, [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    ASSERT_LE(made.size(), qsizetype(folded.events.size()));
    for (qsizetype i = 0; i < made.size(); ++i) {
        const RunEvent& event = folded.events[size_t(i)];
        EXPECT_EQ(made[i]->findChild<QLabel*>(QStringLiteral("runEventState"))->text(), runwords::stateWithRound(event)) << i;
        const auto* note = made[i]->findChild<QLabel*>(QStringLiteral("runEventNote"));
        EXPECT_EQ(note ? note->text() : QString(), event.note.value_or(QString())) << i;
    }

    ASSERT_TRUE(waitFor("the inspector settles", [&] { return settled(*panel) && settled(card); }));
    // No step's row lies over another's: nothing is clipped.
    QList<QRect> rows;
    for (QWidget* row : section->findChildren<QWidget*>(QStringLiteral("runNodeRow")))
        rows.append(QRect(row->mapTo(panel, QPoint(0, 0)), row->size()));
    std::ranges::sort(rows, [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].bottom(), rows[i].top()) << "row " << i;
    if (!pictures.isEmpty()) {
        QDir().mkpath(pictures);
        EXPECT_TRUE(panel->grab().save(pictures + QStringLiteral("/inspector-run-") + language + QStringLiteral(".png")));
        EXPECT_TRUE(card.grab().save(pictures + QStringLiteral("/run-strip-") + language + QStringLiteral(".png")));
        EXPECT_TRUE(log->grab().save(pictures + QStringLiteral("/event-log-") + language + QStringLiteral(".png")));
    }
    log->close();
    QCoreApplication::processEvents();
}

// The module of the registry that does the job: the Parts' key, else an older one.
QString moduleFor(const PipelineRegistry& registry, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (registry.modules.contains(QString::fromLatin1(key)))
            return QString::fromLatin1(key);
    }
    return QString::fromLatin1(*keys.begin());
}

// The restarted application of the road, in a process of its own (the road's test run
// again with the state folders it left): the chat's run read from them, its inspector,
// strip and event log in Ukrainian.
void restartedApplicationInUkrainian(const QString& state, const QString& engineState)
{
    app::InterfaceLanguage::activate(AppLanguage::Uk);
    ASSERT_GT(app::InterfaceLanguage::installedTables(), 0);
    qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    const EngineLink engine;
    Application restarted(state, engineState, false);
    AppModel& model = *restarted.model;
    const QUuid chatID(qEnvironmentVariable("ORVANE_REAL_ROAD_CHAT"));
    const std::optional<Chat> chat = model.conversations().chat(chatID);
    ASSERT_TRUE(chat && chat->session && chat->session->activeRunID);
    model.conversations().setOpenChat(chatID, chat->productID);
    model.navigation().navigate(Route::product(chat->productID));

    // The same fold of the engine's file as the road made.
    const QString runFolder = engineState + QStringLiteral("/runs/") + *chat->session->activeRunID;
    QList<QJsonObject> lines;
    const std::vector<RunEvent> events = engineEvents(runFolder, &lines);
    QString snapshot, message;
    for (const QJsonObject& o : lines) {
        message = o.value(QStringLiteral("message_id")).toString();
        if (o.value(QStringLiteral("stage")).toString() == u"pipeline" && o.contains(QStringLiteral("snapshot")))
            snapshot = o.value(QStringLiteral("snapshot")).toString();
    }
    const auto document = PipelineDocument::fromJson(
        QJsonDocument::fromJson(readFile(snapshot + QStringLiteral("/pipeline/pipeline.json"))).object());
    ASSERT_TRUE(document.has_value());
    const RunGraph folded = RunGraph::apply(events, message, &*document);

    bool read = false;
    model.refreshChatRun(chatID, nullptr, [&](bool) { read = true; });
    ASSERT_TRUE(waitFor("the restarted application's read", [&] { return read; }, 60s));
    ASSERT_TRUE(model.chatRun(chatID).has_value());
    EXPECT_EQ(model.chatRun(chatID)->graph, folded);
    app::ShellState shell;
    showAndPicture(model, shell, nullptr, *chat, *document, folded, qEnvironmentVariable("ORVANE_REAL_ROAD_PICTURES"),
                   QStringLiteral("uk"));

    QByteArray seen;
    for (const PipelineNode& node : document->nodes)
        seen += (node.id + u' ' + enumRaw(model.chatRun(chatID)->graph.nodeStatus(node.id).state)).toUtf8() + '\n';
    seen += "overall " + QByteArray::number(qsizetype(model.chatRun(chatID)->graph.overall.value.index())) + '\n';
    writeFile(qEnvironmentVariable("ORVANE_REAL_ROAD_SEEN"), seen);
}

TEST(RealPipelineRoad, AUsersPipelineRunsFromTheChatThroughTheRealAgentsAndTheInspectorShowsItsRun)
{
    if (const QString state = qEnvironmentVariable("ORVANE_REAL_ROAD_STATE"); !state.isEmpty()) {
        restartedApplicationInUkrainian(state, qEnvironmentVariable("ORVANE_REAL_ROAD_ENGINE_STATE"));
        return;
    }
    const std::optional<QString> agents = realAgentsFolder();
    if (!agents)
        GTEST_SKIP() << "the real Claude Code and Codex could not be installed (realagents.install says why)";

    const QString world = makeTempDir(QStringLiteral("real-pipeline"));
    const QString project = world + QStringLiteral("/project");
    const RealModelService service(world);
    ASSERT_TRUE(waitFor("the model service listens", [&] { return service.listens(); }));
    // The key is whole: Claude Code remembers a key by its last 20 characters.
    const QByteArray key = "sk-ant-test-0000";
    qputenv("ANTHROPIC_BASE_URL", "http://127.0.0.1:" + service.port().toUtf8());
    qputenv("ANTHROPIC_API_KEY", key);
    qputenv("FAKE_OPENAI_KEY", "sk-test-0000");
    for (const char* name : {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "DISABLE_TELEMETRY", "DISABLE_AUTOUPDATER",
                             "DISABLE_ERROR_REPORTING", "DISABLE_BUG_COMMAND"})
        qputenv(name, "1");
    // The real programs before the fakes the tests put first, set before the first command:
    // the application reads the PATH once.
    qputenv("PATH", (*agents + QStringLiteral("/node_modules/.bin:")).toUtf8() + qgetenv("PATH"));
    // Codex's sandbox cannot start its helper when the temporary folder holds the project.
    const QString agentTemp = world + QStringLiteral("/tmp");
    QDir().mkpath(agentTemp);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", agentTemp.toUtf8());
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", oldTemp);
        for (const char* name : {"ANTHROPIC_BASE_URL", "ANTHROPIC_API_KEY", "FAKE_OPENAI_KEY", "CODEX_HOME"})
            qunsetenv(name);
    });
    // A user's Claude Code after its first use: set up, the folder trusted, the key approved,
    // and file writes allowed without asking; Codex through the service as its provider.
    writeFile(QDir::homePath() + QStringLiteral("/.claude.json"),
              QJsonDocument(QJsonObject{{QStringLiteral("hasCompletedOnboarding"), true},
                                        {QStringLiteral("projects"),
                                         QJsonObject{{project, QJsonObject{{QStringLiteral("hasTrustDialogAccepted"), true}}}}},
                                        {QStringLiteral("customApiKeyResponses"),
                                         QJsonObject{{QStringLiteral("approved"), QJsonArray{QString::fromUtf8(key)}},
                                                     {QStringLiteral("rejected"), QJsonArray{}}}}})
                  .toJson());
    writeFile(QDir::homePath() + QStringLiteral("/.claude/settings.json"), R"({"permissions":{"allow":["Write","Edit"]}})");
    const QString codexHome = QDir::homePath() + QStringLiteral("/.codex");
    qputenv("CODEX_HOME", codexHome.toUtf8());
    writeFile(codexHome + QStringLiteral("/config.toml"),
              "model = \"gpt-5.5\"\nmodel_provider = \"stand-in\"\n[model_providers.stand-in]\n"
              "name = \"Stand-in model service\"\nbase_url = \"http://127.0.0.1:"
                  + service.port().toUtf8() + "/v1\"\nwire_api = \"responses\"\nenv_key = \"FAKE_OPENAI_KEY\"\n");

    // The project: its check wants fix.txt, and its failing output asks the model for it.
    QDir().mkpath(project);
    writeFile(project + QStringLiteral("/Makefile"),
              "test:\n\t@test -s fix.txt || { echo \"[write fix.txt] fix.txt is missing\"; exit 1; }\n");
    const CommandResult git = runOffMain(
        {.script = QStringLiteral("git init -q -b main \"$1\" && git -C \"$1\" add Makefile && "
                                  "git -C \"$1\" -c user.name=t -c user.email=t@example.org commit -q -m first"),
         .args = {project},
         .timeout = 60});
    ASSERT_EQ(git.exitCode, 0) << git.stderr.toStdString();

    const TmuxServer tmux;
    const EngineLink engine;
    const QString state = makeTempDir(QStringLiteral("real-pipeline-state"));
    const QString engineState = makeTempDir(QStringLiteral("real-pipeline-engine"));
    qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    const auto endSessions = qScopeGuard([&] {
        runOffMain({.script = QStringLiteral("bash \"$1/bin/corvathane.sh\" stop --all >/dev/null 2>&1; "
                                             "for f in \"$2\"/instances/*/watchdog.pid; do [ -f \"$f\" ] && kill \"$(cat \"$f\")\" 2>/dev/null; done; true"),
                    .args = {EngineCopy::source(), engineState},
                    .timeout = 120});
    });
    const QString pictures = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/build/e2e/pipeline-run-real");

    QUuid chatID;
    QUuid messageID;
    QString pipelineID;
    QString runFolder;
    RunGraph folded;
    PipelineDocument frozen;
    {
        Application application(state, engineState, true);
        AppModel& model = *application.model;
        app::ShellState shell;
        SurfaceFactory& factory = SurfaceFactory::shared();
        factory.reset();
        const auto forget = qScopeGuard([&] { SurfaceFactory::shared().reset(); });
        app::registerAreaScreens(factory, application.chats, &shell);
        app::registerPipelineLibrary(factory);
        app::registerPipelineEditorScreen(factory);

        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = QStringLiteral("App");
        resource.projectID = model.projects().addProject(project).id;
        const Product product = model.products().createProduct(QStringLiteral("Harbor"), {resource}, QString());

        // The library's New pipeline, named: the editor opens on it.
        model.navigation().navigate(Route::of(Route::Kind::Pipelines));
        std::unique_ptr<QWidget> libraryWidget(factory.screen(model, DetailChoice{DetailScreen::PipelineLibrary, {}}, nullptr));
        auto* library = qobject_cast<PipelineLibraryScreen*>(libraryWidget.get());
        ASSERT_NE(library, nullptr);
        library->resize(1000, 700);
        library->show();
        ASSERT_TRUE(waitFor("the library read", [&] { return !library->state().loading() && library->state().canCreate(); }, 60s));
        library->state().newPipeline();
        ASSERT_TRUE(library->state().naming().has_value());
        library->state().finishNaming(QStringLiteral("Checked work"), QString());
        ASSERT_TRUE(waitFor("the editor's route", [&] { return model.route().kind == Route::Kind::Pipeline; }, 60s));
        pipelineID = model.route().pipeline;
        ASSERT_FALSE(pipelineID.isEmpty());
        libraryWidget.reset();

        std::unique_ptr<QWidget> editorWidget(
            factory.screen(model, DetailChoice{DetailScreen::PipelineEditor, pipelineID}, nullptr));
        auto* editor = qobject_cast<PipelineEditorScreen*>(editorWidget.get());
        ASSERT_NE(editor, nullptr);
        editor->resize(1300, 850);
        editor->show();
        ASSERT_TRUE(waitFor("the pipeline read", [&] {
            return editor->mainArea()->currentWidget() == editor->editorArea() && editor->state().editing().doc()
                   && editor->canvas()->gestures().registry();
        }, 60s));
        PipelineEditorState& editing = editor->state().editing();
        PipelineCanvasGestures& canvas = editor->canvas()->gestures();
        auto* inspector = editor->findChild<StepInspector*>();
        ASSERT_NE(inspector, nullptr);
        StepInspection& steps = inspector->inspection();
        const PipelineRegistry& registry = *canvas.registry();
        ASSERT_EQ(editing.doc()->nodes.size(), 1U) << "a new pipeline holds the chat's message";
        const QString trigger = editing.doc()->nodes.front().id;

        // The steps from the palette, each after the one before; the wires dragged between ports.
        const auto add = [&](const QString& moduleKey) {
            const size_t before = editing.doc()->nodes.size();
            canvas.addStep(moduleKey);
            EXPECT_EQ(editing.doc()->nodes.size(), before + 1) << moduleKey.toStdString();
            return editing.doc()->nodes.back().id;
        };
        canvas.selectNode(trigger);
        const QString skill = add(moduleFor(registry, {"skill.use", "skill.give"}));
        const QString work = add(QStringLiteral("agent.claude"));
        const QString checks = add(QStringLiteral("gate.verify"));
        const QString review = add(QStringLiteral("gate.review"));
        const QString report = add(QStringLiteral("out.report"));
        canvas.connect(trigger, QStringLiteral("task"), skill, QStringLiteral("task"));
        canvas.connect(skill, QStringLiteral("task"), work, QStringLiteral("task"));
        canvas.connect(work, QStringLiteral("result"), checks, QStringLiteral("result"));
        canvas.connect(checks, QStringLiteral("fail"), work, QStringLiteral("feedback"));
        const QString checksLoop = *editing.selectedEdge();
        canvas.connect(checks, QStringLiteral("pass"), review, QStringLiteral("result"));
        canvas.connect(review, QStringLiteral("fail"), work, QStringLiteral("feedback"));
        const QString reviewLoop = *editing.selectedEdge();
        canvas.connect(review, QStringLiteral("pass"), report, QStringLiteral("result"));
        // The step inspector's settings: the skill's name, Codex as the reviewer, two rounds a loop.
        steps.setParamText(skill, QStringLiteral("name"), QStringLiteral("tidy-notes"));
        steps.chooseOption(review, QStringLiteral("reviewer"), QStringLiteral("codex"));
        steps.setName(work, QStringLiteral("Claude does the work"));
        connectionreading::setRounds(editing, checksLoop, 2);
        connectionreading::setRounds(editing, reviewLoop, 2);
        ASSERT_EQ(editing.doc()->edges.size(), 7U);
        for (const PipelineEdge& edge : editing.doc()->edges) {
            if (edge.to == work + QStringLiteral(".feedback")) {
                ASSERT_TRUE(edge.loop.has_value()) << edge.id().toStdString();
                EXPECT_EQ(edge.loop->max, 2);
            }
        }
        ASSERT_TRUE(waitFor("the engine holds the pipeline", [&] {
            return editing.isStored() && editing.validation().errors().empty();
        }, 60s)) << (editing.validation().errors().empty() ? "" : editing.validation().errors().front().msg.en.toStdString());
        // Switched on: no banner says otherwise, and the library lists it so.
        ASSERT_TRUE(waitFor("the library row", [&] {
            const std::optional<PipelineSummary> row = model.pipelineSummary(pipelineID);
            return row && row->armed.value_or(true) && !row->broken && row->errors.value_or(0) == 0;
        }, 60s));
        EXPECT_FALSE(editor->state().banner().has_value());
        editorWidget.reset();

        // The chat's picker pins the pipeline to the chat.
        model.navigation().navigate(Route::product(product.id));
        const Chat opened = model.conversations().currentChat(product.id);
        chatID = opened.id;
        std::unique_ptr<QWidget> conversationWidget(
            factory.screen(model, DetailChoice::forModelRoute(model, Route::product(product.id)), nullptr));
        auto* conversation = qobject_cast<ConversationView*>(conversationWidget.get());
        ASSERT_NE(conversation, nullptr);
        conversation->resize(800, 700);
        conversation->show();
        auto* picker = conversation->findChild<PipelinePicker*>();
        ASSERT_NE(picker, nullptr);
        picker->state().choose(pipelineID);
        ASSERT_EQ(model.conversations().chat(chatID)->pipelineID, pipelineID);

        // The chat's inspector follows the run while it goes.
        std::unique_ptr<QWidget> panel(app::makeInspectorPanel(model, shell, application.chats, nullptr));
        panel->resize(300, 760);
        panel->show();

        // One message from the composer.
        application.chats->sending().sendComposerMessage(QStringLiteral("[write work.txt] add the work"), {});
        for (const ConversationEntry& entry : model.conversations().entriesInChat(chatID)) {
            if (entry.kind == ConversationEntry::Kind::User)
                messageID = entry.id;
        }
        ASSERT_FALSE(messageID.isNull());
        ASSERT_TRUE(waitFor("the chat's session and its run", [&] {
            const std::optional<Chat> chat = model.conversations().chat(chatID);
            return chat && chat->session && chat->session->activeRunID;
        }, 5min));
        runFolder = engineState + QStringLiteral("/runs/") + *model.conversations().chat(chatID)->session->activeRunID;
        const auto chatSays = [&] {
            std::string said = "\nthe chat:\n";
            for (const ConversationEntry& entry : model.conversations().entriesInChat(chatID))
                said += std::to_string(int(entry.kind)) + ": " + entry.text.left(300).toStdString() + "\n";
            return said;
        };
        // The chat's strip shows the run while the work goes.
        bool stripShown = false;
        ASSERT_TRUE(waitFor("the run ends", [&] {
            stripShown = stripShown
                         || (conversation->runStrip()->isVisible() && !conversation->runStrip()->segmentStates().empty());
            return runEnded(runFolder);
        }, 12min)) << whatTheEngineDid(engineState, runFolder) << chatSays();
        EXPECT_TRUE(stripShown) << whatTheEngineDid(engineState, runFolder);

        // What the engine wrote: the checks failed once and sent the work back, then passed;
        // Claude Code worked twice; Codex reviewed and passed; the run passed.
        QList<QJsonObject> lines;
        const std::vector<RunEvent> events = engineEvents(runFolder, &lines);
        const QString message = messageID.toString(QUuid::WithoutBraces).toUpper();
        QStringList checkStates;
        int workTurns = 0;
        QString snapshot;
        for (const QJsonObject& o : lines) {
            EXPECT_EQ(o.value(QStringLiteral("message_id")).toString(), message) << "every event is the message's";
            const QString stage = o.value(QStringLiteral("stage")).toString();
            const QString stateWord = o.value(QStringLiteral("state")).toString();
            const QString node = o.value(QStringLiteral("node")).toString();
            if (node == checks && (stateWord == u"retrying" || stateWord == u"passed" || stateWord == u"failed"))
                checkStates << stateWord;
            if (node == work && stateWord == u"running")
                ++workTurns;
            if (stage == u"pipeline" && stateWord == u"running") {
                snapshot = o.value(QStringLiteral("snapshot")).toString();
                EXPECT_EQ(o.value(QStringLiteral("pipeline")).toString(), pipelineID);
            }
            if (stage == u"run")
                EXPECT_EQ(o.value(QStringLiteral("disposition")).toString(), QStringLiteral("passed"));
        }
        EXPECT_EQ(checkStates, (QStringList{QStringLiteral("retrying"), QStringLiteral("passed")}));
        EXPECT_EQ(workTurns, 2) << "the failing checks sent the work back once";
        EXPECT_TRUE(QFileInfo(project + QStringLiteral("/fix.txt")).size() > 0) << "the worker's next turn fixed it";
        const QByteArray requests = readFile(service.requests());
        EXPECT_TRUE(requests.contains("tidy-notes")) << "the skill reached Claude Code";
        EXPECT_TRUE(requests.contains("fix.txt is missing")) << "the checks' failing output went back";
        EXPECT_TRUE(requests.contains("\"path\": \"/v1/messages")) << "Claude Code asked the service";
        EXPECT_TRUE(requests.contains("\"path\": \"/v1/responses\"")) << "Codex asked the service";
        const QString instance = engineState + QStringLiteral("/instances");
        bool reviewed = false;
        for (const QString& name : QDir(instance).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QJsonObject verdict =
                QJsonDocument::fromJson(readFile(instance + u'/' + name + QStringLiteral("/reports/review.json"))).object();
            reviewed = reviewed
                       || (verdict.value(QStringLiteral("verdict")).toString() == u"PASS"
                           && verdict.value(QStringLiteral("reviewer")).toString() == u"codex");
        }
        EXPECT_TRUE(reviewed) << "Codex reviewed the change and passed it";

        // The frozen document the run executed is the one the editor made.
        ASSERT_FALSE(snapshot.isEmpty());
        const auto document = PipelineDocument::fromJson(
            QJsonDocument::fromJson(readFile(snapshot + QStringLiteral("/pipeline/pipeline.json"))).object());
        ASSERT_TRUE(document.has_value());
        frozen = *document;
        EXPECT_EQ(frozen.nodes.size(), 6U);
        EXPECT_EQ(frozen.edges.size(), 7U);
        folded = RunGraph::apply(events, message, &frozen);
        EXPECT_EQ(folded.events.size(), size_t(lines.size())) << "every line of the file is the message's run";
        EXPECT_TRUE(folded.overall.is<RunOverall::Finished>());
        for (const PipelineNode& node : frozen.nodes) {
            if (!node.moduleKey().startsWith(u"trigger."))
                EXPECT_TRUE(isComplete(folded.nodeStatus(node.id).state))
                    << node.id.toStdString() << " " << enumRaw(folded.nodeStatus(node.id).state).toStdString();
        }

        // The chat's own strip holds a segment a step, as the fold says.
        ASSERT_TRUE(waitFor("the chat's run folded from the file", [&] {
            const std::optional<ChatRun> run = model.chatRun(chatID);
            return run && run->graph == folded;
        }, 60s));
        QCoreApplication::processEvents();
        EXPECT_EQ(conversation->runStrip()->segmentStates(), stepStates(frozen, folded));
        auto* followed = static_cast<RunSection*>(
            qobject_cast<InspectorPanel*>(panel.get())->section(ProductInspector::Section::PipelineRun));
        expectRowsShow(*followed, frozen, folded);
        panel.reset();

        const Chat chat = *model.conversations().chat(chatID);
        showAndPicture(model, shell, application.chats, chat, frozen, folded, pictures, QStringLiteral("en"));
        conversationWidget.reset();
    }

    // A restart: another process of the application, in Ukrainian (the language changes only
    // with a new process), over the same state folders, reads the same graph.
    const QString seen = world + QStringLiteral("/seen.txt");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_REAL_ROAD_STATE"), state);
    environment.insert(QStringLiteral("ORVANE_REAL_ROAD_ENGINE_STATE"), engineState);
    environment.insert(QStringLiteral("ORVANE_REAL_ROAD_CHAT"), chatID.toString(QUuid::WithoutBraces));
    environment.insert(QStringLiteral("ORVANE_REAL_ROAD_PICTURES"), pictures);
    environment.insert(QStringLiteral("ORVANE_REAL_ROAD_SEEN"), seen);
    environment.insert(QStringLiteral("TMPDIR"), QString::fromUtf8(oldTemp));
    QProcess restart;
    restart.setProcessEnvironment(environment);
    restart.setProcessChannelMode(QProcess::MergedChannels);
    restart.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=")
                   + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + u'.'
                   + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())});
    ASSERT_TRUE(waitFor("the restarted application", [&] { return restart.state() == QProcess::NotRunning; }, 5min));
    const QByteArray said = restart.readAll();
    EXPECT_EQ(restart.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
    QStringList expected;
    for (const PipelineNode& node : frozen.nodes)
        expected << node.id + u' ' + enumRaw(folded.nodeStatus(node.id).state);
    expected << QStringLiteral("overall ") + QString::number(qsizetype(folded.overall.value.index()));
    EXPECT_EQ(QString::fromUtf8(readFile(seen)).split(u'\n', Qt::SkipEmptyParts), expected);
}

} // namespace
} // namespace orvane::test
