/*
 * Gets one chat a session in the engine, by adopting a running instance or starting a new one, and
 * hands the resulting binding to a callback. run() makes the checks and waits for the engine to be
 * free, runCommand() runs the script, commandEnded() waits for the instance, and bindTo() stores
 * the binding. A failed start goes through fail(), failRows() and markersAndConfig() in that
 * order, each taking what the one before did not recognise. Each finishing branch posts its hold
 * or notice first and calls end() last.
 */
#include "chat/delivery/SessionStart.h"

#include "agents/ClaudeCodeConfig.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/delivery/ToolServerBlocks.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sessions/SessionBindings.h"
#include "chat/sessions/SessionEnvironment.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/ClientCore.h"
#include "engine/files/SupervisorPaths.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFile>

namespace orvane {

namespace {

// An unreadable configuration file reads as no answer at all; Claude Code (and so an
// agent) writes it, so it is read as a bounded regular file.
QByteArray readConfig()
{
    return storefile::readRegularFile(ClaudeCodeConfig::personalFile()).value_or(QByteArray());
}

// These are the exit codes failRows() turns into holds: 76 for no git, 77 for a dirty tree, 78 for
// tool servers and 79 for heavy files. A 75 or an 80 is not one of them.
bool isEngineRefusal(int status)
{
    return status >= 76 && status <= 79;
}

// The engine's start ended at Claude Code's trust screen (it says so in its own words).
bool stoppedAtTrust(const QString& output)
{
    // The words are matched literally. If the engine phrases this differently, the test fails and
    // the start can end in the general "chat.start_failed" notice.
    return output.contains(QLatin1String("Claude Code asks whether to trust "));
}

} // namespace

SessionStart::SessionStart(const DeliveryServices& services, Request request, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_request(std::move(request))
{
}

QString SessionStart::startScript()
{
    // The first argument is the engine folder and the second the project folder. Both are passed
    // as quoted parameters, not pasted into the script, so spaces or shell characters in a path
    // stay plain text. Standard error is folded into standard output, which is why the readers of
    // the result must be ready for an empty stderr.
    return QStringLiteral("bash \"$1/bin/corvathane.sh\" start \"$2\" --no-attach 2>&1");
}

void SessionStart::notice(const QString& text, const std::optional<QString>& key, int mode)
{
    m_services.post(m_request.chat.id, text, key, mode, m_request.entryID);
}

void SessionStart::end(std::optional<ChatSessionBinding> binding)
{
    // The callback is taken out of m_done before it is called, so a second end() does nothing, and
    // the running function lives in a local rather than in this object.
    if (auto done = std::exchange(m_done, {}))
        done(std::move(binding));
}

void SessionStart::bindTo(const SupervisorInstance& instance)
{
    ChatModel& model = m_services.model;
    const ChatSessionBinding binding =
        SessionBindings::bindingForInstance(m_request.project, instance, m_earlier, model.now());
    // Stored before end(), so the receiver of the callback already finds the binding in the
    // conversations.
    model.conversations().setSession(binding, m_request.chat.id);
    end(binding);
}

void SessionStart::run(Done done)
{
    m_done = std::move(done);
    ChatModel& model = m_services.model;
    const QUuid chatID = m_request.chat.id;
    const QString& path = m_request.project.path;

    const auto stored = model.conversations().chat(chatID);
    // A stored binding without a Claude session id is kept for bindTo() to build on. With no
    // binding, or one that has an id, m_earlier stays empty.
    if (stored && stored->session && !stored->session->claudeSessionID)
        m_earlier = stored->session;

    // Adoption comes before the trust and setup checks: an instance that already runs needs no
    // start, so the message is not failed over either of them.
    if (const auto instance = SessionBindings::unclaimedInstance(path, chatID, SessionBindings::of(model))) {
        bindTo(*instance);
        return;
    }

    const auto root = ClaudeCodeConfig::projectRoot(path);
    // Only a definite NotTrusted stops the start here. Any other answer lets it go on, and
    // markersAndConfig() looks at trust again if the start fails.
    if (ClaudeCodeConfig::isTrusted(path, readConfig(), root) == ClaudeCodeConfig::Trust::NotTrusted) {
        model.conversations().setDelivery(m_request.entryID, ConversationEntry::Delivery::Failed);
        // The hold is keyed by the project root when there is one, otherwise by the folder's
        // canonical path. For a project at /a/repo/sub whose root is /a/repo, the key is /a/repo.
        const QString key = root.value_or(CanonicalPaths::canonicalPath(path));
        m_services.holds.setTrustBlocked(chatID, key);
        notice(ClaudeCodeConfig::trustCheck(path).value_or(uiText("Claude Code has not been trusted with this folder.")),
               std::nullopt, 2);
        end(std::nullopt);
        return;
    }
    // Without Claude Code its setup is not what is missing: the engine says at once that the
    // program is, and the message gets the install card.
    if (ClaudeCodeConfig::needsOnboardingIn(ClaudeCodeConfig::personalFile())
        && ClaudeCodeConfig::isInstalledOn(qEnvironmentVariable("PATH"), QDir::homePath())) {
        model.conversations().setDelivery(m_request.entryID, ConversationEntry::Delivery::Failed);
        m_services.holds.setSetupBlocked(chatID);
        notice(uiText("Claude Code has not been set up on this Mac yet."), std::nullopt, 2);
        end(std::nullopt);
        return;
    }
    // A session started while the engine is replaced would run on half its scripts.
    m_services.neighbours.whenEngineFree(this, [this] { runCommand(); });
}

void SessionStart::runCommand()
{
    ChatModel& model = m_services.model;
    const QUuid chatID = m_request.chat.id;
    // The chat counts as starting from here until commandEnded() removes it, so each way out of
    // this method has to lead there.
    model.editStartingChats([&](QHash<QUuid, QString>& starting) { starting.insert(chatID, m_request.project.path); });

    const auto variables = SessionEnvironment::forStart(
        m_request.files.contextFile, m_request.files.extraFoldersFile, m_request.choices,
        SessionEnvironment::unattendedFor(m_request.chat), m_services.sessions.environmentInputs(),
        m_request.dirtyAnswer, m_request.runEnvironment);

    const auto engine = SupervisorPaths::engineRoot();
    if (!engine) {
        // A missing engine folder is reported as a command that never launched and goes through
        // commandEnded() like a real result. That clears the starting mark and gives the message
        // the usual failure handling; exit code -1 matches none of the special codes.
        CommandResult missing;
        missing.stderr = QStringLiteral("engine not found");
        missing.exitCode = -1;
        missing.launched = false;
        commandEnded(missing);
        return;
    }
    m_services.model.engine().run(QLatin1String("corvathane start"),
                                  {.script = startScript(),
                                   .args = {*engine, m_request.project.path},
                                   .extraEnv = variables,
                                   .timeout = double(m_services.timings.startTimeout.count())},
                                  this, [this](const CommandResult& result) { commandEnded(result); });
}

void SessionStart::commandEnded(const CommandResult& result)
{
    ChatModel& model = m_services.model;
    const QUuid chatID = m_request.chat.id;
    // Removed before the result is looked at, so a failed start does not leave the chat listed as
    // starting.
    model.editStartingChats([&](QHash<QUuid, QString>& starting) { starting.remove(chatID); });
    // A question the starting session showed must not outlive the start.
    for (const ConversationEntry& entry : model.conversations().entriesInChat(chatID)) {
        // Only open questions that belong to no task are removed; answered ones and those of a
        // task stay in the chat.
        if (entry.kind == ConversationEntry::Kind::Question && !entry.taskID && !entry.answer)
            model.conversations().removeEntry(entry.id);
    }

    if (!(result.launched && result.exitCode == 0)) {
        fail(result);
        return;
    }
    // Exit code 0 does not yet prove a session: the instance must also appear within
    // startInstanceWait. If it does not, fail() receives a result with code 0, so no exit code
    // explains the failure and only the output can.
    m_services.workers.instanceForProject(
        m_request.project.path, m_services.timings.startInstanceWait, this,
        [this, result](const std::optional<SupervisorInstance>& instance) {
            if (instance)
                bindTo(*instance);
            else
                fail(result);
        });
}

void SessionStart::fail(const CommandResult& result)
{
    ChatModel& model = m_services.model;
    model.conversations().setDelivery(m_request.entryID, ConversationEntry::Delivery::Failed);
    // The script folds stderr into stdout, so stdout is the usual source here. The stand-alone
    // "engine not found" result from runCommand() is the case that fills stderr directly.
    const QString outputText = result.stderr.isEmpty() ? result.stdout : result.stderr;
    // An automation chat's refusal is passed on in addition to the handling in failRows(), which
    // still runs and posts the hold.
    if (m_request.chat.isAutomationChat() && isEngineRefusal(result.exitCode))
        m_services.neighbours.runStartRefusal(m_request.chat, result.exitCode, outputText);
    failRows(result);
}

void SessionStart::failRows(const CommandResult& result)
{
    ChatModel& model = m_services.model;
    const QUuid chatID = m_request.chat.id;
    const QUuid entryID = m_request.entryID;
    const QString& path = m_request.project.path;
    const QString outputText = result.stderr.isEmpty() ? result.stdout : result.stderr;
    // Markers are searched for in both streams, while outputText, the text meant for the user,
    // comes from just one of them.
    const QString combined = result.stdout + result.stderr;

    // No notice is posted for this code. The hold carries the question, the chat's old error is
    // removed, and the toast says why nothing started.
    if (result.exitCode == 76) {
        m_services.holds.setGitConsentBlocked(chatID, path);
        model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
        ToastMessage toast;
        toast.text = uiText("There is no git here, so a run would have no way back and nothing to show a review.");
        toast.kind = ToastMessage::Kind::Info;
        model.postToast(std::move(toast));
        end(std::nullopt);
        return;
    }
    if (result.exitCode == 77) {
        // Nothing is known here about the tree beyond the exit code, so neither its state nor an
        // engine text is passed along.
        m_services.neighbours.postDirtyTreeBlock(chatID, entryID, path, std::nullopt, std::nullopt);
        end(std::nullopt);
        return;
    }
    // Either sign is enough: a start that ends with code 1 but prints the marker is held for the
    // tool servers too.
    if (result.exitCode == 78 || combined.contains(QStringLiteral("handshake-blocked=mcp"))) {
        m_services.toolBlocks.postMcpBlock(chatID, entryID, path);
        end(std::nullopt);
        return;
    }
    if (result.exitCode == 79) {
        // A Keep answer was used up by this start. The block remembers it so that the start after
        // the heavy-files answer can be given it again.
        const bool keep = m_request.dirtyAnswer && std::holds_alternative<DirtyTreeChoice::Keep>(m_request.dirtyAnswer->value);
        m_services.toolBlocks.postHeavyFilesBlock(chatID, entryID, path,
                                                  keep ? ToolServerBlocks::Changes::Kept : ToolServerBlocks::Changes::Unkept,
                                                  outputText);
        end(std::nullopt);
        return;
    }
    if (m_request.dirtyAnswer) {
        // The start carried an answer about uncommitted changes and still failed, so the tree is
        // read again. If it is dirty or has no commit yet, the question returns together with the
        // engine's text. A tree that is clean or could not be read says nothing about the cause,
        // and the search goes on.
        m_services.commands.dirtyState(path, this, [this, result, outputText](const std::optional<DirtyTree>& tree) {
            if (tree && (tree->dirty || tree->unborn)) {
                m_services.neighbours.postDirtyTreeBlock(m_request.chat.id, m_request.entryID, m_request.project.path,
                                                         tree, outputText);
                end(std::nullopt);
                return;
            }
            markersAndConfig(result);
        });
        return;
    }
    markersAndConfig(result);
}

void SessionStart::markersAndConfig(const CommandResult& result)
{
    const QUuid chatID = m_request.chat.id;
    const QString& path = m_request.project.path;
    const QString outputText = result.stderr.isEmpty() ? result.stdout : result.stderr;
    const QString combined = result.stdout + result.stderr;

    // The first match wins, and the order matters because startMarkers().read() is not a mere
    // test: when it returns true it has already posted its own notices and blocks. The later
    // branches fall back on Claude Code's own configuration and words.
    if (combined.contains(QStringLiteral("handshake-blocked=screen"))) {
        notice(uiText("Claude Code asked something on its own screen while starting, and it was not answered in time. "
                      "Send the message again and the question will be here."),
               std::nullopt, 2);
    } else if (m_services.sessions.startMarkers().read(chatID, m_request.entryID, combined)) {
        // its notices and blocks
    } else if (ClaudeCodeConfig::saysOnboardingBlocked(combined)) {
        m_services.holds.setSetupBlocked(chatID);
        notice(uiText("Claude Code has not been set up on this Mac yet."), std::nullopt, 2);
    } else if (const auto trust = ClaudeCodeConfig::trustCheck(path)) {
        const QString key =
            ClaudeCodeConfig::untrustedRoot(path, ClaudeCodeConfig::personalFile()).value_or(path);
        m_services.holds.setTrustBlocked(chatID, key);
        notice(*trust, std::nullopt, 2);
    } else if (stoppedAtTrust(combined)) {
        // Claude Code's file cannot tell (a fresh one has no folders at all), its screen did.
        const QString key = ClaudeCodeConfig::trustKeyOf(path);
        m_services.holds.setTrustBlocked(chatID, key);
        notice(ClaudeCodeConfig::untrustedText(key), std::nullopt, 2);
    } else {
        // Nothing recognised the failure, so the engine's text is shown as it is, or a fixed
        // sentence when that text is blank.
        notice(outputText.trimmed().isEmpty() ? uiText("Corvathane did not start.") : outputText,
               QStringLiteral("chat.start_failed"), 0);
    }
    // The entry was already marked failed in fail(), so only the callback is left to run.
    end(std::nullopt);
}

} // namespace orvane
