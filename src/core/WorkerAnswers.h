#pragma once

#include "base/Clock.h"
#include "core/ModelNotice.h"
#include "engine/client/AnswerHandshake.h"
#include "engine/process/CommandResult.h"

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

// The director's answer to a worker that waits: the Codex decision way (a signed choice),
// the terminal way (keys into the worker's pane) or the ask-user way (the hook's answer file),
// with the late relay into the instance's chat when the question had already expired. Every
// answer ends in a notice and a refresh. Main thread.
class WorkerAnswers final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The engine: the signed choice of a Codex decision; the hook's answer file; the keys.
        std::function<void(const QString& slug, const QString& decisionID, const QString& choice, QObject*,
                           std::function<void(bool)>)> answerCodexDecision;
        std::function<void(const QString& slug, const QString& text, QObject*, std::function<void(AnswerPickup)>)>
            answerQuestion;
        std::function<void(const SupervisorInstance&, const QString& text, QObject*,
                           std::function<void(const CommandResult&)>)> answerTerminal;
        // The model.
        std::function<std::optional<BacklogTask>(const SupervisorInstance&)> instanceTask;
        std::function<void(const QUuid& productID)> markWorkedOn;
        std::function<void(const QString& decisionID)> markAnswered;
        std::function<void(const QString& decisionID)> unmarkAnswered;
        std::function<void(const SupervisorInstance&, const QDateTime&)> recordScreenAnswer;
        // The first chat, in stored order, whose engine instance has the instance's name.
        std::function<std::optional<Chat>(const SupervisorInstance&)> chatOfInstance;
        std::function<void(const QString& text, const Chat&)> sendToChat;
        std::function<void(const AppEvent&)> appendEvent;
        PostNotice postNotice;
        std::function<void(std::function<void()> done)> refresh; // not full
        Clock now;
    };

    explicit WorkerAnswers(Hooks hooks, QObject* parent = nullptr);

    // Trims the text; a blank one is dropped without a word.
    void answerWorkerQuestion(const SupervisorInstance& instance, const QString& text);
    void relayLateAnswer(const SupervisorInstance& instance, const QString& text);
    // Chat sending hands in its way into a chat; until then a late answer has no chat to go to.
    void setChatSender(std::function<void(const QString& text, const Chat& chat)> send);

    // The choice word of the Codex decision the text picks (exact option text of the first
    // item, no case folding), or none: then the answer takes the ordinary way.
    [[nodiscard]] static std::optional<QString> codexChoice(const SupervisorInstance& instance, const QString& text);
    // The quoted question of the late relay: the summary (even empty), else the first item's
    // question, cut to 200 characters, between « and »; empty without either.
    [[nodiscard]] static QString questionLabel(const SupervisorInstance& instance);

    static constexpr qsizetype kLabelLimit = 200;

private:
    void answerCodexWay(const SupervisorInstance& instance, const QString& decisionID, const QString& choice,
                        const QString& text);
    void answerTerminalWay(const SupervisorInstance& instance, const QString& text);
    void answerAskUserWay(const SupervisorInstance& instance, const QString& text);
    void announceDelivered(const SupervisorInstance& instance, const QString& text);
    void appendAnswerEvent(const SupervisorInstance& instance, const QString& title, const QString& text);
    void notice(NoticeKind kind, const QString& text) const;
    void refreshAfter();

    Hooks m_hooks;
};

} // namespace orvane
