#pragma once

#include "model/snapshot/CodexDecision.h"
#include "model/chat/PendingQuestion.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

class DecisionKey;

// The two ways a worker waits for the user, as the engine records them in the instance
// folder: a question of its own ("ask-user.json") and the engine's question how to go on
// without Codex ("codex-decision.json"); and the application's signed answer to the latter.
class InstanceQuestions final {
public:
    InstanceQuestions(QString stateDir, DecisionKey& key);

    [[nodiscard]] static std::optional<PendingUserQuestion> pendingQuestion(const QString& instanceFolder);
    [[nodiscard]] static std::optional<CodexDecision> codexDecision(const QString& instanceFolder);

    // Writes "codex-decision-answer.json", signed over request id, choice, the answer's time in
    // whole seconds, run id and dispatch id joined by "|": the time is signed with the choice,
    // so a kept answer cannot be passed off as a newer one. False, and nothing written, when
    // the instance is gone, the slug is no plain folder name, there is no signing key or the
    // write fails. Never writes unsigned.
    [[nodiscard]] bool answerCodexDecision(const QString& slug, const QString& requestID, const QString& choice,
                                           const QDateTime& now) const;

    // The message the answer's signature covers; `answeredAt` is the "answered_at" written.
    [[nodiscard]] static QString signedMessage(const QString& instanceFolder, const QString& requestID,
                                               const QString& choice, double answeredAt);

private:
    QString m_stateDir;
    DecisionKey& m_key;
};

} // namespace orvane
