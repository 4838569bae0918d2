/*
 * Works out where a pipeline's steps stand and which texts are shown for them. layering sorts the
 * nodes so that each follows those feeding it and gives them depths, and columns groups that order
 * by depth. The naming functions each try a list of sources in turn, from translations through
 * typed text to an id, and take the first usable one. They share a lookup that treats an empty
 * translation as missing.
 */
#include "model/pipeline/PipelineLayout.h"

#include "model/common/UiText.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <deque>

namespace orvane::pipelinelayout {

namespace {

// "n1.out" gives "n1", and an end without a dot is taken whole. The cut is at the first dot.
QString nodePart(const QString& end)
{
    const qsizetype dot = end.indexOf(QLatin1Char('.'));
    return dot < 0 ? end : end.left(dot);
}

// The pointer points into i18n, so it is good only while that object lives unchanged.
const QString* translatedText(const std::optional<PipelineDocument::Translations>& i18n, const QString& language,
                              const QString& key)
{
    if (!i18n)
        return nullptr;
    const auto table = i18n->find(language);
    if (table == i18n->end())
        return nullptr;
    const auto text = table->second.find(key);
    if (text == table->second.end() || text->second.isEmpty())
        return nullptr;
    return &text->second;
}

const QString* englishText(const std::optional<PipelineDocument::Translations>& i18n, const QString& key)
{
    return translatedText(i18n, QStringLiteral("en"), key);
}

} // namespace

// A topological sort that counts unmet inputs: a node is queued once each edge into it has been
// used up. Equally ready nodes keep the order in which they became ready, starting from document
// order, so the same document gives the same layout each time.
Layering layering(const PipelineDocument& document)
{
    QHash<QString, int> inCount;
    QHash<QString, QStringList> successors;
    for (const PipelineNode& node : document.nodes) {
        inCount.insert(node.id, 0);
        successors.insert(node.id, {});
    }
    for (const PipelineEdge& edge : document.edges) {
        // Loop edges lead back to earlier steps; counting them would leave the steps on the loop
        // waiting for each other.
        if (edge.loop)
            continue;
        const QString to = nodePart(edge.to);
        const QString from = nodePart(edge.from);
        // An edge naming a node that is not in the document is ignored. Otherwise operator[] would
        // create entries for it.
        if (!inCount.contains(to) || !inCount.contains(from))
            continue;
        successors[from].append(to);
        ++inCount[to];
    }
    Layering out;
    std::deque<QString> queue;
    for (const PipelineNode& node : document.nodes) {
        if (inCount.value(node.id) == 0) {
            queue.push_back(node.id);
            out.depths[node.id] = 0;
        }
    }
    QSet<QString> placed;
    while (!queue.empty()) {
        const QString id = queue.front();
        queue.pop_front();
        if (placed.contains(id))
            continue; // a duplicate id: once is enough
        placed.insert(id);
        out.order.append(id);
        const qint64 depth = out.depths[id];
        for (const QString& next : successors.value(id)) {
            const auto known = out.depths.find(next);
            const qint64 current = known == out.depths.end() ? 0 : known->second;
            // Keeps the longest way in. With a to b, b to c and a to c, node c first gets 1 from a
            // and then 2 from b. It is queued only after its last input, so its depth is final by
            // then.
            out.depths[next] = std::max(current, depth + 1);
            if (--inCount[next] == 0)
                queue.push_back(next);
        }
    }
    // Nodes on a cycle of ordinary edges never reach a count of 0 and are added here in document
    // order. With a to b, b to c and c to b, b has depth 1 from a, while c has no depth.
    for (const PipelineNode& node : document.nodes) {
        if (!placed.contains(node.id)) {
            placed.insert(node.id);
            out.order.append(node.id);
        }
    }
    return out;
}

std::vector<QStringList> columns(const PipelineDocument& document)
{
    const Layering layers = layering(document);
    std::map<qint64, QStringList> byDepth;
    for (const QString& id : layers.order) {
        const auto depth = layers.depths.find(id);
        // A node without a depth goes into the first column. Within a column, ids keep the order
        // layering gave them.
        byDepth[depth == layers.depths.end() ? 0 : depth->second].append(id);
    }
    std::vector<QStringList> out;
    out.reserve(byDepth.size());
    for (auto& [depth, ids] : byDepth)
        out.push_back(std::move(ids));
    return out;
}

// Asks for the application's default locale on each call, so a later QLocale::setDefault takes
// effect.
bool ukrainian()
{
    return QLocale().language() == QLocale::Ukrainian;
}

// In English a "node.<id>" translation beats the node's own title; in Ukrainian the title is used
// straight away. The module's name from the registry comes next and the node id last. Both
// document and registry may be null.
QString nodeTitle(const PipelineNode& node, const PipelineDocument* document, const PipelineRegistry* registry,
                  bool ukrainian)
{
    if (!ukrainian && document) {
        if (const QString* text = englishText(document->i18n, QStringLiteral("node.") + node.id))
            return *text;
    }
    if (node.title && !node.title->isEmpty())
        return *node.title;
    if (registry) {
        const auto module = registry->modules.find(node.moduleKey());
        if (module != registry->modules.end())
            return ukrainian ? module->second.t.uk : module->second.t.en;
    }
    return node.id;
}

// No id, or an id not found in the library, counts as AsTyped.
Titles titlesOf(const std::optional<QString>& pipelineID, const QList<PipelineSummary>& library)
{
    if (!pipelineID)
        return Titles::AsTyped;
    for (const PipelineSummary& row : library)
        if (row.id == *pipelineID)
            return row.kind == QLatin1StringView("builtin") ? Titles::BuiltIn : Titles::AsTyped;
    return Titles::AsTyped;
}

QString stepTitle(const PipelineNode& node, const PipelineDocument* document, const PipelineRegistry* registry,
                  Titles titles)
{
    const QString title = nodeTitle(node, document, registry, ukrainian());
    // Goes on only if the title shown is the node's own; one taken from a translation or the
    // registry is already in the right language.
    if (titles != Titles::BuiltIn || !node.title || title != *node.title)
        return title;
    // The titles the engine's built-in pipelines give their steps.
    if (title == QLatin1StringView("Message"))
        return uiText("Message");
    if (title == QLatin1StringView("Claude"))
        return uiText("Claude");
    if (title == QLatin1StringView("Codex review"))
        return uiText("Codex review");
    if (title == QLatin1StringView("Report"))
        return uiText("Report");
    return title;
}

namespace {

const QString* screenText(const std::optional<PipelineDocument::Translations>& i18n, bool ukrainian, const QString& key)
{
    return translatedText(i18n, ukrainian ? QStringLiteral("uk") : QStringLiteral("en"), key);
}

const QString kName = QStringLiteral("name");
const QString kDescription = QStringLiteral("description");

} // namespace

// Translations of the name are used for built-in rows only, so a name the user typed is shown as
// it stands. The description below takes a translation for a row of any kind.
QString displayName(const PipelineSummary& row, bool ukrainian)
{
    if (row.kind == QLatin1StringView("builtin")) {
        if (const QString* text = screenText(row.i18n, ukrainian, kName))
            return *text;
    }
    if (row.name && !row.name->isEmpty())
        return *row.name;
    return row.id;
}

std::optional<QString> displayDescription(const PipelineSummary& row, bool ukrainian)
{
    if (const QString* text = screenText(row.i18n, ukrainian, kDescription))
        return *text;
    return row.description;
}

// A document that does not say whether it is built in counts as not built in.
QString displayName(const PipelineDocument& document, bool ukrainian)
{
    if (document.builtin.value_or(false)) {
        if (const QString* text = screenText(document.i18n, ukrainian, kName))
            return *text;
    }
    return document.name.isEmpty() ? document.id : document.name;
}

QString displayDescription(const PipelineDocument& document, bool ukrainian)
{
    if (const QString* text = screenText(document.i18n, ukrainian, kDescription))
        return *text;
    return document.description;
}

} // namespace orvane::pipelinelayout
