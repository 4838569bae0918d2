/*
 * Turns a confirmed review into a request to the task's worker or, failing that, a direct
 * acceptance. finaliseReview loads the review package, refuses when a merge hint exists or the
 * branches are unusable, and otherwise relays the text from finaliseRequest. The relay's second
 * callback leads to acceptWithoutWorker, which loads the package afresh and passes it to
 * TaskAcceptance. Package loads are asynchronous with m_context as their context object, so the
 * task, product and completion callback travel by value inside the lambdas.
 */
#include "foreman/actions/ReviewFinalisation.h"

#include "core/ForemanModel.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskAcceptance.h"
#include "foreman/ForemanEngine.h"
#include "foreman/actions/ActionNeighbours.h"
#include "foreman/actions/WorkerRelay.h"
#include "model/work/ReviewPackage.h"
#include "persistence/BacklogStore.h"

#include <memory>

namespace orvane {

namespace finalisation {

// Written with a parenthesis, u8(...) calls this function; only u8 directly before a quote would
// be the C++ literal prefix.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace finalisation

ReviewFinalisation::ReviewFinalisation(ForemanModel& model, ActionNeighbours& neighbours, WorkerRelay& relay,
                                       ReviewRecords& records, TaskAcceptance& acceptance)
    : m_model(model)
    , m_neighbours(neighbours)
    , m_relay(relay)
    , m_records(records)
    , m_acceptance(acceptance)
{
}

// Only the target is named; the source is just "this working branch", so the text makes sense only
// inside the session that works on that branch.
QString ReviewFinalisation::finaliseRequest(const QString& mergeTarget)
{
    using finalisation::u8;
    return u8("[ORVANE] Все ок, я перевірив — можна фіналізити.\nЗакоміть те, що готове, і змерджи цю робочу гілку "
              "локально в `") +
           mergeTarget + u8("`, потім перемкнись на `") + mergeTarget +
           u8("`.\nGit локальний — PR не потрібен, нікуди не пуш. Якщо щось заважає (конфлікт, є ще незавершене) — "
              "просто напиши мені, не ламай.");
}

void ReviewFinalisation::finaliseReview(const BacklogTask& task, const std::optional<QUuid>& productID,
                                        std::function<void()> done)
{
    using finalisation::u8;
    // Several lambdas below end the attempt, so they share one callback through the pointer. An
    // empty `done` becomes a no-op, which lets each exit call it without a check.
    auto finish = std::make_shared<std::function<void()>>(done ? std::move(done) : [] {});
    // Confirmed from an entry or the phone, the director may be writing to another product now.
    const std::optional<QUuid> product = productID ? productID : m_neighbours.productForTask(task);
    ForemanEngine(m_model).loadReviewPackage(task, &m_context, [this, task, product, finish](std::optional<ReviewPackage> package) {
        auto post = [this, product](const QString& text) { m_neighbours.postForemanMessage(product, text); };
        if (!package) {
            post(u8("Не зібрав review-пакет для «") + task.title + u8("» — прийми в Review вручну."));
            (*finish)();
            return;
        }
        // The facts combine the task, the package, the evidence stored under the task's id and any
        // before/after problem. A hint drawn from them blocks the merge and is posted as the
        // reason.
        const MergeReadiness facts = ReviewJudgement::reviewFacts(task, &*package, m_records.verifiedEvidence(task.id),
                                                                  ReviewJudgement::beforeAfterProblem(&*package));
        if (const std::optional<QString> hint = ReviewPackage::mergeHint(facts)) {
            post(u8("Поки не фіналізю «") + task.title + u8("»: ") + *hint);
            (*finish)();
            return;
        }
        // The package's branch wins whenever it is present, even if it is empty: "" in the package
        // with "feature/x" bound to the task is refused below, not replaced by "feature/x".
        const std::optional<QString> branch = package->branch ? package->branch : task.boundBranch;
        const std::optional<QString> target = package->mergeTarget;
        // Equal names are refused too: with "main" as both branch and target there would be
        // nothing to merge.
        if (!branch || branch->isEmpty() || !target || target->isEmpty() || *branch == *target) {
            post(u8("Не визначив робочу гілку/ціль мерджу для «") + task.title + u8("» — прийми в Review вручну."));
            (*finish)();
            return;
        }
        ForemanModelPointer model(&m_model);
        // Accepting directly has its own end; the relay's end stands for the others.
        auto accepting = std::make_shared<bool>(false);
        m_relay.relayToTask(
            task, finaliseRequest(*target), product,
            [model, id = task.id, branch = *branch, target = *target] {
                // The task is marked as finalizing with the same branch and target that were
                // checked above, copied because the package is gone by the time this runs.
                if (model)
                    model->backlog().markFinalizing(id, branch, target);
            },
            [this, model, task, product, finish, accepting](const RelayResult&) {
                // Returning here leaves `accepting` false, so the relay's last callback still ends
                // the attempt.
                if (!model)
                    return;
                *accepting = true;
                // The flag has to be set before this call: the relay's last callback reads it to
                // leave `finish` to the acceptance, which would otherwise be reported as ended
                // while still running.
                acceptWithoutWorker(task, product, [finish] { (*finish)(); });
            },
            [finish, accepting] {
                if (!*accepting)
                    (*finish)();
            });
    });
}

void ReviewFinalisation::acceptWithoutWorker(const BacklogTask& task, const std::optional<QUuid>& productID,
                                             std::function<void()> done)
{
    using finalisation::u8;
    // Looked up here as well because this method can be called on its own, and finaliseReview may
    // pass on an empty product.
    const std::optional<QUuid> product = productID ? productID : m_neighbours.productForTask(task);
    m_neighbours.postForemanMessage(product, u8("Живої сесії воркера нема — приймаю «") + task.title + u8("» сам…"));
    auto finish = std::make_shared<std::function<void()>>(done ? std::move(done) : [] {});
    ForemanEngine(m_model).loadReviewPackage(task, &m_context, [this, task, product, finish](std::optional<ReviewPackage> package) {
        if (!package) {
            m_neighbours.postForemanMessage(product,
                                            u8("Не зібрав review-пакет для «") + task.title + u8("» — відкрий Review вручну."));
            (*finish)();
            return;
        }
        // acceptTask gets no context object, so this pointer shows whether m_context, and with it
        // this object, still exists when the answer comes. The note needs the object; the
        // completion callback does not and runs either way.
        QPointer<QObject> alive(&m_context);
        m_acceptance.acceptTask(task, package, [this, alive, product, finish](const QString& sentence, bool) {
            if (alive)
                m_neighbours.postForemanMessage(product, sentence);
            (*finish)();
        });
    });
}

} // namespace orvane
