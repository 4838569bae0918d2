/*
 * Routes each conversation operation to whatever can carry it out: the neighbours handed in at
 * construction, the model's stores, the report requests, or the copy actions offered for the
 * model. The copy actions sit in one table shared by the whole process and are looked up at the
 * moment of the call, so an operations object made before the offer finds them too. A refused
 * close, check or folder move and a missing copy action are told to the user, through the answer
 * where the call has one and as an error toast otherwise. The table has no lock, which is why all
 * of this stays on the main thread.
 */
#include "chat/outcome/ConversationOperations.h"

#include "chat/reports/ChatReportHealing.h"

#include <QFileInfo>

#include "chat/ChatState.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/outcome/LeftOutSettings.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/sessions/ReportOpening.h"
#include "core/ChatModel.h"
#include "core/ToastMessage.h"
#include "engine/client/EngineCommands.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QHash>
#include <QMimeData>

namespace orvane {
namespace {

// Each model's offered copy operations; a model gone takes its entry with it.
QHash<const ChatModel*, RunCopyActions>& offeredActions()
{
    // Made at the first call and kept until the process ends. The model's address serves only as a
    // key and is not followed from here.
    static QHash<const ChatModel*, RunCopyActions> offered;
    return offered;
}

// Holds the model and the state by reference, so both must outlive it. The neighbours are owned
// and called without a null check, so they must be given.
class ModelOperations final : public ConversationOperations {
public:
    ModelOperations(ChatModel& model, ChatState& state, std::unique_ptr<ConversationOperationNeighbours> neighbours)
        : m_model(model)
        , m_neighbours(std::move(neighbours))
        , m_state(state)
        , m_reports(model, state, std::make_unique<ModelChatReportNeighbours>(model))
    {
    }

    void sendAgain(const QUuid& entryID) override { (void)m_neighbours->sendAgain(entryID); }
    void syncChatFeeds() override { m_neighbours->syncFeeds(); }
    bool attachDroppedItems(const QMimeData& drop, const QUuid& productID) override
    {
        // The helper lives for this one call.
        return ComposerAttachments(m_model, m_state).attachDroppedItems(drop, productID);
    }
    QList<OutcomeAction> outcomeActions(const std::optional<QUuid>& chatID) override
    {
        return reports().chatReportAvailability(chatID);
    }
    void mergeRunCopy(const QUuid& runID, Answer answer) override
    {
        offered(&RunCopyActions::mergeRunCopy, runID, std::move(answer));
    }
    void discardRunCopy(const QUuid& runID, Answer answer) override
    {
        offered(&RunCopyActions::discardRunCopy, runID, std::move(answer));
    }
    void markRunHandled(const QUuid& runID, Answer answer) override
    {
        offered(&RunCopyActions::markRunHandled, runID, std::move(answer));
    }
    void mergeChatCopy(const QUuid& chatID, Answer answer) override
    {
        offered(&RunCopyActions::mergeChatCopy, chatID, std::move(answer));
    }
    void discardChatCopy(const QUuid& chatID, Answer answer) override
    {
        offered(&RunCopyActions::discardChatCopy, chatID, std::move(answer));
    }
    void markRunSeen(const QUuid& runID) override { m_model.automations().markRunSeen(runID); }
    void requestChatReport(const QUuid& chatID) override
    {
        reports().requestChatReport(chatID, ChatReportRequests::Asked::ByUser);
    }
    void openChatReport(const QUuid& chatID, const QString& path, const QString& title) override
    {
        // The chat's reports are its product's, as the palette opens them.
        const auto open = [model = &m_model, chatID, title](const QString& page) {
            // The chat is looked up when the page opens, not at the click, because healing may
            // answer later. A chat deleted in between gives a null product id. The lambda holds
            // the model and plain values but not this object, which may be gone by then.
            const std::optional<Chat> chat = model->conversations().chat(chatID);
            ReportOpening::openOfProduct(*model, chat ? chat->productID : QUuid(), page, title);
        };
        // A page that is on disk opens at once, without healing.
        if (QFileInfo::exists(path)) {
            open(path);
            return;
        }
        // A page gone missing is looked for again first; the chat's last page is shown when it
        // is there after that, else the clicked one, which then says it is missing.
        ChatReportHealing(m_model.conversations())
            .heal(chatID, &m_model.modelObject(), [model = &m_model, chatID, path, open](bool) {
                // The healing's own result is ignored; the chat is read again, since its report
                // paths may have changed. With a.html clicked and missing, and the session's paths
                // ending in b.html, b.html opens if it exists. If it does not, a.html is opened
                // after all.
                const std::optional<Chat> chat = model->conversations().chat(chatID);
                if (chat && chat->session && !chat->session->reportPaths.empty()
                    && QFileInfo::exists(chat->session->reportPaths.back())) {
                    open(chat->session->reportPaths.back());
                    return;
                }
                open(path);
            });
    }

    void uncheckedFolders(const std::optional<QUuid>& chatID,
                          std::function<void(std::optional<UncheckedFolders>)> answer) override
    {
        m_neighbours->uncheckedFolders(chatID, std::move(answer));
    }
    void runChecksElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                            const std::optional<QString>& runID) override
    {
        if (!m_neighbours->runChecksElsewhere(chatID, folder, runID))
            notAvailable();
    }
    bool canMoveChatFolder(const std::optional<QUuid>& chatID) override
    {
        return m_neighbours->canMoveChatFolder(chatID);
    }
    void moveChatFolder(const QUuid& projectID, const QUuid& productID, const QUuid& chatID, Answer answer) override
    {
        // The answer is passed as a copy, not moved: after a false it is still needed here to tell
        // the refusal. This relies on the neighbour not answering when it returns false, else the
        // caller would hear twice.
        if (!m_neighbours->moveChatFolder(projectID, productID, chatID, answer))
            unavailable(answer);
    }
    QStringList logFolders() override
    {
        const QString folder = m_neighbours->engineStateFolder();
        // Without a state folder the list is empty instead of holding one empty path, so callers
        // can go through it without a check of their own.
        return folder.isEmpty() ? QStringList{} : QStringList{folder};
    }
    void takeLeftOutSettings(const QString& folder, Answer answer) override
    {
        // The command's result becomes the answer by way of takeProblem: none for success, else
        // the text to show. The lambda owns the answer and needs nothing from this object.
        m_model.engineCommands().takeClaudeSources(folder, &m_model.modelObject(),
                                                   [answer = std::move(answer)](const CommandResult& result) {
                                                       if (answer)
                                                           answer(LeftOutSettings::takeProblem(result));
                                                   });
    }
    void closeTask(const BacklogTask& task) override
    {
        if (!m_neighbours->closeTask(task))
            notAvailable();
    }
    void closeWorkItem(const WorkItem& item) override
    {
        if (!m_neighbours->closeWorkItem(item))
            notAvailable();
    }

private:
    using Action = std::function<void(const QUuid&, RunCopyActions::Answer)> RunCopyActions::*;
    // The one path behind the five copy operations. The member pointer says which function of the
    // offered set is meant: discardRunCopy passes &RunCopyActions::discardRunCopy, and that field
    // of the model's entry is called with the id.
    void offered(Action action, const QUuid& id, Answer answer)
    {
        const auto found = offeredActions().constFind(&m_model);
        // The end test must come first, as the end iterator may not be dereferenced. A model
        // without an entry and an entry with this function left empty are answered alike.
        if (found == offeredActions().constEnd() || !((*found).*action)) {
            unavailable(answer);
            return;
        }
        // A copy of the action: the call may replace what is offered.
        const auto call = (*found).*action;
        // The action gets a wrapper that can always be called, even when the caller gave an empty
        // answer.
        call(id, [answer = std::move(answer)](std::optional<QString> problem) {
            if (answer)
                answer(std::move(problem));
        });
    }
    // For operations that have no answer to carry a refusal, such as closing a task.
    void notAvailable()
    {
        ToastMessage toast;
        toast.kind = ToastMessage::Kind::Error;
        toast.text = uiText("This cannot be done from here yet.");
        m_model.postToast(std::move(toast));
    }
    // Calling an empty std::function throws, hence the test.
    static void unavailable(const Answer& answer)
    {
        if (answer)
            answer(uiText("This cannot be done from here yet."));
    }

    // The running chats' when there are any: refusals and failures are told in the chat.
    ChatReportRequests& reports()
    {
        // Asked for on every call and not kept, so requests that appear or go away later count
        // from the next call on.
        ChatReportRequests* theirs = m_neighbours->reports();
        return theirs ? *theirs : m_reports;
    }

    ChatModel& m_model;
    std::unique_ptr<ConversationOperationNeighbours> m_neighbours;
    ChatState& m_state;
    // The fallback is built with the object, whether or not the neighbours have requests of their
    // own.
    ChatReportRequests m_reports;
};

} // namespace

std::unique_ptr<ConversationOperations> ConversationOperations::ofModel(
    ChatModel& model, ChatState& state, std::unique_ptr<ConversationOperationNeighbours> neighbours)
{
    return std::make_unique<ModelOperations>(model, state, std::move(neighbours));
}

void ConversationOperations::offerRunCopyActions(ChatModel& model, RunCopyActions actions)
{
    const ChatModel* key = &model;
    // Tested before the insert, so a model is connected once however often its actions are
    // replaced. Removing the entry when the model is destroyed matters because a later model could
    // be created at the same address and would otherwise find the old actions.
    if (!offeredActions().contains(key))
        QObject::connect(&model.modelObject(), &QObject::destroyed, [key] { offeredActions().remove(key); });
    offeredActions().insert(key, std::move(actions));
}

} // namespace orvane
