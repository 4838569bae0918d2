#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class AppModel;
class ChatHolds;
class ChatResend;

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
    // What the answers do outside the model; tests replace any of them.
    struct Operations {
        // Claude Code's own configuration file; true when written.
        std::function<bool(const QString& folder)> markTrusted;
        std::function<bool()> markOnboarded;
        // The readiness check, run again at once; nothing when empty.
        std::function<void()> refreshReadiness;

        // Claude Code's configuration in the user's home folder.
        [[nodiscard]] static Operations defaults();
    };

    StartGates(AppModel& model, ChatHolds& holds, ChatResend& resend, Operations operations = Operations::defaults(),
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

    QPointer<AppModel> m_model;
    ChatHolds& m_holds;
    ChatResend& m_resend;
    Operations m_operations;
};

} // namespace orvane
