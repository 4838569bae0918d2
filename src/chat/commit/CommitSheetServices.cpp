/*
 * Connects the commit sheet to the running application by forwarding each call to the model's
 * engine client, the advisor or the chats' commit answers. The model and the chats are held
 * through guarded pointers and tested on each use, since the sheet may outlast them. The advisor
 * is owned here, so asking for advice needs neither.
 */
#include "chat/commit/CommitSheetServices.h"

#include "chat/ChatArea.h"
#include "chat/commit/CommitAsMe.h"
#include "chat/commit/CommitReview.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"

#include <QLocale>
#include <QTimer>

namespace orvane {

ModelCommitSheetServices::ModelCommitSheetServices(ChatModel& model, QPointer<ChatArea> chats, CommitAdvisor advisor)
    : m_model(&model)
    , m_chats(std::move(chats))
    , m_advisor(std::move(advisor))
{
}

void ModelCommitSheetServices::commitPreview(const QString& folder, QObject* context,
                                             std::function<void(const std::optional<CommitPreview>&)> done)
{
    if (!m_model) {
        // Posted through the event loop, so `done` does not run inside the caller's own call, and
        // is dropped if `context` is destroyed first.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    m_model->engineCommands().commitPreview(folder, context, std::move(done));
}

void ModelCommitSheetServices::adviseCommit(const CommitPreview& preview, const QString& language, std::chrono::seconds limit,
                                            QObject* context,
                                            std::function<void(const std::optional<CommitAdvisor::Advice>&)> done)
{
    m_advisor.advise(preview, language, limit, context, std::move(done));
}

QString ModelCommitSheetServices::adviceLanguage() const
{
    // The default locale follows the active interface language.
    const AppLanguage setting = m_model ? m_model->settings().interfaceLanguage : AppLanguage::System;
    // Without the model the setting counts as System, which leaves the choice to the locale's
    // name, such as "uk_UA".
    return commitAdviceLanguage(setting, QLocale().name());
}

void ModelCommitSheetServices::answerDirtyTaskGate(const CommitAsMeRequest& request, const QString& message)
{
    if (m_chats)
        m_chats->commitAsMe().answerDirtyTaskGate(request, message);
}

void ModelCommitSheetServices::closeCommitSheet(const QUuid& requestID)
{
    if (m_chats)
        m_chats->commitAsMe().closeCommitSheet(requestID);
}

} // namespace orvane
