#pragma once

#include "chat/ChatState.h"
#include "chat/codex/CodexChatTurns.h"
#include "chat/folders/ChatFolders.h"
#include "chat/gates/ChatHolds.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "core/CoreTestSupport.h"
#include "core/ReplaceableRunners.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <memory>
#include <optional>

namespace orvane::test {

// Sending's neighbours as the application joins them: the folder-move handoff comes from
// the chat folders.
class FolderNeighbours final : public ChatSendingNeighbours {
public:
    explicit FolderNeighbours(QPointer<ChatFolders> folders)
        : m_folders(std::move(folders))
    {
    }
    std::optional<QString> folderMoveHandoff(const QUuid& chatID, const QUuid& messageID) override
    {
        return m_folders ? m_folders->folderMoveHandoff(chatID, messageID) : std::nullopt;
    }
    void repairDelivery(const ChatRepairRequest& request) override { repairs.append(request); }
    QList<ChatRepairRequest> repairs;

private:
    QPointer<ChatFolders> m_folders;
};

// The folders' neighbours without an engine: the instance is the chat phase's, no run can be
// stopped, and no copy is being made.
class EnginelessFolderNeighbours final : public ChatFolderNeighbours {
public:
    AppModel* model = nullptr;

    void stopEngineRun(const QString&, const QString&, StopDone done) override
    {
        done(EngineStopOutcome{EngineStopOutcome::Kind::Failed, QString()});
    }
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) const override
    {
        return ChatPhase(*model).engineInstance(binding);
    }
    bool copyMaking(const QUuid&) const override { return false; }
};

// A model in Codex chat mode with one product over two folders, the chat folders, the Codex
// chat turns and chat sending routed through them. Claude deliveries are recorded and ended
// by the test.
struct CodexFixture {
    struct ClaudeCall {
        ClaudeTurn turn;
        ChatTurnDone done;
    };

    ChatHolds holds;
    ChatState state;
    ModelFixture base;
    AppModel* model = nullptr;
    Project main;
    Project other;
    Product product;
    // The turns' runners: the real Codex until a test stands in; no automation script.
    ReplaceableRunners runners;
    EnginelessFolderNeighbours folderNeighbours;
    std::unique_ptr<ChatFolders> folders;
    std::unique_ptr<CodexChatTurns> codex;
    ChatSending* sending = nullptr;
    FolderNeighbours* neighbours = nullptr;
    QList<ClaudeCall> claude;

    // Codex turns run through the fixture's Codex turns; Claude turns are recorded.
    class Routes final : public ChatTurnRoutes {
    public:
        explicit Routes(CodexFixture& f)
            : m_f(f)
        {
        }
        void deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone done) override
        {
            m_f.claude.append({std::move(turn), std::move(done)});
        }
        void runCodexTurn(CodexTurn turn, ChatTurnDone done) override
        {
            // Without the Codex turns (gone first) the turn ends as `done` goes.
            if (m_f.codex)
                m_f.codex->runCodexTurn(std::move(turn), std::move(done));
        }

    private:
        CodexFixture& m_f;
    };

    explicit CodexFixture(const QString& name)
        : base(name)
    {
        model = &base.open();
        main = model->projects().addProject(makeTempDir(name + QStringLiteral("-main")));
        other = model->projects().addProject(makeTempDir(name + QStringLiteral("-other")));
        product = model->products().createProduct(
            QStringLiteral("Shop"), {resource(QStringLiteral("Site"), main.id), resource(QStringLiteral("Docs"), other.id)},
            QStringLiteral("A shop"));
        folderNeighbours.model = model;
        folders = std::make_unique<ChatFolders>(*model, holds, state, folderNeighbours);
        auto joined = std::make_unique<FolderNeighbours>(folders.get());
        neighbours = joined.get();
        sending = &ChatSending::attach(*model, holds, state, std::make_unique<Routes>(*this), std::move(joined));
        codex = std::make_unique<CodexChatTurns>(*model, state, runners, folders.get(), *sending);
        runners.setAutomationCommand([] { return std::optional<QString>(); });
        setSettings([](AppSettings& s) { s.chatMode = ChatEngineMode::Codex; });
    }

    ~CodexFixture()
    {
        // The turns and folders go before the model, as in the application.
        codex.reset();
        folders.reset();
    }

    static ProductResource resource(const QString& name, std::optional<QUuid> projectID)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.projectID = projectID;
        return r;
    }

    void setSettings(const std::function<void(AppSettings&)>& change)
    {
        AppSettings settings = model->settings();
        change(settings);
        model->setSettings(settings);
    }

    [[nodiscard]] ConversationStore& store() const { return model->conversations(); }
    [[nodiscard]] Chat chat() const { return *store().chat(store().currentChat(product.id).id); }
    [[nodiscard]] ConversationEntry entry(const QUuid& id) const { return *store().entry(id); }

    QUuid send(const QString& text)
    {
        const QUuid id = QUuid::createUuid();
        sending->sendToChat(text, {}, product.id, chat().id, id, ChatSending::WorkedOn::Mark);
        base.clockNow = base.clockNow.addSecs(1);
        return id;
    }

    // The chat's Codex answers, oldest first.
    [[nodiscard]] QList<ConversationEntry> answers() const
    {
        QList<ConversationEntry> found;
        for (const ConversationEntry& e : store().entriesInChat(chat().id)) {
            if (e.kind == ConversationEntry::Kind::Codex)
                found.append(e);
        }
        return found;
    }

    [[nodiscard]] bool idle() const { return !model->sendingChatIDs().contains(chat().id); }
};

// The recorded `codex exec --json` runs beside the sources; empty when absent.
inline QString recordedCodexRun(const char* file)
{
    QString root = qEnvironmentVariable("ORVANE_REALDATA_DIR");
    if (root.isEmpty()) {
        QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR"));
        while (dir.cdUp()) {
            if (QFileInfo(dir.filePath(u("shared/realdata"))).isDir()) {
                root = dir.filePath(u("shared/realdata"));
                break;
            }
        }
    }
    const QString path = root + u("/codex-exec/agentcmd/") + QString::fromLatin1(file);
    return !root.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// The fake `codex` on PATH plays a recorded run and logs its arguments, prompt and folder.
struct PlayedCodex {
    QString log = makeTempDir(u("codex-e2e-log"));
    PlayedCodex()
    {
        qputenv("FAKE_CODEX", "events");
        qputenv("FAKE_AGENT_LOG", log.toUtf8());
    }
    ~PlayedCodex()
    {
        qunsetenv("FAKE_CODEX");
        qunsetenv("FAKE_AGENT_LOG");
        qunsetenv("FAKE_CODEX_EVENTS_FILE");
        qunsetenv("FAKE_CODEX_EVENTS");
    }
    static void play(const QString& file) { qputenv("FAKE_CODEX_EVENTS_FILE", file.toUtf8()); }
    static void script(const QByteArray& text)
    {
        qunsetenv("FAKE_CODEX_EVENTS_FILE");
        qputenv("FAKE_CODEX_EVENTS", text);
    }
    [[nodiscard]] QString read(const char* name) const { return QString::fromUtf8(readFile(QDir(log).filePath(u(name)))); }
};

} // namespace orvane::test
