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
    const std::vector<RecordedFolder> folders = claudeTranscriptFolders();
    if (folders.empty())
        GTEST_SKIP() << "no recorded agent output: neither ../shared/realdata nor ../shared/real-agents/recordings is beside the sources";
    for (const RecordedFolder& folder : folders) {
        SCOPED_TRACE(folder.path.toStdString());
        QSet<QString> tools;
        QDirIterator it(folder.path, {QStringLiteral("*.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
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
        const auto called = folder.isRealData()
            ? std::vector<const char*>{"AskUserQuestion", "ExitPlanMode", "TodoWrite", "WebSearch", "mcp__happy__change_title"}
            : std::vector<const char*>{"AskUserQuestion", "Bash", "Write"};
        for (const char* name : called)
            EXPECT_TRUE(tools.contains(QString::fromLatin1(name))) << name;
    }
}

// Claude Code names a transcript folder per UTF-16 unit: ASCII letters and digits stay,
// everything else becomes "-".
TEST(WorkerActivityTest, ProjectSlugAsClaudeCodeMakesIt)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("/Users/ann/My App_2.1"), QStringLiteral("-Users-ann-My-App-2-1")},
        {QStringLiteral("/home/u/src/my_app"), QStringLiteral("-home-u-src-my-app")},
        {QStringLiteral("/tmp/Проект"), QStringLiteral("-tmp-------")},
        // Digits of other scripts, a combining accent and both halves of a surrogate pair
        // are not ASCII letters or digits.
        {QStringLiteral("/a٣/e\u0301"), QStringLiteral("-a--e-")},
        {QStringLiteral("/x\U0001F600y"), QStringLiteral("-x--y")},
        {QStringLiteral("/Ab9/-.-"), QStringLiteral("-Ab9----")},
        {QString(), QString()},
    };
    for (const auto& [path, slug] : cases)
        EXPECT_EQ(WorkerActivity::projectSlug(path), slug) << path.toStdString();
}

// Past 200 units Claude Code 2.1.353 cut the name and appended "-" and the path's hash: the
// names it gave these folders (PREFIX, then folders of as many "a" as RUNS says, then "b").
TEST(WorkerActivityTest, ProjectSlugOfALongPathIsCutWithItsHash)
{
    const auto longPath = [](const QString& prefix, const std::vector<int>& runs) {
        QStringList folders;
        for (const int run : runs)
            folders.append(QString(run, QLatin1Char('a')));
        return prefix + folders.join(QLatin1Char('/')) + QLatin1Char('b');
    };
    const auto whole = [](const QString& path) {
        QString slug = path;
        for (QChar& c : slug)
            if (!(c.unicode() < 128 && c.isLetterOrNumber()))
                c = QLatin1Char('-');
        return slug;
    };
    const struct {
        QString prefix;
        std::vector<int> runs;
        QString hash; // empty: the whole slug
    } cases[] = {
        {QStringLiteral("/w/"), {195}, {}},
        {QStringLiteral("/w/"), {196}, {}},
        {QStringLiteral("/w/"), {197}, QStringLiteral("ipsd08")},
        {QStringLiteral("/w/"), {198}, QStringLiteral("byirc5")},
        {QStringLiteral("/work/cache/real-r/w/"), {29, 49, 49, 49, 49, 48}, QStringLiteral("wnitkk")},
        {QStringLiteral("/work/cache/real-r/w/ü\U0001F600"), {27, 49, 49, 49, 48}, QStringLiteral("unlaul")},
    };
    for (const auto& c : cases) {
        const QString path = longPath(c.prefix, c.runs);
        const QString full = whole(path);
        const QString want = c.hash.isEmpty() ? full : full.left(200) + QLatin1Char('-') + c.hash;
        EXPECT_EQ(WorkerActivity::projectSlug(path), want) << path.size();
    }
}

// The recorded session shows Claude Code's own folder named after its working folder.
TEST(WorkerActivityTest, ProjectSlugMatchesRecordedFolderNames)
{
    const QString folder = realDataFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "no recorded agent output: ../shared/realdata is absent beside the sources";
    QFile file(folder + QStringLiteral("/claude-transcripts/spotter/tool_heavy.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QString cwd;
    for (const QByteArray& line : text.split('\n')) {
        cwd = QJsonDocument::fromJson(line).object().value(QStringLiteral("cwd")).toString();
        if (!cwd.isEmpty())
            break;
    }
    ASSERT_FALSE(cwd.isEmpty());
    const QString slug = WorkerActivity::projectSlug(cwd);
    EXPECT_TRUE(QString::fromUtf8(text).contains(QLatin1Char('/') + slug + QStringLiteral("/tasks/"))) << slug.toStdString();
}

// The recordings of Claude Code 2.1.353 are named "<transcript folder>--<session>.jsonl" after
// the folder Claude Code kept them in: its name is the slug of the session's working folder.
TEST(WorkerActivityTest, ProjectSlugMatchesTheRecordingsFolderNames)
{
    const QString recordings = realAgentRecordings();
    if (recordings.isEmpty())
        GTEST_SKIP() << "no recordings of the real programs: ../shared/real-agents/recordings is absent beside the sources";
    QDirIterator it(recordings + QStringLiteral("/claude-2.1.353"), {QStringLiteral("*.jsonl")}, QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString cwd;
        QString session;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            cwd = o.value(QStringLiteral("cwd")).toString();
            session = o.value(QStringLiteral("sessionId")).toString();
            if (!cwd.isEmpty())
                break;
        }
        ASSERT_FALSE(cwd.isEmpty()) << file.fileName().toStdString();
        EXPECT_EQ(WorkerActivity::projectSlug(cwd) + QStringLiteral("--") + session + QStringLiteral(".jsonl"),
                  QFileInfo(file).fileName());
        ++files;
    }
    EXPECT_GE(files, 3);
}

QString activityToolLine(const QJsonArray& content)
{
    return jsonLine({{QStringLiteral("type"), QStringLiteral("assistant")},
                     {QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), content}}}});
}

QJsonObject activityToolUse(const char* name, const QJsonObject& input)
{
    return {{QStringLiteral("type"), QStringLiteral("tool_use")}, {QStringLiteral("name"), QString::fromLatin1(name)},
            {QStringLiteral("id"), QStringLiteral("t")}, {QStringLiteral("input"), input}};
}

QJsonObject activityText(const char* text)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), QString::fromLatin1(text)}};
}

void touchTranscript(const QString& path, const QDateTime& at, const QByteArray& bytes = "{}\n")
{
    writeFile(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
}

TEST(WorkerActivityTest, LatestTranscriptIsTheNewestOfTheLastEightMinutes)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    const QString project = makeTempDir(QStringLiteral("worker-project"));
    EXPECT_EQ(WorkerActivity::latestTranscript(project, now), std::nullopt) << "no transcript folder at all";

    const QString folder = WorkerActivity::transcriptFolder(project);
    ASSERT_TRUE(QDir().mkpath(folder));
    touchTranscript(folder + QStringLiteral("/old.jsonl"), now.addSecs(-481));
    EXPECT_EQ(WorkerActivity::latestTranscript(project, now), std::nullopt);

    touchTranscript(folder + QStringLiteral("/edge.jsonl"), now.addSecs(-480));
    touchTranscript(folder + QStringLiteral("/notes.txt"), now);
    ASSERT_TRUE(WorkerActivity::latestTranscript(project, now).has_value());
    EXPECT_EQ(WorkerActivity::latestTranscript(project, now)->path, folder + QStringLiteral("/edge.jsonl"));

    // Of two with one date the first listed stays; a date after now counts.
    touchTranscript(folder + QStringLiteral("/b.jsonl"), now.addSecs(-10));
    touchTranscript(folder + QStringLiteral("/a.jsonl"), now.addSecs(-10));
    EXPECT_EQ(WorkerActivity::latestTranscript(project, now),
              (WorkerActivity::Transcript{folder + QStringLiteral("/a.jsonl"), now.addSecs(-10)}));
    touchTranscript(folder + QStringLiteral("/c.jsonl"), now.addSecs(30));
    EXPECT_EQ(WorkerActivity::latestTranscript(project, now)->path, folder + QStringLiteral("/c.jsonl"));
}

TEST(WorkerActivityTest, NewestToolCallOfATranscriptTail)
{
    const QDateTime at(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    const QString dir = makeTempDir(QStringLiteral("worker-tail"));
    const QString path = dir + QStringLiteral("/s.jsonl");

    // A long transcript whose tail starts inside a line and inside a multi-byte character.
    QByteArray bytes;
    const QByteArray early = activityToolLine({activityToolUse("Read", {{QStringLiteral("file_path"), QStringLiteral("/a/early.cpp")}})}).toUtf8();
    while (bytes.size() < 300'000)
        bytes += early + '\n';
    bytes += "{\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"Гаразд\"}]}}\n";
    bytes += activityToolLine({activityToolUse("Bash", {{QStringLiteral("command"), QStringLiteral("cd /srv && make   test")}}),
                       activityText("running the tests")})
                 .toUtf8()
        + '\n';
    bytes += "not json\n";
    bytes += activityToolLine({activityText("only words")}).toUtf8() + '\n';
    writeFile(path, bytes);

    const qint64 cut = bytes.size() - bytes.indexOf("Гаразд") - 1; // starts inside "Г"
    const auto tail = WorkerActivity::readTail(path, cut);
    ASSERT_TRUE(tail.has_value());
    EXPECT_TRUE(tail->startsWith(QChar(0xFFFD)));
    EXPECT_EQ(WorkerActivity::latestToolLine(*tail, at), (WorkerActivityLine{QStringLiteral("runs %@"), QStringLiteral("make test"), at}));
    EXPECT_EQ(WorkerActivity::readTail(dir + QStringLiteral("/missing.jsonl"), 10), std::nullopt);
    EXPECT_EQ(WorkerActivity::readTail(path, 12)->toUtf8(), bytes.right(12));

    // Of two calls in one line the later; a line whose content holds a non-object is passed
    // over; no call at all gives nothing.
    const QString two = activityToolLine({activityToolUse("Read", {{QStringLiteral("file_path"), QStringLiteral("/x/a.h")}}),
                                  activityToolUse("Edit", {{QStringLiteral("file_path"), QStringLiteral("/x/b.h")}})});
    EXPECT_EQ(WorkerActivity::latestToolLine(two, at)->object, QStringLiteral("b.h"));
    const QString mixed = activityToolLine({activityToolUse("Grep", {}), QStringLiteral("loose")});
    EXPECT_EQ(WorkerActivity::latestToolLine(two + QLatin1Char('\n') + mixed, at)->key, QStringLiteral("edits %@"));
    EXPECT_EQ(WorkerActivity::latestToolLine(activityToolLine({activityToolUse("Skill", {})}), at)->key, QStringLiteral("applies %@"));
    EXPECT_EQ(WorkerActivity::latestToolLine(activityToolLine({activityText("x")}), at), std::nullopt);
    EXPECT_EQ(WorkerActivity::latestToolLine(QString(), at), std::nullopt);
}

} // namespace
} // namespace orvane::test
