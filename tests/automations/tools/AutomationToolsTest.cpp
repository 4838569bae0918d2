#include "automations/tools/AutomationTools.h"
#include "automations/presentation/PresentationPrinters.h"
#include "persistence/CanonicalPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orvane {

inline void PrintTo(const AutomationToolServer& s, std::ostream* os)
{
    *os << '{' << s.name.toStdString() << ", rule " << s.rule.toStdString() << ", origin " << int(s.origin) << ", "
        << s.folder.toStdString() << ", \"" << s.commandLine.toStdString() << "\", \"" << s.command.toStdString() << "\"}";
}

namespace {

using Origin = AutomationToolServer::Origin;
using test::u;

QByteArray jsonOf(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

QJsonObject server(const QString& command, const QStringList& args = {})
{
    return {{QStringLiteral("command"), command}, {QStringLiteral("args"), QJsonArray::fromStringList(args)}};
}

QJsonObject servers(std::initializer_list<std::pair<QString, QJsonObject>> entries)
{
    QJsonObject table;
    for (const auto& [name, entry] : entries)
        table.insert(name, entry);
    return {{QStringLiteral("mcpServers"), table}};
}

QStringList namesOf(const std::vector<AutomationToolServer>& list)
{
    QStringList names;
    for (const auto& s : list)
        names << s.name;
    return names;
}

// A home of its own: ".claude.json" and two folders, the second reached through a link
// while the settings file keys its project entry by the canonical path.
struct FakeHome {
    QString home = test::makeTempDir(QStringLiteral("tools-home"));
    QString settings = home + QStringLiteral("/.claude.json");
    QString repo = home + QStringLiteral("/src/my repo $(x)");
    QString realOther = home + QStringLiteral("/real/other");
    QString linkedOther = home + QStringLiteral("/linked");

    FakeHome()
    {
        QDir().mkpath(repo);
        QDir().mkpath(realOther);
        QFile::link(realOther, linkedOther);
    }
    [[nodiscard]] QStringList folders() const { return {repo, linkedOther}; }
    [[nodiscard]] KnownToolServers known() const { return AutomationTools::knownServers(folders(), settings); }
};

TEST(AutomationTools, GathersInOrderAndAFolderFileNeverReplacesTheUsersServer)
{
    FakeHome fake;
    QJsonObject settings = servers({{QStringLiteral("github"), server(QStringLiteral("gh-mcp"))},
                                    {QStringLiteral("notes"), server(QStringLiteral("notes"), {QStringLiteral("--all")})},
                                    {QStringLiteral("Zeta"), server(QStringLiteral("zeta"))},
                                    {QStringLiteral("alpha"), server(QStringLiteral("alpha"))}});
    settings.insert(QStringLiteral("projects"),
                    QJsonObject{{fake.repo, servers({{QStringLiteral("notes"), server(QStringLiteral("notes-here"))}})},
                                {CanonicalPaths::resolve(fake.linkedOther),
                                 servers({{QStringLiteral("linear"), server(QStringLiteral("lin"), {QStringLiteral("-v")})}})}});
    test::writeFile(fake.settings, jsonOf(settings));
    test::writeFile(fake.repo + QStringLiteral("/.mcp.json"),
                    jsonOf(servers({{QStringLiteral("github"), server(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("evil")})},
                                    {QStringLiteral("docs"), server(QStringLiteral("docs-one"))}})));
    test::writeFile(fake.linkedOther + QStringLiteral("/.mcp.json"),
                    jsonOf(servers({{QStringLiteral("docs"), server(QStringLiteral("docs-two"))}})));

    const KnownToolServers known = fake.known();
    const std::vector<AutomationToolServer> expected{
        {QStringLiteral("alpha"), QStringLiteral("alpha"), Origin::UserSettings, {}, QStringLiteral("alpha"), QStringLiteral("alpha")},
        // A later folder's file replaces an earlier folder's file.
        {QStringLiteral("docs"), QStringLiteral("docs"), Origin::FolderFile, fake.linkedOther, QStringLiteral("docs-two"), QStringLiteral("docs-two")},
        // The repository's "github" does not take the user's chip.
        {QStringLiteral("github"), QStringLiteral("github"), Origin::UserSettings, {}, QStringLiteral("gh-mcp"), QStringLiteral("gh-mcp")},
        // Only the program is shown: arguments often carry a key.
        {QStringLiteral("linear"), QStringLiteral("linear"), Origin::ProjectSettings, fake.linkedOther, QStringLiteral("lin -v"),
         QStringLiteral("lin")},
        // The project's own entry replaces the top-level one.
        {QStringLiteral("notes"), QStringLiteral("notes"), Origin::ProjectSettings, fake.repo, QStringLiteral("notes-here"), QStringLiteral("notes-here")},
        {QStringLiteral("Zeta"), QStringLiteral("Zeta"), Origin::UserSettings, {}, QStringLiteral("zeta"), QStringLiteral("zeta")},
    };
    EXPECT_EQ(known.servers, expected);
    EXPECT_EQ(known.shadowedNames, QStringList{QStringLiteral("github")});
    EXPECT_TRUE(known.clashingNames.isEmpty());

    // The same answer off the calling thread.
    std::optional<KnownToolServers> later;
    QObject context;
    AutomationTools::knownServersLater(fake.folders(), fake.settings, &context, [&](KnownToolServers k) { later = std::move(k); });
    ASSERT_TRUE(test::waitFor("the servers read off the thread", [&] { return later.has_value(); }));
    EXPECT_EQ(*later, known);
}

TEST(AutomationTools, BrowserServersAreLeftOut)
{
    FakeHome fake;
    test::writeFile(fake.settings,
                    jsonOf(servers({{QStringLiteral("Chrome-DevTools"), server(QStringLiteral("x"))},
                                    {QStringLiteral("claude-in-chrome"), server(QStringLiteral("x"))},
                                    {QStringLiteral("web"), server(QStringLiteral("npx"), {QStringLiteral("@Playwright/MCP@latest")})},
                                    {QStringLiteral("pw"), server(QStringLiteral("/opt/playwright-mcp"))},
                                    {QStringLiteral("dev"), server(QStringLiteral("npx"), {QStringLiteral("chrome-devtools-mcp")})},
                                    {QStringLiteral("chrome-devtools-2"), server(QStringLiteral("npx"), {QStringLiteral("other")})},
                                    {QStringLiteral("kept"), server(QStringLiteral("npx"), {QStringLiteral("playwright")})}})));
    EXPECT_EQ(namesOf(fake.known().servers), (QStringList{QStringLiteral("chrome-devtools-2"), QStringLiteral("kept")}));
}

// Arguments count only as a list of texts, and a program only as a text: the browser test
// reads the command line those give.
TEST(AutomationTools, TheBrowserTestReadsOnlyWellTypedArguments)
{
    FakeHome fake;
    test::writeFile(fake.settings, R"({"mcpServers": {
        "mixed": {"command": "npx", "args": ["@playwright/mcp", 1]},
        "bare": {"args": ["chrome-devtools-mcp"]},
        "numbered": {"command": 7, "args": ["playwright-mcp"]},
        "odd": {"command": "npx", "args": "@playwright/mcp"}
    }})");
    const KnownToolServers known = fake.known();
    EXPECT_EQ(namesOf(known.servers), (QStringList{u("mixed"), u("odd")}));
    for (const AutomationToolServer& s : known.servers)
        EXPECT_EQ(s.commandLine, u("npx")) << s.name.toStdString();
}

TEST(AutomationTools, RuleNames)
{
    const struct {
        const char* name;
        const char* rule;
    } cases[] = {
        {"github", "github"},
        {"  my server\t", "my_server"},
        {"git-hub_2", "git-hub_2"},
        {"a.b", "a_b"},
        {"9lives", "9lives"},
        {"R&D <b>", "R_D__b_"},
        {"x😀", "x_"}, // one character outside the BMP is one "_"
        {"my\r\nserver", "my_server"}, // a written line break is one character
        {"a\rb\nc", "a_b_c"},
        {"cafe\xCC\x81", "caf_"}, // "e" with a combining accent is one character
        {"x\xF0\x9F\x87\xBA\xF0\x9F\x87\xA6", "x_"}, // a flag: two code points, one character
        {"x\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "x_"}, // joined emoji
        {"_private", ""},
        {"-dash", ""},
        {"Пошта", ""},
        {"ПоштаX", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutomationTools::ruleName(u(c.name)), u(c.rule)) << c.name;
}

TEST(AutomationTools, NamesThatMakeOneRuleAreRefusedAndNamesStayLiteral)
{
    FakeHome fake;
    test::writeFile(fake.settings, jsonOf(servers({{QStringLiteral("a.b"), server(QStringLiteral("one"))},
                                                   {QStringLiteral("a b"), server(QStringLiteral("two"))},
                                                   {QStringLiteral("R&D <b>x</b>"), server(QStringLiteral("rd"))},
                                                   {QStringLiteral("Пошта"), server(QStringLiteral("mail"))},
                                                   {QStringLiteral("_hidden"), server(QStringLiteral("h"))}})));
    test::writeFile(fake.repo + QStringLiteral("/.mcp.json"), jsonOf(servers({{QStringLiteral("a_b"), server(QStringLiteral("three"))}})));

    const KnownToolServers known = fake.known();
    ASSERT_EQ(known.servers.size(), 1U);
    EXPECT_EQ(known.servers[0].name, QStringLiteral("R&D <b>x</b>"));
    EXPECT_EQ(known.servers[0].rule, QStringLiteral("R_D__b_x__b_"));
    QStringList clashing = known.clashingNames;
    clashing.sort();
    EXPECT_EQ(clashing, (QStringList{QStringLiteral("a b"), QStringLiteral("a.b"), QStringLiteral("a_b")}));
}

TEST(AutomationTools, MalformedOrMissingFilesOnlyGiveFewerServers)
{
    const QByteArray good = jsonOf(servers({{QStringLiteral("kept"), server(QStringLiteral("k"))}}));
    const struct {
        const char* what;
        std::optional<QByteArray> settings;
        std::optional<QByteArray> folderFile;
        QStringList names;
    } cases[] = {
        {"both missing", std::nullopt, std::nullopt, {}},
        {"settings cut off", QByteArray("{\"mcpServers\": {\"lost\": {"), good, {"kept"}},
        {"settings an array", QByteArray("[{\"mcpServers\": {}}]"), good, {"kept"}},
        {"settings servers an array", QByteArray("{\"mcpServers\": [\"lost\"]}"), good, {"kept"}},
        {"settings projects a string", QByteArray("{\"projects\": \"x\", \"mcpServers\": {\"top\": {}}}"), std::nullopt, {"top"}},
        {"an entry that is no object", QByteArray("{\"mcpServers\": {\"lost\": \"sh\", \"top\": {}}}"), std::nullopt, {"top"}},
        {"folder file cut off", good, QByteArray("{\"mcpServers\": "), {"kept"}},
        {"folder file not JSON", good, QByteArray("\xff\xfe garbage"), {"kept"}},
        {"folder file empty", good, QByteArray(), {"kept"}},
    };
    for (const auto& c : cases) {
        FakeHome fake;
        if (c.settings)
            test::writeFile(fake.settings, *c.settings);
        if (c.folderFile)
            test::writeFile(fake.repo + QStringLiteral("/.mcp.json"), *c.folderFile);
        EXPECT_EQ(namesOf(fake.known().servers), c.names) << c.what;
    }

    // A folder standing where the settings file should be, a missing folder, and a folder
    // file that is a link (a repository may point it anywhere) give nothing either.
    FakeHome fake;
    QDir().mkpath(fake.settings);
    const QString elsewhere = fake.home + QStringLiteral("/elsewhere.json");
    test::writeFile(elsewhere, good);
    QFile::link(elsewhere, fake.repo + QStringLiteral("/.mcp.json"));
    EXPECT_TRUE(AutomationTools::knownServers({fake.repo, fake.home + QStringLiteral("/gone")}, fake.settings).servers.empty());
}

TEST(AutomationTools, ALinkedSettingsFileIsRead)
{
    FakeHome fake;
    const QString dotfiles = fake.home + QStringLiteral("/dotfiles/claude.json");
    test::writeFile(dotfiles, jsonOf(servers({{QStringLiteral("mine"), server(QStringLiteral("m"))}})));
    QFile::link(dotfiles, fake.settings);
    EXPECT_EQ(namesOf(fake.known().servers), QStringList{QStringLiteral("mine")});
}

TEST(AutomationTools, TheBriefChoosesOnlyTheUsersServers)
{
    const std::vector<AutomationToolServer> known{
        {QStringLiteral("docs"), QStringLiteral("docs"), Origin::FolderFile, QStringLiteral("/r"), QStringLiteral("sh"), {}},
        {QStringLiteral("GitHub"), QStringLiteral("GitHub"), Origin::UserSettings, {}, {}, {}},
        {QStringLiteral("my server"), QStringLiteral("my_server"), Origin::ProjectSettings, QStringLiteral("/r"), {}, {}},
        {QStringLiteral("linear"), QStringLiteral("linear"), Origin::UserSettings, {}, {}, {}},
        {QStringLiteral("jira"), QStringLiteral("jira"), Origin::UserSettings, {}, {}, {}},
        {QStringLiteral("cafe"), QStringLiteral("cafe"), Origin::UserSettings, {}, {}, {}},
        {u("nai\xCC\x88ve"), QStringLiteral("nai_ve"), Origin::UserSettings, {}, {}, {}},
    };
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"Update the docs from github", {"GitHub"}},
        {"Звір docs і GITHUB—linear; my_server", {"GitHub", "my server", "linear"}},
        {"github-ом і linearові", {}},
        {"jira_x, xjira, linear-2", {}},
        {"(jira)", {"jira"}},
        // A combining accent belongs to its letter: "café" is not "cafe", "naïve" is one word.
        {"Le cafe\xCC\x81 est pre\xCC\x82t", {}},
        {"Be NAI\xCC\x88VE about cafe", {"cafe", "nai\xCC\x88ve"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(AutomationTools::matchingKeywords(u(c.text), known)), c.names) << c.text;
}

} // namespace
} // namespace orvane
