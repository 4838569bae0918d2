/*
 * Edits a pipeline document in place and works out ids and grid positions for its steps. Steps are
 * looked up by id, and removal, retitling and the comparison with an older document share one
 * helper that clears a step's entry in the "en" table. `laidOut` differs: it fills in positions on
 * a copy and returns that.
 */
#include "pipelines/editor/PipelineEdits.h"

#include "model/pipeline/PipelineLayout.h"

#include <QHash>

#include <algorithm>

namespace orvane::pipelineedits {

namespace {

constexpr double kGridMargin = 24;
constexpr double kColumnWidth = 230;
constexpr double kRowHeight = 120;

void dropTitleTranslation(PipelineDocument& document, const QString& nodeID)
{
    // Without translations, or without an "en" table, nothing happens; tables of other languages
    // are left as they are.
    if (!document.i18n)
        return;
    const auto english = document.i18n->find(QStringLiteral("en"));
    if (english != document.i18n->end())
        english->second.erase(titleTranslationKey(nodeID));
}

[[nodiscard]] bool isIDCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
}

} // namespace

QString endpointNode(QStringView endpoint)
{
    const qsizetype dot = endpoint.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? endpoint : endpoint.left(dot)).toString();
}

QString titleTranslationKey(const QString& nodeID)
{
    return QStringLiteral("node.") + nodeID;
}

void removeNode(PipelineDocument& document, const QString& nodeID)
{
    std::erase_if(document.nodes, [&](const PipelineNode& node) { return node.id == nodeID; });
    std::erase_if(document.edges, [&](const PipelineEdge& edge) {
        return endpointNode(edge.from) == nodeID || endpointNode(edge.to) == nodeID;
    });
    dropTitleTranslation(document, nodeID);
}

QString newNodeID(const PipelineDocument& document, const QString& moduleKey)
{
    const QStringList pieces = moduleKey.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QString base;
    if (!pieces.isEmpty()) {
        // Lower-casing comes before the filter, so capitals survive as small letters:
        // "ai.Web_Search" gives "websearch".
        for (const QChar c : pieces.last().toLower()) {
            if (isIDCharacter(c))
                base.append(c);
        }
    }
    if (base.isEmpty())
        base = QStringLiteral("step");
    const auto taken = [&](const QString& id) { return document.nodeWithID(id) != nullptr; };
    if (!taken(base))
        return base;
    // Counting starts at 2 because the bare name is the first, and gaps are filled: with "chat"
    // and "chat-3" taken the result is "chat-2". The id is not reserved, so add the step before
    // asking for another.
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

void setTitle(PipelineDocument& document, const std::optional<QString>& title, const QString& nodeID)
{
    const auto node = std::ranges::find(document.nodes, nodeID, &PipelineNode::id);
    if (node == document.nodes.end())
        return;
    node->title = title;
    dropTitleTranslation(document, nodeID);
}

void dropStaleTranslations(PipelineDocument& document, const PipelineDocument& older)
{
    // The helper changes only `i18n`, so walking `nodes` meanwhile is sound. A step unknown to
    // `older` keeps its translation.
    for (const PipelineNode& node : document.nodes) {
        const PipelineNode* before = older.nodeWithID(node.id);
        if (before && before->title.value_or(QString()) != node.title.value_or(QString()))
            dropTitleTranslation(document, node.id);
    }
}

PipelineDocument laidOut(const PipelineDocument& document)
{
    // A step with only one coordinate counts as unplaced, and both are then overwritten.
    const auto placed = [](const PipelineNode& node) { return node.x && node.y; };
    if (std::ranges::all_of(document.nodes, placed))
        return document;
    PipelineDocument out = document;
    const pipelinelayout::Layering layers = pipelinelayout::layering(document);
    QHash<qint64, int> rowsInColumn;
    for (const QString& id : layers.order) {
        const auto node = std::ranges::find(out.nodes, id, &PipelineNode::id);
        if (node == out.nodes.end())
            continue;
        const auto depth = layers.depths.find(id);
        const qint64 column = depth == layers.depths.end() ? 0 : depth->second;
        // Steps that already have a position still use up a row, though they don't move. The
        // second step of column 1 gets x = 24 + 230 = 254 and y = 24 + 120 = 144.
        const int row = rowsInColumn.value(column);
        rowsInColumn.insert(column, row + 1);
        if (!placed(*node)) {
            node->x = kGridMargin + kColumnWidth * static_cast<double>(column);
            node->y = kGridMargin + kRowHeight * row;
        }
    }
    return out;
}

} // namespace orvane::pipelineedits
