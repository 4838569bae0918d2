#pragma once

#include "chat/repair/ChatRepair.h"
#include "chat/explain/ExplainRowState.h"
#include "chat/gates/HoldRecords.h"
#include "engine/client/EngineCommands.h"
#include "model/chat/ConversationEntry.h"
#include "model/chat/PendingQuestion.h"
#include "model/work/BacklogTask.h"
#include "model/work/ReportManifest.h"
#include "model/work/TaskChanges.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

class QObject;
class QWidget;

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ConversationContext;

// The blocks a chat's start gates and setup help recorded, as the cards under its messages read them.
struct ChatGates {
    std::optional<QString> trustFolder;
    bool setupBlocked = false;
    std::optional<QString> missingTool;
    std::optional<QString> gitFolder;
    std::optional<PendingHandoff> handoff;
    // The message the chat's sign-in block holds, and why Claude Code is not signed in.
    std::optional<QUuid> signInEntryID;
    SignInBlock::Cause signInCause = SignInBlock::Cause::SignInExpired;
};

// One result action of a task as its card offers it.
struct TaskActionItem {
    enum class Emphasis { Primary, Secondary, Quiet, Danger };
    QString id;
    QString title;
    Emphasis emphasis = Emphasis::Quiet;
};

// Everything the entry views ask of the application model and every action they take, in one
// interface: the conversation hands in the model's, tests a recorder. Main thread only.
class EntryOperations {
public:
    virtual ~EntryOperations() = default;

    // The folders file mentions in a chat's prose may point into.
    [[nodiscard]] virtual QStringList reportRoots(const QUuid& productID, const std::optional<QUuid>& chatID) const = 0;
    // Shows a web address in the application's web preview.
    virtual void openWebPreview(const QUrl& url) = 0;
    virtual void resendChatEntry(const QUuid& entryID) = 0;
    // Stops the chat's answer if needed, withdraws or marks the message, and puts its text and
    // attachments back into the chat's composer.
    virtual void takeBackMessage(const ConversationEntry& entry) = 0;
    [[nodiscard]] virtual bool isChatBusy(const std::optional<QUuid>& chatID) const = 0;
    [[nodiscard]] virtual bool canReplaceEntry(const QUuid& entryID) const = 0;
    // Whether the entry is on the disk (ConversationStore::isKept); everything is where no store is.
    [[nodiscard]] virtual bool isKept(const QUuid& entryID) const
    {
        (void)entryID;
        return true;
    }
    [[nodiscard]] virtual QString composerHint(const std::optional<QUuid>& chatID) const = 0;
    // "j:mm" in the user's 12- or 24-hour preference, and a duration in words.
    [[nodiscard]] virtual QString clockText(const QDateTime& moment) const = 0;
    [[nodiscard]] virtual QString durationText(qint64 seconds) const = 0;

    // Questions and reports.
    [[nodiscard]] virtual std::optional<BacklogTask> backlogTask(const QUuid& taskID) const = 0;
    // The question the task's engine instance waits on.
    [[nodiscard]] virtual std::optional<PendingUserQuestion> pendingQuestion(const BacklogTask& task) const = 0;
    // The answer as the user's next message in the question's own product and chat; false
    // when it could not be sent (the typed answer then stays).
    [[nodiscard]] virtual bool sendQuestionAnswerAsMessage(const ConversationEntry& question, const QString& text) = 0;
    virtual void answerQuestionFromComposer(const ConversationEntry& question, const QString& text) = 0;
    // Reads the task's report manifest; the returned reader runs off the main thread.
    [[nodiscard]] virtual std::function<std::optional<ReportManifest>()> reportManifestReader(const BacklogTask& task) const = 0;
    virtual void prepareTaskReport(const BacklogTask& task) = 0;
    [[nodiscard]] virtual std::vector<TaskActionItem> taskActions(const BacklogTask& task) const = 0;
    virtual void performTaskAction(const BacklogTask& task, const QString& actionID) = 0;

    // Start gates, setup help and proposals.
    [[nodiscard]] virtual ChatGates chatGates(const QUuid& chatID) const = 0;
    virtual void answerTrust(const QString& folder, const QUuid& entryID, const QUuid& chatID) = 0;
    virtual void answerSetupGate(const QUuid& entryID, const QUuid& chatID) = 0;
    virtual void answerGitConsent(const QString& folder, const QUuid& entryID, const QUuid& chatID) = 0;
    virtual void answerHandoff(const QUuid& entryID, const QUuid& chatID) = 0;
    virtual void letClaudeAnswerInstead(const QUuid& entryID, const QUuid& chatID) = 0;
    // Lets Claude Code use the API key it was told not to use, and sends the held message again.
    virtual void approveApiKey(const QUuid& entryID, const QUuid& chatID) = 0;
    // Runs a program with its arguments in a new terminal window; never through a shell.
    virtual void runInTerminal(const QStringList& argv) = 0;
    // Installs system packages in a terminal window.
    virtual void installPackages(const QStringList& packages) = 0;
    // The id of the foreman proposal that waits on this entry.
    [[nodiscard]] virtual std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const = 0;
    virtual void removePendingProposal(const QUuid& productID) = 0;
    virtual void performForemanProposal(const QUuid& proposalID) = 0;
    virtual void postForemanMessage(const QString& text, const QUuid& productID) = 0;

    // Uncommitted changes: the chat's block, if any, and the card's three answers. Each
    // acts only while the chat's block still holds this entry.
    [[nodiscard]] virtual std::optional<DirtyTreeBlock> dirtyTreeBlock(const QUuid& chatID) const = 0;
    virtual void keepDirtyChanges(const QUuid& entryID, const QUuid& chatID) = 0;
    virtual void requestCommitAsMe(const QUuid& entryID, const QUuid& chatID) = 0;
    virtual void dismissDirtyTree(const QUuid& entryID, const QUuid& chatID) = 0;

    // Files of a run: the folder artifact references resolve under, and the desktop.
    [[nodiscard]] virtual QString artifactBase() const = 0;
    virtual void previewFiles(const QStringList& paths, int index) = 0;
    virtual void showInFolder(const QString& path) = 0;
    virtual void openWithDefaultApp(const QString& path) = 0;

    // Repairs
    // The chat's repair of an undelivered message, if it keeps one.
    [[nodiscard]] virtual std::optional<ChatRepair> chatRepair(const QUuid& chatID) const = 0;
    // The user lets anonymous error reports go to the makers.
    [[nodiscard]] virtual bool shareErrorReports() const = 0;
    virtual void startRepair(const QUuid& chatID) = 0;
    virtual void stopRepair(const QUuid& chatID) = 0;
    virtual void dismissRepair(const QUuid& chatID) = 0;
    virtual void resendAfterRepair(const QUuid& chatID) = 0;
    // Shows the readiness screen.
    virtual void openReadiness() = 0;
    // Heavy files, tool servers and explanations.
    [[nodiscard]] virtual std::optional<HeavyFilesBlock> heavyFilesBlock(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual std::optional<McpBlock> mcpBlock(const QUuid& chatID) const = 0;
    // The rule goes into the project's .gitignore (`gitignore`) or git's local exclude list;
    // only for the card of this entry.
    virtual void answerHeavyFiles(const QUuid& entryID, const QUuid& chatID, EngineCommands::HeavyRuleFile target) = 0;
    virtual void dismissHeavyFilesBlock(const QUuid& chatID) = 0;
    virtual void answerMcpServer(EngineCommands::ToolServerChoice choice, const QUuid& entryID,
                                 const QUuid& chatID) = 0;
    [[nodiscard]] virtual ExplainState explainState(const ExplainAnchor& anchor, ExplainRows::Result result,
                                                    const ExplainContext& context) const = 0;
    virtual void requestExplanation(const ExplainAnchor& anchor, ExplainProfile depth, const ExplainContext& context) = 0;
    // The background words the user typed in Settings.
    [[nodiscard]] virtual QString learningProfile() const = 0;
    // Whether the task's result is finished, and what there is to explain of it.
    struct TaskExplanation {
        bool finished = false;
        ExplainContext context;
    };
    [[nodiscard]] virtual TaskExplanation taskExplanation(const BacklogTask& task,
                                                          const std::optional<ReportManifest>& manifest) const = 0;
    // Calls `changed` in `receiver`'s thread while it lives, whenever the records these cards
    // and the explanation row read change.
    virtual void watchToolCards(QObject* receiver, std::function<void()> changed) = 0;
    // Calls `changed` in `receiver`'s thread while it lives, whenever backlog tasks change, with
    // what changed: a task's card follows its state (merged, closed, gone).
    virtual void watchTasks(QObject* receiver, std::function<void(const TaskChanges&)> changed)
    {
        Q_UNUSED(receiver)
        Q_UNUSED(changed)
    }
    // The card of a task entry's work item or task, made by the task side; null where it is
    // not handed in (the entry then takes no room).
    [[nodiscard]] virtual QWidget* makeTaskEntryCard(const ConversationEntry& entry, ConversationContext* context,
                                                     QWidget* parent)
    {
        Q_UNUSED(entry)
        Q_UNUSED(context)
        Q_UNUSED(parent)
        return nullptr;
    }
};

// What every entry and block view of one row reads: the operations and the conversation's
// context (find mark, read-only), which is absent outside a conversation.
struct EntryEnvironment {
    EntryOperations* operations = nullptr;
    ConversationContext* context = nullptr;
};

} // namespace orvane
