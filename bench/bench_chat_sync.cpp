// The per-refresh pass over 200 product chats, each bound to a live engine session whose
// transcript is followed: the followers brought in line with the snapshot (all kept), then
// bindings, delivery marks, Codex reviews, pending questions and sign-in checked per chat.
#include "agents/WorkerActivity.h"
#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sync/ChatSync.h"
#include "core/AppModel.h"
#include "core/ChatFeeds.h"
#include "core/ModelCreation.h"
#include "persistence/ConversationStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orvane;

namespace {

// With 12 messages each, the store holds 2,400 entries, and the snapshot holds 200 instances.
constexpr int kSyncChats = 200;
constexpr int kMessagesPerChat = 12;

// Members are destroyed in reverse order: the feeds and the sync go before the state, holds and
// model they work with, and the temporary folder goes last.
struct ChatSyncBench {
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;
    ChatHolds holds;
    ChatState state;
    std::unique_ptr<ChatSync> sync;
    ChatFeeds::Feeds feeds;

    ChatSyncBench()
    {
        // This local path hides the member of the same name, which is why the ChatSync below is
        // given `this->state`.
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        QDir().mkpath(state);
        QDir().mkpath(engine);
        // The environment is set before the settings, the model and the transcript folders are
        // worked out, so that what they take from it points into the temporary folder and not at
        // the user's own files.
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qunsetenv("CLAUDE_CONFIG_DIR");
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings), settings);
        ConversationStore& store = model->conversations();

        const QString recorded =
            QStringLiteral(ORVANE_BENCH_SOURCE_DIR "/tests/chat/sync/fixtures/short.jsonl");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(now);
        std::vector<ConversationEntry> entries;
        for (int n = 0; n < kSyncChats; ++n) {
            const QString folder = root.path() + QStringLiteral("/projects/app%1").arg(n);
            QDir().mkpath(folder);
            const QString session = QStringLiteral("session-%1").arg(n);
            const QString transcripts = WorkerActivity::transcriptFolder(folder);
            QDir().mkpath(transcripts);
            // Each chat gets its own copy of one recorded transcript, named after its session:
            // chat 7 reads session-7.jsonl. The binding and the instance below carry that same
            // session id.
            QFile::copy(recorded, QDir(transcripts).filePath(session + QStringLiteral(".jsonl")));

            const Chat chat = store.createChat(QUuid::createUuid());
            // The binding and the instance must agree on project path, run id and session id, as
            // these are what link a stored chat to its live session in the snapshot.
            ChatSessionBinding binding;
            binding.projectPath = folder;
            binding.activeRunID = QStringLiteral("run-%1").arg(n);
            binding.claudeSessionID = session;
            binding.startedAt = now.addSecs(-3600);
            store.setSession(binding, chat.id);

            SupervisorInstance instance;
            instance.slug = QStringLiteral("app%1-0123456789ab").arg(n);
            instance.projectPath = folder;
            instance.runID = binding.activeRunID;
            instance.sessionID = session;
            instance.watchdogAlive = true;
            for (int m = 0; m < kMessagesPerChat; ++m) {
                ConversationEntry entry;
                entry.id = QUuid::createUuid();
                entry.productID = chat.productID;
                entry.chatID = chat.id;
                entry.kind = m % 2 == 0 ? ConversationEntry::Kind::User : ConversationEntry::Kind::Foreman;
                // Entries lie 10 s apart, from 600 s ago for the first to 490 s ago for the
                // twelfth, all after the session's start an hour ago.
                entry.at = now.addSecs(-600 + m * 10);
                entry.text = QStringLiteral("message %1").arg(m);
                // The last message of each chat still waits in the engine's queue.
                if (m == kMessagesPerChat - 2) {
                    // This is index 10, the last even one and so the chat's last user message. Its
                    // id goes into the instance's queue as well, so the store and the engine tell
                    // the same story about it.
                    entry.delivery = ConversationEntry::Delivery::Queued;
                    instance.queuedMessageIDs.push_back(entry.id);
                }
                entries.push_back(std::move(entry));
            }
            // Spreads the rarer cases over the chats: 50 of the 200 get a review and 20 a pending
            // question. The multiples of 20, ten chats, have both.
            if (n % 4 == 0)
                instance.codexArtifacts.push_back({QStringLiteral("review:1"), CodexReviewArtifact::Kind::Review,
                                                   now.addSecs(-30), QStringLiteral("VERDICT: PASS")});
            if (n % 10 == 0) {
                PendingUserQuestion question;
                PendingUserQuestion::Item item;
                item.question = QStringLiteral("Which port?");
                question.questions = {item};
                question.toolUseID = QStringLiteral("toolu_%1").arg(n);
                instance.pendingQuestion = question;
            }
            snapshot.instances.push_back(std::move(instance));
        }
        store.appendAll(std::move(entries));
        model->setSnapshot(snapshot);
        // Answers a request for an artifact's path at once, on the caller's stack, with no path,
        // so the pass neither waits for a report page nor needs one.
        struct NoPages final : ModelChatSyncNeighbours {
            using ModelChatSyncNeighbours::ModelChatSyncNeighbours;
            void reportArtifactPath(const QString&, const QString&, QObject*,
                                    std::function<void(std::optional<QString>)> done) override
            {
                done(std::nullopt);
            }
        };
        sync = std::make_unique<ChatSync>(*model, holds, this->state, std::make_unique<NoPages>(*model));

        // The first pass starts the followers during setup. Chats and snapshot stay as they are
        // afterwards, so the timed passes meet followers that already exist.
        pass();
    }

    // Followers are stopped while the conversation store they were given is still alive; the
    // members are destroyed after this body.
    ~ChatSyncBench() { ChatFeeds::stopAll(feeds); }

    void pass()
    {
        const Clock clock = [] { return QDateTime::currentDateTimeUtc(); };
        // The wanted set is worked out anew from the chats and the snapshot on each pass, and the
        // feeds are matched to it before the per-chat checks run.
        ChatFeeds::sync(feeds, ChatFeeds::wanted(model->conversations().chats(), model->snapshot()),
                        model->conversations(), clock);
        sync->sync();
    }
};

void BM_ChatSyncOverTwoHundredLiveChats(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the costly setup then happens once.
    static ChatSyncBench bench;
    for (auto _ : state) {
        bench.pass();
        benchmark::DoNotOptimize(bench.feeds.size());
    }
    state.counters["chats"] = kSyncChats;
    // Shows how many followers were really held, to be read beside the 200 chats: a lower number
    // means that some chats were not followed.
    state.counters["feeds"] = static_cast<double>(bench.feeds.size());
}
BENCHMARK(BM_ChatSyncOverTwoHundredLiveChats)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, since the first of them builds the model and its
    // followers, which rely on Qt's application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
