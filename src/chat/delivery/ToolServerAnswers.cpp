#include "chat/delivery/ToolServerAnswers.h"

#include "chat/notes/ForemanNotes.h"
#include "chat/resend/ChatResend.h"
#include "core/AppModel.h"
#include "engine/client/SupervisorClient.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>

namespace orvane {

namespace {

void toolAnswerToast(AppModel& model, const QString& text, ToastMessage::Kind kind)
{
    ToastMessage t;
    t.text = text;
    t.kind = kind;
    model.postToast(std::move(t));
}

bool succeeded(const CommandResult& result)
{
    return result.launched && result.exitCode == 0;
}

} // namespace

ToolServerAnswers::ToolServerAnswers(AppModel& model, ChatResend& resend, std::function<void(const BacklogTask&)> launch,
                                     QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_resend(resend)
    , m_launch(std::move(launch))
{
}

void ToolServerAnswers::failedToast(const CommandResult& result)
{
    const QString line = ForemanNotes::firstLine(result.combinedOutput());
    toolAnswerToast(*m_model, line.isEmpty() ? uiText("Could not record the answer.") : line, ToastMessage::Kind::Error);
}

void ToolServerAnswers::answerMcpBlock(const QUuid& chatID, EngineCommands::ToolServerChoice choice,
                                       const std::optional<QUuid>& entryID)
{
    if (!m_model)
        return;
    const auto it = m_model->mcpBlocked().constFind(chatID);
    if (it == m_model->mcpBlocked().constEnd() || (entryID && it->entryID != *entryID))
        return;
    const McpBlock block = *it;
    m_model->editMcpBlocked([&](QHash<QUuid, McpBlock>& blocks) { blocks.remove(chatID); });
    m_model->client().commands().mcpDecide(
        block.folder, choice, this, [self = QPointer(this), chatID, block](const CommandResult& result) {
            if (!self || !self->m_model)
                return;
            if (succeeded(result)) {
                self->m_resend.resendChatEntry(block.entryID);
                return;
            }
            self->m_model->editMcpBlocked([&](QHash<QUuid, McpBlock>& blocks) { blocks.insert(chatID, block); });
            self->failedToast(result);
        });
}

void ToolServerAnswers::answerMcpAsk(McpAsk ask, EngineCommands::ToolServerChoice choice)
{
    if (!m_model || !m_model->mcpAsk() || m_model->mcpAsk()->id != ask.id)
        return;
    m_model->setMcpAsk(std::nullopt);
    m_model->client().commands().mcpDecide(ask.folder, choice, this, [self = QPointer(this), ask](const CommandResult& result) {
        if (!self || !self->m_model)
            return;
        if (!succeeded(result)) {
            self->failedToast(result);
            return;
        }
        self->m_model->editLaunchFailures([&](QHash<QUuid, QDateTime>& failures) { failures.remove(ask.task.id); });
        if (self->m_launch)
            self->m_launch(ask.task);
    });
}

void ToolServerAnswers::answerHeavyFiles(const QUuid& chatID, EngineCommands::HeavyRuleFile target,
                                         const std::optional<QUuid>& forEntry)
{
    if (!m_model)
        return;
    const auto it = m_model->heavyFilesBlocked().constFind(chatID);
    if (it == m_model->heavyFilesBlocked().constEnd() || it->applying || (forEntry && it->entryID != *forEntry))
        return;
    const QString folder = it->folder;
    const QUuid entryID = it->entryID;
    m_model->editHeavyFilesBlocked([&](QHash<QUuid, HeavyFilesBlock>& blocks) {
        blocks[chatID].applying = true;
        blocks[chatID].problem.reset();
    });
    m_model->client().commands().heavyExclude(
        folder, target, this, [self = QPointer(this), chatID, entryID, target](const CommandResult& result) {
            if (!self || !self->m_model)
                return;
            AppModel& model = *self->m_model;
            const auto current = model.heavyFilesBlocked().constFind(chatID);
            // Answered for a block that is gone or replaced meanwhile: nothing more to do.
            if (current == model.heavyFilesBlocked().constEnd() || current->entryID != entryID)
                return;
            if (!succeeded(result)) {
                const QString line = ForemanNotes::firstLine(result.combinedOutput());
                model.editHeavyFilesBlocked([&](QHash<QUuid, HeavyFilesBlock>& blocks) {
                    blocks[chatID].applying = false;
                    blocks[chatID].problem = line.isEmpty() ? uiText("Could not write the rule. Nothing was changed.") : line;
                });
                return;
            }
            const bool keep = current->keepChanges;
            model.editHeavyFilesBlocked([&](QHash<QUuid, HeavyFilesBlock>& blocks) { blocks.remove(chatID); });
            // The refused start had already taken the keep answer; the next one needs it again.
            if (keep) {
                model.editDirtyTreeAnswer([&](QHash<QUuid, DirtyTreeChoice>& answers) {
                    answers.insert(chatID, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
                });
            }
            toolAnswerToast(model,
                            target == EngineCommands::HeavyRuleFile::Gitignore
                                ? uiText("Added to .gitignore — sending your message.")
                                : uiText("Left out of checkpoints — sending your message."),
                            ToastMessage::Kind::Success);
            self->m_resend.resendChatEntry(entryID);
        });
}

void ToolServerAnswers::dismissHeavyFiles(const QUuid& chatID)
{
    if (!m_model)
        return;
    m_model->editHeavyFilesBlocked([&](QHash<QUuid, HeavyFilesBlock>& blocks) { blocks.remove(chatID); });
}

QString ToolServerAnswers::namesSummary(const QStringList& names, qsizetype limit)
{
    if (names.isEmpty())
        return {};
    const qsizetype shown = std::clamp<qsizetype>(limit, 0, names.size());
    QString text = names.first(shown).join(QStringLiteral(", "));
    const qsizetype rest = names.size() - shown;
    if (rest > 0) {
        const int n = int(std::min<qsizetype>(rest, std::numeric_limits<int>::max()));
        const QString more = fillPlaceholders(QCoreApplication::translate("orvane", "and %lld more", nullptr, n),
                                              {QString::number(rest)});
        text = text.isEmpty() ? more : text + u' ' + more;
    }
    return text;
}

} // namespace orvane
