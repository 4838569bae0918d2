#include "agents/WorkerActivity.h"

#include "AgentsTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

struct PhraseCase {
    const char* tool;
    QJsonObject input;
    const char* key;
    std::optional<QString> object;
};

TEST(WorkerActivityTest, PhrasesOfToolCalls)
{
    const auto in = [](const char* k, const QJsonValue& v) { return QJsonObject{{QString::fromLatin1(k), v}}; };
    const std::vector<PhraseCase> cases{
        {"Read", in("file_path", QStringLiteral("/a/b/c.swift")), "reads %@", QStringLiteral("c.swift")},
        {"NotebookRead", in("notebook_path", QStringLiteral("/n/x.ipynb")), "reads %@", QStringLiteral("/n/x.ipynb")},
        {"Read", QJsonObject(), "reads %@", std::nullopt},
        {"Read", in("file_path", 5), "reads %@", std::nullopt},
        {"Edit", QJsonObject(), "edits %@", QString()},
        {"MultiEdit", in("file_path", QStringLiteral("/d/")), "edits %@", QStringLiteral("d")},
        {"Glob", in("pattern", QStringLiteral("**/*.h")), "searches the code", QStringLiteral("**/*.h")},
        {"Bash",
         QJsonObject{{QStringLiteral("description"), QStringLiteral("   ")},
                     {QStringLiteral("command"), QStringLiteral("cd /srv/app && npm   test")}},
         "runs %@", QStringLiteral("npm test")},
        {"Bash", in("description", QStringLiteral("  Run the tests \n")), "described %@", QStringLiteral("Run the tests")},
        {"Bash", in("command", QString(61, QLatin1Char('c'))), "runs %@", QString(60, QLatin1Char('c')) + QStringLiteral("…")},
        {"BashOutput", in("command", QString(60, QLatin1Char('c'))), "runs %@", QString(60, QLatin1Char('c'))},
        {"Bash", in("command", QStringLiteral("make\nmake  install")), "runs %@", QStringLiteral("make make install")},
        {"Task", in("description", QStringLiteral("Find callers")), "started a sub-agent", QStringLiteral("Find callers")},
        {"Skill", in("skill", QStringLiteral("pdf")), "applies %@", QStringLiteral("pdf")},
        {"WebSearch", QJsonObject(), "reads documentation", std::nullopt},
        {"TodoWrite", QJsonObject(), "plans the next step", std::nullopt},
        {"read", QJsonObject(), "working", std::nullopt},
        {"mcp__chrome-devtools__click", QJsonObject(), "drives the browser", std::nullopt},
        {"mcp__github__create_issue", QJsonObject(), "works with %@", QStringLiteral("github")},
        {"mcp__", QJsonObject(), "works with %@", QString()},
        {"mcp__appium", QJsonObject(), "drives the app on a device", std::nullopt},
        {"mcp__imagegen__make", QJsonObject(), "generates an image", std::nullopt},
        {"mcp__ftp__put", QJsonObject(), "deploys", std::nullopt},
    };
    for (const PhraseCase& c : cases) {
        const auto phrase = WorkerActivity::phrase(QString::fromLatin1(c.tool), c.input);
        EXPECT_EQ(phrase.key, QString::fromLatin1(c.key)) << c.tool;
        EXPECT_EQ(phrase.object, c.object) << c.tool;
    }
}

TEST(WorkerActivityTest, ProjectSlugKeepsOneCharacterPerCharacter)
{
    EXPECT_EQ(WorkerActivity::projectSlug(QStringLiteral("/Users/ann/My App_2.1")), QStringLiteral("-Users-ann-My-App-2-1"));
    EXPECT_EQ(WorkerActivity::projectSlug(QStringLiteral("/tmp/Проект")), QStringLiteral("-tmp-------"));
    // Digits of other scripts are numbers too; an accented letter made of two code points
    // is one character.
    EXPECT_EQ(WorkerActivity::projectSlug(QStringLiteral("/a٣/e\u0301")), QStringLiteral("-a٣--"));
}

} // namespace
} // namespace orvane::test
