#include "pipelines/editor/palette/ModulePaletteListing.h"

#include "model/common/UiText.h"

namespace orvane::modulepalette {

namespace {

enum class PaletteCategory { Trigger, Prep, Agent, Skill, Gate, Flow, Out, Later };

PaletteCategory paletteCategoryOf(const QString& category)
{
    static const std::pair<const char*, PaletteCategory> kKnown[] = {
        {"trigger", PaletteCategory::Trigger}, {"prep", PaletteCategory::Prep}, {"agent", PaletteCategory::Agent},
        {"skill", PaletteCategory::Skill},     {"gate", PaletteCategory::Gate}, {"flow", PaletteCategory::Flow},
        {"out", PaletteCategory::Out},
    };
    for (const auto& [raw, known] : kKnown) {
        if (category == QLatin1StringView(raw))
            return known;
    }
    return PaletteCategory::Later;
}

// Only spaces and tabs: the search field holds one line.
QString trimmedQuery(const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

} // namespace

const QStringList& categories()
{
    static const QStringList kCategories{QStringLiteral("trigger"), QStringLiteral("prep"), QStringLiteral("agent"),
                                         QStringLiteral("skill"),   QStringLiteral("gate"), QStringLiteral("flow"),
                                         QStringLiteral("out"),     QStringLiteral("later")};
    return kCategories;
}

QString categoryTitle(const QString& category)
{
    switch (paletteCategoryOf(category)) {
    case PaletteCategory::Trigger: return uiText("Triggers");
    case PaletteCategory::Prep: return uiText("Preparation");
    case PaletteCategory::Agent: return uiText("Who does the work");
    case PaletteCategory::Skill: return uiText("Skills and tools");
    case PaletteCategory::Gate: return uiText("Checks");
    case PaletteCategory::Flow: return uiText("Flow");
    case PaletteCategory::Out: return uiText("Results");
    case PaletteCategory::Later: break;
    }
    return uiText("Later");
}

QString categoryIcon(const QString& category)
{
    switch (paletteCategoryOf(category)) {
    case PaletteCategory::Trigger: return QStringLiteral("bolt");
    case PaletteCategory::Prep: return QStringLiteral("doc.text.magnifyingglass");
    case PaletteCategory::Agent: return QStringLiteral("person.crop.square");
    case PaletteCategory::Skill: return QStringLiteral("wand.and.stars");
    case PaletteCategory::Gate: return QStringLiteral("checkmark.shield");
    case PaletteCategory::Flow: return QStringLiteral("arrow.triangle.branch");
    case PaletteCategory::Out: return QStringLiteral("tray.and.arrow.up");
    case PaletteCategory::Later: break;
    }
    return QStringLiteral("clock");
}

bool matches(const QString& key, const PipelineModuleSpec& module, const QString& query, bool ukrainian)
{
    const QString q = trimmedQuery(query).toLower();
    if (q.isEmpty())
        return true;
    // Both titles whatever the language, since a user may know a module by either name; of
    // the description only the one on screen. The key is not lowercased, so its capitals
    // never match.
    const QString& description = ukrainian ? module.d.uk : module.d.en;
    return module.t.uk.toLower().contains(q) || module.t.en.toLower().contains(q) || description.toLower().contains(q)
        || key.contains(q);
}

std::vector<Section> sections(const PipelineRegistry* registry, const QString& query, bool ukrainian)
{
    std::vector<Section> out;
    if (!registry)
        return out;
    for (const QString& category : categories()) {
        Section section{category, categoryTitle(category), categoryIcon(category), {}};
        for (const auto& [key, module] : registry->paletteEntries(category)) {
            if (!matches(key, module, query, ukrainian))
                continue;
            const PipelineText& description = module.d;
            section.rows.push_back(Row{key, ukrainian ? module.t.uk : module.t.en,
                                       module.exec ? (ukrainian ? description.uk : description.en)
                                                   : uiText("Not in the engine yet"),
                                       module.exec});
        }
        // A module the application cannot read is listed after the others, never to be
        // picked, so a fault in the engine's catalogue shows where it is.
        for (const auto& [key, module] : registry->broken) {
            if (module.category().value_or(QStringLiteral("later")) != category)
                continue;
            const PipelineText title =
                PipelineText::fromJson(module.raw.toObject().value(QStringLiteral("t"))).value_or(PipelineText{});
            // Found as a readable one is: by either title or the key.
            if (const QString q = trimmedQuery(query).toLower();
                !q.isEmpty() && !title.uk.toLower().contains(q) && !title.en.toLower().contains(q) && !key.contains(q))
                continue;
            const QString& titled = ukrainian ? title.uk : title.en;
            const QString shown = titled.isEmpty() ? key : titled;
            section.rows.push_back(Row{key, shown, uiText("Cannot be read: ") + module.why, false});
        }
        if (!section.rows.empty())
            out.push_back(std::move(section));
    }
    return out;
}

} // namespace orvane::modulepalette
