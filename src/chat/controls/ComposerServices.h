#pragma once

#include "agents/catalogue/SlashCommandCatalog.h"
#include "chat/controls/ChatClosure.h"
#include "chat/controls/WhereItWorks.h"
#include "chat/sending/AddressedSend.h"
#include "model/chat/Attachment.h"
#include "model/product/SettingsChoices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QMimeData;

namespace orvane {

class ChatModel;
class PipelinePickerServices;

// Everything the composer's widgets ask of the model and everything they change in it, in
// one place, so tests can answer with scripts and delays. Asynchronous answers are handed to
// a context object and dropped when it is gone. Main thread only.
class ComposerServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The run control's menus work on the model itself.
    [[nodiscard]] virtual ChatModel& model() const = 0;

    [[nodiscard]] virtual std::optional<QUuid> openChat(const QUuid& productID) const = 0;
    // The open chat's id, else the product's own: where the draft and attachments live.
    [[nodiscard]] virtual QUuid chatKey(const QUuid& productID) const = 0;
    [[nodiscard]] virtual QString draft(const QUuid& key) const = 0;
    virtual void setDraft(const QString& text, const QUuid& key) = 0;
    [[nodiscard]] virtual QList<Attachment> attachments(const QUuid& key) const = 0;
    // Hands the waiting list over and removes it.
    [[nodiscard]] virtual QList<Attachment> takeAttachments(const QUuid& key) = 0;
    // Puts a list back in front of what waits now (a send that did not go).
    virtual void restoreAttachments(const QList<Attachment>& attachments, const QUuid& key) = 0;
    virtual void removeAttachment(const QUuid& attachmentID, const QUuid& key) = 0;
    // A link attachment pressed: its page in the window's web preview.
    virtual void openLink(const QUrl& url) = 0;
    // A tile whose file has gone was pressed.
    virtual void attachmentMissing() = 0;
    virtual void attachFile(const QUrl& url, const QUuid& productID) = 0;
    [[nodiscard]] virtual bool paste(const QMimeData& data, const QUuid& productID) = 0;

    [[nodiscard]] virtual bool isBusy(const std::optional<QUuid>& chatID) const = 0;
    // A message to the chat is being delivered, or its folder is being moved.
    [[nodiscard]] virtual bool isSendBlocked(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual bool isStopping(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual QString hint(const std::optional<QUuid>& chatID) const = 0;
    [[nodiscard]] virtual ChatEngineMode chatMode() const = 0;
    [[nodiscard]] virtual bool hasLiveClaudeSession(const std::optional<QUuid>& chatID) const = 0;

    // Sends to the product's chat under the key (its open chat, or the one made for it).
    virtual AddressedSend send(const QString& text, const QList<Attachment>& attachments, const QUuid& productID,
                               const QUuid& key) = 0;
    virtual void stopAnswer(const QUuid& chatID) = 0;
    // The next message starts a new task (after a send).
    virtual void resetIntent() = 0;

    [[nodiscard]] virtual SlashCommandCatalog::Roots slashCommandRoots(const QUuid& productID,
                                                                       const std::optional<QUuid>& chatID) const = 0;
    // Lists off the main thread; `done` runs on the main thread unless `context` is gone.
    virtual void listSlashCommands(const SlashCommandCatalog::Roots& roots, QObject* context,
                                   std::function<void(std::vector<ClaudeSlashCommand>)> done) = 0;

    [[nodiscard]] virtual std::optional<ChatClosure> closure(const std::optional<QUuid>& chatID) const = 0;
    virtual void runAutomationNow(const QUuid& automationID) = 0;

    [[nodiscard]] virtual WhereItWorksFacts whereItWorks(const QUuid& productID,
                                                         const std::optional<QUuid>& chatID) const = 0;
    // `done` gets the refusal text, or none; dropped when `context` is gone.
    virtual void moveChatFolder(const ChatFolderChoice& choice, const QUuid& productID,
                                const std::optional<QUuid>& chatID, QObject* context,
                                std::function<void(std::optional<QString>)> done) = 0;
    // For the product's open chat, made when it has none.
    virtual void setWantsCopy(bool wantsCopy, const QUuid& productID) = 0;
    // What the pipeline picker of the control row shows and changes.
    [[nodiscard]] virtual PipelinePickerServices& pipelinePicker() = 0;
    virtual void postError(const QString& text) = 0;

signals:
    // Something the composer shows may have changed.
    void changed();
    // The model asks for the composer's focus.
    void focusRequested();
};

} // namespace orvane
