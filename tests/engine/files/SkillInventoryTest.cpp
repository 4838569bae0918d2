/*
 * Checks how the engine's JSON answer about skills becomes a SkillInventory, and how that
 * inventory is then narrowed and ordered. Text goes in through fromAnswer together with a flag
 * that turns counting off and a map of sources, which lockedSources reads from a lock file. The
 * filter tests mostly build an inventory by hand instead, so that they control project paths and
 * starting order. Many checks go by position, so the order of the skills is itself under test.
 */
#include "engine/files/SkillInventory.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::writeFile;

// Keeps the order of the skills, so one comparison of names checks both which skills are left and
// how they are sorted.
std::vector<QString> names(const std::vector<InstalledSkill>& skills)
{
    std::vector<QString> out;
    for (const auto& s : skills)
        out.push_back(s.name);
    return out;
}

// Sets only what the filters and sorting need; the remaining fields keep the defaults of
// InstalledSkill.
InstalledSkill skill(const QString& name, InstalledSkill::Scope scope, const QString& project = {}, qint64 uses = 0)
{
    InstalledSkill s;
    s.name = name;
    s.scope = scope;
    s.projectPath = project;
    s.uses = uses;
    return s;
}

TEST(SkillInventory, UnreadableAnswersGiveTheEmptyInventory)
{
    // In turn: no text, cut-off JSON, no "installed" key, an entry that is no object, and an
    // object where a list belongs. One bad entry rejects the whole answer rather than being
    // skipped.
    for (const char* answer : {"", "{", R"({"used_but_not_installed":[]})", R"({"installed":[1]})", R"({"installed":{}})"})
        EXPECT_EQ(SkillInventory::fromAnswer(QString::fromUtf8(answer), false, {}), SkillInventory::empty()) << answer;
}

TEST(SkillInventory, EmptyInstalledListStillCarriesMissingSkillsAndCounts)
{
    // The entry with the empty name is dropped although its 9 uses are the highest. Of the two
    // left, "b" with 4 uses comes before "a" with 1, so the answer's order is not kept.
    const SkillInventory inventory = SkillInventory::fromAnswer(QStringLiteral(
        R"({"installed":[],"used_but_not_installed":[{"name":"a","uses":1},{"name":"","uses":9},{"name":"b","uses":4,"last":"today"}],"transcripts":31})"),
                                                                true, {});
    EXPECT_TRUE(inventory.loaded);
    // The true passed above says that uses were not counted. The transcript number is still taken
    // from the answer.
    EXPECT_FALSE(inventory.counted);
    EXPECT_EQ(inventory.transcriptsScanned, 31);
    ASSERT_EQ(inventory.missing.size(), 2u);
    EXPECT_EQ(inventory.missing[0], (MissingSkill{"b", 4, QStringLiteral("today")}));
    EXPECT_EQ(inventory.missing[1].name, "a");
}

TEST(SkillInventory, UnknownScopesAreDroppedAndTheRestSortedByUsesThenNameIgnoringCase)
{
    const SkillInventory inventory = SkillInventory::fromAnswer(QStringLiteral(R"({"installed":[
        {"name":"two","scope":"global","uses":2},
        {"name":"Deploy","scope":"project","uses":5,"project":"/p"},
        {"name":"odd","scope":"Global","uses":9},
        {"name":"noscope","uses":9},
        {"name":"deploy","scope":"plugin","uses":5},
        {"name":"beta","scope":"global","uses":1},
        {"name":"Alpha","scope":"global","uses":1}
    ]})"),
                                                                false, {});
    // Uses give 5, 5, 2, 1, 1. "Alpha" goes before "beta" because case is ignored, and the two
    // spellings of deploy tie even by name and stay in the answer's order. "Global" with a capital
    // and the missing scope had 9 uses each and would have led the list.
    EXPECT_EQ(names(inventory.skills), (std::vector<QString>{"Deploy", "deploy", "two", "Alpha", "beta"}));
    EXPECT_TRUE(inventory.counted);
}

TEST(SkillInventory, SourcesFromTheLockFileMatchScopeAndName)
{
    const QString lock = makeTempDir(QStringLiteral("lock")) + QStringLiteral("/skills.lock");
    // Five entries leave two sources: the second deploy replaces the first, lint keeps its global
    // scope, and the entries with an empty address or no name are dropped.
    writeFile(lock, R"({"skills":[
        {"name":"deploy","source_url":"https://example.org/old"},
        {"name":"deploy","source_url":"https://example.org/deploy"},
        {"name":"lint","scope":"global","source_url":"https://example.org/lint"},
        {"name":"empty","source_url":""},
        {"source_url":"https://example.org/nameless"}
    ]})");
    const auto sources = SkillInventory::lockedSources(lock);
    EXPECT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources.at(QStringLiteral("project:deploy")), "https://example.org/deploy") << "the later entry wins";

    const SkillInventory inventory = SkillInventory::fromAnswer(QStringLiteral(R"({"installed":[
        {"name":"deploy","scope":"project","project":"/p"},{"name":"deploy","scope":"global"},{"name":"lint","scope":"global","path":"/g/lint"}]})"),
                                                                false, sources);
    // With no uses given the skills sort by name, which puts the two deploy skills before lint.
    // The indexes below rely on that.
    const InstalledSkill& project = inventory.skills[0];
    EXPECT_EQ(project.source, QStringLiteral("https://example.org/deploy"));
    EXPECT_TRUE(project.hasProjectSource());
    EXPECT_FALSE(inventory.skills[1].source) << "an entry without scope belongs to the project skill only";
    EXPECT_EQ(inventory.skills[2].source, QStringLiteral("https://example.org/lint"));
    EXPECT_FALSE(inventory.skills[2].hasProjectSource()) << "a global skill is not updated from its source";
    // The id is the skill's path when it has one, otherwise scope and name joined by a colon. That
    // keeps the two deploy skills apart.
    EXPECT_EQ(inventory.skills[1].id(), "global:deploy");
    EXPECT_EQ(inventory.skills[2].id(), "/g/lint");

    // The same file is overwritten each time, so an empty result also shows that nothing is
    // remembered from the valid content read earlier.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray(R"({"skills":[1]})"), QByteArray("[]")}) {
        writeFile(lock, bad);
        EXPECT_TRUE(SkillInventory::lockedSources(lock).empty()) << bad.constData();
    }
    EXPECT_TRUE(SkillInventory::lockedSources(lock + QStringLiteral(".missing")).empty());
}

TEST(SkillInventory, ProjectUsesAndDisplayOrder)
{
    SkillInventory inventory;
    inventory.loaded = true;
    inventory.counted = true;
    // Set directly, so the list is not sorted by fromAnswer; withProjectUses keeps these
    // positions, and the indexes below count on it.
    inventory.skills = {skill("zeta", InstalledSkill::Scope::Global), skill("Beta", InstalledSkill::Scope::Global),
                        skill("alpha", InstalledSkill::Scope::Global), skill("unused", InstalledSkill::Scope::Global)};

    // counted is left at its default here, and the use count given for zeta must then be ignored.
    SkillUseInProject notCounted;
    notCounted.uses = {{QStringLiteral("zeta"), 3}};
    EXPECT_EQ(inventory.withProjectUses(notCounted), inventory);
    EXPECT_TRUE(inventory.sortedForDisplay().empty()) << "nothing is used here before the count is filled";

    SkillUseInProject use;
    use.counted = true;
    use.transcripts = 7;
    // "unused" is left out on purpose, to tell a count of zero from no count at all.
    use.uses = {{QStringLiteral("zeta"), 3}, {QStringLiteral("Beta"), 1}, {QStringLiteral("alpha"), 1}};
    use.lastUsed = {{QStringLiteral("zeta"), QStringLiteral("yesterday")}};
    const SkillInventory here = inventory.withProjectUses(use);
    EXPECT_EQ(here.transcriptsHere, 7);
    EXPECT_EQ(here.skills[3].usesHere, 0) << "a skill missing from the count was used 0 times here, not unknown";
    EXPECT_FALSE(here.skills[1].lastUsedHere);
    EXPECT_EQ(here.skills[0].lastUsedHere, QStringLiteral("yesterday"));
    // zeta leads with 3 uses; alpha and Beta tie at 1 and go by name ignoring case. "unused" has 0
    // uses here and is not shown.
    EXPECT_EQ(names(here.sortedForDisplay()), (std::vector<QString>{"zeta", "alpha", "Beta"}));
}

TEST(SkillInventory, ForProjectComparesCanonicalPathsButProjectSkillsComparesText)
{
    const QString folder = makeTempDir(QStringLiteral("app"));
    const QString link = makeTempDir(QStringLiteral("links")) + QStringLiteral("/app-link");
    ASSERT_TRUE(QFile::link(folder, link));

    SkillInventory inventory;
    inventory.skills = {skill("viaLink", InstalledSkill::Scope::Project, link), skill("slash", InstalledSkill::Scope::Project, folder + "/"),
                        skill("other", InstalledSkill::Scope::Project, QStringLiteral("/elsewhere")),
                        skill("global", InstalledSkill::Scope::Global), skill("plugin", InstalledSkill::Scope::Plugin)};
    inventory.missing = {MissingSkill{"m", 1, {}}};
    inventory.transcriptsHere = 4;

    // The link and the trailing slash both resolve to the same folder. Global and plugin skills
    // stay because they are not tied to one project.
    EXPECT_EQ(names(inventory.forProject(folder).skills), (std::vector<QString>{"viaLink", "slash", "global", "plugin"}));
    EXPECT_EQ(inventory.forProject(std::nullopt), inventory);
    EXPECT_EQ(inventory.forProject(QString()), inventory);

    // The empty path in the list must match nothing, although the global and plugin skills above
    // have an empty project path themselves.
    const SkillInventory project = inventory.projectSkills({folder, QString()});
    EXPECT_TRUE(project.skills.empty()) << "no canonicalising: a link or a trailing slash is another folder";
    EXPECT_TRUE(project.missing.empty());
    EXPECT_EQ(project.transcriptsHere, 0);
    EXPECT_EQ(names(inventory.projectSkills({link}).skills), std::vector<QString>{"viaLink"});
    EXPECT_TRUE(inventory.projectSkills({QString()}).skills.empty());
}

TEST(SkillInventory, UnusedSkillsOnlyWhenCounted)
{
    const QString answer = QStringLiteral(R"({"installed":[{"name":"a","scope":"global","uses":0},{"name":"b","scope":"global","uses":3}]})");
    // Without a count, "a" with 0 uses may simply be unknown, so it is not reported as unused.
    EXPECT_TRUE(SkillInventory::fromAnswer(answer, true, {}).unusedSkills().empty());
    EXPECT_EQ(names(SkillInventory::fromAnswer(answer, false, {}).unusedSkills()), std::vector<QString>{"a"});
}

} // namespace
} // namespace orvane
