#include "week/WeekCollector.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <utime.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QTimeZone kUtc = QTimeZone::utc();
// A Wednesday noon of ISO week 2026-W52 (Monday 21 December).
const QDateTime kWednesday = QDateTime(QDate(2026, 12, 23), QTime(12, 0), Qt::UTC);

QByteArray turnLine(const QString& cwd, const QString& uuid, const char* stamp, int seconds)
{
    return QStringLiteral(R"({"type":"system","subtype":"turn_duration","cwd":"%1","sessionId":"s-%2","uuid":"%2",)"
                          R"("timestamp":"%3","durationMs":%4})")
        .arg(cwd, uuid, QString::fromLatin1(stamp))
        .arg(seconds * 1000)
        .toUtf8();
}

void appendBytes(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::Append)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(mode | QIODevice::WriteOnly));
    file.write(bytes);
}

void setModified(const QString& path, const QDateTime& when)
{
    const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
    ::utime(QFile::encodeName(path).constData(), &times);
}

struct CollectorFixture {
    QString root = makeTempDir(u"week-collector"_s);
    QString projects = root + u"/projects"_s;
    // Working folders of the tests' own, wherever the checkout is.
    QTemporaryDir workDir{u"/var/tmp/week-work-XXXXXX"_s};
    QString work = workDir.path();
    WeekCollector::Sources sources{projects, root + u"/codex"_s, root + u"/decisions.jsonl"_s,
                                   root + u"/conversations.json"_s, false};

    QString transcript(const char* project, const char* session) const
    {
        return projects + u'/' + QString::fromLatin1(project) + u'/' + QString::fromLatin1(session) + u".jsonl"_s;
    }
};

qint64 weekSeconds(const WeekRaw& raw)
{
    double sum = 0;
    for (double s : raw.agentSec)
        sum += s;
    return qint64(sum);
}

TEST(WeekCollector, ReadsWhatWasAppendedOnceAndReadsAShortenedFileAgain)
{
    CollectorFixture f;
    const QString path = f.transcript("-work-app", "one");
    const QString cwd = f.work + u"/app"_s;
    appendBytes(path, turnLine(cwd, u"t1"_s, "2026-12-22T10:00:00Z", 60) + '\n');
    WeekCollector collector(f.sources);
    EXPECT_EQ(weekSeconds(collector.collect(kWednesday, kUtc)), 60);

    // A second turn, its last line still unfinished, then finished.
    const QByteArray second = turnLine(cwd, u"t2"_s, "2026-12-22T11:00:00Z", 120);
    appendBytes(path, second.left(20));
    setModified(path, kWednesday.addSecs(-60));
    EXPECT_EQ(weekSeconds(collector.collect(kWednesday, kUtc)), 60);
    appendBytes(path, second.mid(20) + '\n');
    setModified(path, kWednesday.addSecs(-30));
    const WeekRaw grown = collector.collect(kWednesday, kUtc);
    EXPECT_EQ(weekSeconds(grown), 180);
    EXPECT_EQ(collector.transcripts().at(QFileInfo(path).absoluteFilePath()).offset, quint64(QFileInfo(path).size()));

    // Rewritten shorter than what was read: read again from its start, the old turns gone.
    appendBytes(path, turnLine(cwd, u"t3"_s, "2026-12-22T12:00:00Z", 30) + '\n', QIODevice::Truncate);
    setModified(path, kWednesday.addSecs(-10));
    EXPECT_EQ(weekSeconds(collector.collect(kWednesday, kUtc)), 30);
}

// A user's session in a folder under /tmp counts like any other; the application's own runs,
// started in its own folders, are left out wherever those are.
TEST(WeekCollector, ASessionUnderTmpCountsAndOnlyTheApplicationsOwnRunsAreLeftOut)
{
    CollectorFixture f;
    QTemporaryDir scratch{u"/tmp/week-user-XXXXXX"_s};
    ASSERT_TRUE(scratch.isValid());
    const QString own = f.root + u"/private"_s;
    f.sources.serviceFolders = {own};
    const QString user = f.transcript("-tmp-week-user", "user");
    appendBytes(user, turnLine(scratch.path(), u"u1"_s, "2026-12-22T10:00:00Z", 60) + '\n');
    // And a file it made there, which counts as any project's file does.
    appendBytes(user, QJsonDocument(QJsonObject{{u"type"_s, u"user"_s}, {u"uuid"_s, u"e1"_s},
                                                {u"timestamp"_s, u"2026-12-22T10:00:30Z"_s},
                                                {u"toolUseResult"_s, QJsonObject{{u"type"_s, u"create"_s},
                                                                                 {u"filePath"_s, scratch.path() + u"/a.txt"_s},
                                                                                 {u"content"_s, u"one\ntwo\n"_s}}}})
                              .toJson(QJsonDocument::Compact)
                          + '\n');
    setModified(user, kWednesday.addSecs(-60));
    const QString service = f.transcript("-private-ask", "service");
    appendBytes(service, turnLine(own + u"/ask-Ab12Cd"_s, u"s1"_s, "2026-12-22T11:00:00Z", 600) + '\n');
    setModified(service, kWednesday.addSecs(-60));
    WeekCollector collector(f.sources);
    const WeekRaw raw = collector.collect(kWednesday, kUtc);
    EXPECT_EQ(weekSeconds(raw), 60);
    EXPECT_EQ(raw.files, 1);
    EXPECT_EQ(raw.added[1], 2);
    EXPECT_EQ(collector.transcriptFolders(), QSet<QString>{scratch.path()});
}

TEST(WeekCollector, ATranscriptThatCouldNotBeReadIsReadAgainAtTheNextCollection)
{
    CollectorFixture f;
    const QString path = f.transcript("-work-app", "unread");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Not even root reads a process's memory at address 0: a file no one can read.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, path));
    WeekCollector collector(f.sources);
    (void)collector.collect(QDateTime::currentDateTimeUtc(), kUtc);
    const QString key = QFileInfo(path).absoluteFilePath();
    ASSERT_TRUE(collector.transcripts().contains(key));
    // Its size and date unchanged would otherwise pass it over for good.
    EXPECT_NE(collector.transcripts().at(key).modified, QFileInfo(path).lastModified());
}

TEST(WeekCollector, LeavesOutFilesOlderThanTheWeekAndEmptiesItsCachesWhenTheWeekTurns)
{
    CollectorFixture f;
    const QString cwd = f.work + u"/app"_s;
    const QString old = f.transcript("-work-app", "old");
    appendBytes(old, turnLine(cwd, u"old"_s, "2026-12-22T10:00:00Z", 600) + '\n');
    setModified(old, QDateTime(QDate(2026, 12, 20), QTime(23, 0), Qt::UTC));
    const QString current = f.transcript("-work-app", "current");
    appendBytes(current, turnLine(cwd, u"cur"_s, "2026-12-22T10:00:00Z", 60) + '\n');
    setModified(current, kWednesday.addSecs(-3600));
    // A sub-agent's transcript one level below a session folder is listed too.
    const QString sub = f.projects + u"/-work-app/current/subagents/agent-1.jsonl"_s;
    appendBytes(sub, turnLine(cwd, u"sub"_s, "2026-12-22T10:00:00Z", 60) + '\n');
    setModified(sub, kWednesday.addSecs(-3600));

    WeekCollector collector(f.sources);
    const WeekRaw raw = collector.collect(kWednesday, kUtc);
    EXPECT_EQ(weekSeconds(raw), 60); // the sub-agent's own turns are not the user's
    EXPECT_EQ(collector.transcripts().size(), 2u);
    EXPECT_FALSE(collector.transcripts().contains(QFileInfo(old).absoluteFilePath()));
    EXPECT_TRUE(collector.transcripts().at(QFileInfo(sub).absoluteFilePath()).isSubagent);

    // Next Monday: the file of last week is neither read nor kept.
    const QDateTime nextWeek = QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);
    const WeekRaw next = collector.collect(nextWeek, kUtc);
    EXPECT_EQ(next.isoWeek, u"2026-W53"_s);
    EXPECT_EQ(weekSeconds(next), 0);
    EXPECT_TRUE(collector.transcripts().empty());
}

TEST(WeekCollector, NamesProjectsAfterTheirFolderWithoutAWorkCopySuffix)
{
    CollectorFixture f;
    WeekCollector collector(f.sources);
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"/w/shop-1a2b3c4d", "shop"},
        {"/w/shop-1A2B3C4D", "shop-1A2B3C4D"},
        {"/w/shop-1a2b3c4", "shop-1a2b3c4"},
        {"/w/shop", "shop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collector.projectName(QString::fromLatin1(c.folder)), QString::fromLatin1(c.name)) << c.folder;
}

// A git stand-in: answers by the command and records what it was asked.
struct FakeGit {
    QStringList calls;
    QHash<QString, WeekCollector::GitAnswer> answers;
    WeekCollector::GitRunner runner()
    {
        return [this](const QStringList& arguments, int) {
            // The hardening comes before the folder, every time.
            EXPECT_EQ(arguments.mid(0, 4), (QStringList{u"-c"_s, u"log.showSignature=false"_s, u"-c"_s, u"core.fsmonitor=false"_s}));
            const QString key = arguments.mid(4, 3).join(u' ');
            calls << key;
            return answers.value(key);
        };
    }
};

TEST(WeekCollector, AsksGitAgainForAFolderWhoseTopFolderFailed)
{
    CollectorFixture f;
    const QString cwd = f.work + u"/app"_s;
    QDir().mkpath(cwd);
    const QString path = f.transcript("-work-app", "one");
    appendBytes(path, turnLine(cwd, u"t1"_s, "2026-12-22T10:00:00Z", 60) + '\n');
    FakeGit git;
    f.sources.readGit = true;
    WeekCollector collector(f.sources, git.runner());
    const QString ask = u"-C "_s + cwd + u" rev-parse"_s;
    git.answers[ask] = {true, 128, {}};
    (void)collector.collect(kWednesday, kUtc);
    EXPECT_EQ(git.calls.count(ask), 1);
    EXPECT_FALSE(collector.tops().contains(cwd));

    git.answers[ask] = {true, 0, (f.work + u"/app\n"_s).toUtf8()};
    (void)collector.collect(kWednesday, kUtc);
    (void)collector.collect(kWednesday, kUtc);
    EXPECT_EQ(git.calls.count(ask), 2); // remembered once it answered
    EXPECT_EQ(collector.tops().value(cwd), cwd);
}

void runGitIn(const QString& folder, const QStringList& arguments, const QString& author = {}, const char* date = nullptr)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!author.isEmpty()) {
        environment.insert(u"GIT_AUTHOR_NAME"_s, author);
        environment.insert(u"GIT_AUTHOR_EMAIL"_s, author.toLower() + u"@example.org"_s);
    }
    if (date) {
        environment.insert(u"GIT_AUTHOR_DATE"_s, QString::fromLatin1(date));
        environment.insert(u"GIT_COMMITTER_DATE"_s, QString::fromLatin1(date));
    }
    git.setProcessEnvironment(environment);
    git.start(u"git"_s, arguments);
    ASSERT_TRUE(git.waitForFinished(30000));
    ASSERT_EQ(git.exitCode(), 0) << git.readAllStandardError().toStdString();
}

TEST(WeekCollector, CountsOnlyTheUsersOwnCommitsOfTheWeekOnceEach)
{
    CollectorFixture f;
    const QString repo = f.work + u"/shop"_s;
    QDir().mkpath(repo + u"/api"_s);
    runGitIn(repo, {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s});
    runGitIn(repo, {u"config"_s, u"user.name"_s, u"Dan"_s});
    runGitIn(repo, {u"config"_s, u"user.email"_s, u"DAN@example.org"_s});
    auto commit = [&](const char* message, const QString& author, const char* date) {
        runGitIn(repo, {u"commit"_s, u"-q"_s, u"--allow-empty"_s, u"-m"_s, QString::fromLatin1(message)}, author, date);
    };
    commit("last week", u"Dan"_s, "2026-12-18T10:00:00Z");
    commit("mine", u"Dan"_s, "2026-12-22T10:00:00Z");
    // Daniel's and Jordan's commits hold "Dan" in their author, and are not the user's.
    commit("daniel", u"Daniel"_s, "2026-12-22T11:00:00Z");
    commit("jordan", u"Jordan"_s, "2026-12-22T11:30:00Z");
    runGitIn(repo, {u"branch"_s, u"side"_s}); // the same commits on two branches
    commit("mine too", u"Dan"_s, "2026-12-23T09:00:00Z");

    // A sub-folder of the repository is named after the repository.
    const QString path = f.transcript("-work-shop-api", "one");
    appendBytes(path, turnLine(repo + u"/api"_s, u"t1"_s, "2026-12-22T10:00:00Z", 60) + '\n');
    f.sources.readGit = true;
    WeekCollector collector(f.sources);
    const WeekRaw raw = collector.collect(kWednesday, kUtc);
    EXPECT_EQ(raw.commits, 2);
    EXPECT_EQ(collector.projectName(repo + u"/api"_s), u"shop"_s);

    // Without git nothing is asked and nothing is counted.
    f.sources.readGit = false;
    WeekCollector quiet(f.sources, [](const QStringList&, int) -> WeekCollector::GitAnswer {
        ADD_FAILURE() << "git was asked";
        return {};
    });
    EXPECT_EQ(quiet.collect(kWednesday, kUtc).commits, 0);
    EXPECT_EQ(quiet.projectName(repo + u"/api"_s), u"api"_s);
}

TEST(WeekCollector, ReadsTheDecisionLogAndConversationsOfThisInstance)
{
    const auto sources = WeekCollector::Sources::forState(u"/data/Corvathane-Dev"_s, u"/engine/dev"_s);
    EXPECT_EQ(sources.decisions, u"/engine/dev/decisions.jsonl"_s);
    EXPECT_EQ(sources.conversations, u"/data/Corvathane-Dev/conversations.json"_s);
    EXPECT_EQ(sources.claudeProjects, QDir::homePath() + u"/.claude/projects"_s);
    EXPECT_EQ(sources.codexSessions, QDir::homePath() + u"/.codex/sessions"_s);
    EXPECT_TRUE(sources.readGit);
}

TEST(WeekCollector, ACancelledCollectionHandsNothingBack)
{
    CollectorFixture f;
    auto collector = std::make_shared<WeekCollector>(f.sources);
    QObject context;
    bool handed = false;
    collector->cancel();
    collectWeekInBackground(collector, [] { return kWednesday; }, &context, [&](WeekRaw) { handed = true; });
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(handed);

    auto live = std::make_shared<WeekCollector>(f.sources);
    std::optional<WeekRaw> got;
    collectWeekInBackground(live, [] { return kWednesday; }, &context, [&](WeekRaw raw) { got = std::move(raw); });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->isoWeek, WeekCalendar::isoWeek(kWednesday, QTimeZone::systemTimeZone()));
}

} // namespace
} // namespace orvane::test
