/*
 * Builds the items that wait for the user on the phone, and the readiness rows with their buttons,
 * from values the caller passes in. An invokable button is made in two halves: its ActionDTO goes
 * into the returned item, and the same action is offered to the LinkProjection together with its
 * handler, so the id that comes back finds code to run. The task builders describe one held start
 * each and differ in id prefix, words and buttons. Nothing is kept here between calls, so whatever
 * a handler needs later has to be captured in it.
 */
#include "phonelink/projection/LinkAttention.h"

#include "chat/delivery/ToolServerAnswers.h"
#include "model/common/UiText.h"
#include "phonelink/LinkCommitInput.h"
#include "readiness/PreflightCheck.h"

namespace orvane {

namespace {

// These buttons share the one id "mac", because they are shown but not offered to a projection and
// so no handler has to be found by id.
ActionDTO attentionMacAction(const char* label)
{
    ActionDTO a;
    a.id = QStringLiteral("mac");
    a.label = uiText(label);
    a.style = QStringLiteral("secondary");
    a.kind = QStringLiteral("mac");
    return a;
}

// The id is derived from the check alone: a check with id "x" gives "readiness:x". Two checks with
// the same id would therefore claim the same handler slot.
ActionDTO attentionInvoke(const PreflightCheck& check, const char* label)
{
    ActionDTO a;
    a.id = QStringLiteral("readiness:") + check.id;
    a.label = uiText(label);
    a.style = QStringLiteral("primary");
    a.kind = QStringLiteral("invoke");
    return a;
}

} // namespace

QList<AttentionDTO> LinkAttention::ofChat(QList<AttentionDTO> asks, std::optional<AttentionDTO> question,
                                          const QList<Finding>& fallbacks)
{
    // Asks keep their order and come first, with the open question after them.
    QList<AttentionDTO> out = std::move(asks);
    if (question)
        out.append(std::move(*question));
    if (!out.isEmpty())
        return out;
    // The fallbacks are called in order and one hit ends the search. With findings that give none,
    // A and B, the result is just A and the third is not called, so an expensive finding belongs
    // late in the list.
    for (const Finding& find : fallbacks) {
        if (auto item = find()) {
            out.append(std::move(*item));
            break;
        }
    }
    return out;
}

// With nothing sent the decisions wait. After sending for "r1" they stop waiting while the set is
// at "r1", and wait again once it moves to "r2".
bool LinkAttention::decisionsWait(const std::optional<QString>& lastSentRevision, const QString& setRevision)
{
    return !lastSentRevision || *lastSentRevision != setRevision;
}

// The three kinds that return an invoke here must match the switch in readiness(), which picks
// their handlers. A further invokable kind added here alone would fall into the default there and
// run the engine install.
std::optional<ActionDTO> LinkAttention::readinessAction(const PreflightCheck& check)
{
    using K = PreflightFix::Kind;
    // Without a fix, the settings link alone decides between a reminder and no button.
    if (!check.fix) {
        if (check.settingsURL)
            return attentionMacAction("Allow it in System Settings on your Mac");
        return std::nullopt;
    }
    switch (check.fix->kind) {
    case K::TrustFolders: return attentionInvoke(check, "Trust the folders");
    case K::FinishClaudeSetup: return attentionInvoke(check, "Finish setup");
    case K::InstallEngine: return attentionInvoke(check, "Install the engine");
    case K::SignIn: return attentionMacAction("Sign in on your Mac");
    case K::UpdateCodex: return attentionMacAction("Update Codex on your Mac");
    case K::InstallPackages:
    case K::InstallAgent:
    case K::RevealInFiles:
    case K::InstallCommandLineTools: return attentionMacAction("Finish this on your Mac");
    case K::AskForScreenRecording: return attentionMacAction("Allow it in System Settings on your Mac");
    }
    // Reached only by a kind that no case names; the check then has no button.
    return std::nullopt;
}

QList<ReadinessDTO> LinkAttention::readiness(const QList<PreflightCheck>& checks, LinkProjection& into,
                                             QPointer<QObject> owner, const Fixes& fixes)
{
    QList<ReadinessDTO> out;
    for (const PreflightCheck& check : checks) {
        QList<ActionDTO> actions;
        // A ready check still gets its row below, with an empty action list.
        if (ReadinessDTO::stateOf(check) != QLatin1StringView("ready")) {
            if (const std::optional<ActionDTO> action = readinessAction(check)) {
                actions.append(*action);
                // An invoke comes only from the switch on check.fix in readinessAction, so
                // check.fix holds a value from here on.
                if (action->kind == QLatin1StringView("invoke")) {
                    using Run = std::function<void(QObject&, const std::optional<QJsonValue>&, LinkProjection::Answer)>;
                    Run run;
                    switch (check.fix->kind) {
                    case PreflightFix::Kind::TrustFolders:
                        // The folders are copied into the closure, because `check` refers to the
                        // caller's list, which need not exist any more when the phone presses the
                        // button.
                        run = [folders = check.fix->items, trust = fixes.trustFolders](QObject&, const auto&, auto answer) {
                            if (trust)
                                trust(folders);
                            // Answered without an error even when no trust function was given.
                            answer(std::nullopt);
                        };
                        break;
                    case PreflightFix::Kind::FinishClaudeSetup:
                        run = [finish = fixes.finishSetup](QObject&, const auto&, auto answer) {
                            if (finish)
                                finish();
                            answer(std::nullopt);
                        };
                        break;
                    // Stands for InstallEngine, the one invokable kind left.
                    default:
                        run = [install = fixes.installEngine](QObject&, const auto&, LinkProjection::Answer answer) {
                            // Unlike the two fixes above, a missing install function is answered
                            // as stale and not as success.
                            if (!install) {
                                answer(LinkProjection::stale());
                                return;
                            }
                            // The result comes through a callback, so the answer moves into it and
                            // the phone hears back when the install reports, not when it starts.
                            install([answer = std::move(answer)](bool installed) {
                                if (installed)
                                    answer(std::nullopt);
                                else
                                    answer(LinkError{QStringLiteral("failed"),
                                                     uiText("The engine did not install. Open Orvane on your Mac to "
                                                            "see why.")});
                            });
                        };
                        break;
                    }
                    into.offer(*action, LinkProjection::phoneAction<QObject>(owner, std::move(run)));
                }
            }
        }
        out.append(ReadinessDTO::of(check, actions));
    }
    return out;
}

namespace {

// What every task start-gate item shares: its task's words and moment, and its buttons entered.
AttentionDTO taskGateItem(const QString& id, const BacklogTask& task, const QString& productID, const QString& body,
                          const QList<std::pair<ActionDTO, LinkProjection::Handler>>& buttons, LinkProjection& into)
{
    // The caller adds `code` afterwards, since that is where the gates differ in content.
    AttentionDTO item;
    item.id = id;
    item.productID = productID;
    if (task.chatID)
        item.chatID = task.chatID->toString(QUuid::WithoutBraces).toUpper();
    item.kind = QStringLiteral("ask");
    item.title = task.title;
    item.body = body;
    item.tone = QStringLiteral("attention");
    // The time of the task's last update, not of this call, so building the item again does not
    // make it look newer.
    item.atMs = task.updatedAt.toMSecsSinceEpoch();
    // Offering and listing in one loop keeps the two in step: each button shown has its handler,
    // in the order given.
    for (const auto& [action, handler] : buttons) {
        into.offer(action, handler);
        item.actions.append(action);
    }
    return item;
}

// Takes a label that is already translated, unlike attentionInvoke, which translates its own.
std::pair<ActionDTO, LinkProjection::Handler> gateButton(const QString& id, const QString& label, const char* style,
                                                         const LinkProjection::Handler& handler)
{
    ActionDTO action;
    action.id = id;
    action.label = label;
    action.style = QString::fromLatin1(style);
    action.kind = QStringLiteral("invoke");
    return {action, handler};
}

} // namespace

// All ids end in the ask's own id, not the task's. The item is "task.mcp:" plus the key and its
// buttons "task.mcp.yes:" and so on; the colon against the dot keeps the item's prefix from
// beginning a button's.
AttentionDTO LinkAttention::toolServerTask(const McpAsk& ask, const QString& productID,
                                           const ToolServerTaskAnswers& answers, LinkProjection& into)
{
    const QString key = ask.id.toString(QUuid::WithoutBraces).toUpper();
    AttentionDTO item = taskGateItem(
        QStringLiteral("task.mcp:") + key, ask.task, productID,
        uiText("“%@” did not start: the project brings MCP servers Claude has to ask about, and an MCP server can run "
               "code.",
               {ask.task.title}),
        {gateButton(QStringLiteral("task.mcp.yes:") + key, uiText("Enable them and start"), "primary", answers.enable),
         gateButton(QStringLiteral("task.mcp.no:") + key, uiText("Start without them"), "secondary", answers.without),
         gateButton(QStringLiteral("task.mcp.later:") + key, uiText("Not now"), "secondary", answers.later)},
        into);
    QStringList names;
    for (const PendingToolServer& server : ask.servers)
        names.append(server.name);
    item.code = ToolServerAnswers::namesSummary(names, AttentionDTO::kMaxListed);
    return item;
}

AttentionDTO LinkAttention::gitTask(const GitConsentAsk& ask, const QString& productID, const GitTaskAnswers& answers,
                                    LinkProjection& into)
{
    const QString key = ask.id.toString(QUuid::WithoutBraces).toUpper();
    AttentionDTO item = taskGateItem(
        QStringLiteral("task.git:") + key, ask.task, productID,
        uiText("There is no git here, so a run would have no way back and nothing to show a review."),
        {gateButton(QStringLiteral("task.git.yes:") + key, uiText("Create git and start the task"), "primary", answers.create),
         gateButton(QStringLiteral("task.git.no:") + key, uiText("Not now"), "secondary", answers.no)},
        into);
    // The body names no folder, so the folder is shown here.
    item.code = ask.folder;
    return item;
}

// Fills the same shared fields as taskGateItem but without calling it, so a change to those fields
// has to be made in both places.
AttentionDTO LinkAttention::dirtyTask(const DirtyTreeAsk& ask, const QString& productID, const DirtyTaskAnswers& answers,
                                      LinkProjection& into)
{
    const QString key = ask.id.toString(QUuid::WithoutBraces).toUpper();
    const DirtyTree& tree = ask.tree;
    const auto button = [&](const char* prefix, const QString& label, const char* style,
                            const LinkProjection::Handler& handler) {
        ActionDTO action;
        action.id = QString::fromLatin1(prefix) + key;
        action.label = label;
        action.style = QString::fromLatin1(style);
        action.kind = QStringLiteral("invoke");
        return std::pair{action, handler};
    };
    QList<std::pair<ActionDTO, LinkProjection::Handler>> buttons;
    // Exactly one button is primary. If the changes can be kept, leaving them is primary and
    // committing secondary; if not, the leave button is absent and committing takes its place.
    if (tree.keepPossible)
        buttons.append(button("task.dirty.leave:", uiText("Start, leave my changes"), "primary", answers.leave));
    auto commit = button("task.dirty.commit:", tree.unborn ? uiText("Make the first commit…") : uiText("Commit as me…"),
                         tree.keepPossible ? "secondary" : "primary", answers.commit);
    // The input must be set before the append below, which copies the pair; a later change to
    // `commit` would not reach the phone.
    commit.first.input = LinkCommitInput::of(tree, tree.defaultCommitMessage(), uiText("Commit and start"));
    buttons.append(commit);
    buttons.append(button("task.dirty.wait:", uiText("I’ll sort it out — start when it’s clean"), "secondary", answers.wait));
    buttons.append(button("task.dirty.no:", uiText("Not now"), "secondary", answers.no));

    AttentionDTO item;
    item.id = QStringLiteral("task.dirty:") + key;
    item.productID = productID;
    if (ask.task.chatID)
        item.chatID = ask.task.chatID->toString(QUuid::WithoutBraces).toUpper();
    item.kind = QStringLiteral("ask");
    item.title = ask.task.title;
    item.body = uiText("“%@” did not start: the folder has uncommitted changes. Nothing was committed.", {ask.task.title});
    item.tone = QStringLiteral("attention");
    item.atMs = ask.task.updatedAt.toMSecsSinceEpoch();
    for (const auto& [action, handler] : buttons) {
        into.offer(action, handler);
        item.actions.append(action);
    }
    item.code = tree.fileLines(AttentionDTO::kMaxListed);
    return item;
}

// AttentionDTO::ofReadiness decides which rows become items. Rows it gives nothing for are
// skipped, the rest keep their order and share the one time passed in.
QList<AttentionDTO> LinkAttention::readinessProblems(const QList<ReadinessDTO>& readiness, qint64 atMs)
{
    QList<AttentionDTO> out;
    for (const ReadinessDTO& check : readiness) {
        if (auto item = AttentionDTO::ofReadiness(check, atMs))
            out.append(std::move(*item));
    }
    return out;
}

} // namespace orvane
