#include "phonelink/projection/LinkEntryAsks.h"

#include "chat/delivery/ToolServerAnswers.h"
#include "model/common/UiText.h"
#include "phone/ActionDTO.h"

#include <QJsonObject>

namespace orvane {

namespace {

QString askKeyPart(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

ActionDTO askButton(const QString& id, const QString& label, const char* style, const char* kind = "invoke")
{
    ActionDTO action;
    action.id = id;
    action.label = label;
    action.style = QString::fromLatin1(style);
    action.kind = QString::fromLatin1(kind);
    return action;
}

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
    const QString key = askKeyPart(facts.chatID) + QLatin1Char(':') + askKeyPart(facts.entryID);
    QJsonArray asks;
    // One invocable button whose id is the ask's own.
    const auto single = [&](const char* prefix, const char* kind, const QString& title,
                            const std::optional<QString>& detail, const std::optional<QString>& code, ActionDTO button,
                            LinkProjection::Handler handler) {
        const QString id = QString::fromLatin1(prefix) + key;
        button.id = id;
        into.offer(button, std::move(handler));
        asks.append(askRecord(id, kind, title, detail, code, QJsonArray{button.toJson()}));
    };
    if (facts.failed) {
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
        if (facts.toolServers) {
            const ActionDTO without =
                askButton(QStringLiteral("mcp.no:") + key, uiText("Send without them"), "secondary");
            const ActionDTO enable = askButton(QStringLiteral("mcp.yes:") + key, uiText("Enable and send"), "primary");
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
            stop.confirm = uiText("Stopping it ends whatever it is doing now.");
            single("handoff:", "projectBusy",
                   uiText("One project, one run at a time. Stopping it ends whatever it is doing now."), std::nullopt,
                   facts.handoff->projectPath, stop, actions.handoff(facts.chatID, facts.entryID, *facts.handoff));
        }
        if (facts.codexWall)
            single("codexOut:", "codexUnavailable", *facts.codexWall,
                   uiText("Nothing was sent to anybody else. Claude can take this one if you want it now."),
                   std::nullopt, askButton({}, uiText("Answer with Claude"), "primary"),
                   actions.codexOut(facts.chatID, facts.entryID));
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
    return asks;
}

} // namespace orvane
