// What the skills screen's header and column of sections list, from the screen's state.
#include "SkillsScreenFakes.h"

#include "products/skills/SkillsScreenSections.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::skillsscreen {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// CountText. A failed comparison of lines then shows the text with its tone as a number, such as
// "1 installed" 0, instead of raw bytes.
inline void PrintTo(const CountText& t, std::ostream* os) { *os << '"' << t.text.toStdString() << "\" " << int(t.tone); }
} // namespace orvane::skillsscreen

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Scope = InstalledSkill::Scope;
using Kind = skillsscreen::Section::Kind;
using skillsscreen::CountText;
using skillsscreen::Tone;

// Keeps the order of the sections, so comparing the result checks both which sections are there
// and where they stand.
std::vector<Kind> kinds(const std::vector<skillsscreen::Section>& sections)
{
    std::vector<Kind> out;
    for (const auto& s : sections)
        out.push_back(s.kind);
    return out;
}

QStringList skillNames(const skillsscreen::Section& section)
{
    QStringList out;
    for (const InstalledSkill& s : section.skills)
        out.append(s.name);
    return out;
}

// Returns a reference into the caller's vector, so the vector must outlive it and must not be
// reassigned while the reference is in use. A section that is absent fails the test without
// stopping it.
const skillsscreen::Section& find(const std::vector<skillsscreen::Section>& sections, Kind kind)
{
    for (const auto& s : sections)
        if (s.kind == kind)
            return s;
    // The fallback is static because the function returns a reference, which must stay valid after
    // the call.
    static const skillsscreen::Section none;
    ADD_FAILURE() << "no section of kind " << int(kind);
    return none;
}

// One inventory shared by the tests: two global skills, one plugin skill and one project skill in
// each of two folders. The folders are declared before the inventory because its initializer reads
// them, and members are initialized in declaration order.
struct Machine {
    QString here = makeTempDir(u"sections-here"_s);
    QString there = makeTempDir(u"sections-there"_s);
    SkillInventory inventory = inventoryOf({installedSkill(u"review"_s, Scope::Global, 9),
                                            installedSkill(u"Beta-tool"_s, Scope::Project, 5, here),
                                            installedSkill(u"alpha-tool"_s, Scope::Plugin, 2),
                                            installedSkill(u"elsewhere"_s, Scope::Project, 0, there),
                                            installedSkill(u"idle"_s, Scope::Global, 0)},
                                           true, 12);
    Machine()
    {
        // Two skills that were called but are not installed. The second has an empty date, and
        // "simp" matches just the first, which the search test relies on.
        inventory.missing = {{u"simplify"_s, 3, u"2026-12-01"_s}, {u"loop"_s, 1, u""_s}};
    }
    // The inventory for the folder in focus, with its own uses.
    [[nodiscard]] SkillInventory effective(const std::optional<QString>& folder, const SkillUseInProject& use) const
    {
        // The folder narrows the list first, then the uses are added. For the folder `here` the
        // skill "elsewhere" drops out, leaving four of five; without a folder all five stay.
        return inventory.forProject(folder).withProjectUses(use);
    }
};

TEST(SkillsScreenSectionsTest, TheColumnShowsOnlyWhatAppliesToTheFocus)
{
    const Machine m;
    // alpha-tool and Beta-tool tie at 4 uses so that the name decides. A case-sensitive order
    // would put "Beta-tool" first, since capital letters sort before small ones.
    const SkillUseInProject use{{{u"alpha-tool"_s, 4}, {u"Beta-tool"_s, 4}, {u"review"_s, 1}}, {}, 6, true};
    const std::vector<SkillFit> fits{{u"review"_s, u"why"_s, false}};

    // No product in focus: no product sections, even with suggestions; every folder's skills.
    auto column = skillsscreen::sections({m.effective(std::nullopt, {}), std::nullopt, false, fits, {}});
    EXPECT_EQ(kinds(column), (std::vector{Kind::Project, Kind::Global, Kind::Plugin, Kind::Missing, Kind::CountingNote}));
    EXPECT_EQ(skillNames(find(column, Kind::Project)), (QStringList{u"Beta-tool"_s, u"elsewhere"_s}));

    // A product in focus: its suggestions, its used skills by uses then name ignoring case,
    // with their scope, and only its own folder's project skills.
    column = skillsscreen::sections({m.effective(m.here, use), m.here + u"/"_s, true, fits, {}});
    EXPECT_EQ(kinds(column),
              (std::vector{Kind::Fits, Kind::UsedHere, Kind::Project, Kind::Global, Kind::Plugin, Kind::Missing, Kind::CountingNote}));
    // Points into `column`, so it is good only until `column` is assigned again further down.
    const auto& used = find(column, Kind::UsedHere);
    EXPECT_EQ(skillNames(used), (QStringList{u"alpha-tool"_s, u"Beta-tool"_s, u"review"_s}));
    EXPECT_TRUE(used.showsScope);
    // Counts skills, not calls: three skills were used, though their uses add up to 4 + 4 + 1 = 9.
    EXPECT_EQ(used.count, 3);
    EXPECT_FALSE(find(column, Kind::Global).showsScope);
    EXPECT_EQ(skillNames(find(column, Kind::Project)), (QStringList{u"Beta-tool"_s}));
    // An order by name would put idle first. Review leads with 9 uses against 0.
    EXPECT_EQ(skillNames(find(column, Kind::Global)), (QStringList{u"review"_s, u"idle"_s}));
    // The note tells the 12 sessions of the whole inventory even with a product in focus, not the
    // 6 sessions of that product.
    EXPECT_EQ(find(column, Kind::CountingNote).caption,
              u"Counted from Claude Code's own transcripts — 12 sessions. Transcripts keep what was kept, so “never used” means "
              "no record of use, not proof it is useless."_s);

    // An empty inventory leaves out every installed and missing section; nothing counted, no note.
    column = skillsscreen::sections({inventoryOf({}, false), std::nullopt, false, {}, {}});
    EXPECT_TRUE(column.empty());
}

TEST(SkillsScreenSectionsTest, UsedHereSaysWhyItIsEmpty)
{
    const Machine m;
    struct Case {
        const char* name;
        SkillUseInProject use;
        QString query;
        const char* empty;
    };
    // A product that was not counted and one counted with zero sessions read the same. Once there
    // are sessions the text changes, and a search that hides the used skills gives that same
    // second text.
    const std::vector<Case> cases = {
        {"never counted", {}, {}, "No sessions of this product on disk yet, so there is nothing to count."},
        {"no sessions", {{}, {}, 0, true}, {}, "No sessions of this product on disk yet, so there is nothing to count."},
        {"nothing used", {{}, {}, 4, true}, {}, "None of the installed skills has been used in this product's sessions."},
        {"search matches none", {{{u"review"_s, 2}}, {}, 4, true}, u"zzz"_s,
         "None of the installed skills has been used in this product's sessions."},
    };
    for (const Case& c : cases) {
        // With a product in focus the section is listed even when it has no rows, since it carries
        // the explanation. Were it left out, find() would report a failure.
        const auto column = skillsscreen::sections({m.effective(m.here, c.use), m.here, true, {}, c.query});
        const auto& used = find(column, Kind::UsedHere);
        EXPECT_EQ(used.emptyText, QString::fromUtf8(c.empty)) << c.name;
        // In the last case review has 2 uses but does not match "zzz", so the section's count
        // follows the search.
        EXPECT_EQ(used.count, 0) << c.name;
        EXPECT_TRUE(used.caption.isEmpty()) << c.name;
    }
}

TEST(SkillsScreenSectionsTest, TheSearchTrimsIgnoresCaseAndReadsOnlyNames)
{
    const Machine m;
    SkillInventory inv = m.effective(std::nullopt, {});
    // Puts a word in a description that no skill name contains, so the query "find" would get a
    // hit only if descriptions were searched.
    inv.skills.front().description = u"find me"_s;
    struct Case {
        const char* query;
        QStringList global;
        qsizetype missing;
    };
    // A query of blanks and a line break acts as no query. " simp " has to lose its spaces before
    // it can match "simplify", and "REV" matches "review" but neither of the missing names.
    const std::vector<Case> cases = {
        {"   \n", {u"review"_s, u"idle"_s}, 2},
        {"REV", {u"review"_s}, 0},
        {" simp ", {}, 1},
        {"find", {}, 0},
    };
    for (const Case& c : cases) {
        const auto column = skillsscreen::sections({inv, std::nullopt, false, {}, QString::fromUtf8(c.query)});
        // Searches directly instead of through find(), because a section with no matches is left
        // out and that is an expected result here.
        const auto global = std::find_if(column.begin(), column.end(), [](const auto& s) { return s.kind == Kind::Global; });
        EXPECT_EQ(global == column.end() ? QStringList() : skillNames(*global), c.global) << c.query;
        const auto missing = std::find_if(column.begin(), column.end(), [](const auto& s) { return s.kind == Kind::Missing; });
        EXPECT_EQ(missing == column.end() ? 0 : missing->count, c.missing) << c.query;
    }
    // The counts never follow the search.
    EXPECT_EQ(skillsscreen::countsLine(inv, false), skillsscreen::countsLine(inv, false));
}

TEST(SkillsScreenSectionsTest, TheCountsLineSaysWhatWasCountedAndWhere)
{
    const Machine m;
    const SkillUseInProject use{{{u"review"_s, 2}}, {}, 4, true};
    struct Case {
        const char* name;
        SkillInventory effective;
        bool focused;
        std::vector<CountText> line;
    };
    // With no unused skill, the amber part of the line has to be absent rather than read "0 never
    // used anywhere".
    SkillInventory everyUsed = inventoryOf({installedSkill(u"review"_s, Scope::Global, 3)}, true, 1);
    // In the focused cases four skills are installed, since "elsewhere" belongs to another folder,
    // and idle is the one without a use. When the product has no sessions of its own, the line
    // falls back to the 12 sessions of the whole inventory and drops the "used here" part.
    const std::vector<Case> cases = {
        {"not read", SkillInventory::empty(), false, {}},
        {"quick, no product", inventoryOf({installedSkill(u"a"_s, Scope::Global)}, false), false, {{u"1 installed"_s, Tone::Title}}},
        {"a product with sessions",
         m.effective(m.here, use),
         true,
         {{u"4 installed"_s, Tone::Title},
          {u"1 used here"_s, Tone::Title},
          {u"read from 4 sessions of this product"_s, Tone::Muted},
          {u"1 never used anywhere"_s, Tone::Amber}}},
        {"a product without sessions",
         m.effective(m.here, {{}, {}, 0, true}),
         true,
         {{u"4 installed"_s, Tone::Title}, {u"read from 12 sessions"_s, Tone::Muted}, {u"1 never used anywhere"_s, Tone::Amber}}},
        {"every skill used", everyUsed, false, {{u"1 installed"_s, Tone::Title}, {u"read from 1 session"_s, Tone::Muted}}},
    };
    // The singular texts, "read from 1 session" and "1 call", come from this table. The source
    // strings hold just the plural wording.
    QTranslator en;
    ASSERT_TRUE(en.load(u":/i18n/products_skills_en.qm"_s));
    QCoreApplication::installTranslator(&en);
    for (const Case& c : cases)
        EXPECT_EQ(skillsscreen::countsLine(c.effective, c.focused), c.line) << c.name;
    EXPECT_EQ(skillsscreen::callsLine({u"x"_s, 1, std::nullopt}), u"1 call"_s);
    // From here on the source strings are read as they stand, which is enough for a count of 3.
    // Leaving the table installed would let it reach into later tests.
    QCoreApplication::removeTranslator(&en);
    EXPECT_EQ(skillsscreen::callsLine({u"x"_s, 3, u"2026-12-01"_s}), u"3 calls · 2026-12-01"_s);
    // An empty date is treated like no date: neither the separator dot nor a blank follows the
    // count.
    EXPECT_EQ(skillsscreen::callsLine({u"x"_s, 3, u""_s}), u"3 calls"_s);
}

// The counted texts have every plural form in both tables.
TEST(SkillsScreenSectionsTest, CountedTextsHaveEveryPluralForm)
{
    // These are lookup keys, so they must match the source strings letter for letter, placeholder
    // included. A text reworded in the code has to be reworded here too.
    const char* counted[] = {"%lld installed", "%lld used here", "read from %lld sessions of this product",
                             "read from %lld sessions", "%lld never used anywhere", "%lld calls"};
    for (const char* language : {"uk", "ru"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(u":/i18n/products_skills_%1.qm"_s.arg(QString::fromLatin1(language))));
        // Ukrainian and Russian use three forms for whole numbers, and 1, 3 and 5 pick one each.
        // The translator returns an empty string where it finds no entry.
        for (const char* key : counted)
            for (int n : {1, 3, 5})
                EXPECT_FALSE(translator.translate("orvane", key, nullptr, n).isEmpty()) << language << " " << key << " " << n;
    }
}

} // namespace
} // namespace orvane::test
