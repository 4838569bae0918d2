/*
 * Covers the list of slash commands offered to the user and the matching that narrows it. The
 * fixture builds a home folder, a repository with a project inside and an added folder on disk;
 * tests fill them with command files, skills, settings and plugins, then read the merged list
 * through names or find. Expected lists are written in order, so they check the sequence as well
 * as the contents. The last two tests need no files: they cover reading the typed word and
 * matching commands against it.
 */
#include "agents/catalogue/SlashCommandCatalog.h"

#include "AgentsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace slashcatalogue {

using Source = ClaudeSlashCommandSource;

// A home folder, a repository with a project folder one level down, and an added folder.
class SlashCommandCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QDir(makeTempDir(QStringLiteral("slash"))).canonicalPath();
        home = root + QStringLiteral("/home");
        repo = root + QStringLiteral("/repo");
        project = repo + QStringLiteral("/app");
        added = root + QStringLiteral("/added");
        // An empty .git folder is enough to make repo the root of the repository, which is where
        // the walk up from the project ends.
        QDir().mkpath(repo + QStringLiteral("/.git"));
        QDir().mkpath(project);
        QDir().mkpath(added);
        QDir().mkpath(home);
    }

    static void command(const QString& folder, const QString& name, const QByteArray& description = "d")
    {
        // Here folder is the one that holds .claude, whereas skill takes the skills folder itself,
        // since a plugin keeps its skills outside any .claude folder. A slash in name puts the
        // file in a subfolder.
        writeFile(folder + QStringLiteral("/.claude/commands/") + name + QStringLiteral(".md"),
                  "---\ndescription: " + description + "\n---\n");
    }
    static void skill(const QString& skillsFolder, const QString& name, const QByteArray& front = "description: s")
    {
        writeFile(skillsFolder + QLatin1Char('/') + name + QStringLiteral("/SKILL.md"), "---\n" + front + "\n---\n");
    }
    static void settings(const QString& file, const QJsonObject& object) { writeFile(file, jsonLine(object).toUtf8()); }

    [[nodiscard]] std::vector<ClaudeSlashCommand> list() const
    {
        return SlashCommandCatalog::commands({project, {added}, home});
    }
    [[nodiscard]] std::optional<ClaudeSlashCommand> find(const QString& name) const
    {
        for (const ClaudeSlashCommand& c : list()) {
            // The key is compared with the lower-case name, so a lookup works in any letter case,
            // while the entry's name keeps the spelling it was found with.
            if (c.id() == name.toLower())
                return c;
        }
        return std::nullopt;
    }
    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (const ClaudeSlashCommand& c : list())
            out.append(c.name);
        return out;
    }

    QString root, home, repo, project, added;
};

TEST_F(SlashCommandCatalogTest, PriorityDecidesWhichOfTwoNamesStays)
{
    // Personal outranks project: review from the project has the same key as Review and is
    // dropped.
    skill(home + QStringLiteral("/.claude/skills"), QStringLiteral("Review"), "description: personal");
    command(project, QStringLiteral("review"), "project");
    command(project, QStringLiteral("build"), "near");
    command(repo, QStringLiteral("build"), "far");
    command(project, QStringLiteral("lint"), "file");
    // Within one .claude folder a skill beats a command file of the same name.
    skill(project + QStringLiteral("/.claude/skills"), QStringLiteral("lint"), "description: skill");
    skill(added + QStringLiteral("/.claude/skills"), QStringLiteral("added-one"));
    // An added folder contributes its skills but not its command files.
    command(added, QStringLiteral("not-offered"));

    const auto review = find(QStringLiteral("review"));
    ASSERT_TRUE(review);
    EXPECT_EQ(review->name, u("Review"));
    EXPECT_EQ(review->source, Source::Personal);
    EXPECT_EQ(find(QStringLiteral("build"))->description, u("near"));
    EXPECT_EQ(find(QStringLiteral("lint"))->description, u("skill"));
    EXPECT_EQ(find(QStringLiteral("added-one"))->source, Source::AddedFolder);
    EXPECT_FALSE(find(QStringLiteral("not-offered")));
    // Commands from the project come first, then the added folder's, then the personal ones. That
    // is not the order that decides between equal names: there personal wins over project.
    EXPECT_EQ(names(), (QStringList{u("build"), u("lint"), u("added-one"), u("Review")}));
}

TEST_F(SlashCommandCatalogTest, NamesDifferingByCaseOrBlanksShareOneKey)
{
    command(project, QStringLiteral("Deploy"));
    // The subfolder does not become part of the name. Trimmed and in lower case, "deploy " has the
    // same key as Deploy, so one entry remains, the one from the outer folder.
    command(project, QStringLiteral("sub/deploy "));
    command(project, QStringLiteral("notes"));
    writeFile(project + QStringLiteral("/.claude/commands/readme.txt"), "not a command");
    writeFile(project + QStringLiteral("/.claude/commands/.hidden.md"), "---\n---\n");
    command(project, QStringLiteral("Upper"));
    // The helper writes a lower-case extension, so the rename is needed to show that .MD is
    // accepted too.
    QFile::rename(project + QStringLiteral("/.claude/commands/Upper.md"), project + QStringLiteral("/.claude/commands/Upper.MD"));
    EXPECT_EQ(names(), (QStringList{u("Deploy"), u("notes"), u("Upper")}));
}

TEST_F(SlashCommandCatalogTest, OverridesHideOnlyWhereTheyAreRead)
{
    skill(home + QStringLiteral("/.claude/skills"), QStringLiteral("secret"));
    skill(home + QStringLiteral("/.claude/skills"), QStringLiteral("kept"));
    skill(home + QStringLiteral("/.claude/skills"), QStringLiteral("other"));
    // The blanks around Secret and the capitals of OFF are ignored, so secret is hidden. The value
    // disabled does not count as off and leaves other in the list.
    settings(project + QStringLiteral("/.claude/settings.local.json"),
             {{QStringLiteral("skillOverrides"), QJsonObject{{QStringLiteral(" Secret "), QStringLiteral("OFF")},
                                                             {QStringLiteral("other"), QStringLiteral("disabled")}}}});
    // Overrides in an added folder's settings are not applied, so kept stays.
    settings(added + QStringLiteral("/.claude/settings.json"),
             {{QStringLiteral("skillOverrides"), QJsonObject{{QStringLiteral("kept"), QStringLiteral("off")}}}});
    EXPECT_EQ(names(), (QStringList{u("kept"), u("other")}));
}

TEST_F(SlashCommandCatalogTest, PluginsFollowTheMergedSettingsAndTheirNewestInstall)
{
    const QString cache = root + QStringLiteral("/plugins");
    const QString toolsOld = cache + QStringLiteral("/tools-1");
    const QString toolsNew = cache + QStringLiteral("/tools-2");
    const QString single = cache + QStringLiteral("/single");
    const QString both = cache + QStringLiteral("/both");
    writeFile(toolsOld + QStringLiteral("/commands/ship.md"), "---\ndescription: old\n---\n");
    writeFile(toolsNew + QStringLiteral("/commands/ship.md"), "---\ndescription: new\n---\n");
    writeFile(single + QStringLiteral("/SKILL.md"), "---\nname: solo\n---\n");
    // With a skills folder present, the SKILL.md at the plugin's root is not offered.
    writeFile(both + QStringLiteral("/SKILL.md"), "---\nname: ignored\n---\n");
    skill(both + QStringLiteral("/skills"), QStringLiteral("folder-name"), "name: inner");
    // Paths are given oldest first: when both folders exist the second is used, as for tools, and
    // when the second is missing the first is, as for gone.
    const auto installs = [](const QStringList& paths) {
        QJsonArray list;
        for (const QString& p : paths)
            list.append(QJsonObject{{QStringLiteral("installPath"), p}});
        return list;
    };
    settings(home + QStringLiteral("/.claude/plugins/installed_plugins.json"),
             {{QStringLiteral("version"), 2},
              {QStringLiteral("plugins"),
               QJsonObject{{QStringLiteral("tools@market"), installs({toolsOld, toolsNew})},
                           {QStringLiteral("gone@market"), installs({toolsOld, cache + QStringLiteral("/missing")})},
                           {QStringLiteral("single@market"), installs({single})},
                           {QStringLiteral("both@market"), installs({both})},
                           {QStringLiteral("off@market"), installs({single})}}}});
    const auto on = [](std::initializer_list<std::pair<const char*, bool>> plugins) {
        QJsonObject map;
        for (const auto& [key, value] : plugins)
            map.insert(QString::fromLatin1(key), value);
        return QJsonObject{{QStringLiteral("enabledPlugins"), map}};
    };
    settings(home + QStringLiteral("/.claude/settings.json"),
             on({{"tools@market", true}, {"gone@market", true}, {"single@market", true}, {"both@market", true},
                 {"off@market", true}}));
    // The project's local file changes only off@market; the entries from the home folder stay on,
    // so the files are merged key by key. off@market shares its folder with single@market, and
    // off:solo would show up in the list if this setting were ignored.
    settings(project + QStringLiteral("/.claude/settings.local.json"), on({{"off@market", false}}));
    // Overrides never hide a plugin's commands.
    settings(repo + QStringLiteral("/.claude/settings.json"),
             {{QStringLiteral("skillOverrides"), QJsonObject{{QStringLiteral("tools:ship"), QStringLiteral("off")}}}});

    EXPECT_EQ(names(), (QStringList{u("both:inner"), u("gone:ship"), u("single:solo"), u("tools:ship")}));
    EXPECT_EQ(find(QStringLiteral("tools:ship"))->description, u("new"));
    EXPECT_EQ(find(QStringLiteral("gone:ship"))->description, u("old"));
    EXPECT_EQ(find(QStringLiteral("tools:ship"))->source, Source::Plugin);

    QFile::remove(toolsNew + QStringLiteral("/commands/ship.md"));
    orvane::test::removeTree(toolsNew);
    EXPECT_EQ(find(QStringLiteral("tools:ship"))->description, u("old"));
}

TEST_F(SlashCommandCatalogTest, WhatCannotBeReadIsPassedOver)
{
    command(project, QStringLiteral("works"));
    skill(home + QStringLiteral("/.claude/skills"), QStringLiteral("hidden"), "user-invocable: no");
    // Its override comes from a file that is dropped as a whole, so this skill must stay listed.
    skill(home + QStringLiteral("/.claude/skills"), QStringLiteral("spoilt"));
    // A non-Boolean under "enabledPlugins" spoils the whole file, its overrides included.
    writeFile(home + QStringLiteral("/.claude/settings.json"),
              R"({"skillOverrides":{"spoilt":"off"},"enabledPlugins":{"x@y":"yes"}})");
    writeFile(home + QStringLiteral("/.claude/settings.local.json"), "{not json");
    // An install without "installPath" spoils the plugin record.
    writeFile(home + QStringLiteral("/.claude/plugins/installed_plugins.json"),
              R"({"plugins":{"x@y":[{"scope":"user"}]}})");
    writeFile(home + QStringLiteral("/.claude/skills/latin1/SKILL.md"), "description: caf\xe9\n");
    QDir().mkpath(home + QStringLiteral("/.claude/skills/empty"));
    // Pipes under a settings name and a command name must not hang the build of the list.
    ASSERT_EQ(::mkfifo(QFile::encodeName(project + QStringLiteral("/.claude/settings.json")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(project + QStringLiteral("/.claude/commands/pipe.md")).constData(), 0600), 0);
    EXPECT_EQ(names(), (QStringList{u("works"), u("spoilt")}));
    EXPECT_TRUE(SlashCommandCatalog::commands({std::nullopt, {}, root + QStringLiteral("/nobody")}).empty());
}

TEST_F(SlashCommandCatalogTest, SyncedSkillsAndLinkedFolders)
{
    const QString skills = home + QStringLiteral("/.claude/skills");
    // A folder called synced holds skills one level further down. Its letter case does not matter,
    // and a synced directly inside another is entered too, but the one below deeper is not,
    // because deeper does not bear that name.
    skill(skills + QStringLiteral("/synced"), QStringLiteral("from-sync"));
    skill(skills + QStringLiteral("/Synced/synced"), QStringLiteral("nested"));
    skill(skills + QStringLiteral("/Synced/deeper/synced"), QStringLiteral("not-a-skill-folder"));
    // An installer's usual link to a skill kept elsewhere counts as that skill.
    skill(root + QStringLiteral("/store"), QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/store/linked"), skills + QStringLiteral("/linked")));
    // Links that lead back up are not followed.
    ASSERT_TRUE(QFile::link(skills, skills + QStringLiteral("/synced/loop")));
    command(project, QStringLiteral("top"));
    // This link points from commands to the .claude folder above it; following it would reach
    // commands again without end.
    ASSERT_TRUE(QFile::link(project + QStringLiteral("/.claude"), project + QStringLiteral("/.claude/commands/loop")));

    EXPECT_EQ(names(), (QStringList{u("top"), u("from-sync"), u("linked"), u("nested")}));
}

TEST_F(SlashCommandCatalogTest, FolderChainStopsAtTheRepositoryRoot)
{
    EXPECT_EQ(SlashCommandCatalog::folderChain(project + QStringLiteral("/")), (QStringList{project, repo}));
    const QString worktree = root + QStringLiteral("/wt");
    writeFile(worktree + QStringLiteral("/.git"), "gitdir: elsewhere\n");
    // A linked worktree has a .git file in place of a folder, and that must end the walk as well.
    // src does not exist, so the .. has to be resolved in the text of the path, not on disk.
    EXPECT_EQ(SlashCommandCatalog::folderChain(worktree + QStringLiteral("/src/..")), QStringList{worktree});
    const QStringList noRepo = SlashCommandCatalog::folderChain(u("/"));
    EXPECT_EQ(noRepo, QStringList{u("/")});
}

TEST(SlashCommandMenuTest, CommandWord)
{
    // The word is what follows the slash, in lower case, for as long as it is still being typed: a
    // blank, tab or line break after it means no word. A lone slash gives an empty word, not a
    // missing one, and an empty word matches the whole list.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"/Rev", u("rev")},   {"/rev x", std::nullopt}, {"rev", std::nullopt},  {"", std::nullopt},
        {"/", u("")},         {"/a\tb", std::nullopt},  {"/a\n", std::nullopt}, {"/plug:Cmd", u("plug:cmd")},
    };
    for (const auto& [text, word] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SlashCommandCatalog::commandWord(u(text)), word);
    }
}

TEST(SlashCommandMenuTest, PrefixMatchesComeFirstThenSourceThenName)
{
    // For re, Retry and review start with it and come first, although pre-commit belongs to the
    // project; pre-commit and tools:re merely contain it and follow by source. build does not
    // contain it and is left out.
    const std::vector<ClaudeSlashCommand> all{
        {u("pre-commit"), {}, {}, Source::Project}, {u("review"), {}, {}, Source::Personal},
        {u("Retry"), {}, {}, Source::Personal},     {u("tools:re"), {}, {}, Source::Plugin},
        {u("build"), {}, {}, Source::Project},
    };
    QStringList order;
    for (const ClaudeSlashCommand& c : SlashCommandCatalog::matching(all, u("re")))
        order.append(c.name);
    EXPECT_EQ(order, (QStringList{u("Retry"), u("review"), u("pre-commit"), u("tools:re")}));
    EXPECT_EQ(SlashCommandCatalog::matching(all, QString()).size(), all.size());
    EXPECT_TRUE(SlashCommandCatalog::matching(all, u("zzz")).empty());
}

} // namespace slashcatalogue
} // namespace orvane::test
