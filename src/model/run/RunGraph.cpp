#include "model/run/RunGraph.h"

#include <QSet>

#include <algorithm>

namespace orvane {

RunNodeState parseRunNodeState(QStringView word)
{
    if (word == u"passed")
        return RunNodeState::Verified;
    return enumFromRaw<RunNodeState>(word).value_or(RunNodeState::Queued);
}

bool isComplete(RunNodeState state)
{
    return state == RunNodeState::Done || state == RunNodeState::Verified;
}

bool isActive(RunNodeState state)
{
    return state == RunNodeState::Running || state == RunNodeState::Delivered || state == RunNodeState::Retrying;
}

RunNodeStatus RunGraph::nodeStatus(const QString& nodeID) const
{
    const auto it = nodes.find(nodeID);
    return it == nodes.end() ? RunNodeStatus{} : it->second;
}

std::optional<QString> RunGraph::lastEventInSet(const std::vector<RunEvent>& events, const QStringList& messageIDs)
{
    if (messageIDs.isEmpty())
        return std::nullopt;
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->messageID && messageIDs.contains(*it->messageID))
            return it->messageID;
    }
    return std::nullopt;
}

namespace {

enum class Counters { No, Yes };

// An event's time; a time too large or too small for a date is no time at all.
std::optional<QDateTime> eventTime(const RunEvent& event)
{
    if (!event.ms)
        return std::nullopt;
    return json::dateFromEpochSeconds(*event.ms / 1000.0);
}

bool hasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// What the document says about its nodes, worked out before the first event.
struct Roles {
    std::optional<QString> worker;
    QStringList triggers;
    QStringList gates; // scope, then verify, then review, then report review
    QStringList skillChecks;
    QStringList reports;
    QStringList merges;
    std::vector<std::pair<QString, QString>> keys; // node id -> module key, document order

    explicit Roles(const PipelineDocument* document)
    {
        if (!document)
            return;
        for (const PipelineNode& node : document->nodes)
            keys.emplace_back(node.id, node.moduleKey());
        for (const auto& [id, key] : keys) {
            if (!worker && (key == u"agent.claude" || key == u"agent.codex" || key == u"agent.researcher"))
                worker = id;
            if (key.startsWith(u"trigger."))
                triggers.append(id);
            if (key == u"skill.require")
                skillChecks.append(id);
            if (key == u"out.report")
                reports.append(id);
            if (key == u"out.merge")
                merges.append(id);
        }
        for (const char16_t* gate : {u"gate.scope", u"gate.verify", u"gate.review", u"gate.reportReview"})
            gates.append(withKey(QStringView(gate)));
    }

    [[nodiscard]] QStringList withKey(QStringView key) const
    {
        QStringList out;
        for (const auto& [id, k] : keys) {
            if (k == key)
                out.append(id);
        }
        return out;
    }
};

class Fold final {
public:
    Fold(RunGraph& graph, const PipelineDocument* document)
        : m_graph(graph)
        , m_document(document)
        , m_roles(document)
    {
    }

    void apply(const RunEvent& e)
    {
        const QString& stage = e.stage;
        const QString& state = e.state;
        if (stage == u"pipeline")
            pipeline(e);
        else if (stage == u"gate")
            gate(e);
        else if (stage == u"gate.scope" || stage == u"gate.verify" || stage == u"gate.review"
                 || stage == u"gate.reportReview")
            gateRole(e);
        else if (stage == u"gate.skill")
            skillCheck(e);
        else if (stage == u"outcome")
            outcome(e);
        else if (stage == u"agent") {
            if (state == u"waiting") {
                mark(m_roles.worker, RunNodeState::Waiting, e, Counters::Yes);
                m_graph.overall = RunOverall::WaitingForLimit{};
            } else if (state == u"nudged") {
                mark(m_roles.worker, RunNodeState::Running, e, Counters::Yes);
            }
        } else if (stage == u"run")
            runEnd(e);
        else
            nodeEvent(e);
    }

    // A worker handed over but not yet seen working shows as working.
    void finish()
    {
        if (!m_roles.worker)
            return;
        const auto it = m_graph.nodes.find(*m_roles.worker);
        if (it == m_graph.nodes.end() || it->second.state != RunNodeState::Delivered)
            return;
        if (m_graph.overall.is<RunOverall::Working>())
            it->second.state = RunNodeState::Running;
        else if (m_graph.overall.is<RunOverall::Preparing>())
            m_graph.overall = RunOverall::Working{};
    }

private:
    void mark(const std::optional<QString>& nodeID, RunNodeState state, const RunEvent& e, Counters counters)
    {
        if (!nodeID)
            return;
        RunNodeStatus& status = m_graph.nodes[*nodeID];
        const RunNodeState old = status.state;
        const bool same = old == state;
        status.state = state;
        if (e.note)
            status.note = e.note;
        else if (!same)
            status.note.reset();
        if (counters == Counters::Yes) {
            if (e.round)
                status.round = e.round;
            if (e.max)
                status.max = e.max;
            if (e.findings)
                status.findings = e.findings;
            else if (!same)
                status.findings.reset();
        }
        if (auto at = eventTime(e))
            status.at = at;
    }

    void markAll(const QStringList& nodeIDs, RunNodeState state, const RunEvent& e, Counters counters)
    {
        for (const QString& id : nodeIDs)
            mark(id, state, e, counters);
    }

    // Ends every node still in flight (or waiting) with the given state and the event's note.
    void endActive(RunNodeState state, const RunEvent& e)
    {
        for (auto& [id, status] : m_graph.nodes) {
            if (isActive(status.state) || status.state == RunNodeState::Waiting) {
                status.state = state;
                status.note = e.note;
            }
        }
    }

    void pipeline(const RunEvent& e)
    {
        if (e.stages) {
            for (const RunEvent::Stage& s : *e.stages) {
                const QString nodeID = s.node.value_or(s.id);
                m_stageMap[s.id] = nodeID;
                if (m_roles.worker && nodeID == *m_roles.worker)
                    m_workerStages.insert(s.id);
            }
        }
        if (!m_graph.snapshot)
            m_graph.snapshot = e.snapshot;
        if (e.state == u"running") {
            markAll(m_roles.triggers, RunNodeState::Done, e, Counters::Yes);
            m_graph.overall = RunOverall::Preparing{};
        } else if (e.state == u"done") {
            if (m_graph.overall.is<RunOverall::Preparing>())
                m_graph.overall = RunOverall::Working{};
        } else if (e.state == u"cancelled") {
            endActive(RunNodeState::Cancelled, e);
            m_graph.overall = RunOverall::Cancelled{};
        } else if (e.state == u"failed") {
            // A failed run has nothing left in flight: its active nodes end as failed.
            endActive(RunNodeState::Failed, e);
            m_graph.overall = RunOverall::Failed{e.note};
        }
    }

    void gate(const RunEvent& e)
    {
        if (e.state != u"running")
            return;
        if (m_roles.worker && isActive(m_graph.nodeStatus(*m_roles.worker).state))
            mark(m_roles.worker, RunNodeState::Done, e, Counters::No);
        m_graph.overall = RunOverall::Checking{};
    }

    void gateRole(const RunEvent& e)
    {
        // An event that names one node of the role speaks of that node alone: a document may
        // hold two reviews, and one review's verdict is not the other's.
        QStringList own = m_roles.withKey(e.stage);
        if (hasText(e.node) && own.contains(*e.node))
            own = QStringList{*e.node};
        markAll(own, parseRunNodeState(e.state), e, Counters::Yes);
        if (e.stage != u"gate.review" && e.stage != u"gate.reportReview")
            return;
        if (e.state == u"retrying") {
            mark(m_roles.worker, RunNodeState::Running, e, Counters::No);
            for (const QString& gateID : m_roles.gates) {
                if (!own.contains(gateID))
                    m_graph.nodes[gateID] = RunNodeStatus{};
            }
            m_graph.overall = RunOverall::Returned{e.round.value_or(1), e.max.value_or(0)};
        } else if (e.state == u"waiting") {
            if (e.reason == u"codex-limit" || e.reason == u"unreachable")
                m_graph.overall = RunOverall::WaitingForCodex{};
            else
                m_graph.overall = RunOverall::WaitingForYou{e.note};
        } else if (e.state == u"running") {
            m_graph.overall = RunOverall::Checking{};
        }
    }

    void skillCheck(const RunEvent& e)
    {
        markAll(m_roles.skillChecks, parseRunNodeState(e.state), e, Counters::Yes);
        if (e.state != u"failed")
            return;
        if (e.max) {
            mark(m_roles.worker, RunNodeState::Running, e, Counters::No);
            m_graph.overall = RunOverall::Returned{e.attempt.value_or(1), *e.max};
        } else {
            m_graph.overall = RunOverall::WaitingForYou{e.note};
        }
    }

    void outcome(const RunEvent& e)
    {
        if (e.state == u"declared") {
            if (e.result == u"needs_input" || e.result == u"blocked") {
                mark(m_roles.worker, RunNodeState::Waiting, e, Counters::Yes);
                m_graph.overall = RunOverall::WaitingForYou{e.note};
            } else if (e.result == u"failed") {
                mark(m_roles.worker, RunNodeState::Failed, e, Counters::Yes);
            } else {
                mark(m_roles.worker, RunNodeState::Done, e, Counters::Yes);
            }
        } else if (e.state == u"nudged") {
            mark(m_roles.worker, RunNodeState::Running, e, Counters::Yes);
        }
    }

    void runEnd(const RunEvent& e)
    {
        const QString verdict = e.disposition.value_or(e.state);
        const bool accepted = verdict == u"passed" || verdict == u"debt";
        const RunNodeState target = accepted ? RunNodeState::Done : RunNodeState::Waiting;
        for (auto& [id, status] : m_graph.nodes) {
            if (!isActive(status.state))
                continue;
            status.state = target;
            if (!accepted && hasText(e.note))
                status.note = e.note;
        }
        if (accepted) {
            markAll(m_roles.reports, RunNodeState::Done, e, Counters::Yes);
            markAll(m_roles.merges, RunNodeState::Waiting, e, Counters::Yes);
            m_graph.overall = RunOverall::Finished{verdict};
        } else {
            m_graph.overall = RunOverall::WaitingForYou{e.note};
        }
    }

    std::optional<QString> resolveNode(const RunEvent& e) const
    {
        if (hasText(e.node) && (!m_document || m_document->nodeWithID(*e.node)))
            return e.node;
        if (const auto it = m_stageMap.find(e.stage); it != m_stageMap.end())
            return it->second;
        if (m_document && m_document->nodeWithID(e.stage))
            return e.stage;
        return std::nullopt;
    }

    void nodeEvent(const RunEvent& e)
    {
        const std::optional<QString> nodeID = resolveNode(e);
        if (!nodeID)
            return;
        const bool agentSide = (m_roles.worker && *nodeID == *m_roles.worker) || m_workerStages.contains(e.stage)
            || e.nodeRole == u"agent";
        if (!agentSide) {
            mark(nodeID, parseRunNodeState(e.state), e, Counters::Yes);
            return;
        }
        // The worker's own node follows only the words of its life cycle; "done" and the
        // like come from the gates and the run's end.
        static const std::pair<const char16_t*, RunNodeState> kWorkerStates[] = {
            {u"running", RunNodeState::Running},     {u"delivered", RunNodeState::Delivered},
            {u"parked", RunNodeState::Parked},       {u"failed", RunNodeState::Failed},
            {u"cancelled", RunNodeState::Cancelled},
        };
        for (const auto& [word, state] : kWorkerStates) {
            if (e.state == QStringView(word)) {
                mark(nodeID, state, e, Counters::Yes);
                return;
            }
        }
    }

    RunGraph& m_graph;
    const PipelineDocument* m_document;
    Roles m_roles;
    std::map<QString, QString> m_stageMap; // stage id -> node id, from "pipeline" events so far
    QSet<QString> m_workerStages;
};

} // namespace

RunGraph RunGraph::apply(const std::vector<RunEvent>& events, const QString& messageID, const PipelineDocument* document)
{
    RunGraph graph;
    graph.messageID = messageID;
    for (const RunEvent& e : events) {
        if (e.messageID && *e.messageID == messageID)
            graph.events.push_back(e);
    }
    if (graph.events.empty())
        return graph;

    graph.startedAt = eventTime(graph.events.front());
    graph.lastEventAt = eventTime(graph.events.back());
    for (const RunEvent& e : graph.events) {
        if (hasText(e.pipeline)) {
            graph.pipeline = e.pipeline;
            break;
        }
    }

    Fold fold(graph, document);
    for (const RunEvent& e : graph.events)
        fold.apply(e);
    fold.finish();
    return graph;
}

} // namespace orvane
