#pragma once

#include "chat/views/entries/EntryOperations.h"

#include <QSet>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

namespace orvane::test {

// The model as the entry views see it: scripted answers, and every action recorded.
struct RecordedEntryOperations final : EntryOperations {
    // One line per recorded action, oldest first: a word for the action, then its arguments
    // separated by spaces. Cases compare these strings exactly, so changing a word or the order of
    // arguments breaks them. Clear the list to judge a later step alone.
    QStringList calls;
    QStringList roots;
    bool busy = false;
    bool replaceable = true;
    QString hint = "Working on your last message";

    QStringList reportRoots(const QUuid&, const std::optional<QUuid>&) const override { return roots; }
    void openWebPreview(const QUrl& url) override { calls << "web " + url.toString(); }
    void resendChatEntry(const QUuid& entryID) override { calls << "resend " + entryID.toString(QUuid::WithoutBraces); }
    void takeBackMessage(const ConversationEntry& entry) override
    {
        calls << "takeBack " + entry.id.toString(QUuid::WithoutBraces);
    }
    bool isChatBusy(const std::optional<QUuid>&) const override { return busy; }
    // Holds the exceptions, so with an empty set each entry counts as kept.
    QSet<QUuid> unkept;
    bool isKept(const QUuid& entryID) const override { return !unkept.contains(entryID); }
    bool canReplaceEntry(const QUuid&) const override { return replaceable; }
    QString composerHint(const std::optional<QUuid>&) const override { return hint; }
    // A fixed 24-hour pattern, independent of the locale, with no leading zero on the hour: 14:05
    // gives "14:05" and five past nine gives "9:05".
    QString clockText(const QDateTime& moment) const override { return moment.toString("H:mm"); }
    // Does not convert to minutes, so 90 gives "90 s" and expected texts stay easy to work out.
    QString durationText(qint64 seconds) const override { return QString::number(seconds) + " s"; }

    // Questions and reports.
    std::map<QUuid, BacklogTask> tasks;
    std::optional<PendingUserQuestion> live;
    bool messageAccepted = true;
    std::optional<ReportManifest> manifest;
    std::vector<TaskActionItem> actions;
    // Looks the task up by id and returns a copy, or nothing for an id that was not put into
    // `tasks`. The spelled-out optional gives both branches of the conditional a common type.
    std::optional<BacklogTask> backlogTask(const QUuid& taskID) const override
    {
        const auto it = tasks.find(taskID);
        return it == tasks.end() ? std::nullopt : std::optional<BacklogTask>(it->second);
    }
    std::optional<PendingUserQuestion> pendingQuestion(const BacklogTask&) const override { return live; }
    // The attempt is recorded even when `messageAccepted` is false, so a case can check both that
    // the view tried to send and how it takes a refusal.
    bool sendQuestionAnswerAsMessage(const ConversationEntry& question, const QString& text) override
    {
        calls << "message " + question.id.toString(QUuid::WithoutBraces) + " " + text;
        return messageAccepted;
    }
    void answerQuestionFromComposer(const ConversationEntry& question, const QString& text) override
    {
        calls << "answer " + question.id.toString(QUuid::WithoutBraces) + " " + text;
    }
    // When set, makes each reader instead of handing out `manifest`.
    std::function<std::function<std::optional<ReportManifest>()>(const BacklogTask&)> readerFor;
    // Returns a function that yields the manifest later, not the manifest itself. `readerFor` wins
    // when set, which lets a case decide per task what the reader does when it is run.
    std::function<std::optional<ReportManifest>()> reportManifestReader(const BacklogTask& task) const override
    {
        if (readerFor)
            return readerFor(task);
        // The manifest is copied into the reader at this moment, so changing `manifest` afterwards
        // affects only readers requested later.
        return [m = manifest] { return m; };
    }
    void prepareTaskReport(const BacklogTask& task) override { calls << "report " + task.title; }
    std::vector<TaskActionItem> taskActions(const BacklogTask&) const override { return actions; }
    void performTaskAction(const BacklogTask& task, const QString& actionID) override
    {
        calls << "action " + actionID + " " + task.title;
    }

    // Gates and proposals.
    ChatGates gates;
    std::optional<QUuid> proposal;
    // When set, the proposal waits on this entry only.
    std::optional<QUuid> proposalEntryID;
    ChatGates chatGates(const QUuid&) const override { return gates; }
    void answerTrust(const QString& folder, const QUuid& entryID, const QUuid& chatID) override
    {
        calls << "trust " + folder + " " + ids(entryID, chatID);
    }
    void answerSetupGate(const QUuid& entryID, const QUuid& chatID) override { calls << "setup " + ids(entryID, chatID); }
    void answerGitConsent(const QString& folder, const QUuid& entryID, const QUuid& chatID) override
    {
        calls << "git " + folder + " " + ids(entryID, chatID);
    }
    void answerHandoff(const QUuid& entryID, const QUuid& chatID) override { calls << "handoff " + ids(entryID, chatID); }
    void letClaudeAnswerInstead(const QUuid& entryID, const QUuid& chatID) override
    {
        calls << "claude " + ids(entryID, chatID);
    }
    void approveApiKey(const QUuid& entryID, const QUuid& chatID) override { calls << "key " + ids(entryID, chatID); }
    void runInTerminal(const QStringList& argv) override { calls << "terminal " + argv.join('|'); }
    void installPackages(const QStringList& packages) override { calls << "install " + packages.join('|'); }
    // With `proposalEntryID` unset, any entry gets `proposal`. Once it is set, entries with
    // another id get nothing and the matching one gets `proposal`, which may itself be empty.
    std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const override
    {
        return proposalEntryID && *proposalEntryID != entry.id ? std::nullopt : proposal;
    }
    void removePendingProposal(const QUuid& productID) override
    {
        calls << "dropProposal " + productID.toString(QUuid::WithoutBraces);
    }
    void performForemanProposal(const QUuid& proposalID) override
    {
        calls << "perform " + proposalID.toString(QUuid::WithoutBraces);
    }
    void postForemanMessage(const QString& text, const QUuid& productID) override
    {
        calls << "foreman " + productID.toString(QUuid::WithoutBraces) + " " + text;
    }

    // Uncommitted changes.
    std::optional<DirtyTreeBlock> dirtyBlock;
    std::optional<DirtyTreeBlock> dirtyTreeBlock(const QUuid&) const override { return dirtyBlock; }
    void keepDirtyChanges(const QUuid& entryID, const QUuid& chatID) override { calls << "keep " + ids(entryID, chatID); }
    void requestCommitAsMe(const QUuid& entryID, const QUuid& chatID) override
    {
        calls << "commitAsMe " + ids(entryID, chatID);
    }
    void dismissDirtyTree(const QUuid& entryID, const QUuid& chatID) override
    {
        calls << "dirtyNotNow " + ids(entryID, chatID);
    }

    // Files.
    QString base;
    QString artifactBase() const override { return base; }
    // The index comes first and the paths are joined by a bar, so index 1 of a.png and b.png is
    // recorded as "preview 1 a.png|b.png".
    void previewFiles(const QStringList& paths, int index) override
    {
        calls << "preview " + QString::number(index) + " " + paths.join('|');
    }
    void showInFolder(const QString& path) override { calls << "show " + path; }
    void openWithDefaultApp(const QString& path) override { calls << "open " + path; }

    // Repairs
    std::optional<ChatRepair> repair;
    bool shareReports = true;
    // Unlike the dirty tree, heavy files and tool server blocks, a repair is given out only to the
    // chat it names. The presence test comes first because the chat id can be read only from a
    // filled optional.
    std::optional<ChatRepair> chatRepair(const QUuid& chatID) const override
    {
        return repair && repair->chatID == chatID ? repair : std::nullopt;
    }
    bool shareErrorReports() const override { return shareReports; }
    void startRepair(const QUuid& chatID) override { calls << "startRepair " + chatID.toString(QUuid::WithoutBraces); }
    void stopRepair(const QUuid& chatID) override { calls << "stopRepair " + chatID.toString(QUuid::WithoutBraces); }
    void dismissRepair(const QUuid& chatID) override
    {
        calls << "dismissRepair " + chatID.toString(QUuid::WithoutBraces);
    }
    void resendAfterRepair(const QUuid& chatID) override
    {
        calls << "resendAfterRepair " + chatID.toString(QUuid::WithoutBraces);
    }
    void openReadiness() override { calls << "readiness"; }
    // Heavy files, tool servers and explanations.
    std::optional<HeavyFilesBlock> heavy;
    std::optional<McpBlock> mcp;
    ExplainState explain;
    QString profile;
    EntryOperations::TaskExplanation taskResult;
    // The receiver is held by `QPointer`, which turns null when the object is destroyed. Entries
    // are not removed, so the null check in `recordsChanged` is what keeps callbacks of destroyed
    // views from running.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
    std::optional<HeavyFilesBlock> heavyFilesBlock(const QUuid&) const override { return heavy; }
    std::optional<McpBlock> mcpBlock(const QUuid&) const override { return mcp; }
    // Only the two words tell the targets apart: `Gitignore` is recorded as "gitignore", and any
    // other value as "exclude".
    void answerHeavyFiles(const QUuid& entryID, const QUuid& chatID, EngineCommands::HeavyRuleFile target) override
    {
        calls << QString(target == EngineCommands::HeavyRuleFile::Gitignore ? "gitignore " : "exclude ") + ids(entryID, chatID);
    }
    void dismissHeavyFilesBlock(const QUuid& chatID) override
    {
        calls << "dismissHeavy " + chatID.toString(QUuid::WithoutBraces);
    }
    // `Enable` is recorded as "mcpEnable"; any other choice counts as "mcpSkip".
    void answerMcpServer(EngineCommands::ToolServerChoice choice, const QUuid& entryID, const QUuid& chatID) override
    {
        calls << QString(choice == EngineCommands::ToolServerChoice::Enable ? "mcpEnable " : "mcpSkip ") + ids(entryID, chatID);
    }
    // The anchor, result and context are ignored, so views showing different steps all get the
    // same state from `explain`.
    ExplainState explainState(const ExplainAnchor&, ExplainRows::Result, const ExplainContext&) const override { return explain; }
    // Records the depth through the action word and the anchor through its id. The context is not
    // recorded, so a case cannot check it here.
    void requestExplanation(const ExplainAnchor& anchor, ExplainProfile depth, const ExplainContext&) override
    {
        calls << QString(depth == ExplainProfile::Brief ? "explain " : "explainSteps ")
                     + anchor.id().toString(QUuid::WithoutBraces);
    }
    QString learningProfile() const override { return profile; }
    TaskExplanation taskExplanation(const BacklogTask&, const std::optional<ReportManifest>&) const override
    {
        return taskResult;
    }
    void watchToolCards(QObject* receiver, std::function<void()> changed) override
    {
        watchers.emplace_back(receiver, std::move(changed));
    }
    std::vector<std::pair<QPointer<QObject>, std::function<void(const TaskChanges&)>>> taskWatchers;
    // Kept apart from `watchers` because these callbacks take the set of changes, and a view may
    // follow one kind of news without the other.
    void watchTasks(QObject* receiver, std::function<void(const TaskChanges&)> changed) override
    {
        taskWatchers.emplace_back(receiver, std::move(changed));
    }
    // Tells every view that watches the backlog that tasks changed (all of them, unless named).
    void tasksChanged(const TaskChanges& changes = TaskChanges{.whole = true}) const
    {
        for (const auto& [receiver, changed] : taskWatchers)
            if (receiver)
                changed(changes);
    }
    // Tells every watching view that the records changed.
    void recordsChanged() const
    {
        for (const auto& [receiver, changed] : watchers)
            if (receiver)
                changed();
    }

    // The task side's card of a task entry, when a case hands one in.
    std::function<QWidget*(const ConversationEntry&, QWidget*)> taskCard;
    // Without a `taskCard` factory the answer is null, meaning no card. The factory gets the entry
    // and the parent but not the context.
    QWidget* makeTaskEntryCard(const ConversationEntry& entry, ConversationContext*, QWidget* parent) override
    {
        return taskCard ? taskCard(entry, parent) : nullptr;
    }

    // The callers pass the entry first and the chat second, which fixes the order in the recorded
    // lines.
    static QString ids(const QUuid& a, const QUuid& b)
    {
        return a.toString(QUuid::WithoutBraces) + " " + b.toString(QUuid::WithoutBraces);
    }
};

// Inline, like the other free functions here, so that several test sources can include the header
// without duplicate definitions. Leaving out `object` gives "file.txt"; a step with no object
// needs an explicit `std::nullopt`.
inline BlockActivity step(const QString& id, BlockActivity::Status status = BlockActivity::Status::Done,
                          const QString& verb = "Read %@", std::optional<QString> object = QString("file.txt"))
{
    BlockActivity a;
    a.toolCallID = id;
    a.verbKey = verb;
    a.object = std::move(object);
    a.status = status;
    return a;
}

inline ConversationBlock activityBlock(const QString& id, BlockActivity::Status status = BlockActivity::Status::Done)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Activity;
    // The block and its step share one id, so a case can find either by the same string.
    b.activity = step(id, status);
    return b;
}

inline ConversationBlock markdownBlock(const QString& id, const QString& text)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Markdown;
    b.text = text;
    return b;
}

inline ConversationBlock consultBlock(const QString& id, BlockActivity::Status status, const QString& answer,
                                      std::optional<QString> who = std::nullopt)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Consult;
    b.text = answer;
    // `who` is passed on even when empty, which keeps the "file.txt" default of `step` out of a
    // consultation that names nobody.
    b.activity = step(id, status, "consult", std::move(who));
    return b;
}

// The ids and the time are constants, so results are repeatable, but two messages made here share
// one id. A case that needs distinct entries must assign new ids. At 14:05 the recorder's
// `clockText` gives "14:05".
inline ConversationEntry message(ConversationEntry::Kind kind, const QString& text)
{
    ConversationEntry e;
    e.id = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"));
    e.productID = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
    e.chatID = QUuid::fromString(QStringLiteral("{99999999-8888-4777-8666-555555555555}"));
    e.kind = kind;
    e.text = text;
    e.at = QDateTime(QDate(2026, 3, 4), QTime(14, 5));
    return e;
}

// A colour laid over white, as a paint would lay it.
inline QColor overWhite(const QColor& c)
{
    // Weighs the channel by its opacity and fills the rest with white. Black at alpha 51 of 255
    // has opacity 0.2, so each channel becomes 0 + 255 * 0.8 = 204. The resulting colour is
    // opaque.
    const auto mix = [&](int channel) { return qRound(channel * c.alphaF() + 255 * (1 - c.alphaF())); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

// Whether two colours agree within the rounding of a paint.
inline bool nearColor(const QColor& a, const QColor& b)
{
    // Allows a difference of two per channel: 100 and 102 agree, 100 and 103 do not. Alpha is not
    // compared, so translucent colours should go through `overWhite` first.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

// The widget and its children painted over white.
inline QImage pictureOnWhite(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // A new `QImage` holds undefined pixels, so it has to be filled before painting, or untouched
    // areas would vary from run to run.
    image.fill(Qt::white);
    // Passing `DrawChildren` alone drops the default `DrawWindowBackground` flag, so the widget's
    // window background does not cover the white. The empty region stands for the whole widget.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace orvane::test
