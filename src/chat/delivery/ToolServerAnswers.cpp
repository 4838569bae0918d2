/*
 * Carries the user's answers about tool servers and big files to the engine, then resends the held
 * message or launches the task again. An answer is first compared with the hold or question as it
 * stands now, and dropped if that is gone or belongs to something else. The engine replies later,
 * so the callbacks check that this object and the model still exist before they use them. The
 * chat's tool-server hold is taken away during the call and put back on failure, while the
 * heavy-files hold stays and is marked as applying. The two static functions only build text.
 */
#include "chat/delivery/ToolServerAnswers.h"

#include "chat/gates/ChatHolds.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/resend/ChatResend.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>

namespace orvane {

namespace {

void toolAnswerToast(ChatModel& model, const QString& text, ToastMessage::Kind kind)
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

ToolServerAnswers::ToolServerAnswers(ChatModel& model, ChatHolds& holds, ChatResend& resend,
                                     std::function<void(const BacklogTask&)> launch, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_holds(holds)
    , m_resend(resend)
    , m_launch(std::move(launch))
{
}

void ToolServerAnswers::failedToast(const CommandResult& result)
{
    const QString line = ForemanNotes::firstLine(result.combinedOutput());
    toolAnswerToast(*m_model, line.isEmpty() ? uiText("Could not record the answer.") : line, ToastMessage::Kind::Error);
}

bool ToolServerAnswers::decidable(EngineCommands::ToolServerChoice choice, const QList<PendingToolServer>& servers)
{
    // An empty list can also mean the servers could not be read, because postMcpBlock() stores one
    // in that case. Enabling is therefore refused instead of being sent without names; the other
    // choices do not depend on the list.
    if (choice != EngineCommands::ToolServerChoice::Enable || !servers.isEmpty())
        return true;
    toolAnswerToast(*m_model,
                    uiText("Could not read which MCP servers this project brings, so none were enabled. You can start "
                           "without them."),
                    ToastMessage::Kind::Error);
    return false;
}

void ToolServerAnswers::answerMcpBlock(const QUuid& chatID, EngineCommands::ToolServerChoice choice,
                                       const std::optional<QUuid>& entryID)
{
    if (!m_model)
        return;
    const std::optional<McpBlock> held = m_holds.mcpBlocked(chatID);
    if (!held || (entryID && held->entryID != *entryID))
        return;
    if (!decidable(choice, held->servers))
        return;
    const McpBlock block = *held;
    // Cleared before the engine is asked, so a second answer given meanwhile finds no hold and
    // returns above. The copy in block keeps what is needed to resend the message or restore the
    // hold.
    m_holds.clearMcpBlocked(chatID);
    m_model->engineCommands().mcpDecide(
        block.folder, choice, block.servers, this,
        [self = QPointer(this), chatID, block](const CommandResult& result) {
            if (!self || !self->m_model)
                return;
            if (succeeded(result)) {
                self->m_resend.resendChatEntry(block.entryID);
                return;
            }
            // The hold has to be back before refreshShownServers() gets its answer, since that
            // compares the current hold with this block and gives up when they differ.
            self->m_holds.setMcpBlocked(chatID, block);
            self->failedToast(result);
            // A command that never launched says nothing about the servers, so the list is read
            // again only after one that ran.
            if (result.launched)
                self->refreshShownServers(chatID, block);
        });
}

void ToolServerAnswers::refreshShownServers(const QUuid& chatID, const McpBlock& block)
{
    m_model->engineCommands().mcpState(
        block.folder, this, [self = QPointer(this), chatID, block](const std::optional<QList<PendingToolServer>>& now) {
            if (!self || !self->m_model || !now)
                return;
            // Only the card as it was put back: one answered or replaced meanwhile is left alone.
            const std::optional<McpBlock> held = self->m_holds.mcpBlocked(chatID);
            if (!held || *held != block)
                return;
            if (now->isEmpty()) {
                self->m_holds.clearMcpBlocked(chatID);
                self->m_resend.resendChatEntry(block.entryID);
                return;
            }
            // Only the server list changes. If the card showed a and b and just b is still
            // undecided, it now shows b for the same message and folder.
            McpBlock shown = block;
            shown.servers = *now;
            self->m_holds.setMcpBlocked(chatID, shown);
        });
}

void ToolServerAnswers::answerMcpAsk(McpAsk ask, EngineCommands::ToolServerChoice choice)
{
    if (!m_model || !m_holds.mcpAsk() || m_holds.mcpAsk()->id != ask.id)
        return;
    // The question's own list: the one the window showed.
    ask = *m_holds.mcpAsk();
    if (!decidable(choice, ask.servers))
        return;
    // The question was copied into ask above, so its folder, servers and task survive this.
    // Clearing it before the call also makes a repeated answer stop at the id check.
    m_holds.setMcpAsk(std::nullopt);
    m_model->engineCommands().mcpDecide(ask.folder, choice, ask.servers, this,
                                           [self = QPointer(this), ask](const CommandResult& result) {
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
    std::optional<HeavyFilesBlock> held = m_holds.heavyFilesBlocked(chatID);
    if (!held || held->applying || (forEntry && held->entryID != *forEntry))
        return;
    // Folder and entry are copied out first because held is moved into the hold below and must not
    // be read afterwards.
    const QString folder = held->folder;
    const QUuid entryID = held->entryID;
    // The hold stays in place while the engine works. The flag makes a further choice return
    // early, and an earlier problem text is dropped so it does not stand beside the new attempt.
    held->applying = true;
    held->problem.reset();
    m_holds.setHeavyFilesBlocked(chatID, *std::move(held));
    m_model->engineCommands().heavyExclude(
        folder, target, this, [self = QPointer(this), chatID, entryID, target](const CommandResult& result) {
            if (!self || !self->m_model)
                return;
            ChatModel& model = *self->m_model;
            ChatHolds& holds = self->m_holds;
            // Read afresh, because the block may have changed while the engine was working.
            std::optional<HeavyFilesBlock> current = holds.heavyFilesBlocked(chatID);
            // Answered for a block that is gone or replaced meanwhile: nothing more to do.
            if (!current || current->entryID != entryID)
                return;
            if (!succeeded(result)) {
                const QString line = ForemanNotes::firstLine(result.combinedOutput());
                // Lowering the flag lets the user choose again; if it stayed up, later answers
                // would be ignored.
                current->applying = false;
                current->problem = line.isEmpty() ? uiText("Could not write the rule. Nothing was changed.") : line;
                holds.setHeavyFilesBlocked(chatID, *std::move(current));
                return;
            }
            const bool keep = current->keepChanges;
            holds.clearHeavyFilesBlocked(chatID);
            // The refused start had already taken the keep answer; the next one needs it again.
            if (keep)
                holds.setDirtyTreeAnswer(chatID, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
            toolAnswerToast(model,
                            target == EngineCommands::HeavyRuleFile::Gitignore
                                ? uiText("Added to .gitignore — sending your message.")
                                : uiText("Left out of checkpoints — sending your message."),
                            ToastMessage::Kind::Success);
            // Sent last, once the hold is gone and a Keep answer is stored again, so the new start
            // does not run without them.
            self->m_resend.resendChatEntry(entryID);
        });
}

void ToolServerAnswers::dismissHeavyFiles(const QUuid& chatID)
{
    if (!m_model)
        return;
    m_holds.clearHeavyFilesBlocked(chatID);
}

QString ToolServerAnswers::serversShown(const QList<PendingToolServer>& servers)
{
    const auto plain = [](QString text) {
        for (QChar& c : text) {
            // A line break is a control character, so a name made of "a", a line break and "b"
            // stays on one line with a single replacement character in the middle. Characters are
            // swapped one for one, and the length stays the same.
            const QChar::Category category = c.category();
            if (category == QChar::Other_Control || category == QChar::Other_Format
                || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
                c = QChar::ReplacementCharacter;
        }
        return text;
    };
    QStringList lines;
    lines.reserve(servers.size());
    for (const PendingToolServer& server : servers)
        lines.append(server.command.isEmpty() ? plain(server.name)
                                              : plain(server.name) + QStringLiteral(" — ") + plain(server.command));
    // The texts can hold no line breaks of their own after plain(), so there is exactly one line
    // for each server.
    return lines.join(u'\n');
}

QString ToolServerAnswers::namesSummary(const QStringList& names, qsizetype limit)
{
    if (names.isEmpty())
        return {};
    // With five names a limit of 2 shows the first two and "and 3 more". A limit of 0 or below
    // leaves only "and 5 more", and a limit of 9 shows all five with no tail.
    const qsizetype shown = std::clamp<qsizetype>(limit, 0, names.size());
    QString text = names.first(shown).join(QStringLiteral(", "));
    const qsizetype rest = names.size() - shown;
    if (rest > 0) {
        // The capped number only selects the plural form, as translate() takes an int; the number
        // printed is the full rest.
        const int n = int(std::min<qsizetype>(rest, std::numeric_limits<int>::max()));
        const QString more = fillPlaceholders(QCoreApplication::translate("orvane", "and %lld more", nullptr, n),
                                              {QString::number(rest)});
        text = text.isEmpty() ? more : text + u' ' + more;
    }
    return text;
}

} // namespace orvane
