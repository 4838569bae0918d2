/*
 * Works out what a chat's engine instance was started without, from the note the instance carries,
 * and words the result of taking those files. The way leads from the chat to its session, its
 * instance and the note, and the first missing link ends it with none. The file names are parsed
 * out of the note's wording, so a change in that wording has to be followed here.
 */
#include "chat/outcome/LeftOutSettings.h"

#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "engine/process/CommandResult.h"
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"

namespace orvane {

namespace {

// The project files whose content Claude Code runs or starts things from.
const QStringList& projectSources()
{
    // Their order here is the order in which the fallback of filesNamed lists them.
    static const QStringList files{QStringLiteral(".claude/settings.json"), QStringLiteral(".claude/settings.local.json"),
                                   QStringLiteral(".mcp.json")};
    return files;
}

} // namespace

std::optional<LeftOutSettings> LeftOutSettings::ofChat(ChatModel& model, const std::optional<QUuid>& chatID)
{
    if (!chatID)
        return std::nullopt;
    const std::optional<Chat> chat = model.conversations().chat(*chatID);
    if (!chat || !chat->session)
        return std::nullopt;
    const std::optional<SupervisorInstance> instance = ChatPhase(model).engineInstance(*chat->session);
    // Without a project path there is no folder a take could act on, so the note is not reported.
    if (!instance || !instance->settingsLeftOut || instance->projectPath.isEmpty())
        return std::nullopt;
    const QString note = instance->settingsLeftOut->trimmed();
    // A note of nothing but spaces counts as no note.
    if (note.isEmpty())
        return std::nullopt;
    return LeftOutSettings{instance->projectPath, filesNamed(note), note};
}

QStringList LeftOutSettings::filesNamed(const QString& note)
{
    // The engine's words around the names: this engine's, then an older one's.
    static const std::pair<QString, QString> forms[] = {
        {QStringLiteral("is not what you took ("), QStringLiteral("), and nothing")},
        {QStringLiteral("a Codex turn changed "), QStringLiteral(", and nothing")},
    };
    QStringList files;
    // The first form with both its lead and its end in the note decides, and the other is then not
    // tried.
    for (const auto& [lead, end] : forms) {
        const qsizetype from = note.indexOf(lead);
        const qsizetype to = from < 0 ? -1 : note.indexOf(end, from + lead.size());
        // A missing lead leaves both at -1, and a missing end leaves only the second at -1; either
        // way this form is skipped.
        if (to <= from)
            continue;
        // "is not what you took (.mcp.json, .claude/settings.json), and nothing" gives the two
        // names in that order. Empty parts and repeats are dropped.
        for (const QString& part : note.mid(from + lead.size(), to - from - lead.size()).split(QStringLiteral(", "))) {
            const QString name = part.trimmed();
            if (!name.isEmpty() && !files.contains(name))
                files << name;
        }
        return files;
    }
    // Neither form matched, so the known files are searched for anywhere in the text.
    for (const QString& name : projectSources()) {
        if (note.contains(name))
            files << name;
    }
    return files;
}

std::optional<QString> LeftOutSettings::takeProblem(const CommandResult& result)
{
    // All three are needed: the exit code means something only for a process that started and
    // exited by itself.
    if (result.launched && result.endedBy.isExited() && result.exitCode == 0)
        return std::nullopt;
    // The reason is the first of these that has text: the error output, the normal output, then
    // how the process ended. With no error output and "no such folder" on the normal one, the user
    // reads "Could not take the changes: no such folder".
    QString why = result.stderr.trimmed();
    if (why.isEmpty())
        why = result.stdout.trimmed();
    if (why.isEmpty())
        why = result.endedBy.description();
    // The gate's refusal is already a sentence for the user.
    if (result.refusedByGate)
        return why;
    return uiText("Could not take the changes: %@", {why});
}

} // namespace orvane
