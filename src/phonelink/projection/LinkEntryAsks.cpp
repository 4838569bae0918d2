/*
 * Builds the questions attached to one chat entry, each a JSON record with its buttons, and checks
 * the text that comes back for a commit. of() goes through the facts in a fixed order and adds a
 * record for each that is present, so one entry can carry several asks at once. The handlers come
 * from LinkAskActions and are offered to the projection under the same ids the buttons show. The
 * remaining functions produce the lines and details of those records, except commitMessage, which
 * yields either a usable message or the error for the phone.
 */
#include "phonelink/projection/LinkEntryAsks.h"

#include "chat/delivery/ToolServerAnswers.h"
#include "model/common/UiText.h"
#include "phone/ActionDTO.h"
#include "phonelink/LinkCommitInput.h"
#include "model/common/TextFormat.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace orvane {

namespace {

QString askKeyPart(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The id may be left empty where of() passes the button to `single`, which fills it in.
ActionDTO askButton(const QString& id, const QString& label, const char* style, const char* kind = "invoke")
{
    ActionDTO action;
    action.id = id;
    action.label = label;
    action.style = QString::fromLatin1(style);
    action.kind = QString::fromLatin1(kind);
    return action;
}

// An absent detail or code leaves its key out of the record instead of sending an empty value.
QJsonObject askRecord(const QString& id, const char* kind, const QString& title, const std::optional<QString>& detail,
                      const std::optional<QString>& code, const QJsonArray& buttons)
{
    QJsonObject ask{{QStringLiteral("id"), id},
                    {QStringLiteral("kind"), QString::fromLatin1(kind)},
                    {QStringLiteral("tone"), QStringLiteral("attention")},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("actions"), buttons}};
    if (detail)
        ask.insert(QStringLiteral("detail"), *detail);
    if (code)
        ask.insert(QStringLiteral("code"), *code);
    return ask;
}

} // namespace

QJsonArray LinkEntryAsks::of(const LinkAskFacts& facts, LinkAskActions& actions, LinkProjection& into)
{
    // Chat and entry together, so asks of the same kind under different entries get different ids
    // and each press reaches the handler of its own entry.
    const QString key = askKeyPart(facts.chatID) + QLatin1Char(':') + askKeyPart(facts.entryID);
    QJsonArray asks;
    // One invocable button whose id is the ask's own.
    const auto single = [&](const char* prefix, const char* kind, const QString& title,
                            const std::optional<QString>& detail, const std::optional<QString>& code, ActionDTO button,
                            LinkProjection::Handler handler) {
        // The id has to be in place before the offer and before the JSON is made, so that handler,
        // button and ask agree on it. Whatever else the caller set on the button, such as
        // `confirm`, is kept.
        const QString id = QString::fromLatin1(prefix) + key;
        button.id = id;
        into.offer(button, std::move(handler));
        asks.append(askRecord(id, kind, title, detail, code, QJsonArray{button.toJson()}));
    };
    // These asks need a failed entry. Uncommitted changes, large files and sign-in are tested
    // separately further down and appear without it.
    if (facts.failed) {
        // The handler is given the very folder the ask displays, so what the user agreed to is
        // what it receives. The git, tool server and handoff asks pass on their shown values in
        // the same way.
        if (facts.trustFolder)
            single("trust:", "folderTrust", uiText("Claude Code asks before working in a folder for the first time."),
                   std::nullopt, *facts.trustFolder, askButton({}, uiText("Trust and send"), "primary"),
                   actions.trust(facts.chatID, facts.entryID, *facts.trustFolder));
        if (facts.setup)
            single("setup:", "claudeSetup",
                   uiText("On its first start Claude Code waits for a colour theme to be picked, and a worker in the "
                          "background cannot pick one."),
                   std::nullopt, std::nullopt, askButton({}, uiText("Finish setup and send"), "primary"),
                   actions.setup(facts.chatID, facts.entryID));
        if (facts.gitFolder)
            single("git:", "gitConsent",
                   uiText("There is no git here, so a run would have no way back and nothing to show a review."),
                   std::nullopt, *facts.gitFolder, askButton({}, uiText("Create git and send"), "primary"),
                   actions.git(facts.chatID, facts.entryID, *facts.gitFolder));
        // Two buttons, so `single` does not fit: each needs an id of its own beside the ask's,
        // "mcp.no:" and "mcp.yes:" against "mcp:".
        if (facts.toolServers) {
            const ActionDTO without =
                askButton(QStringLiteral("mcp.no:") + key, uiText("Send without them"), "secondary");
            const ActionDTO enable = askButton(QStringLiteral("mcp.yes:") + key, uiText("Enable and send"), "primary");
            // Both buttons use one action, and the last argument tells them apart: false sends
            // without the servers, true enables them.
            into.offer(without, actions.toolServers(facts.chatID, facts.entryID, *facts.toolServers, false));
            into.offer(enable, actions.toolServers(facts.chatID, facts.entryID, *facts.toolServers, true));
            asks.append(askRecord(QStringLiteral("mcp:") + key, "mcpServers",
                                  uiText("This project brings its own MCP servers. Claude asks whether to enable them "
                                         "before it starts, and in the background nobody can answer. An MCP server "
                                         "can run code, so it is your call."),
                                  std::nullopt, ToolServerAnswers::namesSummary(*facts.toolServers, kNamesShown),
                                  QJsonArray{without.toJson(), enable.toJson()}));
        }
        if (facts.handoff) {
            ActionDTO stop = askButton({}, uiText("Stop “%@” and send", {facts.handoff->holderTitle}), "primary");
            // Set before `single` copies the button. Stopping ends another chat's or task's run,
            // so the phone gets a text to confirm first.
            stop.confirm = uiText("Stopping it ends whatever it is doing now.");
            single("handoff:", "projectBusy",
                   uiText("One project, one run at a time. Stopping it ends whatever it is doing now."), std::nullopt,
                   facts.handoff->projectPath, stop, actions.handoff(facts.chatID, facts.entryID, *facts.handoff));
        }
        // The title is the text from the facts, shown as it is, and the fixed sentence becomes the
        // detail.
        if (facts.codexWall)
            single("codexOut:", "codexUnavailable", *facts.codexWall,
                   uiText("Nothing was sent to anybody else. Claude can take this one if you want it now."),
                   std::nullopt, askButton({}, uiText("Answer with Claude"), "primary"),
                   actions.codexOut(facts.chatID, facts.entryID));
    }
    if (facts.dirty) {
        const DirtyTree& tree = facts.dirty->tree;
        QJsonArray buttons;
        // Leaving the changes is offered only where they can be kept. Otherwise the button is
        // missing and the commit becomes the primary one, so the ask has one primary button either
        // way.
        if (tree.keepPossible) {
            const ActionDTO leave = askButton(QStringLiteral("dirty.leave:") + key, uiText("Start, leave my changes"), "primary");
            into.offer(leave, actions.dirtyLeave(facts.chatID, facts.entryID));
            buttons.append(leave.toJson());
        }
        ActionDTO commit = askButton(QStringLiteral("dirty.commit:") + key,
                                     tree.unborn ? uiText("Make the first commit…") : uiText("Commit as me…"),
                                     tree.keepPossible ? "secondary" : "primary");
        commit.input = LinkCommitInput::of(tree, tree.defaultCommitMessage(), uiText("Commit and send"));
        // The digest of the tree shown here goes to the handler along with the ids; the leave and
        // dismiss handlers get the ids alone.
        into.offer(commit, actions.dirtyCommit(facts.chatID, facts.entryID, tree.digest));
        buttons.append(commit.toJson());
        const ActionDTO dismiss = askButton(QStringLiteral("dirty.dismiss:") + key, uiText("Not now"), "secondary");
        into.offer(dismiss, actions.dirtyDismiss(facts.chatID, facts.entryID));
        buttons.append(dismiss.toJson());
        // A repository without a commit gets its own title, because there the obstacle is the
        // missing first commit and not the changes.
        const QString title = tree.unborn
            ? uiText("This repository has no commits yet, so a run has nothing to measure its work against. The first "
                     "commit is yours.")
            : uiText("This folder has uncommitted changes. They are as you left them, and nothing was committed.");
        // A problem replaces the usual advice, cut to its first line. The outer trim comes first
        // so that leading line breaks cannot make that line empty: "\nA\nB" gives "A". The second
        // trim removes what blanks remain at its end.
        const QString detail = facts.dirty->problem ? facts.dirty->problem->trimmed().section(QLatin1Char('\n'), 0, 0).trimmed()
                                                    : dirtyDetail(*facts.dirty);
        asks.append(askRecord(QStringLiteral("dirty:") + key, "uncommittedWork", title, detail, dirtyFileLines(tree), buttons));
    }
    if (facts.heavy) {
        const HeavyFiles& heavy = facts.heavy->files;
        QStringList lines;
        // The casts bring the container's unsigned size to a signed type, so it can be compared
        // with kFilesShown.
        const qsizetype listed = std::min<qsizetype>(kFilesShown, qsizetype(heavy.files.size()));
        for (qsizetype i = 0; i < listed; ++i)
            lines.append(heavyFileLine(heavy.files.at(size_t(i))));
        if (qsizetype(heavy.files.size()) > kFilesShown) {
            const int rest = int(heavy.files.size()) - kFilesShown;
            // translate() uses the number only to choose the plural form, since it replaces %n and
            // not %lld; fillPlaceholders puts the number in. With three files more than
            // kFilesShown the line reads "and 3 more".
            lines.append(fillPlaceholders(QCoreApplication::translate("orvane", "and %lld more", nullptr, rest),
                                          {QString::number(rest)}));
        }
        // Leaving files out applies to those untrackedRuleFiles() returns. When it returns none,
        // both leave-out buttons are omitted and "Not now" is the one button.
        const bool candidates = !heavy.untrackedRuleFiles().empty();
        QJsonArray buttons;
        if (candidates) {
            const ActionDTO local =
                askButton(QStringLiteral("heavy.local:") + key, uiText("Leave out of the checkpoint and send"), "primary");
            // The flag chooses where the files are left out: false for the checkpoint only, true
            // for an entry in .gitignore.
            into.offer(local, actions.heavyLeaveOut(facts.chatID, facts.entryID, false));
            buttons.append(local.toJson());
            const ActionDTO ignore =
                askButton(QStringLiteral("heavy.gitignore:") + key, uiText("Add to .gitignore and send"), "secondary");
            into.offer(ignore, actions.heavyLeaveOut(facts.chatID, facts.entryID, true));
            buttons.append(ignore.toJson());
        }
        const ActionDTO dismiss = askButton(QStringLiteral("heavy.dismiss:") + key, uiText("Not now"), "secondary");
        into.offer(dismiss, actions.heavyDismiss(facts.chatID, facts.entryID));
        buttons.append(dismiss.toJson());
        // The detail is the first of three that exists: the problem, then the footnote, then the
        // general explanation. The last speaks of leaving files out, so it needs a button that
        // does that.
        std::optional<QString> detail = facts.heavy->problem;
        if (!detail)
            detail = heavy.footnote();
        if (!detail && candidates)
            detail = uiText("Leaving them out changes nothing in the project: git just stops offering them for commits "
                            "here.");
        asks.append(askRecord(QStringLiteral("heavy:") + key, "largeFiles", heavy.summary(), detail,
                              lines.join(QLatin1Char('\n')), buttons));
    }
    // Done in a terminal on this computer: the button only says so.
    if (facts.signInAsked)
        asks.append(askRecord(QStringLiteral("signIn:") + key, "signIn",
                              uiText("Claude asked to be signed in again. It happens in a terminal — a login cannot be "
                                     "done for you."),
                              std::nullopt, QStringLiteral("claude auth login"),
                              QJsonArray{askButton(QStringLiteral("mac"), uiText("Sign in on this computer"),
                                                   "secondary", "mac")
                                             .toJson()}));
    // An empty array when no fact called for an ask.
    return asks;
}

// Gives the path, a dash and the size, followed by "in git" for a tracked file.
QString LinkEntryAsks::heavyFileLine(const HeavyFiles::File& file)
{
    QString line = file.path + QStringLiteral(" — ") + HeavyFiles::byteCount(file.size);
    if (file.tracked)
        line += QStringLiteral(" · ") + uiText("in git");
    return line;
}

QString LinkEntryAsks::dirtyFileLines(const DirtyTree& tree)
{
    QStringList lines;
    const int listed = std::min(kFilesShown, int(tree.files.size()));
    for (int i = 0; i < listed; ++i)
        lines.append(tree.files.at(size_t(i)).xy + QLatin1Char(' ') + tree.files.at(size_t(i)).path);
    // The remainder is counted from `total`, not from the length of `files`, so the closing line
    // speaks of the whole tree. A total of two above kFilesShown ends in "and 2 more"; a total
    // equal to it adds no line.
    if (tree.total > kFilesShown) {
        const int rest = tree.total - kFilesShown;
        lines.append(fillPlaceholders(QCoreApplication::translate("orvane", "and %lld more", nullptr, rest),
                                      {QString::number(rest)}));
    }
    return lines.join(QLatin1Char('\n'));
}

QString LinkEntryAsks::dirtyDetail(const DirtyTreeBlock& block)
{
    QString detail = block.tree.unborn
        ? uiText("Make it here, or in your own tool: the message goes out once there is a commit.")
        : uiText("Pick an option, or commit or stash them yourself. The message goes out once the folder is clean.");
    // Added only when other messages are held by the same block, since the advice before it speaks
    // of this message alone.
    if (!block.waiting.isEmpty())
        detail += QLatin1Char(' ') + uiText("Earlier messages that stopped here go out too, in the order you wrote them.");
    return detail;
}

// Checks run from what the phone cannot mend by typing to what it can: a missing author is
// "failed", while a bad text is "bad_request".
std::expected<QString, LinkError> LinkEntryAsks::commitMessage(const DirtyTree& tree, const std::optional<QJsonValue>& input)
{
    // Tested before the text, because no message would help while git has no author to commit as.
    if (!tree.author)
        return std::unexpected(LinkError{QStringLiteral("failed"),
                                         uiText("Git does not know who you are here: user.name and user.email are not "
                                                "set. Set them, or start without committing.")});
    // Missing input, input that is not an object and a text that is not a string all end up as an
    // empty message, so they get the same answer as an empty field.
    const QJsonValue text = input && input->isObject() ? input->toObject().value(QStringLiteral("text")) : QJsonValue();
    const QString message = text.isString() ? text.toString().trimmed() : QString();
    // The text is trimmed by now, so one made of blanks and line breaks counts as empty.
    if (message.isEmpty())
        return std::unexpected(LinkError{QStringLiteral("bad_request"), uiText("Write a commit message first.")});
    // It reaches the engine through its environment, where a NUL would cut it short.
    if (message.size() > kLongestCommitMessage || message.contains(QChar(0)))
        return std::unexpected(LinkError{QStringLiteral("bad_request"),
                                         uiText("This commit message is too long, or holds a character a commit "
                                                "cannot carry.")});
    // The trimmed text is returned, the same one that was measured against the limit; blanks
    // around it do not count towards the length.
    return message;
}

} // namespace orvane
