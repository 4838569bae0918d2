/*
 * Checks how Codex's JSON list of models becomes a sorted catalogue, which effort levels and menu
 * names it offers, and where the list comes from. Most tests parse literal JSON or pass in a
 * made-up command result, so no process is needed. The last one goes the whole way through the
 * asynchronous load, with the fake command printing a list taken from the environment.
 */
#include "agents/codex/CodexModelCatalog.h"
#include "engine/process/CommandResult.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace codexcatalog {

using E = CodexEffortChoice;

// Wraps text as the result of a command that did launch, so that a case differs only in its output
// and exit code.
CommandResult printed(const QByteArray& out, int exitCode = 0)
{
    CommandResult r;
    r.stdout = QString::fromUtf8(out);
    r.exitCode = exitCode;
    r.launched = true;
    return r;
}

// Keeps the catalogue's order, so comparing these lists checks the sorting along with the
// filtering.
QStringList slugs(const CodexModelCatalog& c)
{
    QStringList out;
    for (const CodexModel& m : c.models)
        out.append(m.slug);
    return out;
}

TEST(CodexModelCatalog, ParsesSortsAndFilters)
{
    // Lower priorities come first and a model without one goes last: shown has 1, a and b have 2,
    // c has none. On the tie a precedes b although it is listed later. Dropped are the hidden
    // model, the slug with a blank inside, the lone dash and the slug that is a number. A
    // visibility of 7 is not "hide", so that model stays.
    const CodexModelCatalog c = CodexModelCatalog::parse(R"({"models":[
        {"slug":"b","priority":2},
        {"slug":"c"},
        {"slug":"  a \n","priority":2,"display_name":"GPT-5-Codex","description":"fast","default_reasoning_level":"high",
         "supported_reasoning_levels":[{"effort":"high"},{"effort":""},{"nope":1},{"effort":"low"},{"effort":"turbo"}]},
        {"slug":"hidden","visibility":"hide"},
        {"slug":"shown","visibility":7,"priority":1,"supported_reasoning_levels":[{"effort":"high"},"low"]},
        {"slug":"with space"},
        {"slug":"-"},
        {"slug":5}
    ]})");
    EXPECT_TRUE(c.loaded);
    // "-" would read as an option where the slug is handed back to Codex.
    EXPECT_EQ(slugs(c), (QStringList{u("shown"), u("a"), u("b"), u("c")}));
    const CodexModel* a = c.model(u("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->displayName, u("GPT-5-Codex"));
    EXPECT_EQ(a->menuName(), u("GPT-5 Codex"));
    EXPECT_EQ(a->summary, u("fast"));
    // Levels keep the order of the list, and turbo stays although it is no known choice; levels()
    // filters it later. Entries without a usable effort are skipped.
    EXPECT_EQ(a->levels, (QStringList{u("high"), u("low"), u("turbo")}));
    EXPECT_EQ(c.model(u("b"))->displayName, u("b"));
    EXPECT_EQ(c.model(u("b"))->defaultLevel, u("medium"));
    // One entry that is not an object, here the bare "low", voids the model's whole list,
    // including the valid "high" before it.
    EXPECT_TRUE(c.model(u("shown"))->levels.isEmpty());
    // Slugs are trimmed while parsing, but a lookup compares exactly.
    EXPECT_EQ(c.model(u(" a")), nullptr);

    // A models array holding something other than an object makes the whole text unusable, whereas
    // an object with a bad slug above costs only that model.
    for (const char* bad : {"", "[]", R"({"models":{}})", R"({"models":[1]})", R"({"other":[]})"}) {
        EXPECT_EQ(CodexModelCatalog::parse(bad), CodexModelCatalog::empty()) << bad;
        EXPECT_FALSE(CodexModelCatalog::parse(bad).loaded);
    }
    // A valid but empty list counts as loaded, which tells it apart from text that could not be
    // read.
    const CodexModelCatalog none = CodexModelCatalog::parse(R"({"models":[]})");
    EXPECT_TRUE(none.loaded);
    EXPECT_TRUE(none.models.empty());
}

TEST(CodexModelCatalog, LevelsAndDefaults)
{
    const CodexModelCatalog c = CodexModelCatalog::parse(R"({"models":[
        {"slug":"mixed","supported_reasoning_levels":[{"effort":"high"},{"effort":"low"},{"effort":"turbo"}],"default_reasoning_level":"low"},
        {"slug":"turbo","supported_reasoning_levels":[{"effort":"turbo"}],"default_reasoning_level":"ultra"},
        {"slug":"ultra","supported_reasoning_levels":[{"effort":"ultra"},{"effort":"high"}],"default_reasoning_level":"ultra"},
        {"slug":"bare","default_reasoning_level":"ultra"},
        {"slug":"auto","supported_reasoning_levels":[{"effort":"low"}],"default_reasoning_level":"auto"},
        {"slug":"odd","supported_reasoning_levels":[{"effort":"low"}],"default_reasoning_level":"Low"},
        {"slug":"nolow","supported_reasoning_levels":[{"effort":"high"}],"default_reasoning_level":"low"}
    ]})");
    // Ultra is missing from the fallback, so it is offered only for a model that lists it itself.
    const std::vector<E> fallback{E::Auto, E::Low, E::Medium, E::High, E::Xhigh, E::Max};
    EXPECT_EQ(CodexModelCatalog::fallbackLevels(), fallback);
    // Auto comes first and the rest runs from low to high whatever the listed order: high, low,
    // turbo gives Auto, Low, High, with the unknown turbo left out. If no known level remains, as
    // for the model named turbo, the fallback is used.
    EXPECT_EQ(c.levels(u("mixed")), (std::vector<E>{E::Auto, E::Low, E::High}));
    EXPECT_EQ(c.levels(u("turbo")), fallback);
    EXPECT_EQ(c.levels(u("")), fallback);
    EXPECT_EQ(c.levels(u("missing")), fallback);
    EXPECT_EQ(c.levels(u("ultra")), (std::vector<E>{E::Auto, E::High, E::Ultra}));
    struct Case {
        const char* slug;
        E expected;
    };
    // A model's default counts only if it is a known level that the model also lists. nolow names
    // low but offers just high, so it gets Medium; bare lists nothing and gets Medium as well.
    for (const Case& k : {Case{"mixed", E::Low}, Case{"ultra", E::Ultra}, Case{"bare", E::Medium}, Case{"turbo", E::Medium},
                          Case{"auto", E::Medium}, Case{"odd", E::Medium}, Case{"nolow", E::Medium}, Case{"missing", E::Medium}})
        EXPECT_EQ(c.defaultLevel(u(k.slug)), k.expected) << k.slug;
}

TEST(CodexModelCatalog, MenuNames)
{
    struct Case {
        const char* display;
        const char* slug;
        const char* menu;
    };
    // A dash becomes a blank only before a capital letter: in GPT-5-Codex the one before C changes
    // and the one before 5 stays. A dash at the end has nothing after it and is kept.
    for (const Case& c : {Case{"GPT-5-Codex", "x", "GPT-5 Codex"}, Case{"gpt-5-codex", "x", "gpt-5-codex"}, Case{"GPT-5", "x", "GPT-5"},
                          Case{"Model-", "x", "Model-"}, Case{"", "o4-Mini", "o4 Mini"}}) {
        CodexModel m;
        m.displayName = u(c.display);
        m.slug = u(c.slug);
        EXPECT_EQ(m.menuName(), u(c.menu)) << c.display;
    }
}

TEST(CodexModelCatalog, CommandFirstThenTheCacheFile)
{
    const QString folder = makeTempDir(u("codex-home"));
    const QString cache = folder + u("/models_cache.json");
    writeFile(cache, R"({"models":[{"slug":"cached"}]})");
    const QByteArray listed = R"({"models":[{"slug":"listed"}]})";
    EXPECT_EQ(slugs(CodexModelCatalog::fromCommandOrCache(printed(listed), cache)), QStringList{u("listed")});
    // An empty list, a failed command or output that is no list: the cache file answers.
    EXPECT_EQ(slugs(CodexModelCatalog::fromCommandOrCache(printed(R"({"models":[]})"), cache)), QStringList{u("cached")});
    // The output is a good list, yet the exit code 1 alone is enough to pass it over.
    EXPECT_EQ(slugs(CodexModelCatalog::fromCommandOrCache(printed(listed, 1), cache)), QStringList{u("cached")});
    EXPECT_EQ(slugs(CodexModelCatalog::fromCommandOrCache(printed("oops"), cache)), QStringList{u("cached")});
    EXPECT_EQ(CodexModelCatalog::fromCommandOrCache(printed("oops"), folder + u("/missing.json")), CodexModelCatalog::empty());

    const QByteArray saved = qgetenv("CODEX_HOME");
    qputenv("CODEX_HOME", "");
    EXPECT_EQ(CodexModelCatalog::cacheFile(), QDir::homePath() + u("/.codex/models_cache.json"));
    // CODEX_HOME takes the place of the .codex folder itself, so the cache file lies directly
    // inside it.
    qputenv("CODEX_HOME", folder.toUtf8());
    EXPECT_EQ(CodexModelCatalog::cacheFile(), cache);
    qputenv("CODEX_HOME", saved);
}

TEST(CodexModelCatalog, LoadsThroughTheCodexCommand)
{
    // load takes no environment, so the list is set in the test's own process, where the child
    // inherits it. It must stay set until the catalogue has arrived and is removed afterwards so
    // that later tests do not see it.
    qputenv("FAKE_CODEX_MODELS", R"({"models":[{"slug":"gpt-5-codex","priority":1},{"slug":"o3","priority":0}]})");
    QObject context;
    std::optional<CodexModelCatalog> loaded;
    CodexModelCatalog::load(&context, [&](const CodexModelCatalog& c) { loaded = c; });
    ASSERT_TRUE(waitFor("the catalogue", [&] { return loaded.has_value(); }));
    qunsetenv("FAKE_CODEX_MODELS");
    EXPECT_EQ(slugs(*loaded), (QStringList{u("o3"), u("gpt-5-codex")}));
}

} // namespace codexcatalog
} // namespace orvane::test
