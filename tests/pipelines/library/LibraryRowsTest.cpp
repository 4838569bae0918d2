/*
 * Checks how `libraryrows` turns summaries, chats and automations into what the library shows:
 * sorted lists, use counts, tags, the status line, menu items, chips and descriptions. Rows come
 * from the shared helpers, and each test changes just the fields its rule depends on. Several
 * tests run a table of cases through one function and print the case's label on failure. The only
 * application-wide state touched is the translator that the plural test installs and removes
 * again.
 */
#include "pipelines/library/LibraryRows.h"

#include "FakeLibraryNeighbours.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// Comparing ids in list order checks the sorting as well as which rows were kept.
QStringList ids(const QList<PipelineSummary>& rows)
{
    QStringList out;
    for (const PipelineSummary& r : rows)
        out.append(r.id);
    return out;
}

// Passing `std::nullopt` gives a row without a time, which is not the same as a time of 0.
PipelineSummary updatedAt(const QString& id, std::optional<double> updated)
{
    PipelineSummary r = row(id);
    r.updated = updated;
    return r;
}

// Built-in rows keep the engine's order; the own ones come newest first, a row without a time
// last, and rows of equal time in library order.
TEST(LibraryRowsTest, TheListsSplitByKindAndOwnRowsComeNewestFirst)
{
    // The times 30, 20, 20, 10 give new, tie-a, tie-b, old; then the two rows without a time
    // follow as they stand here, none before shared. Keeping tie-a ahead of tie-b needs a stable
    // order. The "imported" row counts as an own one.
    const QList<PipelineSummary> library = {
        row(u"review-team"_s, u"builtin"_s), updatedAt(u"old"_s, 10), updatedAt(u"none"_s, std::nullopt),
        row(u"plain"_s, u"builtin"_s),       updatedAt(u"new"_s, 30), updatedAt(u"tie-a"_s, 20),
        updatedAt(u"tie-b"_s, 20),           row(u"shared"_s, u"imported"_s),
    };
    EXPECT_EQ(ids(libraryrows::builtInPipelines(library)), QStringList({u"review-team"_s, u"plain"_s}));
    EXPECT_EQ(ids(libraryrows::ownPipelines(library)),
              QStringList({u"new"_s, u"tie-a"_s, u"tie-b"_s, u"old"_s, u"none"_s, u"shared"_s}));
    EXPECT_TRUE(libraryrows::ownPipelines({row(u"plain"_s, u"builtin"_s)}).isEmpty());
}

// Only chats not archived and automations naming the pipeline themselves count.
TEST(LibraryRowsTest, TheUseCountLeavesOutArchivedChatsAndThoseThatFollowTheDefault)
{
    QList<Chat> chats(4);
    chats[0].pipelineID = u"mine"_s;
    chats[1].pipelineID = u"mine"_s;
    chats[1].archived = true;
    chats[2].pipelineID = std::nullopt;
    chats[3].pipelineID = u"other"_s;
    std::vector<Automation> automations(3);
    automations[0].pipelineID = u"mine"_s;
    automations[1].pipelineID = std::nullopt;
    automations[2].pipelineID = u"mine"_s;
    // The 3 is made up of the first chat and two automations; the second chat names "mine" as well
    // but is archived.
    EXPECT_EQ(libraryrows::useCount(u"mine"_s, chats, automations), 3);
    EXPECT_EQ(libraryrows::useCount(u"other"_s, chats, automations), 1);
    EXPECT_EQ(libraryrows::useCount(u"plain"_s, chats, automations), 0) << "following the default is no use of it";
    // All at once, the same counts.
    const QHash<QString, qint64> all = libraryrows::useCounts(chats, automations);
    // Only pipelines with at least one use have an entry. "plain" is absent rather than stored as
    // 0, and chats or automations without a pipeline add no key, so a reader of the hash must
    // treat a missing id as 0.
    EXPECT_EQ(all, (QHash<QString, qint64>{{u"mine"_s, 3}, {u"other"_s, 1}}));
}

TEST(LibraryRowsTest, TagsShowInOrderOnlyWhenTheyApply)
{
    struct Case {
        const char* what;
        std::optional<QString> origin;
        // Has three states: false gives the SwitchedOff tag, while true and no value both give
        // none.
        std::optional<bool> armed;
        bool isDefault;
        std::vector<libraryrows::Tag> tags;
    };
    using libraryrows::Tag;
    // The vectors are compared in order, so Default must come before Imported, and Imported before
    // SwitchedOff. An origin alone does not make a row imported: "github" and "file" do,
    // "duplicate" does not.
    const Case cases[] = {
        {"plain", std::nullopt, std::nullopt, false, {}},
        {"default", std::nullopt, true, true, {Tag::Default}},
        {"from github, off", u"github"_s, false, false, {Tag::Imported, Tag::SwitchedOff}},
        {"from a file, default", u"file"_s, std::nullopt, true, {Tag::Default, Tag::Imported}},
        {"a copy is not imported", u"duplicate"_s, true, false, {}},
        {"all three", u"github"_s, false, true, {Tag::Default, Tag::Imported, Tag::SwitchedOff}},
    };
    for (const Case& c : cases) {
        PipelineSummary r = row(u"p"_s);
        // Without an origin in the case the field stays unset, which differs from an origin whose
        // kind is empty.
        if (c.origin)
            r.origin = origin(*c.origin);
        r.armed = c.armed;
        EXPECT_EQ(libraryrows::tags(r, c.isDefault), c.tags) << c.what;
    }
}

TEST(LibraryRowsTest, TheStatusLineFollowsItsRules)
{
    struct Case {
        const char* what;
        std::optional<qint64> nodes;
        std::optional<qint64> errors;
        std::optional<QString> broken;
        qint64 uses;
        libraryrows::StatusLine line;
    };
    // This test installs no translator, and the untranslated wording has one form for all counts,
    // hence "1 steps". Missing nodes count as 0, while errors and uses add their part only above
    // 0. In "all", 4 nodes, 1 error and 2 uses give three parts joined by " · ", and the error
    // sets the flag. A broken row drops all the counts, even with 3 errors and 7 uses, and shows
    // the reason alone, flagged as well.
    const Case cases[] = {
        {"no nodes counts 0", std::nullopt, std::nullopt, std::nullopt, 0, {u"0 steps"_s, false}},
        {"no errors, no uses", 3, 0, std::nullopt, 0, {u"3 steps"_s, false}},
        {"errors", 4, 2, std::nullopt, 0, {u"4 steps · 2 problems to fix before it can run"_s, true}},
        {"uses", 1, std::nullopt, std::nullopt, 5, {u"1 steps · used in 5 places"_s, false}},
        {"all", 4, 1, std::nullopt, 2, {u"4 steps · 1 problems to fix before it can run · used in 2 places"_s, true}},
        {"broken wins", 4, 3, u"bad JSON at line 2"_s, 7, {u"Cannot be read: bad JSON at line 2"_s, true}},
    };
    for (const Case& c : cases) {
        PipelineSummary r = row(u"p"_s);
        r.nodes = c.nodes;
        r.errors = c.errors;
        r.broken = c.broken;
        EXPECT_EQ(libraryrows::statusLine(r, c.uses), c.line) << c.what;
    }
}

// The counts take the plural forms of the interface language's table.
TEST(LibraryRowsTest, TheStatusLineCountsInTheLanguagesPluralForms)
{
    struct Case {
        const char* table;
        qint64 nodes;
        qint64 errors;
        qint64 uses;
        QString line;
    };
    // Each count picks its own form within the one line: in the "ru" case 2 takes "шага", 5 takes
    // "проблем" and 1 takes the singular "месте". Mixed counts would reveal a line that applied
    // one number's form to all its parts.
    const Case cases[] = {
        {"en", 1, 1, 1, u"1 step · 1 problem to fix before it can run · used in 1 place"_s},
        {"en", 2, 3, 4, u"2 steps · 3 problems to fix before it can run · used in 4 places"_s},
        {"uk", 5, 1, 2, u"5 кроків · 1 проблема, яку треба виправити перед запуском · використовується у 2 місцях"_s},
        {"ru", 2, 5, 1, u"2 шага · 5 проблем, которые нужно исправить перед запуском · используется в 1 месте"_s},
    };
    for (const Case& c : cases) {
        QTranslator table;
        // Stops the test when the table cannot be loaded, as the comparison below would otherwise
        // run against untranslated text and hide the real cause.
        ASSERT_TRUE(table.load(u":/i18n/pipelines_library_"_s + QString::fromLatin1(c.table) + u".qm"_s)) << c.table;
        // An installed translator acts on the whole application, so it is in force only while the
        // line is built. The text is kept in a string and compared after the removal.
        QCoreApplication::installTranslator(&table);
        PipelineSummary r = row(u"p"_s);
        r.nodes = c.nodes;
        r.errors = c.errors;
        const QString line = libraryrows::statusLine(r, c.uses).text;
        QCoreApplication::removeTranslator(&table);
        EXPECT_EQ(line, c.line) << c.table;
    }
}

TEST(LibraryRowsTest, TheMenuOffersWhatTheRowAllows)
{
    using libraryrows::MenuItem;
    // With everything offered, the row's kind and the default mark alone decide what is left out.
    const libraryrows::MenuOffers all{.open = true, .copy = true, .useForNewChats = true, .share = true, .remove = true};
    struct Case {
        const char* what;
        QString kind;
        bool isDefault;
        libraryrows::MenuOffers offers;
        std::vector<MenuItem> items;
    };
    // Three rules combine: an item needs its offer, a built-in row never gets Share or Delete, and
    // the row that is already the default loses UseForNewChats. So a built-in default keeps just
    // Open and MakeCopy although all five are offered.
    const Case cases[] = {
        {"built in", u"builtin"_s, false, all, {MenuItem::Open, MenuItem::MakeCopy, MenuItem::UseForNewChats}},
        {"built in default", u"builtin"_s, true, all, {MenuItem::Open, MenuItem::MakeCopy}},
        {"own", u"user"_s, false, all,
         {MenuItem::Open, MenuItem::MakeCopy, MenuItem::UseForNewChats, MenuItem::Share, MenuItem::Delete}},
        {"own default", u"user"_s, true, all, {MenuItem::Open, MenuItem::MakeCopy, MenuItem::Share, MenuItem::Delete}},
        {"no editor, no export sheet", u"user"_s, false, {.copy = true, .useForNewChats = true, .remove = true},
         {MenuItem::MakeCopy, MenuItem::UseForNewChats, MenuItem::Delete}},
        {"nothing offered", u"user"_s, false, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(libraryrows::menuItems(row(u"p"_s, c.kind), c.isDefault, c.offers), c.items) << c.what;
}

// A chip shows the guarantee in the interface language and is green only for "ok".
TEST(LibraryRowsTest, ChipsShowTheGuaranteesInTheLanguageOnScreen)
{
    PipelineSummary r = row(u"p"_s);
    EXPECT_TRUE(libraryrows::chips(r, false).empty());
    // Each guarantee holds an id, its text in Ukrainian and then English, and a state. The flag
    // passed to `chips` picks the text: true takes the first, false the second. The state does not
    // depend on it, so "warn" stays not green in both.
    r.guarantees = std::vector<PipelineGuarantee>{{u"review"_s, {u"Перевіряє Codex"_s, u"Codex reviews"_s}, u"ok"_s},
                                                  {u"tests"_s, {u"Без тестів"_s, u"No tests"_s}, u"warn"_s}};
    EXPECT_EQ(libraryrows::chips(r, false),
              (std::vector<libraryrows::Chip>{{u"Codex reviews"_s, true}, {u"No tests"_s, false}}));
    EXPECT_EQ(libraryrows::chips(r, true),
              (std::vector<libraryrows::Chip>{{u"Перевіряє Codex"_s, true}, {u"Без тестів"_s, false}}));
}

TEST(LibraryRowsTest, TheDescriptionTakesTheLanguagesTableElseTheStoredOne)
{
    PipelineSummary r = row(u"plain"_s, u"builtin"_s);
    EXPECT_EQ(libraryrows::displayDescription(r, false), std::nullopt);
    r.description = u""_s;
    EXPECT_EQ(libraryrows::displayDescription(r, false), std::nullopt) << "an empty one is not shown";
    r.description = u"Claude does the work and reports."_s;
    // From here both texts exist, so the flag alone decides: false returns the stored English
    // description, true the "uk" entry.
    r.i18n = PipelineDocument::Translations{{u"uk"_s, {{u"description"_s, u"Claude робить і звітує."_s}}}};
    EXPECT_EQ(libraryrows::displayDescription(r, false), u"Claude does the work and reports."_s);
    EXPECT_EQ(libraryrows::displayDescription(r, true), u"Claude робить і звітує."_s);
}

} // namespace
} // namespace orvane::test
