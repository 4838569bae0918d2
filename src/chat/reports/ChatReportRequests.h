#pragma once

#include "chat/reports/OutcomeAction.h"
#include "chat/sync/ChatSyncNotice.h"
#include "engine/client/ChatReportTurn.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AppModel;
class ChatState;
struct AutomationRun;
struct Chat;
struct DirectChatPhase;

// A chat's report of its work, written by its engine session: asking for it, whether the
// chat has work newer than its last report, and which result actions the chat offers now.
// Main thread.
class ChatReportRequests final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The chat notices of chat sending.
        PostChatSyncNotice postNotice;
        // Shows a report in the viewer with a title; nothing when empty.
        std::function<void(const QString& path, const QString& title)> openReport;
        // The interface language made active at launch; "en" when empty.
        std::function<QString()> activeLanguage;
        // The engine folder; the installed one when empty.
        std::function<std::optional<QString>()> engineRoot;
        // The report-only turn; the engine client's when empty.
        std::function<void(ChatReportTurn::Arguments arguments, QObject* context,
                           std::function<void(const ChatReportTurn::Result&)> done)>
            requestTurn;
        // The automation run the chat belongs to, and stopping that run's session answering
        // after its report; none and nothing when empty.
        std::function<std::optional<AutomationRun>(const Chat& chat)> automationRunOfChat;
        std::function<void(const AutomationRun& run, std::function<void()> done)> stopRunAnswering;
        // Why a run's chat still answers, if it does; none when empty.
        std::function<std::optional<QString>(const AutomationRun& run)> stillWorkingRefusal;
        // The chat's phase and whether it is busy; the chat phase's when empty.
        std::function<DirectChatPhase(const QUuid& chatID)> phase;
        std::function<bool(const QUuid& chatID)> isChatBusy;
    };

    // The longest wait for a report once the session took the request.
    static constexpr double kReportWaitSeconds = 1200;

    ChatReportRequests(AppModel& model, ChatState& state, Hooks hooks, QObject* parent = nullptr);

    // Nothing happens without a chat that has a Claude session and an engine folder, or while
    // its report is being written; with `explain` the chat is told why.
    void requestChatReport(const QUuid& chatID, bool explain);
    // The chat completed a turn after its outcome that no report covers yet.
    [[nodiscard]] bool chatReportIsStale(const std::optional<QUuid>& chatID) const;
    [[nodiscard]] QList<OutcomeAction> chatReportAvailability(const std::optional<QUuid>& chatID) const;

private:
    void finished(const QUuid& chatID, const Chat& chat, bool explain, const ChatReportTurn::Result& result);

    AppModel& m_model;
    ChatState& m_state;

    Hooks m_hooks;
};

} // namespace orvane
