/*
 * Answers the composer's questions from the application model, the chat state and the neighbours,
 * and passes its changes on to them. Nearly nothing is cached: getters read the current state on
 * each call, and the constructor's subscriptions emit changed() so that the widgets ask again.
 * Drafts, attachments and sends are addressed by the key from chatKey(), which is the product's
 * own id until it has a chat; send() then makes the chat. Slow work such as listing commands,
 * loading pipelines and moving a folder answers through a callback tied to a context object. The
 * pipeline picker is a separate object here with its own subscriptions.
 */
#include "chat/controls/ModelComposerServices.h"

#include "chat/ChatEngine.h"
#include "chat/ChatState.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/folders/ChatFolders.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/sending/ChatSending.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/ToastMessage.h"
#include "engine/client/EnginePipelines.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineChoice.h"
#include "pipelines/picker/PipelinePickerServices.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace orvane {

namespace {

// The picker's side of the model: the library it holds, each chat's pipeline and the default
// for new chats, the route.
class ModelPipelinePicker final : public PipelinePickerServices {
public:
    // Subscribes to the three things the getters below read: the library, the settings and the
    // chats. The neighbours are kept by reference and must outlive the picker.
    ModelPipelinePicker(ChatModel& model, const ModelComposerNeighbours& neighbours)
        : m_model(model)
        , m_neighbours(neighbours)
    {
        model.whenChanged(ChatModel::Change::PipelineLibrary, this, [this] { emit changed(); });
        // A chat without a pipeline of its own runs the default, which the settings hold.
        model.whenChanged(ChatModel::Change::Settings, this, [this] { emit changed(); });
        // A chat's own pipeline is stored with the chat, so a change to the chats can change what
        // pipelineIDForChat() returns.
        connect(&model.conversations(), &ConversationStore::chatsChanged, this, &PipelinePickerServices::changed);
    }

    QList<PipelineSummary> pipelineLibrary() const override { return m_model.pipelineLibrary(); }

    QString pipelineIDForChat(const std::optional<QUuid>& chatID) const override
    {
        // No id and an id without a chat end the same way: no pipeline of its own, so the settings
        // decide.
        const auto chat = chatID ? m_model.conversations().chat(*chatID) : std::nullopt;
        return pipelinechoice::pipelineIDForChat(chat ? chat->pipelineID : std::nullopt, m_model.settings());
    }

    void setChatPipeline(const QString& pipelineID, const std::optional<QUuid>& chatID) override
    {
        // The choice is stored on the chat first and then also becomes the default for new chats.
        // In this order the chat already has its own pipeline when useForNewChats() pins the old
        // default to the started ones.
        if (chatID && m_model.conversations().chat(*chatID))
            m_model.conversations().setPipelineID(pipelineID, *chatID);
        useForNewChats(pipelineID);
    }

    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        // The model keeps the answer even when the asking view is gone by then.
        ChatModelPointer model(&m_model);
        // Two guards with different jobs: the model pointer protects the store of the answer, the
        // asker pointer decides whether anyone is still there to be told.
        QPointer<QObject> asker(context);
        ChatEngine(m_model).pipelines().listPipelines(
            &m_model.modelObject(), [model, asker, done = std::move(done)](const std::optional<std::vector<PipelineSummary>>& rows) {
                // An answer without rows leaves the library as it was, yet done still runs below,
                // so the asker learns that the request is over.
                if (model && rows)
                    model->setPipelineLibrary(pipelinechoice::shownRows(*rows));
                if (asker && done)
                    done();
            });
    }

    bool canOpenPipeline() const override { return m_neighbours.opensPipelines(); }
    void openPipeline(const QString& pipelineID) override
    {
        if (canOpenPipeline())
            m_model.navigation().navigate(Route::pipelineRoute(pipelineID));
    }

    void openLibrary() override { m_model.navigation().navigate(Route::of(Route::Kind::Pipelines)); }

private:
    // Started chats that follow the old default keep it; only chats still to start follow
    // the new one. The chat mode's own pipeline is stored as no default.
    void useForNewChats(const QString& pipelineID)
    {
        // Works on a copy of the settings, which still holds the old default until the line that
        // replaces it.
        AppSettings settings = m_model.settings();
        // The pipeline that would run with no default stored, found by resolving a second copy
        // with the default cleared.
        const QString modeDefault = pipelinechoice::pipelineIDForChat(std::nullopt, [&] {
            AppSettings plain = settings;
            plain.defaultPipelineID.reset();
            return plain;
        }());
        const std::optional<QString> stored =
            pipelineID == modeDefault ? std::nullopt : std::optional<QString>(pipelineID);
        // Choosing the present default again ends here, so neither the started chats nor the
        // settings are written.
        if (stored == settings.defaultPipelineID)
            return;
        // Must run before the new default goes into the settings, because the argument is resolved
        // from the old one. Changing from A to B first gives A to the started chats that follow
        // the default and then stores B; the other way round they would be given B.
        m_model.conversations().assignPipelineToStartedChats(pipelinechoice::pipelineIDForChat(std::nullopt, settings));
        settings.defaultPipelineID = stored;
        m_model.setSettings(settings);
    }

    ChatModel& m_model;
    const ModelComposerNeighbours& m_neighbours;
};

} // namespace

ModelComposerServices::ModelComposerServices(ChatModel& model, ChatState& state, QPointer<ChatSending> sending,
                                             ModelComposerNeighbours& neighbours, QObject* parent)
    : ComposerServices(parent)
    , m_model(model)
    , m_state(state)
    , m_sending(std::move(sending))
    , m_neighbours(neighbours)
    , m_pipelines(std::make_unique<ModelPipelinePicker>(model, neighbours))
{
    // These changes and the connections below stand for what the getters read, for example
    // SendingChats for isSendBlocked() and Settings for chatMode(). A getter that starts to read
    // something else needs its change added here, or the composer goes on showing the old answer.
    for (auto change : {ChatModel::Change::SendingChats, ChatModel::Change::Snapshot, ChatModel::Change::Settings,
                        ChatModel::Change::CodexTurns, ChatModel::Change::Route})
        model.whenChanged(change, this, [this] { emit changed(); });
    connect(&state, &ChatState::changed, this, [this](const QUuid&, ChatState::Aspect aspect) {
        using A = ChatState::Aspect;
        // Only these aspects reach the composer through the getters; a change of any other aspect
        // is ignored, which spares a refresh.
        if (aspect == A::Draft || aspect == A::Attachments || aspect == A::Stopping || aspect == A::MovingFolder)
            emit changed();
    });
    // The braced list deduces a single pointer type, so a signal can join it only if its
    // parameters match the others'.
    for (auto signal : {&ConversationStore::chatsChanged, &ConversationStore::openChatIDChanged})
        connect(&model.conversations(), signal, this, &ComposerServices::changed);
    // Once per change: a poll's report cards in two hundred chats refresh the composer once.
    connect(&model.conversations(), &ConversationStore::entriesChanged, this, &ComposerServices::changed);
    model.whenChanged(ChatModel::Change::ComposerFocusRequest, this, [this] { emit focusRequested(); });
}

// Defined here because the header only forward-declares PipelinePickerServices, and deleting it
// through the unique_ptr needs the complete type.
ModelComposerServices::~ModelComposerServices() = default;

std::optional<QUuid> ModelComposerServices::openChat(const QUuid& productID) const
{
    return m_model.conversations().openChatIDOfProduct(productID);
}

QUuid ModelComposerServices::chatKey(const QUuid& productID) const
{
    return ComposerDrafts::draftKey(m_model.conversations(), productID);
}

QString ModelComposerServices::draft(const QUuid& key) const
{
    // The helper is a temporary built for this one call, so nothing may be kept in it between
    // calls; the same goes for the attachment helper below.
    return ComposerDrafts(m_model, m_state).composerDraft(key);
}

void ModelComposerServices::setDraft(const QString& text, const QUuid& key)
{
    ComposerDrafts(m_model, m_state).setComposerDraft(text, key);
}

QList<Attachment> ModelComposerServices::attachments(const QUuid& key) const
{
    return m_state.attachments(key);
}

QList<Attachment> ModelComposerServices::takeAttachments(const QUuid& key)
{
    return ComposerAttachments(m_model, m_state).composerAttachmentsFor(key);
}

void ModelComposerServices::restoreAttachments(const QList<Attachment>& attachments, const QUuid& key)
{
    // Nothing to put back means no write to the state, and so no needless change from it.
    if (attachments.isEmpty())
        return;
    // The returned files go first to keep their order: if a and b come back after c was added
    // meanwhile, the list is a, b, c.
    m_state.setAttachments(key, attachments + m_state.attachments(key));
}

void ModelComposerServices::openLink(const QUrl& url)
{
    m_model.setWebPreview(url);
}

void ModelComposerServices::attachmentMissing()
{
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Error;
    toast.text = uiText("That file is no longer on disk");
    m_model.postToast(std::move(toast));
}

void ModelComposerServices::removeAttachment(const QUuid& attachmentID, const QUuid& key)
{
    ComposerAttachments(m_model, m_state).removeComposerAttachment(attachmentID, key);
}

void ModelComposerServices::attachFile(const QUrl& url, const QUuid& productID)
{
    ComposerAttachments(m_model, m_state).attachFiles(url, productID);
}

bool ModelComposerServices::paste(const QMimeData& data, const QUuid& productID)
{
    return ComposerAttachments(m_model, m_state).pasteIntoComposer(data, productID);
}

bool ModelComposerServices::isBusy(const std::optional<QUuid>& chatID) const
{
    return chatID && ChatPhase(m_model).isChatBusy(chatID);
}

bool ModelComposerServices::isSendBlocked(const QUuid& chatID) const
{
    // The two halves live in different places, the model's set of sending chats and a mark in the
    // chat state; the constructor listens to both.
    return m_model.sendingChatIDs().contains(chatID) || m_state.has(ChatState::Mark::MovingFolder, chatID);
}

bool ModelComposerServices::isStopping(const QUuid& chatID) const
{
    return m_state.has(ChatState::Mark::Stopping, chatID);
}

QString ModelComposerServices::hint(const std::optional<QUuid>& chatID) const
{
    return PhaseTexts(m_model).composerHint(chatID);
}

ChatEngineMode ModelComposerServices::chatMode() const
{
    return m_model.settings().chatMode;
}

bool ModelComposerServices::hasLiveClaudeSession(const std::optional<QUuid>& chatID) const
{
    // In Codex mode the answer is no even when the chat still holds a Claude session id from
    // before.
    if (chatMode() == ChatEngineMode::Codex || !chatID)
        return false;
    const auto chat = m_model.conversations().chat(*chatID);
    return chat && chat->session && chat->session->claudeSessionID.has_value();
}

AddressedSend ModelComposerServices::send(const QString& text, const QList<Attachment>& attachments,
                                          const QUuid& productID, const QUuid& key)
{
    // The pointer turns null once the sending object is destroyed, and the send is then answered
    // as refused instead of reaching a dead object.
    ChatSending* sending = m_sending.data();
    if (!sending)
        return AddressedSend::noSuchProduct();
    // The key is the open chat's id, or the product's own when it has none yet.
    QUuid chatID = key;
    // A key equal to the product's id names no chat yet, so currentChat() provides one and its id
    // becomes the address. Any other key is taken as the chat's id unchanged, which keeps the
    // message in the chat the draft was written for even if another chat has been opened since.
    if (key == productID)
        chatID = m_model.conversations().currentChat(productID).id;
    return sending->sendToChat(text, {attachments.begin(), attachments.end()}, productID, chatID, QUuid::createUuid(),
                               ChatSending::WorkedOn::Mark);
}

void ModelComposerServices::stopAnswer(const QUuid& chatID)
{
    m_neighbours.stopAnswer(chatID);
}

void ModelComposerServices::resetIntent()
{
    m_model.setComposerIntent(ComposerIntent::newTask());
}

SlashCommandCatalog::Roots ModelComposerServices::slashCommandRoots(const QUuid& productID,
                                                                   const std::optional<QUuid>& chatID) const
{
    return slashCommandRootsIn(m_neighbours.folders(), productID, chatID);
}

// Collects the folders that commands are looked up in: the home folder, the chat's current folder
// as the primary one and the product's other folders as added ones. It is static and takes the
// folders as a pointer, so it needs no services object; with a null pointer only the home folder
// is filled in.
SlashCommandCatalog::Roots ModelComposerServices::slashCommandRootsIn(ChatFolders* folders, const QUuid& productID,
                                                                     const std::optional<QUuid>& chatID)
{
    SlashCommandCatalog::Roots roots;
    roots.homeDirectory = QDir::homePath();
    if (!folders)
        return roots;
    if (const auto current = folders->currentChatFolder(productID, chatID))
        roots.primaryProject = CanonicalPaths::canonicalPath(current->path);
    for (const ChatFolderChoice& c : folders->chatFolderChoices(productID)) {
        // Paths are compared in canonical form, so two spellings of one folder count once. With
        // /w/app as the primary and choices /w/app, /w/lib, /w/api and /w/lib again, the added
        // list ends as /w/api, /w/lib.
        const QString path = CanonicalPaths::canonicalPath(c.project.path);
        if (path != roots.primaryProject && !roots.addedProjects.contains(path))
            roots.addedProjects << path;
    }
    // By path, so the catalogue lists the same commands in the same order whatever order
    // the product's resources are in.
    std::sort(roots.addedProjects.begin(), roots.addedProjects.end());
    // The sorted order also keeps ComposerMenu::rootsKey() steady, since it joins the added
    // folders in the order they stand here.
    return roots;
}

void ModelComposerServices::listSlashCommands(const SlashCommandCatalog::Roots& roots, QObject* context,
                                              std::function<void(std::vector<ClaudeSlashCommand>)> done)
{
    // The roots are captured by value because the worker thread may read them after the caller's
    // reference is gone. The callback is called without a check, so it must not be empty.
    runInBackground(QThreadPool::globalInstance(), context, [roots] { return SlashCommandCatalog::commands(roots); },
                    [done = std::move(done)](std::vector<ClaudeSlashCommand> listed) { done(std::move(listed)); });
}

std::optional<ChatClosure> ModelComposerServices::closure(const std::optional<QUuid>& chatID) const
{
    return m_neighbours.closure(chatID);
}

void ModelComposerServices::runAutomationNow(const QUuid& automationID)
{
    m_neighbours.runAutomationNow(automationID);
}

WhereItWorksFacts ModelComposerServices::whereItWorks(const QUuid& productID, const std::optional<QUuid>& chatID) const
{
    // Starts from the defaults and fills in what can be known, in two stages: the chat's facts
    // from the store and the state, then the folder facts from the neighbours.
    WhereItWorksFacts f;
    f.chatID = chatID;
    if (chatID) {
        if (const auto chat = m_model.conversations().chat(*chatID)) {
            f.chatExists = true;
            f.wantsCopy = chat->wantsCopy;
            f.hasWorkCopy = chat->workCopyID.has_value();
            f.automationChat = chat->isAutomationChat();
        }
        // Read even when the store has no such chat; chatExists is what tells the two cases apart.
        f.hasEntries = m_model.conversations().hasEntriesInChat(*chatID);
        f.moving = m_state.has(ChatState::Mark::MovingFolder, *chatID);

    }
    // Without folders the chat facts gathered so far are returned, with the choices and the lock
    // at their defaults.
    if (!m_neighbours.folders())
        return f;
    ChatFolders& folders = *m_neighbours.folders();
    f.hasUserMessages = folders.chatHasUserMessages(chatID);
    f.currentFolder = folders.currentChatFolder(productID, chatID);
    f.choices = folders.chatFolderChoices(productID);
    using L = WhereItWorksFacts::Lock;
    // No refusal means the folder can be moved, and the lock keeps its default. The switch has no
    // default branch, so a new kind of refusal would leave the chat looking unlocked until it gets
    // a case here.
    if (const auto refusal = folders.canMoveChatFolder(chatID)) {
        switch (*refusal) {
        case ChatFolderMove::Refusal::AgentWorking:
            f.lock = L::Busy;
            break;
        case ChatFolderMove::Refusal::SeparateCopy:
            f.lock = L::InCopy;
            break;
        case ChatFolderMove::Refusal::AutomationRun:
            f.lock = L::Automation;
            break;
        }
    }
    return f;
}

void ModelComposerServices::moveChatFolder(const ChatFolderChoice& choice, const QUuid& productID,
                                           const std::optional<QUuid>& chatID, QObject* context,
                                           std::function<void(std::optional<QString>)> done)
{
    ChatFolders* folders = m_neighbours.folders();
    if (!folders)
        return;
    // The guard drops only the answer when the context is gone; it does not cancel the move.
    QPointer<QObject> guard(context);
    folders->moveChatFolder(choice, productID, chatID, [guard, done](std::optional<QString> refusal) {
        if (guard)
            done(std::move(refusal));
    });
}

void ModelComposerServices::setWantsCopy(bool wantsCopy, const QUuid& productID)
{
    // Goes through currentChat() and not openChat(), because the wish is stored on a chat and a
    // product without one needs it made first.
    const Chat chat = m_model.conversations().currentChat(productID);
    m_model.conversations().setWantsCopy(wantsCopy, chat.id);
}

void ModelComposerServices::postError(const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = ToastMessage::Kind::Error;
    m_model.postToast(std::move(toast));
}

} // namespace orvane
