/*
 * Carries out the user's answers to the trust, first-run setup and git questions that hold a
 * chat's message. Trust and setup answers for a chat finish in one call: the neighbours write the
 * setting, and only after a successful write do the holds go, the toast appear, the readiness
 * check run and the message go out. A git answer is handed to the engine and ends in its callback,
 * so its hold is lifted early and put back if the engine fails. A phone's folder is first matched
 * against the recorded gates, and the recorded path is the one used from then on.
 */
#include "chat/gates/StartGates.h"

#include "base/FilePaths.h"
#include "chat/gates/ChatHolds.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/resend/ChatResend.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcStartGates, "orvane.chat.gates")

void gateToast(ChatModel& model, const QString& text, ToastMessage::Kind kind)
{
    ToastMessage t;
    t.text = text;
    t.kind = kind;
    model.postToast(std::move(t));
}

QString trustWriteFailedText()
{
    return uiText("Could not write the trust setting. Open a terminal in the folder and run `claude` once.");
}

// An empty path matches nothing, not even another empty one, so a request without a folder cannot
// hit a gate that recorded none.
bool sameGateFolder(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && CanonicalPaths::canonicalPath(a) == CanonicalPaths::canonicalPath(b);
}

// The folder a gate map records for the chat, or for any chat without one.
std::optional<QString> recordedGateFolder(const QHash<QUuid, QString>& gates, const QString& folder,
                                      const std::optional<QUuid>& chatID)
{
    // With a chat given, only that chat's own gate counts: the same folder held by another chat
    // gives nothing.
    if (chatID) {
        const auto it = gates.constFind(*chatID);
        if (it != gates.constEnd() && sameGateFolder(*it, folder))
            return *it;
        return std::nullopt;
    }
    // Several chats can wait on the same folder. The hash has no fixed order, so whichever match
    // comes first supplies the path; all of them are canonically the same folder.
    for (const QString& recorded : gates) {
        if (sameGateFolder(recorded, folder))
            return recorded;
    }
    return std::nullopt;
}

} // namespace

StartGates::StartGates(ChatModel& model, ChatHolds& holds, ChatResend& resend, StartGateNeighbours& neighbours,
                       QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_holds(holds)
    , m_resend(resend)
    , m_neighbours(neighbours)
{
}

// Uses m_model unchecked, as resend and recordGitConsent do when they start: the public answers
// test it before they get here.
void StartGates::refreshReadinessNow()
{
    // Trust and setup change Claude Code for every folder: the last check no longer holds.
    m_model->setReadinessCheckedAt(std::nullopt);
    m_neighbours.refreshReadiness();
}

void StartGates::resend(const std::optional<QUuid>& entryID, const std::optional<QUuid>& chatID)
{
    // An answer that names no entry or no chat still changes the setting; it just has nothing to
    // send.
    if (!entryID || !chatID)
        return;
    // Looked up at the moment of sending, because a git answer comes back later and the entry may
    // be gone by then.
    const auto entry = m_model->conversations().entry(*entryID);
    // Only the chat's own held message goes out again.
    if (!entry || entry->chatID != chatID)
        return;
    m_resend.resendChatEntry(*entryID);
}

void StartGates::answerTrustGate(const QStringList& folders)
{
    if (!m_model)
        return;
    QStringList trusted;
    // A failed write skips only its own folder and the rest are still tried. The toast goes by how
    // many were written: one is named, several share a general text, and none gives the error.
    for (const QString& folder : folders) {
        if (m_neighbours.markTrusted(folder))
            trusted.append(folder);
    }
    if (trusted.size() == 1)
        gateToast(*m_model, uiText("Claude Code can now work in “%@”.", {FilePaths::lastComponent(trusted.first())}),
              ToastMessage::Kind::Success);
    else if (trusted.size() > 1)
        gateToast(*m_model, uiText("Claude Code can now work in the folders it asked about."), ToastMessage::Kind::Success);
    else
        gateToast(*m_model, trustWriteFailedText(), ToastMessage::Kind::Error);
    // Runs whatever the writes gave, unlike the phone and setup answers, which return before it
    // when their write fails.
    refreshReadinessNow();
}

std::optional<QString> StartGates::trustGateFolder(const QString& folder, const std::optional<QUuid>& chatID) const
{
    return recordedGateFolder(m_holds.trustBlocked(), folder, chatID);
}

std::optional<QString> StartGates::gitGateFolder(const QString& folder, const std::optional<QUuid>& chatID) const
{
    if (auto recorded = recordedGateFolder(m_holds.gitConsentBlocked(), folder, chatID))
        return recorded;
    // A task's launch asks the same question; its folder counts only without a chat.
    const auto& ask = m_holds.gitConsentAsk();
    if (!chatID && ask && sameGateFolder(ask->folder, folder))
        return ask->folder;
    return std::nullopt;
}

void StartGates::answerTrustFromPhone(const QString& folder, const std::optional<QUuid>& entryID,
                                      const std::optional<QUuid>& chatID)
{
    if (!m_model)
        return;
    ChatModel& model = *m_model;
    const auto recorded = trustGateFolder(folder, chatID);
    // The refusal shows only in the log, with no toast, and nothing has been written or cleared at
    // this point.
    if (!recorded) {
        qCWarning(lcStartGates) << "trust answer for a folder no gate asked about was refused";
        return;
    }
    if (!m_neighbours.markTrusted(*recorded)) {
        gateToast(model, trustWriteFailedText(), ToastMessage::Kind::Error);
        return;
    }
    // Reached only after a successful write, so a failed one leaves the chat's holds and error
    // standing and the question can be answered again. The git and handoff holds go together with
    // the trust hold.
    if (chatID) {
        m_holds.clearTrustBlocked(*chatID);
        m_holds.clearGitConsentBlocked(*chatID);
        m_holds.clearHandoffBlocked(*chatID);
        model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(*chatID); });
    }
    gateToast(model, uiText("Claude Code can now work in “%@”.", {FilePaths::lastComponent(*recorded)}),
          ToastMessage::Kind::Success);
    refreshReadinessNow();
    resend(entryID, chatID);
}

void StartGates::answerSetupGate(const std::optional<QUuid>& entryID, const std::optional<QUuid>& chatID)
{
    if (!m_model)
        return;
    ChatModel& model = *m_model;
    if (!m_neighbours.markOnboarded()) {
        gateToast(model, uiText("Could not write Claude Code's settings. Open Terminal, run `claude` once and pick a theme."),
              ToastMessage::Kind::Error);
        return;
    }
    // Setup belongs to Claude Code as a whole and not to a folder, so there is no recorded path to
    // match; without a chat the setting is written and no hold is touched.
    if (chatID) {
        m_holds.clearSetupBlocked(*chatID);
        model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(*chatID); });
    }
    gateToast(model, uiText("Claude Code is ready for work."), ToastMessage::Kind::Success);
    refreshReadinessNow();
    resend(entryID, chatID);
}

void StartGates::answerGitConsentFromPhone(const QString& folder, const std::optional<QUuid>& chatID,
                                           const std::optional<QUuid>& entryID)
{
    if (!m_model)
        return;
    // Must come before the hold is cleared, since it reads that hold; the result is a copy and
    // outlives it.
    const auto recorded = gitGateFolder(folder, chatID);
    if (!recorded)
        return;
    // Lifted before the engine has answered: a second answer for this chat in the meantime finds
    // no gate and stops above. recordGitConsent restores the hold on failure.
    if (chatID)
        m_holds.clearGitConsentBlocked(*chatID);
    recordGitConsent(*recorded, chatID, entryID);
}

void StartGates::recordGitConsent(const QString& folder, const std::optional<QUuid>& chatID,
                                  const std::optional<QUuid>& entryID)
{
    // The folder and both ids are captured by value, because the caller's references are no longer
    // valid when the engine answers.
    m_model->engineCommands().allowGit(
        folder, this, [self = QPointer(this), folder, chatID, entryID](const CommandResult& result) {
            if (!self || !self->m_model)
                return;
            ChatModel& model = *self->m_model;
            if (result.launched && result.exitCode == 0) {
                if (chatID) {
                    // Cleared once more, as the chat may have been held again while the engine was
                    // working.
                    self->m_holds.clearGitConsentBlocked(*chatID);
                    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(*chatID); });
                }
                gateToast(model,
                      uiText("Git will be created in “%@” when work starts there.", {FilePaths::lastComponent(folder)}),
                      ToastMessage::Kind::Success);
                self->resend(entryID, chatID);
                return;
            }
            // Puts the question back so it can be answered again, but leaves a hold recorded in
            // the meantime as it is.
            if (chatID && !self->m_holds.gitConsentBlocked().contains(*chatID))
                self->m_holds.setGitConsentBlocked(*chatID, folder);
            const QString line = ForemanNotes::firstLine(result.combinedOutput());
            gateToast(model, line.isEmpty() ? uiText("Could not record the answer.") : line, ToastMessage::Kind::Error);
        });
}

} // namespace orvane
