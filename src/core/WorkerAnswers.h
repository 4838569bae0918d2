#pragma once

#include "base/Clock.h"
#include "core/ModelNotice.h"
#include "engine/client/AnswerHandshake.h"
#include "engine/process/CommandResult.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

struct AppEvent;
struct BacklogTask;
struct Chat;
struct SupervisorInstance;

// What the answers ask of the engine and the model. Main thread.
class WorkerAnswersNeighbours {
public:
    virtual ~WorkerAnswersNeighbours() = default;

    // The engine: the signed choice of a Codex decision; the hook's answer file; the keys.
    // Each calls `done` once on `context`'s thread.
    virtual void answerCodexDecision(const QString& slug, const QString& decisionID, const QString& choice,
                                     QObject* context, std::function<void(bool)> done) = 0;
    virtual void answerQuestion(const QString& slug, const QString& text, QObject* context,
                                std::function<void(AnswerPickup)> done) = 0;
    virtual void answerTerminal(const SupervisorInstance& instance, const QString& text, QObject* context,
                                std::function<void(const CommandResult&)> done) = 0;
    // The model.
    [[nodiscard]] virtual std::optional<BacklogTask> instanceTask(const SupervisorInstance& instance) const = 0;
    virtual void markWorkedOn(const QUuid& productID) = 0;
    virtual void markAnswered(const QString& decisionID) = 0;
    virtual void unmarkAnswered(const QString& decisionID) = 0;
    virtual void recordScreenAnswer(const SupervisorInstance& instance, const QDateTime& at) = 0;
    // The first chat, in stored order, whose engine instance has the instance's name.
    [[nodiscard]] virtual std::optional<Chat> chatOfInstance(const SupervisorInstance& instance) const = 0;
    // Sends the text into the chat; false while there is no way into chats.
    virtual bool sendToChat(const QString& text, const Chat& chat) = 0;
    virtual void appendEvent(const AppEvent& event) = 0;
    virtual void postNotice(NoticeKind kind, const QString& text) = 0;
    // One refresh, not full; `done` when it has finished.
    virtual void refresh(std::function<void()> done) = 0;
    [[nodiscard]] virtual QDateTime now() const { return timeNow({}); }
};

// The director's answer to a worker that waits: the Codex decision way (a signed choice),
// the terminal way (keys into the worker's pane) or the ask-user way (the hook's answer file),
// with the late relay into the instance's chat when the question had already expired. Every
// answer ends in a notice and a refresh. Main thread.
class WorkerAnswers final : public QObject {
    Q_OBJECT

public:
    // `neighbours` outlives the answers.
    explicit WorkerAnswers(WorkerAnswersNeighbours& neighbours, QObject* parent = nullptr);

    // How an answer ended, told once before the refresh that follows it: none when it
    // reached the worker (or, its question having expired, the instance's chat), else the
    // failure as its notice says it (empty for a blank text).
    using Answered = std::function<void(const std::optional<QString>& failure)>;

    // Trims the text; a blank one is dropped without a word.
    void answerWorkerQuestion(const SupervisorInstance& instance, const QString& text, Answered answered = {});
    // The failure's notice when there is no chat to take the answer.
    std::optional<QString> relayLateAnswer(const SupervisorInstance& instance, const QString& text);

    // The choice word of the Codex decision the text picks (exact option text of the first
    // item, no case folding), or none: then the answer takes the ordinary way.
    [[nodiscard]] static std::optional<QString> codexChoice(const SupervisorInstance& instance, const QString& text);
    // The quoted question of the late relay: the summary (even empty), else the first item's
    // question, cut to 200 characters, between « and »; empty without either.
    [[nodiscard]] static QString questionLabel(const SupervisorInstance& instance);

    static constexpr qsizetype kLabelLimit = 200;

private:
    void answerCodexWay(const SupervisorInstance& instance, const QString& decisionID, const QString& choice,
                        const QString& text, const Answered& answered);
    void answerTerminalWay(const SupervisorInstance& instance, const QString& text, const Answered& answered);
    void answerAskUserWay(const SupervisorInstance& instance, const QString& text, const Answered& answered);
    void announceDelivered(const SupervisorInstance& instance, const QString& text);
    void appendAnswerEvent(const SupervisorInstance& instance, const QString& title, const QString& text);
    void notice(NoticeKind kind, const QString& text) const;
    void refreshAfter();

    WorkerAnswersNeighbours& m_neighbours;
};

} // namespace orvane
