#pragma once

#include "core/ChatModel.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatHolds;
class ChatResend;

// What the answers do outside the model: Claude Code's own configuration and the readiness
// check. The chat area implements it; tests bring a fake. Main thread.
class StartGateNeighbours {
public:
    virtual ~StartGateNeighbours() = default;

    // Claude Code's configuration file; true when written.
    virtual bool markTrusted(const QString& folder) = 0;
    virtual bool markOnboarded() = 0;
    // The readiness check, run again at once.
    virtual void refreshReadiness() = 0;
};

// The user's answers to the gates that held a chat's message before Claude Code could work in
// its folder: trusting the folder, finishing Claude Code's first-run setup, and allowing the
// engine to create git. An answer writes the setting, clears the chat's gate and sends the
// held message again.
//
// Answers from the phone act only on the folder a gate recorded, compared canonically: a
// phone can never trust, or create git in, a folder of its own choosing.
// Main thread; answers of the engine arrive on this object and are dropped once it is gone.
class StartGates final : public QObject {
    Q_OBJECT

public:
    // `neighbours` outlive the gates.
    StartGates(ChatModel& model, ChatHolds& holds, ChatResend& resend, StartGateNeighbours& neighbours,
               QObject* parent = nullptr);

    // From the readiness screen: trusts every folder; nothing is resent.
    void answerTrustGate(const QStringList& folders);
    void answerTrustFromPhone(const QString& folder, const std::optional<QUuid>& entryID,
                              const std::optional<QUuid>& chatID);
    void answerSetupGate(const std::optional<QUuid>& entryID, const std::optional<QUuid>& chatID);
    void answerGitConsentFromPhone(const QString& folder, const std::optional<QUuid>& chatID,
                                   const std::optional<QUuid>& entryID);

private:
    // The recorded form of the folder when a gate (of the chat, else of any chat) holds it.
    [[nodiscard]] std::optional<QString> trustGateFolder(const QString& folder, const std::optional<QUuid>& chatID) const;
    [[nodiscard]] std::optional<QString> gitGateFolder(const QString& folder, const std::optional<QUuid>& chatID) const;
    void recordGitConsent(const QString& folder, const std::optional<QUuid>& chatID, const std::optional<QUuid>& entryID);
    void refreshReadinessNow();
    void resend(const std::optional<QUuid>& entryID, const std::optional<QUuid>& chatID);

    ChatModelPointer m_model;
    ChatHolds& m_holds;
    ChatResend& m_resend;
    StartGateNeighbours& m_neighbours;
};

} // namespace orvane
