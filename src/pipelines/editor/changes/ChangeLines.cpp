#include "pipelines/editor/changes/ChangeLines.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <vector>

namespace orvane::changelines {

namespace {

// Texts built from a document are looked up whole, so only a line that is always the same
// can have a translation; the others show as built.
QString changeLineLookup(const QString& line)
{
    return QCoreApplication::translate("orvane", line.toUtf8().constData());
}

struct ChangeNaming {
    const PipelineDocument& document;
    const PipelineRegistry* registry;
    bool ukrainian;

    [[nodiscard]] QString step(const PipelineNode& node) const
    {
        return pipelinelayout::nodeTitle(node, &document, registry, ukrainian);
    }

    // Port ids are never shown: only the step the end belongs to.
    [[nodiscard]] QString endpoint(const QString& end) const
    {
        const qsizetype dot = end.lastIndexOf(u'.');
        const QString nodeID = dot < 0 ? end : end.left(dot);
        const PipelineNode* node = document.nodeWithID(nodeID);
        return node ? step(*node) : nodeID;
    }

    [[nodiscard]] QString connection(const PipelineEdge& edge) const
    {
        return endpoint(edge.from) + QStringLiteral(" → ") + endpoint(edge.to);
    }
};

// Each key once, the first edge of the document standing for it, in ascending key order.
std::map<QString, const PipelineEdge*> changeEdgeTable(const PipelineDocument& document)
{
    std::map<QString, const PipelineEdge*> table;
    for (const PipelineEdge& edge : document.edges)
        table.emplace(edge.id(), &edge);
    return table;
}

bool hasNodeWithID(const PipelineDocument& document, const QString& id)
{
    return document.nodeWithID(id) != nullptr;
}

// A loop's limit as the lines tell it: 0 lets the work go back without end.
QString roundsText(qint64 max)
{
    return max == 0 ? uiText("no limit") : QString::number(max);
}

// What the lines above do not tell: everything but positions, the fields they compare, the
// revision (the save keeps it) and the order of steps and connections. A copy of a connection
// is kept here, since the first of a key is all the lines compare. English step titles that
// went with a changed or removed step's title are told by the step's own line.
PipelineDocument untoldPart(PipelineDocument document, const PipelineDocument& other)
{
    document.name.clear();
    document.description.clear();
    document.revision = 0;
    if (document.i18n) {
        for (auto& [language, texts] : *document.i18n) {
            std::erase_if(texts, [&](const auto& entry) {
                if (!entry.first.startsWith(QLatin1StringView("node.")))
                    return false;
                const QString nodeID = entry.first.mid(5);
                const PipelineNode* mine = document.nodeWithID(nodeID);
                const PipelineNode* theirs = other.nodeWithID(nodeID);
                return !mine || !theirs || mine->title.value_or(QString()) != theirs->title.value_or(QString());
            });
        }
        std::erase_if(*document.i18n, [](const auto& language) { return language.second.empty(); });
        if (document.i18n->empty())
            document.i18n.reset();
    }
    // Added and removed steps have lines of their own, whatever they hold.
    std::erase_if(document.nodes, [&other](const PipelineNode& node) { return !other.nodeWithID(node.id); });
    for (PipelineNode& node : document.nodes) {
        node.module.clear();
        node.title.reset();
        node.params.reset();
        node.prompt.reset();
        node.x.reset();
        node.y.reset();
        node.unread.remove(QStringLiteral("x"));
        node.unread.remove(QStringLiteral("y"));
    }
    std::ranges::stable_sort(document.nodes, {}, &PipelineNode::id);
    // The first connection of each key is compared by the lines; the others are told here.
    std::map<QString, int> seen;
    std::vector<PipelineEdge> copies;
    for (const PipelineEdge& edge : document.edges) {
        if (seen[edge.id()]++ > 0)
            copies.push_back(edge);
    }
    std::ranges::stable_sort(copies, {}, &PipelineEdge::id);
    document.edges = std::move(copies);
    return document;
}

QStringList changedParts(const PipelineNode& before, const PipelineNode& after)
{
    QStringList parts;
    if (before.module != after.module)
        parts << uiText("the kind of step");
    if (before.title.value_or(QString()) != after.title.value_or(QString()))
        parts << uiText("the name");
    if (before.params.value_or(QJsonObject()) != after.params.value_or(QJsonObject()))
        parts << uiText("the settings");
    if (before.prompt.value_or(QString()) != after.prompt.value_or(QString()))
        parts << uiText("the prompt");
    return parts;
}

} // namespace

QStringList changeLines(const PipelineDocument& before, const PipelineDocument& after, const PipelineRegistry* registry,
                        bool ukrainian)
{
    const ChangeNaming was{before, registry, ukrainian};
    const ChangeNaming now{after, registry, ukrainian};
    QStringList lines;
    const auto add = [&lines](const QString& line) { lines << changeLineLookup(line); };

    if (before.name != after.name)
        add(QStringLiteral("Renamed to “") + after.name + QStringLiteral("”"));
    if (before.description != after.description)
        lines << uiText("New description");

    for (const PipelineNode& node : after.nodes) {
        if (!hasNodeWithID(before, node.id))
            add(QStringLiteral("Added step “") + now.step(node) + QStringLiteral("”"));
    }
    for (const PipelineNode& node : before.nodes) {
        if (!hasNodeWithID(after, node.id))
            add(QStringLiteral("Removed step “") + was.step(node) + QStringLiteral("”"));
    }
    for (const PipelineNode& node : after.nodes) {
        const PipelineNode* old = before.nodeWithID(node.id);
        if (!old)
            continue;
        const QStringList parts = changedParts(*old, node);
        if (!parts.isEmpty())
            add(QStringLiteral("Changed step “") + now.step(node) + QStringLiteral("”: ") + parts.join(QStringLiteral(", ")));
    }

    const auto oldEdges = changeEdgeTable(before);
    const auto newEdges = changeEdgeTable(after);
    for (const auto& [key, edge] : newEdges) {
        if (oldEdges.contains(key))
            continue;
        if (edge->loop)
            add(QStringLiteral("Sends back: ") + now.connection(*edge) + QStringLiteral(" · rounds at most: ")
                + roundsText(edge->loop->max));
        else
            add(QStringLiteral("New connection: ") + now.connection(*edge));
    }
    for (const auto& [key, edge] : oldEdges) {
        if (!newEdges.contains(key))
            add(QStringLiteral("Connection removed: ") + was.connection(*edge));
    }
    for (const auto& [key, edge] : newEdges) {
        const auto old = oldEdges.find(key);
        if (old == oldEdges.end())
            continue;
        const std::optional<PipelineLoop>& oldLoop = old->second->loop;
        if (!edge->loop) {
            // A check that stops sending work back is a change the user must see.
            if (oldLoop)
                add(QStringLiteral("No longer sends back: ") + now.connection(*edge));
            continue;
        }
        if (oldLoop && oldLoop->max == edge->loop->max)
            continue;
        // Without a loop before, nothing went back: that was 0 rounds, not "no limit".
        add(QStringLiteral("Rounds back to the worker, at most: ") + roundsText(edge->loop->max) + QStringLiteral(" (was ")
            + (oldLoop ? roundsText(oldLoop->max) : QStringLiteral("0")) + QStringLiteral(")"));
    }
    // Nothing a proposal changes may go unseen, even what no line above can name.
    if (untoldPart(before, after) != untoldPart(after, before))
        lines << uiText("Other changes");
    return lines;
}

} // namespace orvane::changelines
