#include "agents/WorkerActivity.h"

#include "AgentsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTranslator>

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
        {"read", QJsonObject(), "uses %@", QStringLiteral("read")},
        {"NotebookRun", QJsonObject{{QStringLiteral("cell"), 3}, {QStringLiteral("notebook"), QStringLiteral("a.ipynb")}},
         "uses %@", QStringLiteral("NotebookRun (a.ipynb)")},
        {"Fetch", QJsonObject{{QStringLiteral("url"), QStringLiteral("https://x.test")}, {QStringLiteral("mode"), QStringLiteral("raw")}},
         "uses %@", QStringLiteral("Fetch (https://x.test)")},
        {"TaskOutput", in("task_id", QStringLiteral("b1")), "reads the output of a background task", std::nullopt},
        {"EnterPlanMode", QJsonObject(), "starts planning", std::nullopt},
        {"ExitPlanMode", in("plan", QStringLiteral("1. a")), "plans the next step", std::nullopt},
        {"AskUserQuestion", QJsonObject(), "asks you a question", std::nullopt},
        {"AskUserQuestion",
         in("questions", QJsonArray{QJsonObject{{QStringLiteral("question"), QStringLiteral("Which  database\nshall I use?")}}}),
         "asks you: %@", QStringLiteral("Which database shall I use?")},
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

// The phrases are interface texts: every one of them reads in Ukrainian and Russian too.
TEST(WorkerActivityTest, PhrasesReadInEveryLanguage)
{
    const QStringList keys = WorkerActivity::phraseKeys();
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/agents_%1.qm").arg(QString::fromLatin1(language)), keys), QStringList())
            << language;

    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/agents_uk.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
    const auto ask = WorkerActivity::phrase(
        QStringLiteral("AskUserQuestion"),
        {{QStringLiteral("questions"), QJsonArray{QJsonObject{{QStringLiteral("question"), QStringLiteral("Яку базу взяти?")}}}}});
    EXPECT_EQ(WorkerActivity::wording(ask), QStringLiteral("питає вас: Яку базу взяти?"));
    EXPECT_EQ(WorkerActivity::wording(WorkerActivity::phrase(QStringLiteral("EnterPlanMode"), {})), QStringLiteral("береться планувати"));
    QCoreApplication::removeTranslator(&ukrainian);
    EXPECT_EQ(WorkerActivity::wording(ask), QStringLiteral("asks you: Яку базу взяти?"));
}

// Every tool the recorded sessions call gets a phrase of its own.
TEST(WorkerActivityTest, ToolsOfRecordedSessionsHavePhrases)
{
    QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR"));
    QString folder;
    while (folder.isEmpty() && dir.cdUp()) {
        if (QFileInfo(dir.filePath(QStringLiteral("shared/realdata"))).isDir())
            folder = dir.filePath(QStringLiteral("shared/realdata"));
    }
    if (folder.isEmpty())
        GTEST_SKIP() << "no recorded agent output: ../shared/realdata is absent beside the sources";
    QSet<QString> tools;
    QDirIterator it(folder + QStringLiteral("/claude-transcripts"), {QStringLiteral("*.jsonl")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            for (const QJsonValue& item : o.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toArray()) {
                const QJsonObject use = item.toObject();
                if (use.value(QStringLiteral("type")) != QStringLiteral("tool_use"))
                    continue;
                const QString name = use.value(QStringLiteral("name")).toString();
                tools.insert(name);
                const auto phrase = WorkerActivity::phrase(name, use.value(QStringLiteral("input")).toObject());
                EXPECT_NE(phrase.key, QStringLiteral("uses %@")) << name.toStdString();
                EXPECT_NE(phrase.key, QStringLiteral("working")) << name.toStdString();
            }
        }
    }
    for (const char* name : {"AskUserQuestion", "ExitPlanMode", "TodoWrite", "WebSearch", "mcp__happy__change_title"})
        EXPECT_TRUE(tools.contains(QString::fromLatin1(name))) << name;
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
