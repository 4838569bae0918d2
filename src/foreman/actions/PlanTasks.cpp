/*
 * Carries out a plan by adding backlog tasks, tying them to a work item as streams, and answering
 * in the product's conversation. createPlanTasks splits the steps into groups, stores one task per
 * group, builds the item from the stored tasks, asks for scheduling and only then words the reply
 * from what the backlog holds. The group list, the created tasks and the item's streams share one
 * index, so they must stay in the same order. createDraftTask takes a shorter path for a single
 * task and finishes in a callback once a mission has been drafted.
 */
#include "foreman/actions/PlanTasks.h"

#include "base/UserCharacters.h"
#include "core/ForemanModel.h"
#include "foreman/actions/ActionNeighbours.h"
#include "foreman/actions/ForemanText.h"
#include "foreman/actions/PlanShaping.h"
#include "foreman/actions/TaskEvents.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/product/Product.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <set>

namespace orvane {

namespace plantasks {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace plantasks

PlanTasks::PlanTasks(ForemanModel& model, ActionNeighbours& neighbours, TaskEvents& events)
    : m_model(model)
    , m_neighbours(neighbours)
    , m_events(events)
{
}

// The last two digits are tested before the last one, because 11 to 14 take the plural despite
// their endings: 1 and 21 give "крок", 2 and 22 give "кроки", 12 and 25 give "кроків".
QString PlanTasks::stepWord(qint64 count)
{
    const qint64 hundreds = count % 100;
    const qint64 tens = count % 10;
    if (hundreds >= 11 && hundreds <= 14)
        return plantasks::u8("кроків");
    if (tens == 1)
        return plantasks::u8("крок");
    if (tens >= 2 && tens <= 4)
        return plantasks::u8("кроки");
    return plantasks::u8("кроків");
}

// A request without an urgency is treated as Normal and gets P2. The return after the switch
// covers a value outside the listed cases.
Priority PlanTasks::taskPriority(const std::optional<WorkPriority>& request)
{
    switch (request.value_or(WorkPriority::Normal)) {
    case WorkPriority::Urgent:
        return Priority::P0;
    case WorkPriority::Normal:
        return Priority::P2;
    case WorkPriority::WhenFree:
        return Priority::P3;
    }
    return Priority::P2;
}

// Steps in projects A, B, A give {0, 2} and {1}; in variant mode the same steps give {0}, {1},
// {2}. No group is empty, which is why callers can read front() directly.
std::vector<std::vector<int>> PlanTasks::planStreams(bool variants, const std::vector<SubtaskDraft>& steps)
{
    std::vector<std::vector<int>> groups;
    QHash<QString, std::size_t> byKey;
    for (int i = 0; i < int(steps.size()); ++i) {
        if (variants) {
            groups.push_back({i});
            continue;
        }
        const SubtaskDraft& step = steps[std::size_t(i)];
        // The step's position makes the key unique, so two steps without a project do not fall
        // into one group.
        const QString key = step.projectID ? step.projectID->toString(QUuid::WithoutBraces)
                                           : QStringLiteral("unplaced-") + QString::number(i);
        const auto found = byKey.constFind(key);
        if (found == byKey.constEnd()) {
            // The size is read before the push, so it is the index the new group is about to take.
            byKey.insert(key, groups.size());
            groups.push_back({i});
        } else {
            groups[*found].push_back(i);
        }
    }
    return groups;
}

// Without a product there is no chat. The proposal's chat is used only when the product asked
// about is the proposal's own; for another product, such as one found through the project's owner,
// that product's open chat is looked up instead.
std::optional<QUuid> PlanTasks::chatOf(const ForemanProposal& proposal, const std::optional<QUuid>& product) const
{
    if (!product)
        return std::nullopt;
    if (proposal.chatID && proposal.productID == product)
        return proposal.chatID;
    return m_model.conversations().openChatIDOfProduct(*product);
}

// Builds a task for one step, used for variants and for groups of a single step. Content and
// folder come from the step; urgency, attachments, product and chat come from the proposal. The
// task is only filled in here, and the caller adds it to the backlog.
BacklogTask PlanTasks::taskFromDraft(const SubtaskDraft& step, const ForemanProposal& proposal) const
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = step.title;
    task.detail = step.detail;
    task.projectID = step.projectID;
    task.projectPath = step.projectPath;
    // A preparation step becomes a chore and, further down, asks for no report; other steps are
    // features that do.
    task.type = step.preparation ? TaskType::Chore : TaskType::Feature;
    task.priority = taskPriority(proposal.priority);
    task.state = TaskState::Ready;
    task.createdAt = task.updatedAt = m_model.now();
    task.attachments = proposal.attachments;
    task.wantsReport = !step.preparation;
    task.acceptance = std::vector<QString>(step.acceptance.begin(), step.acceptance.end());
    task.surfaceUserFacingCopy = step.userFacingCopy;
    task.surfaceVisual = step.visual;
    task.surfaceBehavior = step.behavior;
    task.productID = proposal.productID;
    task.chatID = chatOf(proposal, proposal.productID);
    return task;
}

// Merges the steps into one task whose detail is a numbered brief for a single worker. The steps
// must not be empty, and project and folder are taken from the first one, so they should all
// belong to the same project. The priority set here is a default that createPlanTasks replaces
// with the request's own.
BacklogTask PlanTasks::multiStepTask(const std::vector<SubtaskDraft>& steps, const std::optional<QString>& preferredTitle,
                                     const ForemanProposal& proposal) const
{
    using plantasks::u8;
    const SubtaskDraft& first = steps.front();
    const qsizetype n = qsizetype(steps.size());
    BacklogTask task;
    task.id = QUuid::createUuid();
    // Without a preferred title, three steps starting with "Login" give "Login +2 кроки": the
    // number counts the steps after the first, and the word agrees with it.
    const QString title = preferredTitle ? *preferredTitle
                                         : first.title + QStringLiteral(" +") + QString::number(n - 1) +
                                               QLatin1Char(' ') + stepWord(n - 1);
    task.title = UserCharacters::head(title, 140);

    QStringList lines{u8("ЦЕ БАГАТОКРОКОВА ЗАДАЧА CORVATHANE (") + QString::number(n) +
                      u8(" кроків). Виконай кроки ПО ЧЕРЗІ, кожен — як ОКРЕМИЙ фокусований під-агент (свіжий контекст; "
                         "спавни через Task/Agent-tool), усе в ОДНІЙ гілці. Не змішуй кроки в одному контексті й доводь "
                         "кожен до кінця перед наступним. У САМОМУ КІНЦІ, після ВСІХ кроків, — ОДИН підсумковий "
                         "before/after звіт по ВСІЙ роботі (не окремо по кожному кроку).\n\nКРОКИ:")};
    for (qsizetype i = 0; i < n; ++i) {
        const SubtaskDraft& step = steps[std::size_t(i)];
        lines.append(QLatin1Char('\n') + QString::number(i + 1) + QStringLiteral(". ") + step.title + QLatin1Char('\n') +
                     step.detail);
    }
    task.detail = lines.join(QLatin1Char('\n'));
    task.projectID = first.projectID;
    task.projectPath = first.projectPath;
    task.type = TaskType::Feature;
    task.priority = Priority::P2;
    task.state = TaskState::Ready;
    task.createdAt = task.updatedAt = m_model.now();
    // Acceptance items and step titles are collected in plan order, while a surface flag is set
    // for the whole task as soon as one step sets it.
    for (const SubtaskDraft& step : steps) {
        for (const QString& item : step.acceptance)
            task.acceptance.push_back(item);
        task.planSteps.push_back(step.title);
        task.surfaceUserFacingCopy = task.surfaceUserFacingCopy || step.userFacingCopy;
        task.surfaceVisual = task.surfaceVisual || step.visual;
        task.surfaceBehavior = task.surfaceBehavior || step.behavior;
    }
    task.attachments = proposal.attachments;
    task.wantsReport = true;
    // The proposal's own product first; the owner of the project only when it has none.
    task.productID = proposal.productID;
    // When the owner supplies the product, the chat lookup below must come after this, since it
    // depends on the product settled here.
    if (!task.productID && first.projectID) {
        if (const std::optional<Product> owner = m_model.products().productForProject(*first.projectID))
            task.productID = owner->id;
    }
    task.chatID = chatOf(proposal, task.productID);
    return task;
}

// Tasks are stored before the work item because its streams refer to them by id. The item is
// stored before its card is posted, and scheduling is requested before the reply, which reports
// how many tasks have started.
void PlanTasks::createPlanTasks(const ForemanProposal& proposal, std::function<void()> done)
{
    const std::vector<SubtaskDraft>& steps = proposal.draftSubtasks;
    // An empty plan still calls done, so a caller waiting on it goes on.
    if (steps.empty() || !proposal.productID) {
        if (done)
            done();
        return;
    }
    const QUuid product = *proposal.productID;
    const QString& message = proposal.sourceMessage;
    // Decided once here and passed on, so grouping, titles, the item's kind and the reply all
    // agree on the mode.
    const bool variants = PlanShaping::looksLikeVariants(steps);
    const std::vector<std::vector<int>> groups = planStreams(variants, steps);

    std::vector<BacklogTask> created;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::vector<int>& group = groups[i];
        const SubtaskDraft& lead = steps[std::size_t(group.front())];
        BacklogTask task;
        if (variants) {
            task = taskFromDraft(lead, proposal);
            // The stored title gets a "Variant" prefix, but the branch slug is made from the
            // step's own title, so the prefix does not use up the slug's 28 characters.
            task.title = uiText("Variant %lld · %@", {QString::number(i + 1), lead.title});
            task.requestedBranch = PlanShaping::variantSlug(int(i + 1), lead.title);
        } else if (group.size() == 1) {
            task = taskFromDraft(lead, proposal);
        } else {
            std::vector<SubtaskDraft> members;
            for (int index : group)
                members.push_back(steps[std::size_t(index)]);
            // A short title from the director's message is preferred; when the message yields
            // none, multiStepTask builds one from the first step.
            task = multiStepTask(members, ForemanText::shortTitle(message), proposal);
            task.priority = taskPriority(proposal.priority);
            task.productID = product;
            task.chatID = chatOf(proposal, product);
        }
        // A blank message is not recorded; otherwise the text is kept exactly as written,
        // including outer spaces.
        if (!message.trimmed().isEmpty())
            task.askedVerbatim = message;
        // One task stands for the whole group, so it takes the holds of every step in it, with
        // repeats removed. The blocker text is made before the list is moved into the task. A
        // group without holds keeps its blocker and resume settings untouched.
        std::vector<TaskHold> holds;
        for (int index : group)
            for (const TaskHold& hold : steps[std::size_t(index)].holds)
                holds.push_back(hold);
        holds = ForemanProposal::distinctHolds(holds);
        if (!holds.empty()) {
            task.externalBlocker = ForemanProposal::blockerText(holds);
            task.holds = std::move(holds);
            task.autoResume = true;
        }
        // The record returned by the store is kept rather than the local one, since the streams
        // below take their ids from it.
        created.push_back(m_model.backlog().add(task));
    }

    // Inverts the groups: {0, 2} and {1} become 0, 1, 0. Dependencies are given as step positions,
    // and this table turns them into stream positions.
    std::vector<std::size_t> groupOfStep(steps.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (int index : groups[g])
            groupOfStep[std::size_t(index)] = g;

    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = product;
    item.chatID = chatOf(proposal, product);
    item.title = PlanShaping::summaryTitle(steps, variants, message);
    item.createdAt = m_model.now();
    item.kind = variants ? WorkItem::Kind::Variants : WorkItem::Kind::Job;
    item.priority = proposal.priority.value_or(WorkPriority::Normal);
    item.dueBy = proposal.deadline;
    // The number asked for is recorded only for variants, so that the reply can say when fewer
    // were formed.
    if (variants)
        item.requestedVariants = proposal.variantCount;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<int>& group = groups[g];
        const SubtaskDraft& lead = steps[std::size_t(group.front())];
        WorkItem::Stream stream;
        stream.id = created[g].id;
        // A stream of several steps is named by project and count, for example "Site · 3 кроки"; a
        // single step keeps its title, without the variant prefix its task carries.
        stream.title = group.size() == 1 ? lead.title
                                         : lead.projectName + QString::fromUtf8(" · ") + QString::number(group.size()) +
                                               QLatin1Char(' ') + stepWord(qint64(group.size()));
        stream.projectName = lead.projectName;
        if (variants) {
            stream.variantNumber = int(g + 1);
        } else {
            // With groups {0, 2} and {1}, a step 1 that depends on step 0 makes the second stream
            // wait for the first. A dependency inside the same group is dropped, because one
            // worker does those steps in order. Positions outside the plan are ignored before the
            // table is read, and the set keeps two steps waiting on the same group from listing it
            // twice.
            std::set<std::size_t> waits;
            for (int index : group)
                for (int dependency : steps[std::size_t(index)].dependsOn)
                    if (dependency >= 0 && std::size_t(dependency) < steps.size() && groupOfStep[std::size_t(dependency)] != g)
                        waits.insert(groupOfStep[std::size_t(dependency)]);
            for (std::size_t w : waits)
                stream.dependsOn.push_back(created[w].id);
        }
        item.streams.push_back(stream);
    }
    // The stored item replaces the local one, so the card, the event and the reply below all refer
    // to the stored record.
    item = m_model.workItems().add(item);
    m_model.conversations().postTaskEntry(item.id, product, item.title);

    m_neighbours.scheduleWork();

    AppEvent batch;
    batch.id = QUuid::createUuid();
    batch.at = m_model.now();
    batch.kind = AppEvent::Kind::DispatchedBatch;
    batch.origin = AppEvent::Origin::Director;
    batch.severity = AppEvent::Severity::Info;
    batch.title = plantasks::u8("Створив задачу «") + item.title + plantasks::u8("» — ") +
                  QString::number(item.streams.size()) + plantasks::u8(" потоків.");
    m_model.events().append(batch);

    m_neighbours.postForemanMessage(product, reply(item, variants));
    // An empty done is replaced by a function that does nothing, so refresh receives something it
    // can call.
    m_neighbours.refresh(done ? std::move(done) : [] {});
}

// Reads the tasks again instead of using the copies made at creation, because dispatch times may
// have been set since. Started work is reported first, then the first blocker found, and last a
// plain queued message. A stream whose task is not found still counts in the total but not as
// started.
QString PlanTasks::reply(const WorkItem& item, bool variants) const
{
    using plantasks::u8;
    int started = 0;
    QStringList blockers;
    for (const WorkItem::Stream& stream : item.streams) {
        const std::optional<BacklogTask> task = m_model.backlog().task(stream.id);
        if (!task)
            continue;
        if (task->dispatchedAt)
            ++started;
        if (task->externalBlocker)
            blockers.append(*task->externalBlocker);
    }
    const qsizetype n = qsizetype(item.streams.size());
    const QString count = QString::number(n);
    if (started > 0) {
        // Asked for 5 with 3 formed, the reply names both numbers. This must be tested before the
        // general variant message, which would otherwise hide the shortfall.
        if (variants && item.requestedVariants && *item.requestedVariants > n)
            return u8("Просив ") + QString::number(*item.requestedVariants) + u8(" варіантів — вийшло сформувати ") + count +
                   u8(". Решту не запускав. Покажу в галереї всі, що є, включно з тими, що не вийдуть.");
        if (variants)
            return u8("Запустив ") + count +
                   u8(" незалежних варіантів. Покажу всі в галереї, коли будуть готові — нічого не відкидаю заздалегідь.");
        if (n == 1)
            return uiText("Taken on. I will report the moment it is done.");
        // With 3 streams and all 3 started, this text is used; with 1 of 3, the next one states
        // both numbers.
        if (started >= n)
            return uiText("Taken as ONE job of %lld streams. Dependents wait on their predecessors; one report for all of "
                          "it at the end.",
                          {count});
        return uiText("Taken as ONE job of %lld streams — started %lld. The rest wait on theirs; one report for all of it "
                      "at the end.",
                      {count, QString::number(started)});
    }
    if (!blockers.isEmpty())
        return uiText("Not started yet: %@. Fix that and say “continue” — I will pick it up.", {blockers.front()});
    if (n == 1)
        return uiText("Queued — I will start as soon as the resource frees up.");
    return uiText("Queued %lld streams — I will start as soon as the resource frees up.", {count});
}

// The task is completed from the proposal before drafting begins, and a copy goes into the
// callback, which therefore does not depend on the proposal still existing. The task is not in the
// backlog until the mission step has answered.
void PlanTasks::createDraftTask(const ForemanProposal& proposal, std::function<void()> done)
{
    if (!proposal.draftTask) {
        if (done)
            done();
        return;
    }
    BacklogTask task = *proposal.draftTask;
    if (!task.productID)
        task.productID = proposal.productID;
    if (!task.chatID)
        task.chatID = chatOf(proposal, task.productID);
    std::optional<QString> projectName;
    if (task.projectID)
        if (const std::optional<Project> project = m_model.projects().project(*task.projectID))
            projectName = project->name;
    const QString note = task.detail.isEmpty() ? task.title : task.detail;
    // m_context is a member and is destroyed together with this object, which clears the pointer.
    // The callback tests it before touching any member; once the object is gone, no task is added
    // and done is not called.
    QPointer<QObject> alive(&m_context);
    m_neighbours.draftMission(
        note, projectName, task.projectPath,
        [this, alive, task, done = std::move(done)](const std::optional<ActionNeighbours::DraftedMission>& drafted) mutable {
            if (!alive)
                return;
            // A drafted mission replaces both the detail and the acceptance list. If none comes
            // back, the task is added with the text it already had.
            if (drafted) {
                task.detail = drafted->mission;
                task.acceptance = drafted->acceptance;
            }
            m_events.addTask(task, task.projectPath.has_value());
            m_neighbours.refresh(done ? std::move(done) : [] {});
        });
}

} // namespace orvane
