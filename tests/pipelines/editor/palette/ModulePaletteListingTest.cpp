#include "pipelines/editor/palette/ModulePaletteListing.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

PipelineModuleSpec paletteModule(const QString& cat, bool exec, PipelineText title, PipelineText description = {})
{
    PipelineModuleSpec module;
    module.cat = cat;
    module.exec = exec;
    module.t = std::move(title);
    module.d = std::move(description);
    return module;
}

// Two agents the engine runs and one it does not, a trigger, a later module and one of a
// category the palette has no section for.
PipelineRegistry paletteRegistry()
{
    PipelineRegistry registry;
    registry.modules.emplace(u"agent.codex"_s, paletteModule(u"agent"_s, true, {u"Codex працює"_s, u"Codex works"_s},
                                                             {u"Пише код"_s, u"Writes the code"_s}));
    registry.modules.emplace(u"agent.claude"_s, paletteModule(u"agent"_s, true, {u"Claude працює"_s, u"Claude works"_s},
                                                              {u"Виконує завдання"_s, u"Does the TASK"_s}));
    registry.modules.emplace(u"agent.aider"_s, paletteModule(u"agent"_s, false, {u"Aider"_s, u"Aider"_s},
                                                             {u"Ще ні"_s, u"Not yet"_s}));
    registry.modules.emplace(u"trigger.chat"_s, paletteModule(u"trigger"_s, true, {u"Повідомлення"_s, u"A message"_s},
                                                              {u"Коли ви пишете"_s, u"When you write"_s}));
    registry.modules.emplace(u"later.Voice"_s, paletteModule(u"later"_s, false, {u"Голос"_s, u"Voice"_s}));
    registry.modules.emplace(u"odd.thing"_s, paletteModule(u"odd"_s, true, {u"Дивне"_s, u"Odd"_s}));
    return registry;
}

QStringList paletteKeys(const std::vector<modulepalette::Section>& sections)
{
    QStringList keys;
    for (const auto& section : sections)
        for (const auto& row : section.rows)
            keys << row.key;
    return keys;
}

QStringList paletteCategories(const std::vector<modulepalette::Section>& sections)
{
    QStringList categories;
    for (const auto& section : sections)
        categories << section.category;
    return categories;
}

TEST(ModulePaletteListing, EachCategoryHasItsTitleAndSymbolAndEveryOtherIsLater)
{
    struct Case {
        QString category;
        QString title;
        QString icon;
    };
    for (const Case& c : {Case{u"trigger"_s, u"Triggers"_s, u"bolt"_s},
                          Case{u"prep"_s, u"Preparation"_s, u"doc.text.magnifyingglass"_s},
                          Case{u"agent"_s, u"Who does the work"_s, u"person.crop.square"_s},
                          Case{u"skill"_s, u"Skills and tools"_s, u"wand.and.stars"_s},
                          Case{u"gate"_s, u"Checks"_s, u"checkmark.shield"_s},
                          Case{u"flow"_s, u"Flow"_s, u"arrow.triangle.branch"_s},
                          Case{u"out"_s, u"Results"_s, u"tray.and.arrow.up"_s},
                          Case{u"later"_s, u"Later"_s, u"clock"_s},
                          Case{u"Agent"_s, u"Later"_s, u"clock"_s},
                          Case{u"odd"_s, u"Later"_s, u"clock"_s},
                          Case{QString(), u"Later"_s, u"clock"_s}}) {
        SCOPED_TRACE(c.category.toStdString());
        EXPECT_EQ(modulepalette::categoryTitle(c.category), c.title);
        EXPECT_EQ(modulepalette::categoryIcon(c.category), c.icon);
    }
    EXPECT_EQ(modulepalette::categories(),
              (QStringList{u"trigger"_s, u"prep"_s, u"agent"_s, u"skill"_s, u"gate"_s, u"flow"_s, u"out"_s, u"later"_s}));
}

// With no search every module of the eight categories is listed, sections in category order,
// runnable modules first, each group by key; a module of another category never is.
TEST(ModulePaletteListing, AnEmptySearchListsEveryModuleOfTheSectionsInPaletteOrder)
{
    const PipelineRegistry registry = paletteRegistry();
    for (const QString& query : {QString(), u"   "_s, u" \t "_s}) {
        const auto sections = modulepalette::sections(&registry, query, false);
        EXPECT_EQ(paletteCategories(sections), (QStringList{u"trigger"_s, u"agent"_s, u"later"_s}));
        EXPECT_EQ(paletteKeys(sections),
                  (QStringList{u"trigger.chat"_s, u"agent.claude"_s, u"agent.codex"_s, u"agent.aider"_s, u"later.Voice"_s}));
    }
    const auto sections = modulepalette::sections(&registry, QString(), false);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].title, u"Who does the work"_s);
    EXPECT_EQ(sections[1].icon, u"person.crop.square"_s);
    EXPECT_EQ(sections[1].rows[0], (modulepalette::Row{u"agent.claude"_s, u"Claude works"_s, u"Does the TASK"_s, true}));
    // A module the engine cannot run says so in place of its description.
    EXPECT_EQ(sections[1].rows[2], (modulepalette::Row{u"agent.aider"_s, u"Aider"_s, u"Not in the engine yet"_s, false}));

    const auto ukrainian = modulepalette::sections(&registry, QString(), true);
    EXPECT_EQ(ukrainian[1].rows[0], (modulepalette::Row{u"agent.claude"_s, u"Claude працює"_s, u"Виконує завдання"_s, true}));
}

// The engine's own registry: each of its modules has a section, so none is missing from the
// palette, and those it cannot run yet are listed after the others.
TEST(ModulePaletteListing, EveryModuleOfTheEnginesRegistryIsListed)
{
    const QByteArray bytes =
        readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/resources/engine/pipelines/registry.json"_s);
    const auto registry = PipelineRegistry::fromJson(QJsonDocument::fromJson(bytes).object());
    ASSERT_TRUE(registry.has_value());
    ASSERT_FALSE(registry->modules.empty());
    QStringList listed;
    for (const auto& section : modulepalette::sections(&*registry, QString(), false)) {
        bool runnable = true;
        for (const auto& row : section.rows) {
            listed << row.key;
            EXPECT_FALSE(row.title.isEmpty()) << row.key.toStdString();
            EXPECT_TRUE(runnable || !row.runnable) << row.key.toStdString();
            runnable = row.runnable;
        }
    }
    QStringList all;
    for (const auto& [key, module] : registry->modules)
        all << key;
    listed.sort();
    EXPECT_EQ(listed, all);
}

// A module the engine wrote badly is listed after the others of its category as broken, one
// without a category under "Later"; it is never picked and hides none of the others.
TEST(ModulePaletteListing, AModuleThatCannotBeReadIsListedAsBroken)
{
    const auto registry = PipelineRegistry::fromJson(QJsonDocument::fromJson(R"({"schema":"s","types":{},
        "review_ceiling":5,"review_default":2,"modules":{
        "agent.claude":{"t":"Claude","cat":"agent","phase":"work","v":"1","exec":true},
        "agent.new":{"t":{"uk":"Новий","en":"New"},"cat":"agent","v":"1","exec":true},
        "flow.odd":"not a module"}})").object());
    ASSERT_TRUE(registry.has_value());
    const auto sections = modulepalette::sections(&*registry, QString(), false);
    EXPECT_EQ(paletteCategories(sections), (QStringList{u"agent"_s, u"later"_s}));
    EXPECT_EQ(paletteKeys(sections), (QStringList{u"agent.claude"_s, u"agent.new"_s, u"flow.odd"_s}));
    const modulepalette::Row& broken = sections[0].rows[1];
    EXPECT_EQ(broken.title, u"New"_s);
    EXPECT_FALSE(broken.runnable);
    EXPECT_TRUE(broken.detail.startsWith(u"Cannot be read: "_s)) << broken.detail.toStdString();
    EXPECT_TRUE(broken.detail.contains(u"phase"_s)) << broken.detail.toStdString();
    EXPECT_EQ(sections[1].rows[0].title, u"flow.odd"_s);
    EXPECT_EQ(modulepalette::sections(&*registry, QString(), true)[0].rows[1].title, u"Новий"_s);
    EXPECT_EQ(paletteKeys(modulepalette::sections(&*registry, u"new"_s, false)), (QStringList{u"agent.new"_s}));
    EXPECT_EQ(paletteKeys(modulepalette::sections(&*registry, u"new"_s, true)), (QStringList{u"agent.new"_s}));
    EXPECT_EQ(paletteKeys(modulepalette::sections(&*registry, u"нов"_s, false)), (QStringList{u"agent.new"_s}));
}

TEST(ModulePaletteListing, WithoutARegistryNothingIsListed)
{
    EXPECT_TRUE(modulepalette::sections(nullptr, QString(), false).empty());
    EXPECT_TRUE(modulepalette::sections(nullptr, u"claude"_s, false).empty());
}

TEST(ModulePaletteListing, TheSearchFindsTitlesInBothLanguagesTheShownDescriptionAndTheKeyAsItIs)
{
    const PipelineRegistry registry = paletteRegistry();
    struct Case {
        const char* what;
        QString query;
        bool ukrainian;
        QStringList keys;
    };
    for (const Case& c : {
             Case{"an English title, trimmed", u"\t works "_s, false, {u"agent.claude"_s, u"agent.codex"_s}},
             Case{"capitals find a title in any case", u"CLAUDE"_s, false, {u"agent.claude"_s}},
             Case{"a description written in capitals", u"the task"_s, false, {u"agent.claude"_s}},
             Case{"a Ukrainian title under English", u"працює"_s, false, {u"agent.claude"_s, u"agent.codex"_s}},
             Case{"an English title under Ukrainian", u"a message"_s, true, {u"trigger.chat"_s}},
             Case{"an English description under Ukrainian", u"writes the code"_s, true, {}},
             Case{"a Ukrainian description under Ukrainian", u"пише код"_s, true, {u"agent.codex"_s}},
             Case{"a Ukrainian description under English", u"пише код"_s, false, {}},
             Case{"a key", u"trigger."_s, false, {u"trigger.chat"_s}},
             Case{"a key's capitals never match", u"later.V"_s, false, {}},
             Case{"a key's lower-case part", u"later."_s, false, {u"later.Voice"_s}},
             Case{"a module the engine cannot run is found too", u"aider"_s, false, {u"agent.aider"_s}},
             Case{"a space inside counts", u"claude w"_s, false, {u"agent.claude"_s}},
             Case{"nothing matches", u"zzz"_s, false, {}},
             Case{"another category's module is never found", u"odd"_s, false, {}},
         }) {
        SCOPED_TRACE(c.what);
        const auto sections = modulepalette::sections(&registry, c.query, c.ukrainian);
        EXPECT_EQ(paletteKeys(sections), c.keys);
        // A section with nothing found is left out altogether.
        for (const auto& section : sections)
            EXPECT_FALSE(section.rows.empty());
    }
}

TEST(ModulePaletteListing, MatchingOneModule)
{
    const PipelineModuleSpec module = paletteModule(u"agent"_s, true, {u"Рецензент"_s, u"Reviewer"_s},
                                                    {u"Читає зміни"_s, u"Reads the CHANGES"_s});
    EXPECT_TRUE(modulepalette::matches(u"gate.Review"_s, module, QString(), false));
    EXPECT_TRUE(modulepalette::matches(u"gate.Review"_s, module, u"REVIEWER"_s, true));
    EXPECT_TRUE(modulepalette::matches(u"gate.Review"_s, module, u"РЕЦЕНЗ"_s, false));
    EXPECT_TRUE(modulepalette::matches(u"gate.Review"_s, module, u"changes"_s, false));
    EXPECT_FALSE(modulepalette::matches(u"gate.Review"_s, module, u"changes"_s, true));
    EXPECT_TRUE(modulepalette::matches(u"gate.Review"_s, module, u"gate."_s, false));
    // Only spaces and tabs are trimmed: a line break is searched for.
    EXPECT_FALSE(modulepalette::matches(u"gate.Review"_s, module, u"reviewer\n"_s, false));
}

// Every fixed text of the palette and of its view has its Ukrainian and Russian.
TEST(ModulePaletteListing, EveryTextHasItsUkrainianAndRussian)
{
    struct Table {
        const char* folder;
        const char* table;
    };
    for (const Table& t : {Table{"src/pipelines/editor/palette", "pipelines_editor_palette"},
                           Table{"src/pipelines/views/editor/palette", "pipelines_views_editor_palette"}}) {
        const QStringList keys = uiTextKeys(QString::fromLatin1(t.folder));
        ASSERT_FALSE(keys.isEmpty()) << t.folder;
        for (const char* language : {"uk", "ru"}) {
            SCOPED_TRACE(std::string(t.table) + "_" + language);
            EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(t.table),
                                                                             QString::fromLatin1(language)),
                                       keys),
                      QStringList());
        }
    }
}

} // namespace
} // namespace orvane::test
