#include "chat/outcome/ConversationOperations.h"

#include "chat/ChatState.h"
#include "chat/composer/ComposerAttachments.h"
#include "chat/reports/ChatReportRequests.h"
#include "chat/sessions/ReportOpening.h"
#include "core/AppModel.h"
#include "core/ToastMessage.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QMimeData>

namespace orvane {
namespace {

class ModelOperations final : public ConversationOperations {
public:
    ModelOperations(AppModel& model, ChatState& state, Hooks hooks)
        : m_model(model)
        , m_hooks(std::move(hooks))
        , m_state(state)
        , m_reports(model, state, {})
    {
    }

    void syncChatFeeds() override
    {
        if (m_hooks.syncFeeds)
            m_hooks.syncFeeds();
    }
    bool attachDroppedItems(const QMimeData& drop, const QUuid& productID) override
    {
        return ComposerAttachments(m_model, m_state).attachDroppedItems(drop, productID);
    }
    QList<OutcomeAction> outcomeActions(const std::optional<QUuid>& chatID) override
    {
        return m_reports.chatReportAvailability(chatID);
    }
    void mergeRunCopy(const QUuid&, Answer answer) override { unavailable(answer); }
    void discardRunCopy(const QUuid&, Answer answer) override { unavailable(answer); }
    void markRunHandled(const QUuid&, Answer answer) override { unavailable(answer); }
    void mergeChatCopy(const QUuid&, Answer answer) override { unavailable(answer); }
    void discardChatCopy(const QUuid&, Answer answer) override { unavailable(answer); }
    void markRunSeen(const QUuid& runID) override { m_model.automations().markRunSeen(runID); }
    void requestChatReport(const QUuid& chatID) override { m_reports.requestChatReport(chatID, true); }
    void openChatReport(const QUuid& chatID, const QString& path, const QString& title) override
    {
        // The chat's reports are its product's, as the palette opens them.
        const std::optional<Chat> chat = m_model.conversations().chat(chatID);
        ReportOpening::openOfProduct(m_model, chat ? chat->productID : QUuid(), path, title);
    }

    void uncheckedFolders(const std::optional<QUuid>& chatID,
                          std::function<void(std::optional<UncheckedFolders>)> answer) override
    {
        if (m_hooks.uncheckedFolders)
            m_hooks.uncheckedFolders(chatID, std::move(answer));
        else
            answer(std::nullopt);
    }
    void runChecksElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                            const std::optional<QString>& runID) override
    {
        if (m_hooks.runChecksElsewhere)
            m_hooks.runChecksElsewhere(chatID, folder, runID);
        else
            notAvailable();
    }
    bool canMoveChatFolder(const std::optional<QUuid>& chatID) override
    {
        return m_hooks.canMoveChatFolder && m_hooks.canMoveChatFolder(chatID);
    }
    void moveChatFolder(const QUuid& projectID, const QUuid& productID, const QUuid& chatID, Answer answer) override
    {
        if (m_hooks.moveChatFolder)
            m_hooks.moveChatFolder(projectID, productID, chatID, std::move(answer));
        else
            unavailable(answer);
    }
    QStringList logFolders() override
    {
        return m_hooks.engineStateFolder.isEmpty() ? QStringList{} : QStringList{m_hooks.engineStateFolder};
    }
    void closeTask(const BacklogTask& task) override
    {
        if (m_hooks.closeTask)
            m_hooks.closeTask(task);
        else
            notAvailable();
    }
    void closeWorkItem(const WorkItem& item) override
    {
        if (m_hooks.closeWorkItem)
            m_hooks.closeWorkItem(item);
        else
            notAvailable();
    }

private:
    void notAvailable()
    {
        ToastMessage toast;
        toast.kind = ToastMessage::Kind::Error;
        toast.text = uiText("This cannot be done from here yet.");
        m_model.postToast(std::move(toast));
    }
    static void unavailable(const Answer& answer)
    {
        if (answer)
            answer(uiText("This cannot be done from here yet."));
    }

    AppModel& m_model;
    Hooks m_hooks;
    ChatState& m_state;
    ChatReportRequests m_reports;
};

} // namespace

std::unique_ptr<ConversationOperations> ConversationOperations::ofModel(AppModel& model, ChatState& state, Hooks hooks)
{
    return std::make_unique<ModelOperations>(model, state, std::move(hooks));

}

} // namespace orvane
