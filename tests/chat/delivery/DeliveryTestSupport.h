/*
 * Sets up chat delivery for a test from end to end: a scripted engine, a model with one product
 * over one temporary folder, chat sessions, and a chat sending that runs over the engine routes. A
 * message enters through sendAndWait, passes through the routes, and leaves its result in the
 * conversation store and the model's chat errors. What delivery asks of its neighbours is counted
 * in a shared record that the test reads afterwards. Notices from the routes and the sessions come
 * back into the same chat sending, which is built last, so both neighbour classes reach it through
 * the fixture's pointer.
 */
#pragma once

#include "chat/ChatState.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/delivery/EngineTurnRoutes.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ChatSessions.h"
#include "core/CoreTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/ScriptedEngine.h"
#include "engine/files/InstanceNames.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "sending/SendingTestSupport.h"

#include <QDir>

#include <memory>

namespace orvane::test {

// A folder that is a git repository with one commit.
inline QString gitFolder(const QString& name)
{
    const QString folder = makeTempDir(name);
    // The identity is passed with -c, so the commit does not depend on a git configuration on the
    // machine; --allow-empty lets it succeed without a file.
    const CommandResult r = runOffMain({.script = QStringLiteral("git init -q \"$1\" && git -C \"$1\" -c user.email=t@example.org "
                                                                 "-c user.name=t commit -q --allow-empty -m init"),
                                        .args = {folder},
                                        .timeout = 60});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the folder is still returned.
    EXPECT_EQ(r.exitCode, 0) << r.stderr.toStdString();
    return folder;
}

// Records what delivery asked of its neighbours; its notices go to the fixture's chat sending
// (attached after the routes); the rest as the defaults do it.
struct DeliveryCalls {
    int refreshes = 0;
    QList<int> startRefusals;
    // While set, engine work waits here as it would while the engine is being replaced.
    bool engineBusy = false;
    // RecordingNeighbours only appends here. Setting engineBusy back to false runs nothing, so a
    // test that wants the held work done has to call it.
    std::vector<std::function<void()>> heldWork;
};

class RecordingNeighbours final : public ClaudeDeliveryNeighbours {
public:
    // The pointer is taken by reference because the routes, and this object with them, are built
    // before the chat sending exists; a copy would stay null.
    RecordingNeighbours(AppModel& model, ChatHolds& holds, std::shared_ptr<DeliveryCalls> calls,
                        ChatSending* const& sending)
        : ClaudeDeliveryNeighbours(model, holds)
        , m_calls(std::move(calls))
        , m_sending(sending)
    {
    }
    void postChatNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                        const std::optional<QUuid>& entryID) override
    {
        // A notice that comes before the chat sending is attached is dropped.
        if (m_sending)
            m_sending->notices().postChatNotice(chatID, text, key, mode, entryID);
    }
    void refresh(std::function<void()> done) override
    {
        ++m_calls->refreshes;
        // Runs before refresh returns and reads nothing from the engine, so the model's snapshot
        // stays as the test set it.
        done();
    }
    void whenEngineFree(QObject*, std::function<void()> work) override
    {
        if (m_calls->engineBusy)
            m_calls->heldWork.push_back(std::move(work));
        else
            work();
    }
    void runStartRefusal(const Chat&, int exitStatus, const QString&) override
    {
        m_calls->startRefusals.append(exitStatus);
    }

private:
    std::shared_ptr<DeliveryCalls> m_calls;
    // Refers to the caller's variable, which must outlive this object.
    ChatSending* const& m_sending;
};

// The scripted engine (installed before the model finds it), a model with chat sending over
// the engine routes, one product over one folder, and the chat Claude answers in.
// The session concerns post into the model's chat sending, as the chat area joins them.
class SendingSessionNeighbours final : public ChatSessionNeighbours {
public:
    ChatSending* const* sending = nullptr;

    void postNotice(const SessionNotice& n) override
    {
        // Two checks: the outer pointer is null until the fixture sets it, the inner one until the
        // chat sending is attached.
        if (sending && *sending)
            (*sending)->notices().postChatNotice(n.chatID, n.text, n.key, int(n.repair), std::nullopt);
    }
};

// Members are built in the order declared and destroyed in reverse, so the engine is there before
// the model's base, and the sessions go before the holds, state and neighbours they were given.
struct DeliveryFixture {
    ScriptedEngine engine{{QStringLiteral("corvathane.sh"), QStringLiteral("worker-send.sh")}};
    ChatHolds holds;
    ChatState state;
    ModelFixture base;
    AppModel* model = nullptr;
    std::shared_ptr<NeighbourCalls> sendingCalls = std::make_shared<NeighbourCalls>();
    std::shared_ptr<DeliveryCalls> calls = std::make_shared<DeliveryCalls>();
    SendingSessionNeighbours sessionNeighbours;
    std::unique_ptr<ChatSessions> sessions;
    // Its address is handed out before it is set, so the fixture must stay where it was built.
    ChatSending* sending = nullptr;
    QString folder;
    Product product;
    Chat chat;

    explicit DeliveryFixture(const QString& name, DeliveryServices::Timings timings = shortWaits(), bool git = true)
        : base(name)
    {
        claudeCodeSetUp();
        model = &base.open();
        AppSettings settings = model->settings();
        settings.chatMode = ChatEngineMode::Claude;
        model->setSettings(settings);

        sessionNeighbours.sending = &sending;
        sessions = std::make_unique<ChatSessions>(*model, holds, state, sessionNeighbours);
        // The routes must exist before attach, which takes them over. A Codex turn ends at once
        // here, without any engine work.
        auto routes = std::make_unique<EngineTurnRoutes>(
            *model, holds, state, *sessions, std::make_unique<RecordingNeighbours>(*model, holds, calls, sending),
            [](CodexTurn, ChatTurnDone done) { done(); }, timings);
        sending = &ChatSending::attach(*model, holds, state, std::move(routes), std::make_unique<FakeNeighbours>(sendingCalls));

        // With git false the folder is no repository, for tests of delivery into a plain folder.
        folder = git ? gitFolder(name + QStringLiteral("-folder")) : makeTempDir(name + QStringLiteral("-folder"));
        const Project project = model->projects().addProject(folder);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = QStringLiteral("App");
        resource.projectID = project.id;
        product = model->products().createProduct(QStringLiteral("Shop"), {resource}, QString());
        chat = model->conversations().createChat(product.id);
    }

    static DeliveryServices::Timings shortWaits()
    {
        // Just these two waits are replaced; the rest of the timings keep their defaults.
        DeliveryServices::Timings t;
        t.startInstanceWait = std::chrono::milliseconds(1500);
        t.relayInstanceWait = std::chrono::milliseconds(300);
        return t;
    }

    // The instance folder, the snapshot's slug and its session name are all built from this one
    // name, so they agree.
    [[nodiscard]] QString instanceName() const { return InstanceNames::instanceName(folder); }

    // The engine's record of a live session in the folder.
    void writeInstance(const QString& sessionID) const
    {
        const QString dir = base.engineState + QStringLiteral("/instances/") + instanceName();
        QDir().mkpath(dir);
        // The canonical path is written, so a temporary folder reached through a symbolic link is
        // recorded under its real path.
        writeFile(dir + QStringLiteral("/project"), CanonicalPaths::resolve(folder).toUtf8() + "\n");
        writeFile(dir + QStringLiteral("/claude-session-id"), sessionID.toUtf8() + "\n");
    }

    // The chat bound to a live session the snapshot shows.
    void bindLiveSession(const QString& sessionID)
    {
        // The same session id goes into three places: the engine's files, the chat's binding and
        // the model's snapshot. The binding keeps the folder as given, while the snapshot holds
        // its canonical path.
        writeInstance(sessionID);
        ChatSessionBinding binding;
        binding.primaryProjectID = product.primaryProjectID();
        binding.projectPath = folder;
        binding.claudeSessionID = sessionID;
        binding.startedAt = kNow;
        model->conversations().setSession(binding, chat.id);
        SupervisorSnapshot snapshot;
        SupervisorInstance instance;
        instance.slug = instanceName();
        instance.projectPath = CanonicalPaths::resolve(folder);
        instance.session = QStringLiteral("corvathane-") + instanceName();
        instance.sessionID = sessionID;
        // The snapshot is built afresh, so after a second call it shows just the newest instance.
        snapshot.instances = {instance};
        model->setSnapshot(snapshot);
    }

    // Sends a message and waits until its delivery has ended.
    QUuid sendAndWait(const QString& text)
    {
        // The id is chosen here and returned, so the caller can look up the entry's mark
        // afterwards.
        const QUuid id = QUuid::createUuid();
        sending->sendToChat(text, {}, product.id, chat.id, id, ChatSending::WorkedOn::Mark);
        // Relies on the chat being listed as sending by the time sendToChat returns; otherwise the
        // wait would end before delivery began.
        EXPECT_TRUE(waitFor("the delivery's end", [&] { return !model->sendingChatIDs().contains(chat.id); }));
        return id;
    }

    [[nodiscard]] std::optional<ConversationEntry::Delivery> mark(const QUuid& id) const
    {
        // The id must belong to a stored entry; nullopt then means that the entry has no delivery
        // state.
        return model->conversations().entry(id)->delivery;
    }
    [[nodiscard]] QString error() const { return model->chatErrors().value(chat.id); }
};

} // namespace orvane::test
