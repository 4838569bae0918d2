/*
 * Holds what stands behind a task's buttons and follows finished runs into the conversation. The
 * presentation works out a task's actions from the facts; the chats list and press them through
 * Sides, which passes the work to the launch, foreman, closing, acceptance or chat objects.
 * Acceptances from a button and those asked for through accept share one in-flight record keyed by
 * task id, so a second one for the same task is refused while the first runs. Each snapshot change
 * runs the ending, whose callback posts the report cards. The parts held by reference must outlive
 * this object.
 */
#include "app/wiring/TaskWiring.h"

#include "foreman/actions/StoppedRunQuestions.h"

#include "app/ProductFolders.h"
#include "app/wiring/ForemanWiring.h"
#include "app/wiring/ReportReviewSide.h"
#include "chat/ChatArea.h"
#include "chat/notes/TaskActionPort.h"
#include "chat/questions/WorkerQuestions.h"
#include "core/AppModel.h"
#include "core/TaskReports.h"
#include "dispatch/ending/TaskEnding.h"
#include "dispatch/launch/TaskLaunch.h"
#include "dispatch/presentation/AcceptancesInFlight.h"
#include "dispatch/presentation/ModelPresentationFacts.h"
#include "dispatch/presentation/PresentationNeighbours.h"
#include "dispatch/presentation/TaskPresentation.h"
#include "dispatch/ready/ReadyDispatch.h"
#include "dispatch/review/TaskAcceptance.h"
#include "dispatch/review/TaskClosing.h"
#include "foreman/actions/ForemanActions.h"
#include "foreman/actions/StoppedRunQuestions.h"
#include "foreman/actions/TaskEvents.h"
#include "model/common/Log.h"
#include "persistence/ConversationStore.h"
#include "products/ProductLookups.h"
#include "workcopies/RunTrail.h"

namespace orvane::app {

namespace taskwiring {

// The trail's product is the task's own, else the product that works in its project.
class TrailNeighbours final : public RunTrailNeighbours {
public:
    explicit TrailNeighbours(const AppModel& model)
        : m_model(model)
    {
    }
    std::optional<QUuid> productForTask(const BacklogTask& task) const override
    {
        return ProductLookups(m_model).productForTask(task);
    }

private:
    const AppModel& m_model;
};

} // namespace taskwiring

// What a task's buttons do, and the chats' view of them.
class TaskWiring::Sides final : public ResultOperations, public TaskActionPort {
public:
    explicit Sides(TaskWiring& wiring)
        : m_w(wiring)
        , m_model(wiring.m_parts.model)
    {
    }

    // --- the buttons' operations
    void takeNote(const BacklogTask& task) override { m_w.m_parts.foreman.ready().takeNote(task); }
    void launch(const BacklogTask& task, LaunchContinuing continuing) override
    {
        m_w.m_parts.launch.launch(task, continuing, LaunchAnnounce::Yes);
    }
    void deleteTask(const BacklogTask& task) override { m_w.m_parts.foreman.actions().taskEvents().deleteTask(task); }
    void pauseTask(const BacklogTask& task) override
    {
        // The chat area is held weakly; once it is gone the press does nothing.
        if (m_w.m_parts.chats)
            m_w.m_parts.chats->workerQuestions().pauseTask(task);
    }
    void focusComposer(const ComposerIntent& intent) override
    {
        m_model.setComposerIntent(intent);
        m_model.setComposerFocusRequest(QUuid::createUuid());
    }
    void postTaskQuestion(const BacklogTask& task, const QString& note) override
    {
        m_w.m_parts.foreman.actions().questions().postTaskQuestion(task, note);
    }
    void prepareTaskReport(const BacklogTask& task) override { m_model.taskReports().prepareTaskReport(task); }
    void readTrail(const BacklogTask& task) override { m_w.m_trail->readTrail(task); }
    void acknowledgeAnswer(const BacklogTask& task) override { m_w.m_parts.closing.markReviewed(task); }
    void acceptTask(const BacklogTask& task, const ReviewPackage& package) override
    {
        // The outer function borrows the task and package by reference, so it is valid only while
        // run executes. The inner callback may come later and therefore owns its copy of finished.
        // It calls that whether or not the task was accepted, since otherwise the task would stay
        // marked as running and later acceptances would be refused.
        const bool started = m_w.m_inFlight->run(task.id, [&](AcceptancesInFlight::Finished finished) {
            m_w.m_parts.acceptance.acceptTask(task, package,
                                              [finished = std::move(finished)](const QString&, bool) { finished(); });
        });
        if (!started)
            qCInfo(lcLifecycle) << "an acceptance was asked for while one of the same task runs";
    }
    void openInEditor(const Project& project) override { ProductFolders::openInEditor(project.path, &m_w); }

    // --- the cards
    std::vector<Action> taskActions(const BacklogTask& task) const override
    {
        std::vector<Action> out;
        for (const ResultAction& action : m_w.m_presentation->taskActions(task)) {
            if (!action.usable())
                continue;
            // The emphasis is carried over by its number, so the two enumerations must keep their
            // values in step.
            out.push_back({action.id, action.title(), Action::Emphasis(int(action.emphasis))});
        }
        return out;
    }
    void performTaskAction(const BacklogTask& task, const QString& actionID) override
    {
        // The list as it stands now: an action the task no longer offers does nothing.
        for (const ResultAction& action : m_w.m_presentation->taskActions(task)) {
            if (action.id != actionID || !action.usable() || !action.perform)
                continue;
            // The action is carried out through this same object, and the return limits one press
            // to one action even if two share an id.
            action.perform(*this);
            return;
        }
        qCInfo(lcLifecycle) << "a task's button was pressed after the task stopped offering it";
    }

private:
    TaskWiring& m_w;
    AppModel& m_model;
};

// The order of construction matters: the trail takes its neighbours, the facts take the trail and
// the in-flight record, the presentation takes the facts, and the review takes the sides and the
// facts. Each must exist before the next is handed a reference to it.
TaskWiring::TaskWiring(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    m_trailNeighbours = std::make_unique<taskwiring::TrailNeighbours>(m_parts.model);
    m_trail = std::make_unique<RunTrail>(m_parts.model.conversations(), m_parts.model.clock(), *m_trailNeighbours);
    m_inFlight = std::make_unique<AcceptancesInFlight>();
    m_facts = std::make_unique<ModelPresentationFacts>(m_parts.model, *m_trail, m_parts.records, m_inFlight.get());
    m_presentation = std::make_unique<TaskPresentation>(*m_facts);
    m_sides = std::make_unique<Sides>(*this);
    m_review = std::make_unique<ReportReviewSide>(m_parts.model, m_parts.records, m_parts.verification, *m_sides, *m_facts);
    // The accept button's state follows the acceptance it started.
    connect(m_inFlight.get(), &AcceptancesInFlight::changed, &m_review->changes(), &ReportReviewChanges::tasksChanged);
    // The callback reaches the wiring through a weak pointer, so a call after the wiring has gone
    // returns at once.
    QPointer<TaskWiring> self(this);
    m_ending = std::make_unique<TaskEnding>(m_parts.model, [self](const std::vector<BacklogTask>& ended) {
        if (!self)
            return;
        // Each finished task's card in its chat, once: its report and its buttons. A poll's
        // cards go in as one change of the entries and one write of the chats.
        ConversationStore& conversations = self->m_parts.model.conversations();
        const ProductLookups lookups(self->m_parts.model);
        std::vector<ConversationEntry> cards;
        for (const BacklogTask& task : ended) {
            const std::optional<QUuid> product = lookups.productForTask(task);
            // A task without a product has no chat to post into. One that already has a report
            // entry is skipped, so telling of the same ended task again adds no second card.
            if (!product || conversations.hasTaskEntry(*product, task.id, ConversationEntry::Kind::Report))
                continue;
            ConversationEntry card;
            card.id = QUuid::createUuid();
            card.productID = *product;
            card.chatID = task.chatID;
            card.kind = ConversationEntry::Kind::Report;
            card.at = self->m_parts.model.now();
            card.text = task.title;
            card.taskID = task.id;
            cards.push_back(std::move(card));
        }
        conversations.appendAll(std::move(cards));
    });
    // The ending is the receiver, so the connection goes when the destructor resets it.
    connect(&m_parts.model, &AppModel::snapshotChanged, m_ending.get(), &TaskEnding::apply);
    if (m_parts.chats)
        m_parts.chats->setTaskActions(m_sides.get());
}

ResultOperations& TaskWiring::operations() const
{
    return *m_sides;
}

bool TaskWiring::accept(const BacklogTask& task, const ReviewPackage& package,
                        std::function<void(const QString& sentence, bool accepted)> answer)
{
    // The answer is moved into the callback only when the record runs this function. When run
    // refuses, it returns false and the answer is never called.
    return m_inFlight->run(task.id, [&](AcceptancesInFlight::Finished finished) {
        m_parts.acceptance.acceptTask(task, package,
                                      [finished = std::move(finished), answer = std::move(answer)](
                                          const QString& sentence, bool accepted) {
                                          // The record is told first, so by the time the caller
                                          // hears the outcome this acceptance has already been
                                          // reported as finished. The answer may be empty and is
                                          // then left out.
                                          finished();
                                          if (answer)
                                              answer(sentence, accepted);
                                      });
    });
}

TaskWiring::~TaskWiring()
{
    // The chats hold a bare pointer to the sides, so it is withdrawn before they are destroyed.
    // The comparison leaves a port set by someone else in place.
    if (m_parts.chats && m_parts.chats->taskActions() == m_sides.get())
        m_parts.chats->setTaskActions(nullptr);
    // The reverse of the order of construction, so each object goes before those it refers to. The
    // trail's neighbours are left to the member destructors, which run after this body, when the
    // trail no longer needs them.
    m_ending.reset();
    m_review.reset();
    m_sides.reset();
    m_presentation.reset();
    m_facts.reset();
    m_inFlight.reset();
    m_trail.reset();
}

} // namespace orvane::app
