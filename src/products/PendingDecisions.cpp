/*
 * Turns blocked backlog tasks into questions for the director. The model is read first and copied
 * into plain sources; the engine's records are then read from those copies alone, so that part can
 * run away from the main thread. For each source the places a need may come from are tried in a
 * fixed order, and a later one is used only while the earlier ones gave nothing.
 */
#include "products/PendingDecisions.h"

#include "core/ChatModel.h"
#include "engine/client/ClientCore.h"
#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceNames.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "products/ProductLookups.h"

#include <memory>

namespace orvane {

namespace {

// Letter case does not matter, but the separators do: NEEDS_SCOPE and needs-user match, needs_user
// does not.
bool isNeedClass(const QString& cls)
{
    const QString lowered = cls.toLower();
    return lowered == QLatin1String("blocker") || lowered == QLatin1String("needs_scope")
        || lowered == QLatin1String("needs-user");
}

// The reads used by `gather`, passed on to the engine's files. `decide` knows just the interface,
// so other records can be put in its place.
class EngineReads final : public PendingDecisions::Reads {
public:
    explicit EngineReads(QString stateDir)
        : m_reader(std::move(stateDir))
    {
    }
    std::vector<Finding> runFindings(const QString& runID) const override { return m_reader.runFindings(runID); }
    std::optional<QString> reviewFindings(const QString& instanceName) const override
    {
        return m_reader.reviewFindings(instanceName);
    }

private:
    EvidenceReader m_reader;
};

} // namespace

QString PendingDecisions::stockText()
{
    return uiText("The run stopped and did not say why in a form I can read. What it did is in the report.");
}

std::vector<PendingDecisions::Source> PendingDecisions::sources(const ChatModel& model, const std::vector<BacklogTask>& tasks)
{
    const ProductLookups lookups(model);
    std::vector<Source> out;
    for (const BacklogTask& task : tasks) {
        if (task.state != TaskState::Blocked)
            continue;
        Source source;
        source.id = task.id;
        source.title = task.title;
        // Two steps can fail, finding the product id and finding the product; either leaves the
        // name empty and the task stays in the list.
        if (const std::optional<QUuid> productID = lookups.productForTask(task)) {
            if (const std::optional<Product> product = model.products().product(*productID))
                source.productName = product->name;
        }
        source.runID = task.boundRunID;
        // Without a folder the instance name stays unset, and `decide` then skips the review.
        if (task.projectPath && !task.projectPath->isEmpty())
            source.instanceName = InstanceNames::instanceName(*task.projectPath);
        source.externalBlocker = task.externalBlocker;
        source.lastOutcome = task.lastOutcome;
        out.push_back(std::move(source));
    }
    return out;
}

std::vector<PendingDecision> PendingDecisions::decide(const std::vector<Source>& sources, const Reads& reads)
{
    std::vector<PendingDecision> out;
    for (const Source& source : sources) {
        PendingDecision decision;
        decision.id = source.id;
        decision.title = source.title;
        decision.productName = source.productName;
        decision.outcome = source.lastOutcome;
        // Several matching findings give several needs, in the order they were read. Findings of
        // other classes add nothing, so a run with only those falls through to the review.
        if (source.runID) {
            for (const Finding& finding : reads.runFindings(*source.runID))
                if (isNeedClass(finding.cls))
                    decision.needs << finding.text;
        }
        if (decision.needs.isEmpty() && source.instanceName) {
            // Trimming serves the test alone: a review of blanks counts as none, while a real one
            // is kept with its spacing.
            if (const std::optional<QString> review = reads.reviewFindings(*source.instanceName);
                review && !review->trimmed().isEmpty())
                decision.needs << *review;
        }
        if (decision.needs.isEmpty() && source.externalBlocker)
            decision.needs << *source.externalBlocker;
        // Must come before the stock text is added, which would otherwise pass for a real reason.
        // A task with nothing but a last outcome ends with one need and false here.
        decision.hasRealReason = !decision.needs.isEmpty();
        // A task without a last outcome gets no stock text, so its needs can stay empty.
        if (decision.needs.isEmpty() && source.lastOutcome)
            decision.needs << stockText();
        out.push_back(std::move(decision));
    }
    return out;
}

void PendingDecisions::gather(ChatModel& model, QObject* context,
                              std::function<void(const std::vector<PendingDecision>&)> done)
{
    std::vector<Source> list = sources(model, model.backlog().tasks());
    // Shared with the job, so the reader outlives this call, which returns before the reads are
    // done.
    auto reads = std::make_shared<EngineReads>(model.engine().paths().stateDir);
    model.engine().perform(
        context, [list = std::move(list), reads]() { return decide(list, *reads); },
        [done = std::move(done)](const std::vector<PendingDecision>& decisions) { done(decisions); });
}

} // namespace orvane
