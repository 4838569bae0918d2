#pragma once

#include "model/pipeline/PipelineRegistry.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvane {

// What the module palette lists: the registry's modules by category, each category with its
// title and symbol, narrowed by a search. The step cards and the step inspector name and mark
// a module's category through the same two functions. Pure; the texts follow the interface
// language of the moment.
namespace modulepalette {

// The categories that have a section, in the order the sections are shown.
[[nodiscard]] const QStringList& categories();

// The section title of a category; any category without a section of its own, "later"
// included, is "Later".
[[nodiscard]] QString categoryTitle(const QString& category);
// The symbol name of a category ("bolt", "clock", ...), with the same fallback as the title.
[[nodiscard]] QString categoryIcon(const QString& category);

// Whether the search `query` finds the module: an empty query (after trimming spaces and tabs)
// finds every module; otherwise the lowercased query must occur in either title lowercased,
// in the description of the language shown lowercased, or in the key as it is.
[[nodiscard]] bool matches(const QString& key, const PipelineModuleSpec& module, const QString& query, bool ukrainian);

struct Row {
    QString key;
    QString title;
    // The description, or the note that the engine cannot run the module yet.
    QString detail;
    // The engine can run it, so it can be picked.
    bool runnable = false;
    bool operator==(const Row&) const = default;
};

struct Section {
    QString category;
    QString title;
    QString icon;
    std::vector<Row> rows;
    bool operator==(const Section&) const = default;
};

// The sections that have a row for the query, in category order; each lists its runnable
// modules first, then the others, each group by key. None without a registry.
[[nodiscard]] std::vector<Section> sections(const PipelineRegistry* registry, const QString& query, bool ukrainian);

} // namespace modulepalette

} // namespace orvane
