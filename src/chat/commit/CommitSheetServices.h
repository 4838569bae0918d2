#pragma once

#include "core/ChatModel.h"
#include "agents/advice/CommitAdvisor.h"
#include "chat/gates/HoldRecords.h"
#include "model/work/CommitPreview.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ChatArea;

// What the commit sheet asks of the application: the engine's preview, Claude's advice and
// the two answers. The application hands in the model's; tests a fake with scripted answers.
// Main thread only; every `done` runs on `context`'s thread, never once `context` is gone.
class CommitSheetServices {
public:
    virtual ~CommitSheetServices() = default;

    virtual void commitPreview(const QString& folder, QObject* context,
                               std::function<void(const std::optional<CommitPreview>&)> done) = 0;
    virtual void adviseCommit(const CommitPreview& preview, const QString& language, std::chrono::seconds limit,
                              QObject* context, std::function<void(const std::optional<CommitAdvisor::Advice>&)> done) = 0;
    // "English", "Ukrainian" or "Russian", from the interface language.
    [[nodiscard]] virtual QString adviceLanguage() const = 0;
    // The commit button: the request and the message as typed.
    virtual void answerDirtyTaskGate(const CommitAsMeRequest& request, const QString& message) = 0;
    // The sheet closed without committing; the model forgets only the request it showed.
    virtual void closeCommitSheet(const QUuid& requestID) = 0;
};

// The application's: the engine client of the model, the commit advisor through the process
// runner, and the chats' commit answers. Either may be gone at shutdown: then the preview and
// the advice are none and the answers do nothing.
class ModelCommitSheetServices final : public CommitSheetServices {
public:
    ModelCommitSheetServices(ChatModel& model, QPointer<ChatArea> chats, CommitAdvisor advisor = CommitAdvisor());

    void commitPreview(const QString& folder, QObject* context,
                       std::function<void(const std::optional<CommitPreview>&)> done) override;
    void adviseCommit(const CommitPreview& preview, const QString& language, std::chrono::seconds limit, QObject* context,
                      std::function<void(const std::optional<CommitAdvisor::Advice>&)> done) override;
    [[nodiscard]] QString adviceLanguage() const override;
    void answerDirtyTaskGate(const CommitAsMeRequest& request, const QString& message) override;
    void closeCommitSheet(const QUuid& requestID) override;

private:
    ChatModelPointer m_model;
    QPointer<ChatArea> m_chats;
    CommitAdvisor m_advisor;
};

} // namespace orvane
