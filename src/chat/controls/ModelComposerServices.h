#pragma once

#include "chat/controls/ComposerServices.h"

#include <QPointer>

#include <memory>

namespace orvane {

class ChatFolders;
class ChatSending;
class ChatState;

// What the composer asks of the chat concerns around the model. Until their areas fill one
// in it answers "nothing": no folders, no stop, no closure, no automation start. Main thread.
class ModelComposerNeighbours {
public:
    virtual ~ModelComposerNeighbours() = default;

    // Whether a pipeline can be opened in an editor; none is built in by default.
    [[nodiscard]] virtual bool opensPipelines() const { return false; }
    // The chats' folders; none without running chats.
    [[nodiscard]] virtual ChatFolders* folders() const { return nullptr; }
    virtual void stopAnswer(const QUuid& chatID) { (void)chatID; }
    [[nodiscard]] virtual std::optional<ChatClosure> closure(const std::optional<QUuid>& chatID) const
    {
        (void)chatID;
        return std::nullopt;
    }
    virtual void runAutomationNow(const QUuid& automationID) { (void)automationID; }
};

// The composer's services over the application model and the chat concerns around it,
// which are its neighbours. Main thread only.
class ModelComposerServices : public ComposerServices {
    Q_OBJECT
public:
    // A send goes through `sending`; none without it. `neighbours` outlive the services.
    ModelComposerServices(ChatModel& model, ChatState& state, QPointer<ChatSending> sending,
                          ModelComposerNeighbours& neighbours,
                          QObject* parent = nullptr);
    ~ModelComposerServices() override;

    [[nodiscard]] ChatModel& model() const override { return m_model; }
    [[nodiscard]] std::optional<QUuid> openChat(const QUuid& productID) const override;
    [[nodiscard]] QUuid chatKey(const QUuid& productID) const override;
    [[nodiscard]] QString draft(const QUuid& key) const override;
    void setDraft(const QString& text, const QUuid& key) override;
    [[nodiscard]] QList<Attachment> attachments(const QUuid& key) const override;
    [[nodiscard]] QList<Attachment> takeAttachments(const QUuid& key) override;
    void restoreAttachments(const QList<Attachment>& attachments, const QUuid& key) override;
    void removeAttachment(const QUuid& attachmentID, const QUuid& key) override;
    void openLink(const QUrl& url) override;
    void attachmentMissing() override;
    void attachFile(const QUrl& url, const QUuid& productID) override;
    [[nodiscard]] bool paste(const QMimeData& data, const QUuid& productID) override;
    [[nodiscard]] bool isBusy(const std::optional<QUuid>& chatID) const override;
    [[nodiscard]] bool isSendBlocked(const QUuid& chatID) const override;
    [[nodiscard]] bool isStopping(const QUuid& chatID) const override;
    [[nodiscard]] QString hint(const std::optional<QUuid>& chatID) const override;
    [[nodiscard]] ChatEngineMode chatMode() const override;
    [[nodiscard]] bool hasLiveClaudeSession(const std::optional<QUuid>& chatID) const override;
    AddressedSend send(const QString& text, const QList<Attachment>& attachments, const QUuid& productID,
                       const QUuid& key) override;
    void stopAnswer(const QUuid& chatID) override;
    void resetIntent() override;
    [[nodiscard]] SlashCommandCatalog::Roots slashCommandRoots(const QUuid& productID,
                                                               const std::optional<QUuid>& chatID) const override;
    // The same roots for any caller that knows the chats' folders (the phone link's list).
    [[nodiscard]] static SlashCommandCatalog::Roots slashCommandRootsIn(ChatFolders* folders, const QUuid& productID,
                                                                        const std::optional<QUuid>& chatID);
    void listSlashCommands(const SlashCommandCatalog::Roots& roots, QObject* context,
                           std::function<void(std::vector<ClaudeSlashCommand>)> done) override;
    [[nodiscard]] std::optional<ChatClosure> closure(const std::optional<QUuid>& chatID) const override;
    void runAutomationNow(const QUuid& automationID) override;
    [[nodiscard]] WhereItWorksFacts whereItWorks(const QUuid& productID,
                                                 const std::optional<QUuid>& chatID) const override;
    void moveChatFolder(const ChatFolderChoice& choice, const QUuid& productID, const std::optional<QUuid>& chatID,
                        QObject* context, std::function<void(std::optional<QString>)> done) override;
    void setWantsCopy(bool wantsCopy, const QUuid& productID) override;
    [[nodiscard]] PipelinePickerServices& pipelinePicker() override { return *m_pipelines; }
    void postError(const QString& text) override;

private:
    ChatModel& m_model;
    ChatState& m_state;
    QPointer<ChatSending> m_sending;

    ModelComposerNeighbours& m_neighbours;
    std::unique_ptr<PipelinePickerServices> m_pipelines;
};

} // namespace orvane
