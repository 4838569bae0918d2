/*
 * Builds small pipeline values in memory, made to be nested: editorDocument({editorNode("a"),
 * editorNode("b")}, {editorEdge("a.out", "b.in")}).
 */
#pragma once

#include "model/pipeline/PipelineDocument.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace orvane::test {

// A step of the given id; placed when both coordinates are given.
inline PipelineNode editorNode(const QString& id, std::optional<double> x = 10, std::optional<double> y = 10)
{
    PipelineNode node;
    node.id = id;
    node.module = QStringLiteral("orvane/agent.claude@1");
    // Both default to 10, so nodes made without coordinates share one spot; pass nullopt for an
    // unplaced one.
    node.x = x;
    node.y = y;
    return node;
}

inline PipelineEdge editorEdge(const QString& from, const QString& to)
{
    return PipelineEdge{from, to, std::nullopt};
}

inline PipelineDocument editorDocument(std::initializer_list<PipelineNode> nodes = {}, std::initializer_list<PipelineEdge> edges = {})
{
    PipelineDocument document;
    document.id = QStringLiteral("mine");
    document.name = QStringLiteral("Mine");
    document.revision = 4;
    // Nodes and edges are taken as given; an edge may name a node that isn't listed.
    document.nodes = nodes;
    document.edges = edges;
    return document;
}

} // namespace orvane::test
