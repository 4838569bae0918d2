/*
 * Tests how calls of the Skill tool are counted from session transcripts, which hold one JSON
 * value per line. First tally is checked alone on bytes in memory. The fixture then lays out a
 * projects folder on disk to check transcriptFolders, which picks the folders belonging to a
 * project by their encoded names, and count, which reads the transcripts in them. A last test
 * sends recorded sessions through the same path and then adds one made from a recorded line.
 */
#include "agents/catalogue/SkillUseCounter.h"

#include "AgentsTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {
namespace skillcount {

// Claude Code's own rule for a transcript folder's name, written out independently of the
// code under test: every UTF-16 unit outside ASCII letters and digits becomes "-".
QString claudeFolderName(const QString& path)
{
    QString out = path;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Plain ranges are used because a check such as isLetter would keep Cyrillic letters. For
        // "my_app.v2 проєкт" the underscore, the dot, the blank and the six Cyrillic letters are
        // all replaced, giving my-app-v2 followed by seven hyphens.
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!kept)
            c = QLatin1Char('-');
    }
    return out;
}

// A null stamp leaves the timestamp out altogether. The line break at the end lets results be
// joined with + into one transcript.
QByteArray skillLine(const char* skill, const char* stamp)
{
    QJsonObject line{{QStringLiteral("type"), QStringLiteral("assistant")},
                     {QStringLiteral("message"),
                      QJsonObject{{QStringLiteral("content"),
                                   QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                                                          {QStringLiteral("name"), QStringLiteral("Skill")},
                                                          {QStringLiteral("input"),
                                                           QJsonObject{{QStringLiteral("skill"), u(skill)}}}}}}}}};
    if (stamp)
        line.insert(QStringLiteral("timestamp"), u(stamp));
    return jsonLine(line).toUtf8() + '\n';
}

struct TallyCase {
    const char* what;
    QByteArray transcript;
    std::map<QString, qint64> uses;
    std::map<QString, QString> lastUsed;
};

TEST(SkillUseCounterTest, TalliesSkillCallsPerName)
{
    // One line with two calls adds two. With the single calls before and after it the count is 1 +
    // 2 + 1 = 4, and the day stays 2025-04-02 even though the line read last is from 2025-03-20.
    const QByteArray twoCalls =
        R"({"timestamp":"2025-04-02T08:00:00Z","message":{"content":[{"type":"tool_use","name":"Skill","input":{"skill":"review"}},{"type":"tool_use","name":"Skill","input":{"skill":"review"}}]}})"
        "\n";
    // "2025-03" is too short to hold a day, so that call counts but leaves no entry in lastUsed. A
    // call is known by the name Skill and an input object with a non-empty skill or command; a
    // type is not needed, as the case with the nested call has none. A broken line loses only
    // itself.
    const std::vector<TallyCase> cases{
        {"three calls over two days: the later day stays",
         skillLine("review", "2025-03-14T09:00:00Z") + twoCalls + skillLine("review", "2025-03-20T00:00:00Z"),
         {{u("review"), 4}},
         {{u("review"), u("2025-04-02")}}},
        {"no usable time stamp counts without a day",
         skillLine("lint", nullptr) + skillLine("lint", "2025-03"), {{u("lint"), 2}}, {}},
        {"names stay as written", skillLine(" Review", "2025-01-01T00:00:00Z"), {{u(" Review"), 1}},
         {{u(" Review"), u("2025-01-01")}}},
        {"not calls: lower-case tool, empty skill, input not an object, a mere mention",
         R"({"message":{"content":[{"name":"skill","input":{"skill":"a"}},{"name":"Skill","input":{"skill":""}},{"name":"Skill","input":"b"},{"type":"text","text":"the \"Skill\" tool"}]}})"
         "\n",
         {},
         {}},
        {"the 2.0 series names the skill under \"command\"",
         R"({"timestamp":"2025-10-28T11:46:48.673Z","message":{"content":[{"type":"tool_use","name":"Skill","input":{"command":"handgemacht:create-beads"}}]}})"
         "\n",
         {{u("handgemacht:create-beads"), 1}},
         {{u("handgemacht:create-beads"), u("2025-10-28")}}},
        {"any depth, arrays at the top, broken and empty lines passed over",
         "[{\"a\":{\"b\":[{\"name\":\"Skill\",\"input\":{\"skill\":\"deep\"}}]}}]\n\n{\"name\":\"Skill\",broken\r\n",
         {{u("deep"), 1}},
         {}},
        {"Claude Code 2.1.353 also records the call as it starts: still one call",
         readFile(agentFixture("skill-call-started-2.1.353.jsonl")),
         {{u("review"), 1}},
         {{u("review"), u("2026-12-19")}}},
    };
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<QString, qint64> uses;
        std::map<QString, QString> lastUsed;
        SkillUseCounter::tally(c.transcript, uses, lastUsed);
        EXPECT_EQ(uses, c.uses);
        EXPECT_EQ(lastUsed, c.lastUsed);
    }
}

// A projects folder beside a copies root, for a project folder whose name has characters
// Claude Code turns into "-".
class SkillUseFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folder names are derived from whole paths, so links in the temporary path are resolved
        // first; otherwise one folder could have two encoded names.
        root = QDir(makeTempDir(QStringLiteral("skilluse"))).canonicalPath();
        projects = root + QStringLiteral("/projects");
        copies = root + QStringLiteral("/copies root");
        project = root + QStringLiteral("/src/my_app.v2 проєкт");
        QDir().mkpath(project);
        QDir().mkpath(projects);
    }

    void transcript(const QString& folderName, const QString& file, const QByteArray& bytes) const
    {
        writeFile(projects + QLatin1Char('/') + folderName + QLatin1Char('/') + file, bytes);
    }
    [[nodiscard]] SkillUseCounter::Places places() const { return {projects, copies}; }
    [[nodiscard]] QStringList folderNames() const
    {
        QStringList names;
        for (const QString& folder : SkillUseCounter::transcriptFolders(project, places()))
            names.append(QFileInfo(folder).fileName());
        return names;
    }

    QString root, projects, copies, project;
};

TEST_F(SkillUseFoldersTest, FindsTheProjectItsWorktreesAndItsCopiesByClaudeCodesNames)
{
    const QString own = claudeFolderName(project);
    const QString worktreeA = claudeFolderName(root + QStringLiteral("/src/.corvathane-worktrees/my_app.v2 проєкт-task1"));
    // This session ran in a folder below the worktree; encoded, its name goes on after task2 with
    // -sub and must still be matched.
    const QString worktreeB = claudeFolderName(root + QStringLiteral("/src/.corvathane-worktrees/my_app.v2 проєкт-task2/sub"));
    // The copy folder is named after WorkCopies::slug of the folder's name, "my_app.v2-".
    const QString copy = claudeFolderName(copies + QStringLiteral("/copies/my_app.v2-3f2a91c4"));
    // Replacing slashes alone leaves the underscore, the dot and the Cyrillic letters in place, so
    // this name must not be taken for the project's.
    const QString slashOnly = QString(project).replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString otherCopy = claudeFolderName(copies + QStringLiteral("/copies/other-3f2a91c4"));
    // This one ends like a real copy but lies under a different root, so the ending alone must not
    // be enough.
    const QString macCopy = u("-Users-me-Library-Developer-Orvane-copies-my-app-v2-3f2a91c4");
    for (const QString& name : {own, worktreeA, worktreeB, copy, slashOnly, otherCopy, macCopy})
        QDir().mkpath(projects + QLatin1Char('/') + name);

    QStringList expected{own, worktreeA, worktreeB, copy};
    // The comparison is between lists, so transcriptFolders must return its folders in sorted
    // order too.
    expected.sort();
    EXPECT_EQ(folderNames(), expected);
}

TEST_F(SkillUseFoldersTest, CopiesFollowTheConfiguredCopiesRoot)
{
    const QString configured = root + QStringLiteral("/elsewhere");
    qputenv("ORVANE_COPIES_DIR", QFile::encodeName(configured));
    const QString copy = claudeFolderName(configured + QStringLiteral("/copies/my_app.v2-auto-0011aabb"));
    QDir().mkpath(projects + QLatin1Char('/') + copy);
    // With no copies root given, the one from the environment counts. The search has to finish
    // while the variable is set, and clearing it straight afterwards keeps it out of later tests
    // in this process. The copy folder itself is not created, so the name under projects is all
    // there is to go by.
    const QStringList found = SkillUseCounter::transcriptFolders(project, {projects, std::nullopt});
    qunsetenv("ORVANE_COPIES_DIR");
    EXPECT_EQ(found, QStringList{projects + QLatin1Char('/') + copy});
}

TEST_F(SkillUseFoldersTest, CountsEveryTranscriptAndPassesOverWhatCannotBeRead)
{
    const QString own = claudeFolderName(project);
    transcript(own, QStringLiteral("a.jsonl"), skillLine("review", "2025-03-01T00:00:00Z"));
    transcript(own, QStringLiteral("b.jsonl"), "{\"x\":1}\n" + skillLine("review", "2025-03-09T00:00:00Z"));
    // The stray byte makes the text invalid UTF-8, so the file's call is not counted, though the
    // file still counts as a transcript; its December date would otherwise become the last use.
    transcript(own, QStringLiteral("latin1.jsonl"), "\xe9" + skillLine("review", "2025-12-31T00:00:00Z"));
    // Neither a different extension nor a file one folder deeper is taken as a transcript.
    transcript(own, QStringLiteral("notes.txt"), skillLine("review", nullptr));
    transcript(own, QStringLiteral("sub/deeper.jsonl"), skillLine("review", nullptr));
    const QString copy = claudeFolderName(copies + QStringLiteral("/copies/my_app.v2-3f2a91c4"));
    transcript(copy, QStringLiteral("c.jsonl"), skillLine("deploy", nullptr));
    // A pipe under a transcript's name counts as found and must not hang the count.
    ASSERT_EQ(::mkfifo(QFile::encodeName(projects + QLatin1Char('/') + own + QStringLiteral("/pipe.jsonl")).constData(), 0600),
              0);

    const SkillUseInProject use = SkillUseCounter::count(project, places());
    EXPECT_TRUE(use.counted);
    // a, b, latin1 and the pipe in the project's folder plus c in the copy's make 5. Only a and b
    // contribute to review, hence 2, and deploy has no day because its line has no time stamp.
    EXPECT_EQ(use.transcripts, 5);
    EXPECT_EQ(use.uses, (std::map<QString, qint64>{{u("deploy"), 1}, {u("review"), 2}}));
    EXPECT_EQ(use.lastUsed, (std::map<QString, QString>{{u("review"), u("2025-03-09")}}));

    // A missing projects folder is a valid result with nothing in it, not a failed count: counted
    // stays true.
    const SkillUseInProject none = SkillUseCounter::count(project, {root + QStringLiteral("/absent"), copies});
    EXPECT_EQ(none, (SkillUseInProject{{}, {}, 0, true}));
}

// The recorded transcripts of real Claude Code sessions, placed where Claude Code keeps them
// for the folder each session ran in.
TEST_F(SkillUseFoldersTest, RealTranscriptsWithSlashCommandsCountNoSkillCalls)
{
    const std::vector<RecordedFolder> folders = claudeTranscriptFolders();
    if (folders.empty())
        GTEST_SKIP() << "no recorded agent output beside the sources (set ORVANE_REALDATA_DIR)";
    const bool realData = folders.front().isRealData();
    const QString spotter = u("/home/marco/projects/spotter");
    int files = 0;
    QByteArray toolLine;
    for (const RecordedFolder& folder : folders) {
        QDirIterator it(folder.path, {QStringLiteral("*.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray bytes = readFile(path);
            // Files of several sessions share a folder name when they ran in the same folder.
            const QString name = QFileInfo(path).dir().dirName() + QLatin1Char('-') + QFileInfo(path).fileName();
            writeFile(projects + QLatin1Char('/') + claudeFolderName(spotter) + QLatin1Char('/') + name, bytes);
            ++files;
            for (const QByteArray& line : bytes.split('\n')) {
                // Keeps the first line that has both a Read call and a time stamp, to be reshaped
                // into a Skill call further down. The match is on raw bytes, so it needs JSON
                // written without a blank after the colon.
                if (toolLine.isEmpty() && line.contains("\"name\":\"Read\"") && line.contains("\"timestamp\""))
                    toolLine = line;
            }
        }
    }
    ASSERT_GT(files, 0);

    // /clear, /mcp, /model and a plugin skill typed as /handgemacht:create-beads, and the
    // skill listings and request records of 2.1.353: none is a call of the Skill tool.
    const SkillUseInProject recordedUse = SkillUseCounter::count(spotter, places());
    // Equality also shows that the joined names were distinct, since a repeated name would have
    // overwritten a file and lowered the number.
    EXPECT_EQ(recordedUse.transcripts, files);
    EXPECT_TRUE(recordedUse.uses.empty());
    if (!realData)
        return;
    ASSERT_FALSE(toolLine.isEmpty());

    // A real assistant line whose tool call is made a Skill call is found where Claude Code
    // puts it, with the line's own day.
    const QJsonObject real = parsed(toolLine).toObject();
    // Qt's JSON objects and arrays behave as values, so the changed content has to be put back
    // into message, and message into the line, from the inside out.
    QJsonObject message = real.value(QLatin1String("message")).toObject();
    QJsonArray content = message.value(QLatin1String("content")).toArray();
    for (qsizetype i = 0; i < content.size(); ++i) {
        QJsonObject block = content.at(i).toObject();
        if (block.value(QLatin1String("name")) == QJsonValue(QLatin1String("Read"))) {
            block.insert(QStringLiteral("name"), QStringLiteral("Skill"));
            block.insert(QStringLiteral("input"), QJsonObject{{QStringLiteral("skill"), QStringLiteral("review")}});
            content.replace(i, block);
        }
    }
    message.insert(QStringLiteral("content"), content);
    QJsonObject skillCall = real;
    skillCall.insert(QStringLiteral("message"), message);
    transcript(claudeFolderName(spotter), QStringLiteral("made.jsonl"), jsonLine(skillCall).toUtf8() + '\n');
    const SkillUseInProject made = SkillUseCounter::count(spotter, places());
    EXPECT_EQ(made.uses, (std::map<QString, qint64>{{u("review"), 1}}));
    // The first ten characters of an ISO stamp are its day: 2025-10-28T11:46:48.673Z gives
    // 2025-10-28.
    EXPECT_EQ(made.lastUsed.at(u("review")), real.value(QLatin1String("timestamp")).toString().left(10));
}

} // namespace skillcount
} // namespace orvane::test
