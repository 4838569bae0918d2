/*
 * Drives the end of automation runs over a real git repository, real run copies and instance
 * folders on disk, with chats, entries and engine stops kept in members a test can set or read.
 * wire() joins ending, release, stopping and the area through lambdas that read those members when
 * called, so a changed member shows in the next call. A test can take a run from runningRun(),
 * describe its engine with writeInstance(), move time with tickAt() and wait with settles().
 * restart() puts the same parts together again over a newly read store.
 */
#pragma once

// Runs that end, over a real repository and its run copy, engine instance folders read by the
// engine's own reader, and the automations area put together with the ending, release and
// stopping as the application hands them in. The chats, the phases and the engine's stop are
// recorded.
#include "automations/AutomationArea.h"
#include "automations/copy/RunCopyMaking.h"
#include "automations/ending/RunEnd.h"
#include "automations/release/RunRelease.h"
#include "automations/stopping/RunStop.h"
#include "engine/files/InstanceReader.h"
#include "persistence/CanonicalPaths.h"
#include "platform/IdleTime.h"

#include "../begin/BeginTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::test {

// Closing copies as the release asks, recorded.
class RecordingClosing final : public CopyClosingSteps {
public:
    void closeRunCopy(const QUuid& copyID, const CopyRelease& release,
                      std::function<void(std::optional<QString>)> done) override
    {
        // The request is recorded before `done` runs, so a callback that looks at `closed` finds
        // it. The answer comes within the call, with no error text, and the copy itself stays on
        // disk.
        closed.append({copyID, release});
        done(std::nullopt);
    }
    void stopRunAnswering(const QUuid& runID, std::function<void()> done) override
    {
        stopped.append(runID);
        done();
    }
    QList<std::pair<QUuid, CopyRelease>> closed;
    QList<QUuid> stopped;
};

// Adds the repository, the engine's state folder and the ending parts to BeginFixture, whose
// store, project, product and entries it shares. The store belongs to the base, so it outlives the
// parts declared here that were handed a reference to it.
struct EndFixture : BeginFixture {
    explicit EndFixture(const char* name)
        : BeginFixture(name)
        , engineState(makeTempDir(QString::fromUtf8(name) + QStringLiteral("-engine")))
    {
        gitOut(project.path, {"init", "-q", "-b", "main"});
        // Name, email and signing are set in the repository itself, so commits work on a machine
        // with no git identity and are not held up by a global signing setting.
        gitOut(project.path, {"config", "user.email", "test@example.com"});
        gitOut(project.path, {"config", "user.name", "Test"});
        gitOut(project.path, {"config", "commit.gpgsign", "false"});
        QFile readme(project.path + u("/README.md"));
        readme.open(QIODevice::WriteOnly);
        readme.write("# App\n");
        // QFile buffers its writes; closing before `git add` makes sure the content is on disk
        // when git reads it.
        readme.close();
        gitOut(project.path, {"add", "README.md"});
        // A copy needs a commit to start from, and a fresh `git init` has none.
        gitOut(project.path, {"commit", "-q", "-m", "first"});
        wire();
    }

    // The application closed and started again over the same state folder: the store reads
    // its files anew and the automations are put together again.
    void restart()
    {
        // The area shares ownership of the ending and release steps, so it goes first; otherwise
        // resetting those pointers would not destroy them. Everything handed a reference to the
        // old store is gone before the store is replaced below.
        area.reset();
        stop.reset();
        release.reset();
        ending.reset();
        copies.reset();
        begin.reset();
        // Same folder, new store: what was not written to disk is lost here. Chats, entries and
        // the recorded lists belong to the fixture and come through the restart unchanged.
        store.store = std::make_unique<AutomationStore>(store.folder, AutomationStore::Options{.now = [this] { return store.now; }});
        begin = std::make_unique<RunBeginning>(*store.store, neighbours());
        wire();
    }

    void wire()
    {
        // Each copy is told that 1LL << 40 bytes (1 TiB) are free, so the real disk's free space
        // doesn't decide whether a test can make one.
        copies = std::make_unique<RunCopyMaking>(*store.store, WorkCopies::MakingSeams{
                                                                   .freeBytes = [](const QString&) { return 1LL << 40; },
                                                               });

        // Checks before indexing, because operator[] on a QHash that isn't const would insert an
        // empty chat for an unknown id.
        const auto chatOf = [this](const QUuid& id) { return chats.contains(id) ? std::optional(chats[id]) : std::nullopt; };
        const auto working = [this](const QUuid& id) { return workingChats.contains(id); };
        const auto sending = [this](const QUuid& id) { return sendingChats.contains(id); };
        const auto reporting = [this](const QUuid& id) { return reportingChats.contains(id); };
        // Some of these lambdas use `area` and `stop`, which are set further down. They reach them
        // through `this` at call time, so none of them may run before wire() has finished.
        ending = makeRunEndSteps(*store.store, RunEnd::Neighbours{
            .now = [this] { return store.now; },
            .chat = chatOf,
            .lastUserEntry = [this](const QUuid& id) { return lastUser.value(id); },
            .chatWorking = working,
            .chatSending = sending,
            .reportBeingMade = reporting,
            .entriesInChat = [this](const QUuid& id) {
                QList<ConversationEntry> in;
                for (const ConversationEntry& e : entries)
                    if (e.chatID == id)
                        in.append(e);
                return in;
            },
            .appendEntry = [this](ConversationEntry e) { entries.append(std::move(e)); },
            .chatError = [this](const QUuid& id) { return chatErrors.contains(id) ? std::optional(chatErrors[id]) : std::nullopt; },
            .engineInstance = [this](const ChatSessionBinding& binding) -> std::optional<SupervisorInstance> {
                // Both sides are made canonical before comparing, so a temporary folder reached
                // through a symbolic link still matches. If several instances work in the folder,
                // the first one listed is taken.
                const QString folder = CanonicalPaths::canonicalPath(binding.projectPath);
                for (const SupervisorInstance& i : instances())
                    if (CanonicalPaths::canonicalPath(i.projectPath) == folder)
                        return i;
                return std::nullopt;
            },
            .readingWhole = [this] { return readingWhole && InstanceReader(engineState, home).listing(store.now).whole; },
            .idle = &idle,
            .failRun = [this](const QUuid& id, const QString& text) { area->decisions().failRun(id, text); },
            .prepare = [this](const QUuid& id) { prepared.append(id); },
            .requestReport = [this](const QUuid& chatID) { reports.append(chatID); },
            .postNotice = [this](const QString& title, const QString& body) { area->begin().postAutomationNotice(title, body); },
            .stopRunAnswering = [this](const QUuid& id, std::function<void()> done) {
                // Goes through the real RunStop; its yes or no is dropped because the ending waits
                // for completion alone.
                stop->stopRunAnswering(id, [done](bool) { done(); });
            },
            .sweep = [this] { area->tick().copySweepPass([] {}); },
            .stopEngineInCopy = [this](const WorkCopy& copy, std::function<void(bool)> done) {
                // Records the path and reports success at once; no engine process is involved.
                copyStops.append(copy.path);
                done(true);
            },
        });
        release = makeRunReleaseSteps(*store.store, RunRelease::Neighbours{
            .now = [this] { return store.now; },
            .instances = [this] { return instances(); },
            .instancesWhole = [this] { return readingWhole && InstanceReader(engineState, home).listing(store.now).whole; },
            .chat = chatOf,
            .reportBeingMade = reporting,
        });
        // RunStop is not handed to the area below; the ending reaches it through
        // `stopRunAnswering`. Its own sweep is merely counted, while the ending's sweep runs a
        // real pass of the area.
        stop = std::make_unique<RunStop>(*store.store, RunStop::Neighbours{
            .now = [this] { return store.now; },
            .chat = chatOf,
            .chatWorking = working,
            .chatSending = sending,
            .reportBeingMade = reporting,
            .stopChatAnswer = [this](const QUuid& id) { answersStopped.append(id); },
            .instances = [this](std::function<void(std::vector<SupervisorInstance>)> done) { done(instances()); },
            .stopEngineRun = [this](const QString& folder, const QString& session, std::function<void(bool)> done) {
                // Answers true at once but leaves the instance folder as it was, so a test that
                // wants the engine to look stopped has to change the files itself.
                engineStops.append({folder, session});
                done(true);
            },
            .entriesInChat = [this](const QUuid& id) {
                QList<ConversationEntry> in;
                for (const ConversationEntry& e : entries)
                    if (e.chatID == id)
                        in.append(e);
                return in;
            },
            .appendEntry = [this](ConversationEntry e) { entries.append(std::move(e)); },
            .sweep = [this] { sweeps += 1; },
        });
        AutomationArea::Neighbours n;
        n.begin = neighbours();
        n.steps.ending = ending;
        n.steps.release = release;
        // The same recorder is handed over on each wire(), so `closed` and `stopped` keep what
        // came before a restart.
        n.steps.closing = closing;
        area = std::make_unique<AutomationArea>(*store.store, std::move(n));
    }

    // The engine's instances as its reader finds them in the state folder now.
    std::vector<SupervisorInstance> instances() const
    {
        // Reads the disk on each call, so files changed since the last call count without any
        // refresh.
        return InstanceReader(engineState, home).instances(store.now);
    }

    // An instance working in `folder`, for the chat's engine run unless "run-id" says otherwise.
    QString writeInstance(const QString& name, const QString& folder, const QMap<QString, QByteArray>& files)
    {
        const QString dir = engineState + u("/instances/") + name;
        QDir().mkpath(dir);
        QMap<QString, QByteArray> all = files;
        // Replaces a "project" entry in `files`, so the instance belongs to `folder` whatever the
        // caller passed.
        all.insert(u("project"), folder.toUtf8() + "\n");
        if (!all.contains(u("run-id")))
            all.insert(u("run-id"), "engine-run-1\n");
        // Writing the same name again overwrites the files given but leaves others from the
        // earlier call in place; remove those by hand when their absence matters.
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            QFile file(dir + u("/") + it.key());
            file.open(QIODevice::WriteOnly);
            file.write(it.value());
        }
        return dir;
    }
    static QByteArray outcome(const char* word, const char* summary)
    {
        // outcome("ok", "fine") gives an object with result "ok", summary "fine" and declared
        // true, ready to be used as a file's content in writeInstance().
        return QJsonDocument(QJsonObject{{u("result"), QString::fromUtf8(word)},
                                         {u("summary"), QString::fromUtf8(summary)},
                                         {u("declared"), true}})
            .toJson();
    }

    // A running run of `a` with its own copy of the repository and its chat bound to the copy.
    AutomationRun runningRun(const Automation& a, std::function<void(AutomationRun&)> change = {})
    {
        AutomationRun run = addRun(a, AutomationRun::State::Preparing);
        const QUuid copyID = QUuid::createUuid();
        std::optional<RunCopyMaking::Made> made;
        copies->make(RunCopyMaking::Request{.run = run, .automation = a, .project = project,
                                            .repository = project.path, .copyID = copyID},
                     [&made](RunCopyMaking::Made m) { made = std::move(m); });
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't
        // stand in a function that returns a run. The code below therefore has to cope with a copy
        // that was not made.
        EXPECT_TRUE(waitFor("the copy is made", [&] { return made.has_value(); }));
        EXPECT_TRUE(made && made->copy) << (made && !made->copy ? WorkCopies::copyErrorText(made->copy.error()).toStdString() : "");
        Chat chat;
        chat.id = QUuid::createUuid();
        chat.productID = product.id;
        chat.title = a.name;
        chat.createdAt = store.now;
        chat.updatedAt = store.now;
        chat.automationRunID = run.id;
        ChatSessionBinding binding;
        // Falls back to the repository when the copy failed, so the function still returns a run
        // and the failure above is what gets reported.
        binding.projectPath = made && made->copy ? made->copy->path : project.path;
        // The same id writeInstance() fills in by default, so an instance written for the copy's
        // folder belongs to this chat without further setup.
        binding.activeRunID = u("engine-run-1");
        chat.session = binding;
        // The chat is stored before the run names it, so whoever looks it up from the updated run
        // finds it.
        chats.insert(chat.id, chat);
        store.store->updateRun(run.id, [&](AutomationRun& r) {
            r.state = AutomationRun::State::Running;
            // 1000 seconds is 16 minutes 40 seconds: with the clock at 10:00:00 the run started at
            // 09:43:20.
            r.startedAt = store.now.addSecs(-1000);
            r.chatID = chat.id;
            if (made)
                r.workspaceID = made->copyID;
            // Runs last, so a test can override the state, the start, the chat or the copy set
            // above.
            if (change)
                change(r);
        });
        return *store.store->run(run.id);
    }
    // For runs that have a copy: both the workspace id and the stored copy are dereferenced
    // unchecked.
    WorkCopy copyOf(const AutomationRun& run) const { return *store.store->workCopy(*run.workspaceID); }

    // One refresh's tick at `now`, waited for.
    void tickAt(const QDateTime& now)
    {
        // Moves the shared clock before ticking, so the lambdas that read `store.now` agree with
        // the time given to the tick. The clock stays there afterwards.
        store.now = now;
        bool done = false;
        area->tick().tick(now, [&done] { done = true; });
        EXPECT_TRUE(waitFor("the tick", [&] { return done; }));
    }
    AutomationRun runOf(const QUuid& id) const { return *store.store->run(id); }
    bool settles(const QUuid& id, AutomationRun::State state)
    {
        // The state alone is not enough: the wait goes on while the ending is still settling the
        // run, even if the expected state is already stored.
        return waitFor("the run's state", [&] {
            const auto run = store.store->run(id);
            return run && run->state == state && !ending->settling(id);
        });
    }

    QString engineState;
    std::unique_ptr<RunCopyMaking> copies;
    QHash<QUuid, Chat> chats;
    // An id that isn't here yields an empty optional, the same answer as a chat stored with no
    // last user entry.
    QHash<QUuid, std::optional<QUuid>> lastUser;
    QSet<QUuid> sendingChats;
    QSet<QUuid> reportingChats;
    QHash<QUuid, QString> chatErrors;
    // A reading counts whole only when the engine's reader also found it whole.
    bool readingWhole = true;
    // The ending holds a pointer to this object, so a change made in a test is seen without
    // calling wire() again.
    FixedIdleTime idle;
    QList<QUuid> reports;
    QList<QUuid> answersStopped;
    QList<std::pair<QString, QString>> engineStops;
    // The copies whose engine run no chat holds was stopped.
    QStringList copyStops;
    int sweeps = 0;
    std::shared_ptr<RecordingClosing> closing = std::make_shared<RecordingClosing>();
    std::shared_ptr<RunEnd> ending;
    std::shared_ptr<RunRelease> release;
    std::unique_ptr<RunStop> stop;
    // Declared last and so destroyed first, in line with restart(): the area lets go of the steps
    // before they and the members their lambdas read are gone.
    std::unique_ptr<AutomationArea> area;
};

// Makes missing parent folders and replaces existing content. The file is closed when the function
// returns, so git or a reader started next sees all of it.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

} // namespace orvane::test
