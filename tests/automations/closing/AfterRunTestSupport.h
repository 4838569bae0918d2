/*
 * Sets up the steps that follow a run on a real repository, with stores kept in a test folder, and
 * records what would otherwise reach the desktop, the engine or a chat. The steps are made first
 * and then handed to the automations area, while some of their callbacks reach back into that
 * area, which they look up only when called. Tests steer the answers through plain fields, such as
 * the sets of working and sending chats, and read the recorded calls from lists. Operations that
 * answer through a callback are run by helpers that wait for the answer.
 */
#pragma once

// The work after a run over real git repositories and real stores, handed to a real
// automations area as its steps; the desktop, the engine and chat sending are recorded.
#include "automations/AutomationArea.h"
#include "automations/closing/AfterRunWork.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ManualScheduler.h"
#include "persistence/WorkCopies.h"

#include "../begin/BeginTestSupport.h"
#include "../../workcopies/GitFixture.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::test {

struct AfterRunFixture : BeginFixture {
    explicit AfterRunFixture(const char* name)
        : BeginFixture(name)
        , writer(std::make_unique<ManualScheduler>())
        , conversations(home + u("/conversations.json"), home + u("/chats.json"), writer, [this] { return store.now; })
        , repo(git::makeRepository(QString::fromUtf8(name) + u("-repo")))
    {
        git::addOrigin(repo);
        // The order matters: work has to exist before it can fill the area's steps, and the area
        // is built last from them. While the work is being made, area is still null.
        work = makeAfterRunWork(*store.store, conversations, afterNeighbours());
        AutomationArea::Neighbours n;
        n.begin = neighbours();
        // For the tick a chat that is sending counts as working too. The work after a run gets the
        // two as separate questions, in afterNeighbours.
        n.tick.chatIsWorking = [this](const QUuid& id) { return workingChats.contains(id) || sendingChats.contains(id); };
        work.fill(n.steps);
        area = std::make_unique<AutomationArea>(*store.store, std::move(n));
    }

    // The lambdas hold this and read the fields at the time of the call, so a test can change an
    // answer between two steps. The fakes that take a done callback call it before they return.
    AfterRunNeighbours afterNeighbours()
    {
        AfterRunNeighbours n;
        n.now = [this] { return store.now; };
        // May answer nullptr, since the area does not exist until the end of the constructor.
        n.state = [this]() -> AutomationState* { return area ? &area->state() : nullptr; };
        n.chatWorking = [this](const QUuid& id) { return workingChats.contains(id); };
        n.chatSending = [this](const QUuid& id) { return sendingChats.contains(id); };
        n.instances = [this] { return instances; };
        n.instancesWhole = [this] { return instancesWhole; };
        n.engineInstance = [this](const ChatSessionBinding&) { return boundInstance; };
        n.stopEngineRun = [this](const QString& folder, const QString& session,
                                 std::function<void(std::optional<QString>)> done) {
            // The attempt is recorded even when it is then refused. The instance to drop is
            // matched by its session alone; the folder only goes into the record.
            stoppedRuns.append(folder + u(" ") + session);
            if (!stopRefusal) // a stopped instance leaves the next snapshot
                std::erase_if(instances, [&](const SupervisorInstance& i) { return i.session == session; });
            done(stopRefusal);
        };
        n.stopChatSession = [this](const QUuid& chatID, std::function<void(bool)> done) {
            stoppedChats.append(chatID);
            done(true);
        };
        n.sendToChat = [this](const QUuid& chatID, const QUuid&, const QString& text, std::function<void(bool)> done) {
            // The message is recorded whether or not the send succeeds, so sendWorks = false still
            // shows what was tried. The second id is not recorded.
            sent.append({chatID, text});
            done(sendWorks);
        };
        n.trustCopyFolder = [this](const WorkCopy& copy, std::function<void()> done) {
            trusted.append(copy.id);
            done();
        };
        n.refreshBranches = [this](std::function<void()> done) {
            ++branchRefreshes;
            done();
        };
        n.releaseRunCopy = [this](const WorkCopy& copy, const CopyRelease& release,
                                  std::function<void(std::optional<QString>)> done) {
            // Releasing is not faked: it goes to the area's own decisions, so it may be called
            // only after the constructor has built the area.
            area->decisions().releaseRunCopy(copy, release, std::move(done));
        };
        n.openWithSystem = [this](const QString& path) { desktop.append(u("open ") + path); };
        n.openFolder = [this](const QString& path) { desktop.append(u("folder ") + path); };
        n.reveal = [this](const QString& path) { desktop.append(u("reveal ") + path); };
        n.openReport = [this](const QUuid&, const QString& path, const QString& title) {
            desktop.append(u("viewer ") + path + u(" ") + title);
        };
        n.showProduct = [this](const QUuid& id) { shownProducts.append(id); };
        n.cannotOpen = [this](const QString& why) { told.append(why); };
        n.engineReportsFolder = [this] { return home + u("/engine/reports"); };
        // The configuration file lies in the test's home, so a step that edits it does not touch
        // the one of the user running the tests.
        n.claudeConfigFile = home + u("/.claude.json");
        return n;
    }

    // A run of an automation that finished with changes waiting, and its live copy: a real
    // worktree of the repository on a branch of its own with one commit.
    struct Waiting {
        AutomationRun run;
        WorkCopy copy;
    };
    // Builds the run, its chat and its worktree, then ties them together in the store. The chat is
    // not told of the run or of the copy. With commit set to false the branch has no commit of its
    // own.
    Waiting waitingRun(const QString& branch, bool commit = true)
    {
        const Automation a = automation();
        AutomationRun run = addRun(a, AutomationRun::State::Finished);
        const QUuid chatID = conversations.createChat(product.id).id;
        // The folder is named after the last part of the branch: orvane/linked gives a folder
        // "linked". Two runs in one test therefore need branches whose last parts differ.
        WorkCopy copy = git::makeCopy(repo, WorkCopies::copiesFolder() + u("/") + branch.section(QLatin1Char('/'), -1), branch);
        copy.owner = {WorkCopy::Owner::Kind::Run, run.id};
        copy.projectID = project.id;
        copy.createdAt = store.now;
        if (commit)
            git::commitFile(copy.path, u("work.txt"), "the run's work\n", u("run work"));
        // The copy is saved before the run that names it, so the run's workspaceID never points to
        // a missing record.
        store.store->saveWorkCopy(copy);
        store.store->updateRun(run.id, [&](AutomationRun& r) {
            r.result = AutomationRun::Result::Changes;
            r.handoff = AutomationRun::Handoff::Waiting;
            r.workspaceID = copy.id;
            r.chatID = chatID;
            r.summary = u("Fixed the build\nand more");
            r.finishedAt = store.now;
        });
        // The run is read again because the local one was made before the update and lacks the
        // result, the handoff and the copy's id.
        return {*store.store->run(run.id), copy};
    }

    // Runs an operation that answers later and waits for its answer.
    std::optional<QString> answerOf(const std::function<void(std::function<void(std::optional<QString>)>)>& operation)
    {
        // A flag of its own is needed because nullopt is itself an answer, meaning that there was
        // nothing to refuse. The callback writes to these locals, so they have to live until it
        // has been called.
        bool answered = false;
        std::optional<QString> answer;
        operation([&](std::optional<QString> text) {
            answer = std::move(text);
            answered = true;
        });
        EXPECT_TRUE(waitFor("the operation's answer", [&] { return answered; }));
        return answer;
    }

    // The same wait for steps that only report that they have ended.
    void waitDone(const std::function<void(std::function<void()>)>& operation)
    {
        bool finished = false;
        operation([&] { finished = true; });
        EXPECT_TRUE(waitFor("the step to end", [&] { return finished; }));
    }

    [[nodiscard]] bool branchThere(const QString& branch) const
    {
        // With --verify, show-ref needs the full ref name and matches it exactly, so a branch that
        // merely ends in the same word does not count. The exit status is the answer.
        return git::tryRun(repo, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/") + branch});
    }

    // conversations is given writer when it is built, so writer has to stay declared above it.
    // area comes after work and is therefore destroyed before it.
    CoalescedWrites writer;
    ConversationStore conversations;
    QString repo;
    AfterRunWork work;
    std::unique_ptr<AutomationArea> area;
    QSet<QUuid> sendingChats;
    std::vector<SupervisorInstance> instances;
    bool instancesWhole = true;
    std::optional<SupervisorInstance> boundInstance;
    // When set, the engine's stop answers with this text and the instance stays in the list.
    std::optional<QString> stopRefusal;
    bool sendWorks = true;
    QStringList stoppedRuns;
    QList<QUuid> stoppedChats;
    QList<QPair<QUuid, QString>> sent;
    QList<QUuid> trusted;
    int branchRefreshes = 0;
    // The four ways of opening something share one list and differ by their first word, so a test
    // can check their order as well.
    QStringList desktop;
    // What the user was told of what could not be opened.
    QStringList told;
    QList<QUuid> shownProducts;
};

} // namespace orvane::test
