/*
 * Builds a foreman's turn over a real model and records what the turn asks of the rest of the
 * application. RecordingTurnNeighbours keeps the arguments in public lists and answers from fields
 * a test sets beforehand; HeldPlanNeighbours does the same for PlanDrafting but parks the
 * callbacks until a test answers them by index. Setting drafting, onPerform or realClaude carries
 * a recorded call on to the real object. Answers that are not parked come from zero timers or the
 * agent, so the event loop must run before their effect shows.
 */
#pragma once

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/SupervisorClient.h"
#include "foreman/actions/ForemanText.h"
#include "foreman/answers/ForemanBrain.h"
#include "foreman/foremanturn/ForemanTurn.h"
#include "foreman/foremanturn/PlanDrafting.h"
#include "foreman/foremanturn/TurnNeighbours.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvane::test {

// Gives ForemanBrain just enough to be built: the same label for any phase, and product reports
// that go nowhere.
class TurnBrainNeighbours final : public ForemanBrainNeighbours {
public:
    QString phaseLabel(WorkerPhase) const override { return QStringLiteral("Working"); }
    void reportWholeProduct(const QUuid&) override {}
};

// Everything the turn hands on, recorded; foreman notes land in the conversation as the
// application's poster would put them.
class RecordingTurnNeighbours final : public ForemanTurnNeighbours {
public:
    explicit RecordingTurnNeighbours(AppModel& model)
        : m_model(model)
    {
    }

    struct Note {
        QUuid product;
        QString text;
        std::optional<QUuid> proposalID;
    };
    struct Relay {
        QString slug;
        QString text;
        bool quiet = false;
        bool continueRun = false;
        QUuid product;
    };
    struct Creation {
        QString text;
        std::optional<QString> target;
        bool visual = false;
        QString reply;
        QUuid product;
    };

    void postForemanMessage(const QUuid& productID, const QString& text, const std::optional<QUuid>& proposalID) override
    {
        notes.push_back({productID, text, proposalID});
        // The entry takes the model's time, so a test that moves the clock also decides how far
        // apart the messages stand. The proposal id ties the question in the chat to the plan it
        // asks about.
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = productID;
        entry.kind = ConversationEntry::Kind::Foreman;
        entry.at = m_model.now();
        entry.text = text;
        entry.proposalID = proposalID;
        m_model.conversations().append(entry);
    }
    std::optional<SupervisorInstance> taskInstance(const BacklogTask& task) const override
    {
        return instances.contains(task.id) ? std::optional(instances.value(task.id)) : std::nullopt;
    }
    void pendingDecisions(std::function<void(const std::vector<ForemanPendingDecision>&)> done) override
    {
        // The list is copied when the question is asked; decisions changed before the timer fires
        // do not reach this answer.
        QTimer::singleShot(0, [done, list = decisions] { done(list); });
    }
    // Any task counts as waiting until a test puts its id into settled.
    bool waitsOnDecision(const BacklogTask& task) const override { return !settled.contains(task.id); }
    // The fixed prefix lets a test recognise the routed message in the prompt, even in what the
    // fake process read from its input.
    QString routerPrompt(const QString& text, const QUuid&) const override { return QStringLiteral("ROUTE: ") + text; }
    void askClaude(const QString& prompt, std::chrono::seconds timeout,
                   std::function<void(const std::optional<QString>&)> done) override
    {
        prompts << prompt;
        // The choices are tried in this order: the real agent wins over holding, and holding wins
        // over routerAnswer. The prompt is recorded in all three cases.
        if (realClaude) {
            m_model.client().oneShot().askClaude(prompt, timeout, &m_context, std::move(done));
            return;
        }
        if (holdRouter) {
            held.push_back(std::move(done));
            return;
        }
        QTimer::singleShot(0, [done, answer = routerAnswer] { done(answer); });
    }
    void readAttachments(const QStringList& names, const QString&, std::chrono::seconds,
                         std::function<void(const std::optional<QString>&)> done) override
    {
        readNames << names;
        // With attachmentDigest unset the reading ends without a digest, but it still ends, so a
        // turn waiting on its pictures goes on.
        QTimer::singleShot(0, [done, answer = attachmentDigest] { done(answer); });
    }
    void performForemanProposal(const ForemanProposal& proposal) override
    {
        // Recorded whether or not a hook is set, so tests can check the handover without running
        // the execution.
        performed.push_back(proposal);
        if (onPerform)
            onPerform(proposal);
    }
    void relayToSession(const SupervisorInstance& instance, const QString& text, const QUuid& productID, bool quiet,
                        bool continueRun) override
    {
        relays.push_back({instance.slug, text, quiet, continueRun, productID});
    }
    void relayToTask(const BacklogTask& task, const QString& text, const QUuid& productID) override
    {
        taskRelays.push_back({task.id, text});
        taskRelayProducts.push_back(productID);
    }
    void answerStoppedTask(const BacklogTask& task, const QString& answer) override { answers.push_back({task.id, answer}); }
    void revisePlan(const QString& source, const std::vector<SubtaskDraft>& steps, const QString& clarification,
                    qint64 round, const QUuid& productID) override
    {
        revisions.push_back({source, clarification});
        // Only the number of steps is kept; the steps themselves go on to drafting when it is set.
        revisedSteps = steps.size();
        if (drafting)
            drafting->revisePlan(source, steps, clarification, round, productID);
    }
    bool foremanLive() const override { return live; }
    bool claudeAvailable() const override { return live; }
    void askForeman(const QString& text, const QUuid&, const std::optional<QUuid>&, const QDateTime&) override
    {
        askedForeman << text;
    }
    bool isForemanFolder(const Project& project, const QUuid&) const override { return project.path == foremanFolder; }
    std::optional<Project> resolvePlacement(const std::optional<QString>& target, const QUuid&, bool includeReadOnly) const override
    {
        // The target is written down but not looked up: the answer is placed whatever was asked
        // for. A test about targets must therefore check placements and not the returned project.
        placements.push_back({target, includeReadOnly});
        return placed;
    }
    // Follows placed, so there is one candidate or none, and resetting placed takes away both.
    std::vector<Project> placementCandidates(const QUuid&) const override { return placed ? std::vector{*placed} : std::vector<Project>{}; }
    void startTaskCreation(const QString& text, const std::optional<QString>& target, bool visual, const QString& reply,
                           const QUuid& productID) override
    {
        creations.push_back({text, target, visual, reply, productID});
        if (drafting)
            drafting->startTaskCreation(text, target, visual, reply, productID);
    }
    void lookAtProject(const QString& folder, const QString& text, const QUuid&) override { looks.push_back({folder, text}); }
    void superviseLiveWorker(const std::optional<QString>& target, const QString&, const QUuid&) override
    {
        supervised.push_back(target);
    }
    qsizetype workingInstances() const override { return working; }
    // The product is not looked at: the whole backlog comes back for any of them.
    std::vector<BacklogTask> tasksForProduct(const QUuid&) const override { return m_model.backlog().tasks(); }

    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        for (const Note& note : notes)
            out << note.text;
        return out;
    }
    // Answers the oldest held router question.
    void answerHeld(const std::optional<QString>& answer)
    {
        // Taken out of the list before it runs, because the answer may lead to another router
        // question, which adds to the same list. At least one question must be held when this is
        // called.
        auto done = held.front();
        held.erase(held.begin());
        done(answer);
    }

    std::vector<Note> notes;
    QHash<QUuid, SupervisorInstance> instances;
    std::vector<ForemanPendingDecision> decisions;
    QSet<QUuid> settled;
    QStringList prompts;
    bool realClaude = false;
    bool holdRouter = false;
    std::vector<std::function<void(const std::optional<QString>&)>> held;
    std::optional<QString> routerAnswer;
    QStringList readNames;
    std::optional<QString> attachmentDigest;
    std::vector<ForemanProposal> performed;
    std::function<void(const ForemanProposal&)> onPerform;
    std::vector<Relay> relays;
    std::vector<std::pair<QUuid, QString>> taskRelays;
    std::vector<QUuid> taskRelayProducts;
    std::vector<std::pair<QUuid, QString>> answers;
    std::vector<std::pair<QString, QString>> revisions;
    size_t revisedSteps = 0;
    // Answers both foremanLive and claudeAvailable, so the two cannot differ in a test.
    bool live = false;
    QString foremanFolder;
    // Mutable because resolvePlacement is const and still has to record what it was asked.
    mutable std::vector<std::pair<std::optional<QString>, bool>> placements;
    std::optional<Project> placed;
    std::vector<Creation> creations;
    // Not owned. While it is null, task creations and plan revisions are only recorded; once set,
    // they are passed on too.
    PlanDrafting* drafting = nullptr;
    std::vector<std::pair<QString, QString>> looks;
    std::vector<std::optional<QString>> supervised;
    qsizetype working = 0;
    QStringList askedForeman;

private:
    AppModel& m_model;
    QObject m_context;
};

// The planning model's answers and the folders' facts, held until the test answers them (or
// answered at once with `steps` and `facts` when `autoAnswer` is set).
class HeldPlanNeighbours final : public PlanDraftingNeighbours {
public:
    // One question to the planning model with its callback. The fields are filled by position in
    // planSubtasks, so their order must match the call there.
    struct Split {
        QString message;
        std::optional<Project> placed;
        bool visual = false;
        std::vector<Project> candidates;
        std::vector<SubtaskDraft> agreed;
        QString clarification;
        Steps done;
    };
    struct Gathering {
        std::vector<SubtaskDraft> steps;
        Facts done;
    };

    void planSubtasks(const QString& message, const std::optional<Project>& placed, bool visual,
                      const std::vector<Project>& candidates, const std::vector<SubtaskDraft>& agreed,
                      const QString& clarification, Steps done) override
    {
        splits.push_back({message, placed, visual, candidates, agreed, clarification, std::move(done)});
        // The index is fixed now, because more splits may be added before the timer fires. The
        // steps are read only when it fires, so a test can still change them until then. Clearing
        // splits in between would leave the index pointing at nothing, and at() would throw.
        if (autoAnswer)
            QTimer::singleShot(0, [this, at = splits.size() - 1] { answerSplit(at, steps); });
    }
    QSet<QString> readOnlySourcePaths() const override { return readOnly; }
    std::optional<PlanReadiness::Host> planHost(const QUuid&) const override { return host; }
    void planFacts(const std::vector<SubtaskDraft>& forSteps, Facts done) override
    {
        gatherings.push_back({forSteps, std::move(done)});
        // Facts follow the same pattern as splits. With autoAnswer set, a plan therefore needs one
        // timer for its steps and another for its facts before it is proposed.
        if (autoAnswer)
            QTimer::singleShot(0, [this, at = gatherings.size() - 1] { answerFacts(at, facts); });
    }

    // An index that was not recorded throws std::out_of_range. The entry stays in the list after
    // its answer, so later splits keep counting up from it.
    void answerSplit(std::size_t at, const std::vector<SubtaskDraft>& answer) { splits.at(at).done(answer); }
    void answerFacts(std::size_t at, const std::vector<ResourceFacts>& answer) { gatherings.at(at).done(answer); }

    bool autoAnswer = false;
    std::vector<SubtaskDraft> steps;
    std::vector<ResourceFacts> facts;
    QSet<QString> readOnly;
    // Unset by default, which means the product has no host to move steps to.
    std::optional<PlanReadiness::Host> host;
    std::vector<Split> splits;
    std::vector<Gathering> gatherings;
};

// A model with one product working in one folder, and its foreman's turn.
class TurnTest : public ::testing::Test {
protected:
    TurnTest()
        : f(QStringLiteral("foreman-turn"))
        , model(f.open())
        , brain(model, brainNeighbours)
        , neighbours(model)
        , turn(model, brain, neighbours)
    {
        // The product's resource points to this project by id, so the project has to be added
        // first.
        project = model.projects().addProject(makeTempDir(QStringLiteral("turn-site")));
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = QStringLiteral("site");
        resource.projectID = project.id;
        product = model.products().createProduct(QStringLiteral("Shop"), {resource}, QString()).id;
        // A second product with no resources, for checks that one product's messages leave
        // another's plans alone.
        other = model.products().createProduct(QStringLiteral("Blog"), {}, QString()).id;
        // Placement finds the site unless a test resets this.
        neighbours.placed = project;
    }

    [[nodiscard]] std::vector<ConversationEntry> userEntries(const QUuid& productID) const
    {
        // Keeps the director's own messages and leaves out the foreman's notes, which land in the
        // same conversation.
        std::vector<ConversationEntry> out;
        for (const ConversationEntry& e : model.conversations().entriesOfProduct(productID)) {
            if (e.kind == ConversationEntry::Kind::User)
                out.push_back(e);
        }
        return out;
    }
    [[nodiscard]] QUuid chat(const QUuid& productID) const { return model.conversations().currentChat(productID).id; }
    void advance(int seconds) { f.clockNow = f.clockNow.addSecs(seconds); }
    // Settles the turn's queued steps: every immediate answer has been taken.
    void settle()
    {
        bool ticked = false;
        // A marker queued behind the timers already waiting: once it has run, their answers should
        // have been taken. The pass of the event loop after the wait picks up what those answers
        // queued in turn.
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        ASSERT_TRUE(waitFor("the queued answers", [&] { return ticked; }));
        QCoreApplication::processEvents();
    }
    BacklogTask addTask(const QString& title, TaskState state = TaskState::Ready)
    {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = title;
        task.state = state;
        task.productID = product;
        task.projectPath = project.path;
        // Both times are the constant kNow, not the fixture's clock, so a task added after
        // advance() does not look newer.
        task.createdAt = task.updatedAt = kNow;
        return model.backlog().add(task);
    }

    // The order of these members is the order of building. The model comes from f and is held by
    // reference, and turn needs model, brain and neighbours to exist before it; in destruction
    // turn goes before them.
    ModelFixture f;
    AppModel& model;
    TurnBrainNeighbours brainNeighbours;
    ForemanBrain brain;
    RecordingTurnNeighbours neighbours;
    ForemanTurn turn;
    Project project;
    QUuid product;
    QUuid other;
};

} // namespace orvane::test
