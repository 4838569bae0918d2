/*
 * Carries out one JSON action against the running application and reports the outcome as text
 * through TestDrive. perform reads the action's name and picks a branch or helper, which checks
 * its fields, finds its product or task and then acts through AppModel or through DriveNeighbours,
 * the link to the window and its services. The neighbours may be null, so the code tests them
 * before use and treats their absence like a refusal. Launches, acceptances, merges and readiness
 * checks answer later from callbacks, which hold guarded pointers because the drive may be gone by
 * then.
 */
#include "testdrive/DriveActions.h"

#include "agents/advice/ExplainContext.h"
#include "automations/catalogue/AutomationTemplate.h"
#include "automations/draft/AutomationEditorRequest.h"
#include "base/UserCharacters.h"
#include "browser/BrowserSite.h"
#include "browser/views/AccountBrowserSection.h"
#include "chat/ChatArea.h"
#include "chat/ChatOpening.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/explain/ExplainRequests.h"
#include "chat/explain/ExplainRowState.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ReportOpening.h"
#include "core/AppModel.h"
#include "browser/AccountBrowser.h"
#include "core/Navigation.h"
#include "core/TaskReports.h"
#include "engine/client/SupervisorClient.h"
#include "kit/Theme.h"
#include "model/common/Json.h"
#include "model/common/RawEnum.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CaptureStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"
#include "readiness/PreflightCheck.h"
#include "testdrive/DriveFields.h"
#include "testdrive/DriveNeighbours.h"
#include "testdrive/DrivePaths.h"
#include "testdrive/DriveProbes.h"
#include "testdrive/DriveReadiness.h"
#include "testdrive/DriveShots.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/StateDump.h"
#include "testdrive/TestDrive.h"

#include <QAction>
#include <QColor>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace orvane {

namespace {

// An open editor closes first and takes the new request this much later.
constexpr int kEditorReopenMs = 700;

void openProduct(AppModel& model, const Product& product)
{
    ChatOpening::openProduct(model, product.id);
}

// The attachments a line names, imported into the attachments folder; only files beside the
// inbox, so a line cannot carry other files to an agent.
std::vector<Attachment> importedAttachments(TestDrive& drive, const QJsonObject& action, const QString& name)
{
    // An absent list counts as an empty one, so a line without attachments imports nothing and
    // gets no complaint.
    const QStringList paths = drive::texts(action, "attach").value_or(QStringList());
    std::vector<Attachment> attachments;
    for (const QString& path : paths) {
        // A path that does not resolve inside the drive's folder is skipped before anything is
        // imported. It still counts as not imported in the reply below.
        const auto inside = DrivePaths::inside(path, drive.folder());
        if (!inside)
            continue;
        if (auto attachment = CaptureStore::importAttachment(*inside))
            attachments.push_back(std::move(*attachment));
    }
    // Compares what was asked for with what arrived: of three paths, one outside the folder and
    // one that fails to import leave 1 imported and 2 reported. The remaining attachments are
    // returned all the same, so the message still goes out with them.
    const qsizetype imported = static_cast<qsizetype>(attachments.size());
    if (imported < paths.size())
        drive.reply(name + QStringLiteral(": ") + QString::number(paths.size() - imported)
                    + QStringLiteral(" attachment(s) could not be imported"));
    return attachments;
}

// The attachment count shows only when something was imported: two files add "(+2 вкладень)" after
// the product's name. The text is cut to its first 90 characters, so a long message does not fill
// the reply.
QString saidLine(const Product& product, const QString& text, qsizetype imported)
{
    QString answer = QStringLiteral("said to ") + product.name;
    if (imported > 0)
        answer += QStringLiteral(" (+") + QString::number(imported) + QStringLiteral(" вкладень)");
    return answer + QStringLiteral(": ") + UserCharacters::head(text, 90);
}

// The director's message to the product's foreman.
void say(TestDrive& drive, AppModel& model, const QJsonObject& action, const std::optional<QString>& productText)
{
    const std::optional<Product> product = drive.findProduct(productText);
    if (!product)
        return;
    const std::optional<QString> text = drive::text(action, "text");
    // Checked before the import, so a line without text copies no files and does not switch the
    // product.
    if (!text || text->isEmpty()) {
        drive.reply(QStringLiteral("say: needs product + text"));
        return;
    }
    const std::vector<Attachment> attachments = importedAttachments(drive, action, QStringLiteral("say"));
    openProduct(model, *product);
    DriveNeighbours* shell = drive.neighbours();
    // A null shell and a refused message get the same answer. By now the attachments are imported
    // and the product is open, and neither is undone.
    if (!shell || !shell->sendToForeman(*text, product->id, attachments)) {
        drive.reply(QStringLiteral("say: no foreman runs here"));
        return;
    }
    drive.reply(saidLine(*product, *text, static_cast<qsizetype>(attachments.size())));
}

// The text typed into the product chat's composer and sent, straight to the chat's agent.
void compose(TestDrive& drive, AppModel& model, const QJsonObject& action, const std::optional<QString>& productText)
{
    const std::optional<Product> product = drive.findProduct(productText);
    if (!product)
        return;
    const std::optional<QString> text = drive::text(action, "text");
    if (!text || text->isEmpty()) {
        drive.reply(QStringLiteral("compose: needs product + text"));
        return;
    }
    const std::vector<Attachment> attachments = importedAttachments(drive, action, QStringLiteral("compose"));
    openProduct(model, *product);
    ChatArea* chats = drive.chats();
    // sending() gives a reference, so this pointer is null only when there is no chat area, and
    // one test covers both.
    ChatSending* sending = chats ? &chats->sending() : nullptr;
    if (!sending) {
        drive.reply(QStringLiteral("compose: the chats are not running"));
        return;
    }
    // Read after the product was opened, so the message goes to the chat that is current from then
    // on.
    const Chat chat = model.conversations().currentChat(product->id);
    (void)sending->sendToChat(*text, attachments, product->id, chat.id, QUuid::createUuid(), ChatSending::WorkedOn::Mark);
    // The result of the send is discarded above, so this reply tells that the text was handed
    // over, not that the agent received it.
    drive.reply(saidLine(*product, *text, static_cast<qsizetype>(attachments.size())));
}

// Confirms or declines the product's waiting proposal.
void answerProposal(TestDrive& drive, const QString& name, const std::optional<QString>& productText)
{
    const std::optional<Product> product = drive.findProduct(productText);
    if (!product)
        return;
    // The action's name decides: "confirm" confirms and the other name sent here, "decline",
    // declines. The same name also heads the failure reply.
    const bool confirm = name == QStringLiteral("confirm");
    DriveNeighbours* shell = drive.neighbours();
    // Empty both when there is no shell and when the shell has no proposal to answer, so one reply
    // serves the two cases. Otherwise it holds the label of the proposal just answered.
    const std::optional<QString> label = shell ? shell->answerProposal(product->id, confirm) : std::nullopt;
    if (!label) {
        drive.reply(name + QStringLiteral(": nothing pending in ") + product->name);
        return;
    }
    drive.reply((confirm ? QStringLiteral("confirmed in ") : QStringLiteral("declined in ")) + product->name
                + QStringLiteral(": ") + UserCharacters::head(*label, 90));
}

// The automation editor for a new automation of the first product, from the named template;
// an editor already open closes and opens again a moment later with the new request.
void routeEditor(TestDrive& drive, AppModel& model, const QJsonObject& action, const QString& done)
{
    // Stays empty when the line names no template, and the editor then opens without one. An
    // unknown name ends the action here, before an open editor is touched.
    std::optional<QString> templateID;
    if (const std::optional<QString> wanted = drive::text(action, "template")) {
        if (!AutomationTemplate::find(*wanted)) {
            drive.reply(QStringLiteral("route: no template ") + *wanted);
            return;
        }
        templateID = wanted;
    }
    // Without products the request carries no product at all, because front() must not be called
    // on an empty list.
    const std::vector<Product> ordered = model.products().orderedProducts();
    const AutomationEditorRequest request = AutomationEditorRequest::newAutomation(
        ordered.empty() ? std::nullopt : std::optional<QUuid>(ordered.front().id), templateID);
    DriveNeighbours* shell = drive.neighbours();
    bool shown = false;
    // Three cases: "close" set to true only closes, no open editor means the request is shown at
    // once, and an open editor is closed now and opened again by the timer. An absent "close" does
    // not compare equal to true, so it falls to the other two.
    if (shell && drive::flag(action, "close") == true) {
        shown = shell->setAutomationEditor(std::nullopt);
    } else if (shell && !shell->automationEditor()) {
        shown = shell->setAutomationEditor(request);
    } else if (shell) {
        shown = shell->setAutomationEditor(std::nullopt);
        // The request is captured by value because this function has returned long before the 700
        // ms are over. The neighbours are fetched again at that time, since the pointer read above
        // may no longer hold.
        const QPointer<TestDrive> held(&drive);
        QTimer::singleShot(kEditorReopenMs, Qt::PreciseTimer, &drive, [held, request] {
            if (held && held->neighbours())
                (void)held->neighbours()->setAutomationEditor(request);
        });
    }
    // When an open editor is replaced, this tells only whether it could be closed. The reply
    // therefore goes out before the new request is shown, and the result of that later step is not
    // reported.
    if (!shown) {
        drive.reply(QStringLiteral("route: no window to show the editor in"));
        return;
    }
    drive.reply(done);
}

// Merges the newest run of the automation whose changes wait for the user. The merge's
// outcome is a reply of its own, always after the route's, even when it is known at once.
void routeMerge(TestDrive& drive, AppModel& model, const std::optional<QUuid>& automationID, const QString& name,
                const QString& done)
{
    // The first match in the store's order wins, and it must have both the changes result and the
    // waiting handoff. An automation that was not found leaves this empty too, so both cases share
    // the reply below.
    std::optional<AutomationRun> waiting;
    if (automationID) {
        for (const AutomationRun& run : model.automations().runs(*automationID)) {
            if (run.result == AutomationRun::Result::Changes && run.handoff == AutomationRun::Handoff::Waiting) {
                waiting = run;
                break;
            }
        }
    }
    if (!waiting) {
        drive.reply(QStringLiteral("route: nothing waiting to merge for ") + name);
        return;
    }
    const QPointer<TestDrive> held(&drive);
    DriveNeighbours* shell = drive.neighbours();
    const bool started = shell && shell->mergeRunCopy(*waiting, [held](std::optional<QString> problem) {
        if (!held)
            return;
        // The zero timer puts the reply off until control is back in the event loop. Even if
        // mergeRunCopy calls back before it returns, the route's own reply is sent first and the
        // merge's second.
        QTimer::singleShot(0, held.data(), [held, problem] {
            // No problem means success: an empty value is reported as "merge: ok", any other with
            // its text.
            if (held)
                held->reply(QStringLiteral("merge: ") + problem.value_or(QStringLiteral("ok")));
        });
    });
    if (!started) {
        drive.reply(QStringLiteral("route: nothing merges runs here"));
        return;
    }
    drive.reply(done);
}

// Most targets navigate or start something and then fall through to the shared reply at the end,
// while failures reply and return early. For example, "to" as "automation" with the name "Nightly"
// opens that automation and answers "route: automation Nightly".
void route(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const QString to = drive::text(action, "to").value_or(QString());
    const std::optional<QString> named = drive::text(action, "name");
    const QString name = named.value_or(QString());
    // Looked up for every target; an absent name finds none.
    std::optional<QUuid> automationID;
    if (named) {
        // Names must match exactly, letter case included, and of several automations with one name
        // the first in the store is taken.
        for (const Automation& automation : model.automations().automations()) {
            if (automation.name == name) {
                automationID = automation.id;
                break;
            }
        }
    }
    DriveNeighbours* shell = drive.neighbours();
    const QString done = QStringLiteral("route: ") + to + QStringLiteral(" ") + name;
    if (to == QStringLiteral("automations")) {
        model.navigation().navigate(Route::of(Route::Kind::Automations));
    } else if (to == QStringLiteral("skills")) {
        model.navigation().navigate(Route::of(Route::Kind::Skills));
    } else if (to == QStringLiteral("preflight")) {
        model.navigation().navigate(Route::of(Route::Kind::Preflight));
    } else if (to == QStringLiteral("pipelines")) {
        model.navigation().navigate(Route::of(Route::Kind::Pipelines));
    } else if (to == QStringLiteral("pipeline")) {
        // For this target the name is used as the pipeline's id and is not looked up, so only an
        // empty one is refused.
        if (name.isEmpty()) {
            drive.reply(QStringLiteral("route: pipeline needs a name (its id)"));
            return;
        }
        // The wish is stored under the pipeline's id before the navigation, so it is already in
        // place when the route changes. A second wish for the same pipeline replaces the first.
        const std::optional<QString> ask = drive::text(action, "ask");
        if (ask && !ask->isEmpty())
            model.editPendingPipelineRequests([&](QHash<QString, QString>& wishes) { wishes.insert(name, *ask); });
        model.navigation().navigate(Route::pipelineRoute(name));
    } else if (to == QStringLiteral("automation")) {
        if (!automationID) {
            drive.reply(QStringLiteral("route: no automation named ") + name);
            return;
        }
        model.navigation().navigate(Route::automation(*automationID));
    } else if (to == QStringLiteral("run")) {
        // A run whose chat is gone has nothing to show.
        std::optional<AutomationRun> chosen;
        if (automationID) {
            // Takes the first run in the store's order that still has its chat. Both tests are
            // needed: a run may have no chat id, or carry the id of a chat that no longer exists.
            for (const AutomationRun& run : model.automations().runs(*automationID)) {
                if (run.chatID && model.conversations().chat(*run.chatID)) {
                    chosen = run;
                    break;
                }
            }
        }
        if (!chosen) {
            drive.reply(QStringLiteral("route: no run with a chat for ") + name);
            return;
        }
        // Opening goes through the shell rather than through navigation here, so no shell and a
        // refusal end alike.
        if (!shell || !shell->openRunChat(*chosen)) {
            drive.reply(QStringLiteral("route: no automations run here"));
            return;
        }
    } else if (to == QStringLiteral("run-now")) {
        if (!automationID) {
            drive.reply(QStringLiteral("route: no automation named ") + name);
            return;
        }
        if (!shell || !shell->runAutomationNow(*automationID)) {
            drive.reply(QStringLiteral("route: no automations run here"));
            return;
        }
    } else if (to == QStringLiteral("merge")) {
        // routeMerge and routeEditor send their own replies, so this branch and the next return
        // instead of reaching the shared one.
        routeMerge(drive, model, automationID, name, done);
        return;
    } else if (to == QStringLiteral("editor")) {
        routeEditor(drive, model, action, done);
        return;
    } else {
        drive.reply(QStringLiteral("route: needs automations|automation|skills|pipelines|pipeline|run|editor"));
        return;
    }
    drive.reply(done);
}

// The first task whose title holds the text, replying the failure under the action's name.
std::optional<BacklogTask> driveTask(TestDrive& drive, AppModel& model, const QJsonObject& action, const QString& name)
{
    const std::optional<QString> taskText = drive::text(action, "task");
    // Empty text is refused because every title contains it, and the first task would be taken by
    // accident.
    if (!taskText || taskText->isEmpty()) {
        drive.reply(name + QStringLiteral(": needs task"));
        return std::nullopt;
    }
    for (const BacklogTask& candidate : model.backlog().tasks()) {
        // Letter case is ignored and a part of the title is enough: "log" finds "Fix Login" as
        // well as "Clean the logs", and the one that comes first in the backlog is used.
        if (candidate.title.contains(*taskText, Qt::CaseInsensitive))
            return candidate;
    }
    drive.reply(name + QStringLiteral(": no task matching “") + *taskText + QStringLiteral("”"));
    return std::nullopt;
}

// Launches the task as its card's start does; the reply comes once the launch has ended.
void launchTask(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const std::optional<BacklogTask> task = driveTask(drive, model, action, QStringLiteral("launch"));
    if (!task)
        return;
    DriveNeighbours* shell = drive.neighbours();
    // The launch may end long after this function has returned, so the callback checks that both
    // the drive and the model still exist. It keeps copies of the id and the short title instead
    // of the task.
    const QPointer<TestDrive> guard(&drive);
    const QPointer<AppModel> live(&model);
    const QUuid id = task->id;
    const QString title = UserCharacters::head(task->title, 70);
    const bool started = shell && shell->launchTask(*task, [guard, live, id, title] {
        if (!guard || !live)
            return;
        // Read again by id, because the copy taken at the start still has the old state. A task
        // removed during the launch is reported as "gone".
        const std::optional<BacklogTask> after = live->backlog().task(id);
        guard->reply(QStringLiteral("launched “") + title + QStringLiteral("”: ")
                     + (after ? enumRaw(after->state) : QStringLiteral("gone")));
    });
    // Covers only a launch that could not begin; one that did begin is answered by the callback.
    if (!started)
        drive.reply(QStringLiteral("launch: nothing launches tasks here"));
}

// Accepts the reviewed task as its card's accept does; the reply is the director's sentence.
void acceptTask(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const std::optional<BacklogTask> task = driveTask(drive, model, action, QStringLiteral("accept"));
    if (!task)
        return;
    DriveNeighbours* shell = drive.neighbours();
    const QPointer<TestDrive> guard(&drive);
    // Acceptance can be refused after it has started, so the callback tells the two outcomes apart
    // by its flag and passes the sentence on unchanged.
    const bool started = shell && shell->acceptTask(*task, [guard](const QString& sentence, bool accepted) {
        if (guard)
            guard->reply((accepted ? QStringLiteral("accepted: ") : QStringLiteral("not accepted: ")) + sentence);
    });
    if (!started)
        drive.reply(QStringLiteral("accept: nothing accepts tasks here"));
}

// Carries out a task card's button on the first task whose title holds the text.
void tap(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    const std::optional<QString> taskText = drive::text(action, "task");
    const std::optional<QString> button = drive::text(action, "action");
    if (!taskText || !button) {
        drive.reply(QStringLiteral("tap: needs task + action"));
        return;
    }
    std::optional<BacklogTask> task;
    for (const BacklogTask& candidate : model.backlog().tasks()) {
        if (candidate.title.contains(*taskText, Qt::CaseInsensitive)) {
            task = candidate;
            break;
        }
    }
    if (!task) {
        drive.reply(QStringLiteral("tap: no task matching “") + *taskText + QStringLiteral("”"));
        return;
    }
    // Handled before the other buttons because it needs a further field, "state", and has a reply
    // of its own.
    if (*button == QStringLiteral("restate")) {
        const std::optional<QString> stateText = drive::text(action, "state");
        // Absent text and text that names no known state both end up empty here, and the task then
        // stays as it was.
        const std::optional<TaskState> state = stateText ? enumFromRaw<TaskState>(*stateText) : std::nullopt;
        if (!state) {
            drive.reply(QStringLiteral("restate: needs a state"));
            return;
        }
        // Sets the state on the backlog directly, without going through the shell as the card's
        // other actions below do.
        model.backlog().setState(task->id, *state);
        drive.reply(QStringLiteral("restated “") + UserCharacters::head(task->title, 50) + QStringLiteral("” as ")
                    + *stateText);
        return;
    }
    if (*button == QStringLiteral("details")) {
        DriveNeighbours* shell = drive.neighbours();
        if (!shell || !shell->showTaskDetail(task->id)) {
            drive.reply(QStringLiteral("tap: no window to show the details in"));
            return;
        }
    } else if (*button == QStringLiteral("report")) {
        model.taskReports().prepareTaskReport(*task);
    } else if (*button == QStringLiteral("instruct")) {
        ComposerDrafts::focusComposer(model, task->id);
    } else {
        // Any other name is left to the shell, which knows the remaining buttons. A name it
        // refuses and an absent shell both give the "unknown action" reply.
        DriveNeighbours* shell = drive.neighbours();
        if (!shell || !shell->tapTask(*task, *button)) {
            drive.reply(QStringLiteral("tap: unknown action ") + *button);
            return;
        }
    }
    drive.reply(QStringLiteral("tapped ") + *button + QStringLiteral(" on “") + UserCharacters::head(task->title, 70)
                + QStringLiteral("”"));
}

// Chooses Settings… in the first menu of the main window's menu bar, found by its shortcut.
void openSettings(TestDrive& drive)
{
    // Each step yields null or an empty list when the one before found nothing, so a window of
    // another kind, or one without menus, comes down to the single failure reply at the end.
    auto* window = qobject_cast<QMainWindow*>(DriveWindows::mainWindow());
    QMenuBar* bar = window ? window->menuBar() : nullptr;
    const QList<QAction*> menus = bar ? bar->actions() : QList<QAction*>();
    QMenu* first = menus.isEmpty() ? nullptr : menus.first()->menu();
    if (first) {
        // The shortcut stays the same whatever language the item's text is in. On macOS Qt maps
        // this modifier to the Command key.
        const QKeySequence comma(Qt::CTRL | Qt::Key_Comma);
        for (QAction* item : first->actions()) {
            // A hidden item opens nothing.
            if (!item->shortcuts().contains(comma) || !item->isVisible())
                continue;
            // The window is activated before the item is triggered, so the application's window is
            // in front when the settings open. Returning after the first match keeps a second item
            // with the same shortcut from firing.
            window->activateWindow();
            item->trigger();
            drive.reply(QStringLiteral("settings: opened"));
            return;
        }
    }
    drive.reply(QStringLiteral("settings: no Settings… item in the app menu"));
}

// Asks for an explanation of the last answer of the product's open chat that can have one.
void explain(TestDrive& drive, AppModel& model, const QJsonObject& action, const std::optional<QString>& productText)
{
    const std::optional<Product> product = drive.findProduct(productText);
    if (!product)
        return;
    // Has to come before the lookup below, which asks for the product's open chat.
    openProduct(model, *product);
    const std::optional<QUuid> chatID = model.conversations().openChatIDOfProduct(product->id);
    if (!chatID) {
        drive.reply(QStringLiteral("explain: no chat open in ") + product->name);
        return;
    }
    ChatArea* chats = drive.chats();
    if (!chats) {
        drive.reply(QStringLiteral("explain: the chats are not running"));
        return;
    }
    const ExplainReader reader = ExplainReader::of(model.settings(), QLocale().name());
    const QString headline = QStringLiteral("One answer in a conversation with Orvane.");
    const QList<ConversationEntry> entries = model.conversations().entriesInChat(*chatID);
    // Goes from the newest entry to the oldest and stops at the first that can be explained. If
    // the last entry is still unfinished and not available, the one before it gets its turn, and
    // so on back to the start of the chat.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const ExplainAnchor anchor = ExplainAnchor::turn(it->id);
        const ExplainContext context = ExplainContext::fromEntry(*it, headline);
        // Tells the availability check whether this turn has ended, so that an answer still being
        // written can be told from a complete one.
        const ExplainRows::Result result = ExplainRows::turnFinished(*it) ? ExplainRows::Result::Finished
                                                                          : ExplainRows::Result::Unfinished;
        // Gathered anew for each entry because the sources depend on its anchor. The reader is the
        // same for the whole chat and is made once, before the loop.
        const ExplainRows::Sources sources = ExplainRequests::sources(chats->state(), model.explanations(), anchor, reader,
                                                                      model.settings().devLearningEnabled);
        if (!ExplainRows::state(anchor, result, context, sources).available)
            continue;
        // Only the exact word "steps" asks for the long form; an absent depth or any other text
        // gives the brief one.
        const bool steps = drive::text(action, "depth") == QStringLiteral("steps");
        AgentExplainNeighbours agents(model.client().oneShot());
        ExplainRequests(chats->state(), model.explanations(), agents, model.clock())
            .request(anchor, steps ? ExplainProfile::StepByStep : ExplainProfile::Brief, context, reader);
        // Sent as soon as the request is made. It names the entry that was chosen and does not
        // wait for the explanation.
        drive.reply(QStringLiteral("explain: asked for ") + (steps ? QStringLiteral("stepByStep") : QStringLiteral("brief"))
                    + QStringLiteral(" on ") + json::uuidText(it->id));
        return;
    }
    drive.reply(QStringLiteral("explain: nothing finished to explain in ") + product->name);
}

// The browser's section of the settings on its own window, padded on the window's ground.
QWidget* browserWindow(AppModel& model)
{
    // Without a parent this is a window of its own, and nothing else would free it. The attribute
    // set below deletes it, together with its section, when it is closed.
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("browser-settings"));
    window->setWindowTitle(uiText("Orvane's browser"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The scheme is read once, while the window is made. The ground keeps that colour if the theme
    // changes while the window is open.
    const bool dark = kit::Theme::shared().scheme() == kit::ColorScheme::Dark;
    QPalette ground = window->palette();
    ground.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x18) : QColor(0xE7, 0xE7, 0xE8));
    window->setPalette(ground);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* section = new AccountBrowserSection(model.browser(), window);
    section->setFixedWidth(620);
    layout->addWidget(section, 0, Qt::AlignHCenter | Qt::AlignTop);
    // Must follow the layout, since the size comes from its content: the section's 620 plus a
    // margin of 20 on both sides asks for a width of 660.
    window->adjustSize();
    return window;
}

// Works on a full copy and stores it in one call, so the fields that the change does not touch
// keep their values. Two changes in a row build on each other, because the second starts from the
// settings just stored.
void changeSettings(AppModel& model, const std::function<void(AppSettings&)>& change)
{
    AppSettings changed = model.settings();
    change(changed);
    // Stored and applied as the settings screen does it.
    model.setSettings(std::move(changed));
}

} // namespace

void DriveActions::perform(TestDrive& drive, AppModel& model, const QJsonObject& action)
{
    // An absent name, or one that is not a string, becomes empty text, matches no branch and ends
    // in the "unknown action" reply.
    const QString name = action.value(QStringLiteral("do")).toString();
    const std::optional<QString> product = drive::text(action, "product");

    if (name == QStringLiteral("open")) {
        // The previews are closed only once the product is found, so a wrong name leaves them on
        // screen. This branch gives no reply of its own in that case.
        if (const auto found = drive.findProduct(product)) {
            (void)drive.closePreviews();
            openProduct(model, *found);
            drive.reply(QStringLiteral("opened ") + found->name);
        }
    } else if (name == QStringLiteral("say")) {
        say(drive, model, action, product);
    } else if (name == QStringLiteral("confirm") || name == QStringLiteral("decline")) {
        answerProposal(drive, name, product);
    } else if (name == QStringLiteral("compose")) {
        compose(drive, model, action, product);
    } else if (name == QStringLiteral("tap")) {
        tap(drive, model, action);
    } else if (name == QStringLiteral("route")) {
        route(drive, model, action);
    } else if (name == QStringLiteral("launch")) {
        launchTask(drive, model, action);
    } else if (name == QStringLiteral("accept")) {
        acceptTask(drive, model, action);
    } else if (name == QStringLiteral("inspector")) {
        const auto found = drive.findProduct(product);
        if (!found)
            return;
        DriveNeighbours* shell = drive.neighbours();
        if (!shell) {
            drive.reply(QStringLiteral("inspector: no window to show it in"));
            return;
        }
        openProduct(model, *found);
        // Anything but "close" shows the inspector, an absent action included.
        const bool shown = drive::text(action, "action").value_or(QStringLiteral("open")) != QStringLiteral("close");
        shell->showInspector(shown ? DriveNeighbours::Inspector::Shown : DriveNeighbours::Inspector::Hidden);
        drive.reply((shown ? QStringLiteral("inspector: shown for ") : QStringLiteral("inspector: hidden for "))
                    + found->name);
    } else if (name == QStringLiteral("theme")) {
        // Only an absent theme is refused. Other text is accepted, and the appearance is worked
        // out from it below.
        const std::optional<QString> theme = drive::text(action, "theme");
        if (!theme) {
            drive.reply(QStringLiteral("theme: needs light|dark"));
            return;
        }
        const AppAppearance appearance = *theme == QStringLiteral("dark") ? AppAppearance::Dark : AppAppearance::Light;
        changeSettings(model, [&](AppSettings& s) { s.appearance = appearance; });
        // What was applied: "system" and any other text give the light appearance.
        drive.reply(QStringLiteral("theme: ") + (appearance == AppAppearance::Dark ? QStringLiteral("dark") : QStringLiteral("light")));
    } else if (name == QStringLiteral("language")) {
        const std::optional<QString> text = drive::text(action, "language");
        // Unlike the theme, a language that is not recognised is refused and the settings stay
        // unchanged.
        const std::optional<AppLanguage> language = text ? enumFromRaw<AppLanguage>(*text) : std::nullopt;
        if (!language) {
            drive.reply(QStringLiteral("language: needs system|en|uk|ru"));
            return;
        }
        // The settings change makes it active, and relaunches outside tests and debuggers.
        changeSettings(model, [&](AppSettings& s) { s.interfaceLanguage = *language; });
        drive.reply(QStringLiteral("language: ") + *text);
    } else if (name == QStringLiteral("chat-report")) {
        const std::optional<QString> path = drive::text(action, "path");
        if (!path || path->isEmpty()) {
            drive.reply(QStringLiteral("chat-report: needs path"));
            return;
        }
        // A missing file gets the viewer's own notice.
        ReportOpening::open(model, *path, drive::text(action, "title").value_or(QStringLiteral("Report")));
        // isFile is false for a folder as well, so a path to a folder is also reported as missing.
        // The report has been handed to the viewer by then in either case.
        drive.reply(QStringLiteral("chat-report: ") + (QFileInfo(*path).isFile() ? QString() : QStringLiteral("missing ")) + *path);
    } else if (name == QStringLiteral("settings")) {
        openSettings(drive);
    } else if (name == QStringLiteral("learning")) {
        // Without "on" the action switches learning on; only an explicit false switches it off.
        const bool on = drive::flag(action, "on").value_or(true);
        changeSettings(model, [&](AppSettings& s) { s.devLearningEnabled = on; });
        // The profile is stored only when the line has one, so switching learning on or off leaves
        // an earlier profile alone. An empty text is stored too and clears it.
        if (const std::optional<QString> profile = drive::text(action, "profile"))
            changeSettings(model, [&](AppSettings& s) { s.learningProfile = *profile; });
        // Read back from the model after both changes, so the reply also shows a profile that was
        // set earlier.
        const QString stored = model.settings().learningProfile;
        drive.reply(QStringLiteral("learning: ") + (on ? QStringLiteral("on") : QStringLiteral("off"))
                    + (stored.isEmpty() ? QString() : QStringLiteral(" · profile «") + stored + QStringLiteral("»")));
    } else if (name == QStringLiteral("browser-site")) {
        const std::optional<QString> url = drive::text(action, "url");
        // Empty when the line has no url and when the browser does not accept it as a site; one
        // reply answers both.
        const std::optional<BrowserSite> site = url ? model.browser().addSite(*url) : std::nullopt;
        if (!site) {
            drive.reply(QStringLiteral("browser-site: needs a site's url"));
            return;
        }
        // An absent flag writes false rather than leaving the value alone, so every such line sets
        // it one way or the other.
        model.browser().setWithoutMe(site->id, drive::flag(action, "withoutMe").value_or(false));
        drive.reply(QStringLiteral("browser-site: ") + site->host);
    } else if (name == QStringLiteral("browser-settings")) {
        if (drive::flag(action, "close").value_or(false)) {
            // closePreviews tells whether there was anything to close, and that picks the reply.
            // It is the same call that "open" makes.
            drive.reply(drive.closePreviews() ? QStringLiteral("browser-settings: closed")
                                              : QStringLiteral("browser-settings: none shown"));
            return;
        }
        drive.showPreview(browserWindow(model));
        drive.reply(QStringLiteral("browser-settings: shown"));
    } else if (name == QStringLiteral("explain")) {
        explain(drive, model, action, product);
    } else if (name == QStringLiteral("readiness")) {
        // The states table is answered straight away, without starting a check and without needing
        // a shell.
        if (drive::flag(action, "states").value_or(false)) {
            drive.reply(DriveReadiness::statesTable());
            return;
        }
        DriveNeighbours* shell = drive.neighbours();
        // The result comes through a callback, which does nothing once the drive is gone. This
        // branch itself replies only when the check could not be started.
        const bool started = shell && shell->refreshReadiness(&drive, [held = QPointer<TestDrive>(&drive)](const QList<PreflightCheck>& checks) {
            if (!held)
                return;
            // One line per check, in the order received, joined into a single reply.
            QStringList rows;
            for (const PreflightCheck& check : checks)
                rows.append(DriveReadiness::row(check));
            held->reply(rows.join(QLatin1Char('\n')));
        });
        if (!started)
            drive.reply(QStringLiteral("readiness: no readiness check runs here"));
    } else if (name == QStringLiteral("snapshot")) {
        DriveNeighbours* shell = drive.neighbours();
        // The waiting proposals come from the shell and not from the model's stores. Without a
        // shell the snapshot is still made, with no proposal for any product.
        drive.reply(StateDump::text(model.products(), model.workItems(), model.backlog(), model.conversations(),
                                    model.now(), [shell](const QUuid& productID) -> std::optional<QString> {
                                        return shell ? shell->pendingProposalLabel(productID) : std::nullopt;
                                    }));
    } else if (name == QStringLiteral("shot")) {
        const std::optional<QString> path = drive::text(action, "path");
        if (!path || path->isEmpty()) {
            drive.reply(QStringLiteral("shot: needs a path"));
            return;
        }
        // Only the path is required. A line with nothing else asks for "feed" in the light theme
        // with the report, task and window left empty, and "dark" has to be spelled exactly to
        // count.
        DriveShots::Request request;
        request.path = *path;
        request.what = drive::text(action, "what").value_or(QStringLiteral("feed"));
        request.dark = drive::text(action, "theme") == QStringLiteral("dark");
        request.report = drive::text(action, "report").value_or(QString());
        request.task = drive::text(action, "task").value_or(QString());
        request.window = drive::text(action, "window").value_or(QString());
        DriveShots::shot(drive, model, request);
    } else if (name == QStringLiteral("probe")) {
        DriveProbes::probe(drive, model, action);
    } else {
        drive.reply(QStringLiteral("unknown action: ") + name);
    }
}

} // namespace orvane
