#include "pipelines/editor/changes/ChangeLines.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"

#include <QCoreApplication>

#include <map>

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
                + QString::number(edge->loop->max));
        else
            add(QStringLiteral("New connection: ") + now.connection(*edge));
    }
    for (const auto& [key, edge] : oldEdges) {
        if (!newEdges.contains(key))
            add(QStringLiteral("Connection removed: ") + was.connection(*edge));
    }
    for (const auto& [key, edge] : newEdges) {
        const auto old = oldEdges.find(key);
        if (old == oldEdges.end() || !edge->loop)
            continue;
        // Only a limit that is there now is told; a connection losing its loop gives no line.
        const std::optional<PipelineLoop>& oldLoop = old->second->loop;
        if (oldLoop && oldLoop->max == edge->loop->max)
            continue;
        add(QStringLiteral("Rounds back to the worker, at most: ") + QString::number(edge->loop->max)
            + QStringLiteral(" (was ") + QString::number(oldLoop ? oldLoop->max : 0) + QStringLiteral(")"));
    }
    return lines;
}

} // namespace orvane::changelines
