#pragma once

#include "chat/reports/OutcomeAction.h"
#include "engine/client/ChatReportTurn.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class ChatModel;
class ChatState;
class PendingChatReports;
struct AutomationRun;
struct Chat;
struct DirectChatPhase;

// What a chat's report asks of chat sending, the report viewer, automations, the engine and
// the chat phase. Main thread.
class ChatReportNeighbours {
public:
    using TurnDone = std::function<void(const ChatReportTurn::Result&)>;

    virtual ~ChatReportNeighbours() = default;

    // A chat notice of chat sending.
    virtual void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                            const std::optional<QUuid>& entryID) = 0;
    // Shows a report in the viewer with a title; the viewer fills it in, until then nothing.
    virtual void openReport(const QString& path, const QString& title)
    {
        (void)path;
        (void)title;
    }
    // The interface language made active at launch; "en" when empty.
    [[nodiscard]] virtual QString activeLanguage() const { return {}; }
    // The engine folder, if any.
    [[nodiscard]] virtual std::optional<QString> engineRoot() const = 0;
    // The report-only turn.
    virtual void requestTurn(ChatReportTurn::Arguments arguments, QObject* context, TurnDone done) = 0;
    // The automation run the chat belongs to, and stopping that run's session answering after
    // its report; automations fill them in, until then none and nothing.
    [[nodiscard]] virtual std::optional<AutomationRun> automationRunOfChat(const Chat& chat);
    virtual void stopRunAnswering(const AutomationRun& run, std::function<void()> done);
    // Why a run's chat still answers, if it does; none until automations fill it in.
    [[nodiscard]] virtual std::optional<QString> stillWorkingRefusal(const AutomationRun& run);
    // Where the requests under way are kept across a restart: the application's state folder.
    [[nodiscard]] virtual QString stateFolder() const;
    // The chat's phase and whether it is busy.
    [[nodiscard]] virtual DirectChatPhase phase(const QUuid& chatID) = 0;
    [[nodiscard]] virtual bool isChatBusy(const QUuid& chatID) = 0;
};

// The neighbours as far as the model answers them: the installed engine, the engine client's
// report turn and the chat phase; notices go nowhere.
class ModelChatReportNeighbours : public ChatReportNeighbours {
public:
    explicit ModelChatReportNeighbours(ChatModel& model)
        : m_model(model)
    {
    }
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID) override;
    // In the viewer, as every report opens (ReportOpening).
    void openReport(const QString& path, const QString& title) override;
    [[nodiscard]] std::optional<QString> engineRoot() const override;
    void requestTurn(ChatReportTurn::Arguments arguments, QObject* context, TurnDone done) override;
    [[nodiscard]] DirectChatPhase phase(const QUuid& chatID) override;
    [[nodiscard]] bool isChatBusy(const QUuid& chatID) override;

private:
    ChatModel& m_model;
};

// A chat's report of its work, written by its engine session: asking for it, whether the
// chat has work newer than its last report, and which result actions the chat offers now.
// Main thread.
class ChatReportRequests final : public QObject {
    Q_OBJECT

public:
    // The longest wait for a report once the session took the request.
    static constexpr double kReportWaitSeconds = 1200;

    // The requests that were under way when the application last quit are waited for again
    // (their chats marked as writing a report), never sent a second time, for what is left of
    // the wait since each was asked for.
    ChatReportRequests(ChatModel& model, ChatState& state, std::unique_ptr<ChatReportNeighbours> neighbours,
                       QObject* parent = nullptr);
    ~ChatReportRequests() override;

    // Whether the user asked: then a refusal is told in the chat and the report opens once
    // written; a request of the application's own does neither.
    enum class Asked { ByApplication, ByUser };
    // Nothing happens without a chat that has a Claude session and an engine folder, or while
    // its report is being written.
    void requestChatReport(const QUuid& chatID, Asked asked);
    // The chat completed a turn after its outcome that no report covers yet.
    [[nodiscard]] bool chatReportIsStale(const std::optional<QUuid>& chatID) const;
    [[nodiscard]] QList<OutcomeAction> chatReportAvailability(const std::optional<QUuid>& chatID) const;

    // What automations answer for a run's chat, over the neighbours' own: letting the run's
    // session go once its report is written, and why its chat still answers.
    struct RunHooks {
        std::function<void(const AutomationRun& run, std::function<void()> done)> stopRunAnswering;
        std::function<std::optional<QString>(const AutomationRun& run)> stillWorkingRefusal;
    };
    void setRunHooks(RunHooks hooks) { m_runHooks = std::move(hooks); }

private:
    [[nodiscard]] std::optional<AutomationRun> runOfChat(const Chat& chat) const;
    void resumePending();
    void waitFor(const QUuid& chatID, const Chat& chat, Asked asked, ChatReportTurn::Arguments arguments);

    void finished(const QUuid& chatID, const Chat& chat, Asked asked, const ChatReportTurn::Result& result);

    ChatModel& m_model;
    ChatState& m_state;

    std::unique_ptr<ChatReportNeighbours> m_neighbours;
    std::unique_ptr<PendingChatReports> m_pending;
    RunHooks m_runHooks;
};

} // namespace orvane
