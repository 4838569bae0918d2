#pragma once

#include "chat/commit/CommitAsMe.h"
#include "chat/delivery/EngineTurnRoutes.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/gates/StartGates.h"
#include "chat/resend/ChatResend.h"
#include "chat/resend/HeldResend.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "chat/uncommitted/FolderWatchers.h"
#include "engine/ScriptedEngine.h"
#include "sending/SendingTestSupport.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>
#include <memory>

namespace orvane::test {

// A folder's state as the engine reports it.
inline DirtyTree treeOf(bool dirty, const QString& digest, bool keepPossible = true)
{
    DirtyTree tree;
    tree.dirty = dirty;
    tree.head = QStringLiteral("abc");
    tree.branch = QStringLiteral("main");
    tree.digest = digest;
    tree.keepPossible = keepPossible;
    if (dirty) {
        tree.total = 1;
        tree.files = {{QStringLiteral(" M"), QStringLiteral("a.txt")}};
    }
    return tree;
}

// The engine's dirty-state answer for `tree`.
inline QByteArray dirtyStateLine(const DirtyTree& tree)
{
    return QStringLiteral(R"({"dirty":%1,"unborn":false,"head":"abc","branch":"main","digest":"%2","keep_possible":%3,"total":%4,"files":[%5]})")
        .arg(tree.dirty ? QStringLiteral("true") : QStringLiteral("false"), tree.digest,
             tree.keepPossible ? QStringLiteral("true") : QStringLiteral("false"), QString::number(tree.total),
             tree.dirty ? QStringLiteral(R"({"xy":" M","path":"a.txt"})") : QString())
        .toUtf8();
}

// The folder watchers' world, played by the test: the reports a folder gives look by look
// (the last one repeats), waits that end at once, and a steady clock the waits move on.
struct WatchWorld {
    std::deque<std::optional<DirtyTree>> reports;
    std::optional<DirtyTree> lastReport;
    int looks = 0;
    // Waits that have ended, whether or not their watcher still wanted them.
    int wakes = 0;
    int sleeps = 0;
    std::chrono::steady_clock::time_point now{};
    // A look may be held back until the test lets it go.
    bool paused = false;

    // Every wait asked for, when the test keeps them.
    QList<std::chrono::milliseconds>* waits = nullptr;

    [[nodiscard]] std::unique_ptr<FolderWatcherNeighbours> neighbours();
};

// The watchers' engine and clock as the world plays them.
class WorldNeighbours final : public FolderWatcherNeighbours {
public:
    explicit WorldNeighbours(WatchWorld& world)
        : m_world(world)
    {
    }
    void dirtyState(const QString&, QObject* context, std::function<void(const std::optional<DirtyTree>&)> done) override
    {
        ++m_world.looks;
        if (!m_world.reports.empty()) {
            m_world.lastReport = m_world.reports.front();
            m_world.reports.pop_front();
        }
        QTimer::singleShot(0, context, [done, report = m_world.lastReport] { done(report); });
    }
    void sleep(std::chrono::milliseconds wait, QObject* context, std::function<void()> done) override
    {
        if (m_world.waits)
            m_world.waits->append(wait);
        m_world.now += wait;
        ++m_world.sleeps;
        QTimer::singleShot(m_world.paused ? 50 : 0, context, [world = &m_world, done = std::move(done)] {
            ++world->wakes;
            done();
        });
    }
    [[nodiscard]] std::chrono::steady_clock::time_point monotonicNow() const override { return m_world.now; }

private:
    WatchWorld& m_world;
};

inline std::unique_ptr<FolderWatcherNeighbours> WatchWorld::neighbours()
{
    return std::make_unique<WorldNeighbours>(*this);
}

// The gate's neighbours as the application wires them: the notices of chat sending; the
// launches are recorded.
class GateNeighbours final : public DirtyTreeGateNeighbours {
public:
    GateNeighbours(ChatSending& sending, QList<BacklogTask>& launched)
        : m_sending(sending)
        , m_launched(launched)
    {
    }
    void postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                    const std::optional<QUuid>& entryID) override
    {
        m_sending.notices().postChatNotice(chatID, text, key, mode, entryID);
    }
    void launch(const BacklogTask& task) override { m_launched.append(task); }

private:
    ChatSending& m_sending;
    QList<BacklogTask>& m_launched;
};

// A model with chat sending over recorded turns, the scripted engine for the gates' engine
// commands, and every gate answer wired as the application wires it.
struct GatesFixture {
    ScriptedEngine engine{{QStringLiteral("corvathane.sh")}};
    SendingFixture s;
    AppModel* model = nullptr;
    ChatHolds* holds = nullptr;
    WatchWorld world;
    QList<BacklogTask> launched;
    // No other chat area: every neighbour of the sessions does nothing.
    ChatSessionNeighbours sessionNeighbours;
    std::unique_ptr<ChatSessions> sessions;
    ChatResend* resend = nullptr;
    HeldResend* held = nullptr;
    FolderWatchers* watchers = nullptr;
    DirtyTreeGate* gate = nullptr;
    ToolServerAnswers* toolAnswers = nullptr;
    std::unique_ptr<CommitAsMe> commit;
    Chat chat;

    explicit GatesFixture(const QString& name)
        : s(name)
        , model(s.model)
        , holds(&s.holds)
    {
        s.setSettings([](AppSettings& settings) { settings.chatMode = ChatEngineMode::Claude; });
        sessions = std::make_unique<ChatSessions>(*model, *holds, s.state, sessionNeighbours);
        // Children of the model, gone with it.
        resend = new ChatResend(*model, *holds, s.state, *s.sending, *sessions, model);
        held = new HeldResend(*model, *holds, *resend, {}, model);
        watchers = new FolderWatchers(*holds, world.neighbours(), model);
        gate = new DirtyTreeGate(*model, *holds, *held, *watchers, std::make_unique<GateNeighbours>(*s.sending, launched),
                                 model);
        toolAnswers = new ToolServerAnswers(*model, *holds, *resend, [this](const BacklogTask& task) { gate->launchTask(task); }, model);
        commit = std::make_unique<CommitAsMe>(*holds, *gate);
        chat = model->conversations().createChat(s.product.id);
    }

    // A user message of the chat, stored and marked failed as a held one is.
    QUuid heldMessage(const QString& text)
    {
        const QUuid id = QUuid::createUuid();
        s.send(text, chat.id, id);
        EXPECT_TRUE(waitFor("the turn", [&] { return turnOf(id) >= 0; }));
        model->conversations().setDelivery(id, ConversationEntry::Delivery::Failed);
        endTurn(id);
        EXPECT_TRUE(waitFor("the chat idle", [&] { return !model->sendingChatIDs().contains(chat.id); }));
        return id;
    }

    [[nodiscard]] int turnOf(const QUuid& entryID) const
    {
        for (qsizetype i = s.record->turns.size() - 1; i >= 0; --i) {
            if (s.record->turns[i].entryID == entryID)
                return int(i);
        }
        return -1;
    }
    [[nodiscard]] QList<QUuid> turnEntries() const
    {
        QList<QUuid> ids;
        for (const auto& turn : s.record->turns)
            ids.append(turn.entryID);
        return ids;
    }
    void endTurn(const QUuid& entryID)
    {
        const int i = turnOf(entryID);
        ASSERT_GE(i, 0);
        auto done = s.record->turns[i].done;
        done();
    }
    [[nodiscard]] std::optional<ConversationEntry::Delivery> mark(const QUuid& id) const
    {
        return model->conversations().entry(id)->delivery;
    }
    [[nodiscard]] QString lastToast() const { return model->toasts().isEmpty() ? QString() : model->toasts().last().text; }
};

} // namespace orvane::test
