#pragma once

#include "core/ChatModel.h"
#include "chat/gates/HoldRecords.h"
#include "engine/client/EngineCommands.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

namespace orvane {

class ChatHolds;
class ChatResend;
struct BacklogTask;

// The user's answers to the tool-server and heavy-files holds: the decision goes to the
// engine, and on success the held message is sent again or the task launched again; on
// failure the hold comes back with the engine's first line. A tool-server answer decides the
// servers the hold shows, by name, and nothing else; "enable" with no server shown is refused
// with a toast and the hold stays. A chat card the engine refused (a server changed or went
// since it was shown) is read again, so the next answer is about the servers as they are.
// Main thread; answers of the engine arrive on this object and are dropped once it is gone.
class ToolServerAnswers final : public QObject {
    Q_OBJECT

public:
    // `launch` starts a task again (clearing its recent failure); nothing when empty.
    ToolServerAnswers(ChatModel& model, ChatHolds& holds, ChatResend& resend, std::function<void(const BacklogTask&)> launch,
                      QObject* parent = nullptr);

    // With `entryID`, only while the chat's block still holds that message (a card answers
    // for its own message, never for one that replaced it).
    void answerMcpBlock(const QUuid& chatID, EngineCommands::ToolServerChoice choice,
                        const std::optional<QUuid>& entryID = std::nullopt);
    // Answers the task's question when it is still the one asked (same id). By value: the
    // model's question is cleared first.
    void answerMcpAsk(McpAsk ask, EngineCommands::ToolServerChoice choice);
    // Ignored while an earlier choice is still being carried out.
    void answerHeavyFiles(const QUuid& chatID, EngineCommands::HeavyRuleFile target,
                          const std::optional<QUuid>& forEntry = std::nullopt);
    // The card closed without acting: the message stays held.
    void dismissHeavyFiles(const QUuid& chatID);

    // The first `limit` names joined with ", ", then "and N more" for the rest; empty for none.
    [[nodiscard]] static QString namesSummary(const QStringList& names, qsizetype limit);
    // Every server on a line of its own, its name then what it runs, as plain text. Control,
    // format and separator characters (line breaks, direction overrides) show as U+FFFD: a name from the
    // project's file cannot make a line of its own or disguise a command.
    [[nodiscard]] static QString serversShown(const QList<PendingToolServer>& servers);

private:
    void failedToast(const CommandResult& result);
    // The chat's card shows the servers still undecided now; with none left, its message goes.
    void refreshShownServers(const QUuid& chatID, const McpBlock& block);
    // Whether `choice` can be carried out for the servers shown; otherwise tells why.
    [[nodiscard]] bool decidable(EngineCommands::ToolServerChoice choice, const QList<PendingToolServer>& servers);

    ChatModelPointer m_model;
    ChatHolds& m_holds;
    ChatResend& m_resend;
    std::function<void(const BacklogTask&)> m_launch;
};

} // namespace orvane
