/*
 * Fills a surface factory with the functions that build the app's screens, sheets, inspector panel
 * and task prompts. Registering builds none of them: each function runs later with the model it is
 * handed and a key or choice that says what to show. The chat area and the shell are captured as
 * guarded pointers, so one that has been deleted by then reads as null. The conversation screen
 * also gets an object that carries its desktop requests back to the model and the shell. The
 * automations screen is registered separately, with callbacks for its buttons and signals that
 * refresh it.
 */
#include "app/wiring/AreaScreens.h"

#include "app/ProductFolders.h"
#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/AutomationDetailPlace.h"
#include "app/wiring/AutomationScreensWiring.h"
#include "app/wiring/AutomationWiring.h"
#include "app/wiring/InspectorWiring.h"
#include "app/wiring/ModelEditorNeighbours.h"
#include "app/wiring/TaskCardWiring.h"
#include "automations/AutomationArea.h"
#include "automations/views/detail/AutomationDetailNeighbours.h"
#include "automations/views/editor/AutomationEditorSheet.h"
#include "automations/views/list/AutomationsScreen.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/commit/CommitAsMeSheet.h"
#include "chat/views/composer/RenameChatSheet.h"
#include "chat/views/conversation/ConversationScreen.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/prompts/TaskPrompts.h"
#include "core/AppModel.h"
#include "share/ShareCenter.h"
#include "dispatch/diagnostics/ModelDiagnosticsServices.h"
#include "dispatch/views/diagnostics/TaskDiagnosticsSheet.h"
#include "media/views/WebPreview.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "platform/FolderReveal.h"
#include "products/TerminalCommands.h"
#include "products/views/sheet/AddProductSheet.h"
#include "products/views/sheet/ProductDetailsSheet.h"
#include "products/views/sheet/RemoveProductQuestion.h"
#include "share/views/PhoneHandoffButton.h"

#include <QPointer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace orvane::app {

namespace {

// Folders shown in the file manager, files shown selected there (else their folder opened),
// terminals and package installs as argument vectors.
class DesktopScreenNeighbours final : public ConversationScreenNeighbours {
public:
    DesktopScreenNeighbours(AppModel& model, QPointer<ShellState> shell)
        : m_model(&model)
        , m_shell(std::move(shell))
    {
    }
    void revealFolder(const QString& folder) override
    {
        // The application object is passed here rather than a widget, so the request is not tied
        // to the screen that made it.
        if (m_model)
            ProductFolders::revealTelling(folder, *m_model, qApp);
    }
    void showInFolder(const QString& path) override
    {
        if (m_model)
            ProductFolders::revealTelling(path, *m_model, qApp);
    }
    // Without a terminal the command goes to the clipboard, and a toast says so.
    void runInTerminal(const QStringList& argv) override
    {
        if (m_model)
            TerminalCommands::run(TerminalCommands::modelNotices(*m_model), argv);
    }
    void installPackages(const QStringList& packages) override
    {
        if (m_model)
            TerminalCommands::installPackages(TerminalCommands::modelNotices(*m_model), packages);
    }
    // Asked of the shared factory at each call, so a pipeline editor registered after this object
    // was made still counts.
    [[nodiscard]] bool opensPipelines() const override { return SurfaceFactory::shared().has(DetailScreen::PipelineEditor); }
    // Set again when already open: the panel simply stays.
    void showInspector() override
    {
        if (m_shell)
            m_shell->setInspectorShown(true);
    }
    QWidget* makeTaskCard(const ConversationEntry& entry, ConversationContext* context, ConversationOperations& operations,
                          EntryOperations& entries, QWidget* parent) override
    {
        // Without running task cards the result is null, so the caller has to cope with having no
        // widget.
        TaskCardWiring* cards = TaskCardWiring::running();
        return cards ? cards->makeEntryCard(entry, context, &operations, &entries, parent) : nullptr;
    }

private:
    // Both pointers are guarded because a screen may still hold this object after the model or the
    // shell is gone. Each method that uses one checks it first and otherwise does nothing.
    QPointer<AppModel> m_model;
    QPointer<ShellState> m_shell;
};

} // namespace

// Takes the holds and the sending from the chat area, and hands on null for both when there is no
// area.
void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats, QPointer<ShellState> shell)
{
    // The chat area is copied rather than moved, because the other arguments still read it and
    // their order of evaluation is not fixed.
    registerAreaScreens(factory, chats, chats ? QPointer<ChatHolds>(&chats->holds()) : nullptr,
                        chats ? QPointer<ChatSending>(&chats->sending()) : nullptr, std::move(shell));
}

// Does the actual registering. Holds and sending are separate arguments, so they can be supplied
// without a chat area.
void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats, QPointer<ChatHolds> holds,
                         QPointer<ChatSending> sending, QPointer<ShellState> shell)
{
    factory.setChatHolds(holds);
    factory.setScreen(DetailScreen::Conversation,
                      [chats, holds, sending, shell](AppModel& model, const DetailChoice& choice, QWidget* parent) -> QWidget* {
                          // Text that is not a UUID parses to the null id: "abc" ends in the
                          // placeholder named after the screen, not in a conversation without a
                          // product.
                          const QUuid productID = QUuid::fromString(choice.identity);
                          if (productID.isNull())
                              return SurfaceFactory::emptyPlace(SurfaceFactory::screenName(choice.screen), parent);
                          // Each screen built gets its own neighbours object and owns it through
                          // the unique pointer.
                          return ConversationScreen::make(model, productID, chats, holds, sending,
                                                          std::make_unique<DesktopScreenNeighbours>(model, shell), nullptr, parent);
                      });
    registerAutomationDetail(factory);
    factory.setSheet(SurfaceFactory::Sheet::AddProduct, [](AppModel& model, const QString& key, QWidget* parent) {
        return AddProductSheet::make(model, key, parent);
    });
    // This sheet is given only the product store, while the sheets for adding and removing get the
    // whole model.
    factory.setSheet(SurfaceFactory::Sheet::RenameProduct, [](AppModel& model, const QString& key, QWidget* parent) {
        return ProductDetailsSheet::make(model.products(), key, parent);
    });
    factory.setSheet(SurfaceFactory::Sheet::RemoveProduct, [](AppModel& model, const QString& key, QWidget* parent) {
        return RemoveProductQuestion::make(model, key, parent);
    });
    factory.setSheet(SurfaceFactory::Sheet::RenameChat, [](AppModel& model, const QString& key, QWidget* parent) -> QWidget* {
        // The chat is looked up when the sheet is built, so an unknown id or a key that is no UUID
        // gives a placeholder.
        const std::optional<Chat> chat = model.conversations().chat(QUuid::fromString(key));
        if (!chat)
            return SurfaceFactory::emptyPlace(QStringLiteral("renameChat"), parent);
        auto* sheet = new RenameChatSheet(*chat, model.conversations(), parent);
        // A part of the sheet it is shown in, whose own closing (saved or not) closes that sheet.
        sheet->setWindowFlags(Qt::Widget);
        // Lifts any width limit the dialog has set for itself, so it can fill the sheet around it.
        sheet->setMaximumWidth(QWIDGETSIZE_MAX);
        // QDialog emits finished for accept and reject alike. The parent is read at that moment,
        // so a later change of parent is followed, and a parent that is not a dialog is left
        // alone. The outer sheet is always rejected, so its own result does not tell whether the
        // name was saved.
        QObject::connect(sheet, &QDialog::finished, sheet, [sheet] {
            if (auto* dialog = qobject_cast<QDialog*>(sheet->parentWidget()))
                dialog->reject();
        });
        return sheet;
    });
    factory.setPiece(SurfaceFactory::Piece::Inspector, [chats](AppModel& model, ShellState& shell, QWidget* parent) {
        return makeInspectorPanel(model, shell, chats, parent);
    });
    factory.setSheet(SurfaceFactory::Sheet::LinkPreview, [](AppModel& model, const QString& key, QWidget* parent) -> QWidget* {
        QPointer<AppModel> owner(&model);
        // Strict parsing turns a malformed address into an invalid URL instead of repairing it.
        // The callback clears the preview in the model, which is where its being open is kept, and
        // does nothing once the model is gone.
        auto* preview = new media::WebPreview(QUrl(key, QUrl::StrictMode), [owner] {
            if (owner)
                owner->setWebPreview(std::nullopt);
        }, parent);
        // A page of the share server's own can be handed to the phone.
        if (auto* handoff = PhoneHandoffButton::forAddress(ShareCenter::current(), preview->currentUrl(), preview))
            preview->setPhoneHandoff(handoff);
        return preview;
    });
    // The task whose id is the key, over the model's services, following the engine snapshot.
    factory.setSheet(SurfaceFactory::Sheet::TaskDiagnostics, [](AppModel& model, const QString& key, QWidget* parent) -> QWidget* {
        // The task may have been removed since the sheet was asked for, in which case a view
        // saying so takes its place.
        const std::optional<BacklogTask> task = model.backlog().task(QUuid::fromString(key));
        if (!task)
            return TaskDiagnosticsSheet::gone(parent);
        auto* sheet = new TaskDiagnosticsSheet(*task, std::make_unique<ModelDiagnosticsServices>(model), parent);
        // With the sheet as receiver, Qt drops the connection when the sheet is deleted.
        QObject::connect(&model, &AppModel::snapshotChanged, sheet, &TaskDiagnosticsSheet::syncInstance);
        return sheet;
    });
    // Holds are checked when the prompts are built, not at registration. Without them there is
    // nothing to prompt about, and the result is null.
    factory.setTaskPrompts([chats, holds](AppModel& model, QWidget* window, QObject* parent) -> QObject* {
        if (!holds)
            return nullptr;
        // The prompts take the holds by reference, so this has to come after the null check above.
        auto* prompts = new TaskPrompts(*holds, window, std::make_unique<ChatTaskPromptAnswers>(chats), parent);
        prompts->setCommitSheetFactory(CommitAsMeSheet::factory(model, chats));
        return prompts;
    });
}

void registerAutomationsScreen(SurfaceFactory& factory, QPointer<ShellState> shell)
{
    factory.setSheet(SurfaceFactory::Sheet::AutomationEditor, [](AppModel& model, const QString& key, QWidget* parent) {
        return automationEditorContent(model, key, parent);
    });
    factory.setScreen(DetailScreen::Automations, [shell](AppModel& model, const DetailChoice&, QWidget* parent) -> QWidget* {
        AppModel* m = &model;
        AutomationsScreenNeighbours n;
        // A run that names its chat is taken at its word. Otherwise the chats are searched for one
        // that carries the run's id, and if several do, the last in the list is used. With no chat
        // at all the answer is false.
        n.chatWantsAnswer = [m](const AutomationRun& run) {
            std::optional<QUuid> chatID = run.chatID;
            if (!chatID) {
                for (const Chat& chat : m->conversations().chats()) {
                    if (chat.automationRunID == run.id)
                        chatID = chat.id;
                }
            }
            return chatID && ChatPhase(*m).directChatPhase(chatID).wantsAttention();
        };
        // Once the shell is gone the answer is false, the same as when not on battery.
        n.runningOnBattery = [shell] { return shell && shell->runningOnBattery(); };
        // The waiting runs' buttons do what the same buttons on the detail screen do.
        n.runOperations = runningAutomationDetail(model);
        // The area is asked for on each press, so the button works as soon as the area exists and
        // does nothing before that.
        n.runNow = [](const QUuid& automationID) {
            if (AutomationArea* area = AutomationWiring::area())
                area->begin().runAutomationNow(automationID);
        };
        // Filled once the screen exists: the sheet opens over its window.
        auto editorOver = std::make_shared<QPointer<QWidget>>();
        // This callback is made before the screen, so both share one slot that is filled below.
        // The slot empties itself when the screen is deleted, and a request then opens nothing.
        n.openEditor = [m, editorOver](const NewAutomationRequest& request) {
            if (*editorOver)
                openAutomationEditor((*editorOver)->window(), *m,
                                     AutomationEditorRequest::newAutomation(request.productID, request.templateID));
        };
        // The neighbours are moved into the screen, so each callback has to be set before this
        // line.
        auto* screen = new AutomationsScreen(automationScreenSources(model), std::move(n), parent);
        *editorOver = screen;
        // What the screen reads beyond the stores: the battery, the chats' phases.
        if (shell)
            QObject::connect(shell.data(), &ShellState::runningOnBatteryChanged, screen, &AutomationsScreen::refresh);
        // Phases are worked out at each refresh, so a snapshot change has to trigger one or a
        // waiting run would keep its old state on screen.
        QObject::connect(&model, &AppModel::snapshotChanged, screen, &AutomationsScreen::refresh);
        // Needed as well because a chat that starts to carry a run's id changes which chat the
        // search above finds.
        QObject::connect(&model.conversations(), &ConversationStore::chatsChanged, screen, &AutomationsScreen::refresh);
        return screen;
    });
}

} // namespace orvane::app
