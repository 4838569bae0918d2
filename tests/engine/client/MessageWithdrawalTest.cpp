#include "SourceTree.h"
#include "engine/files/InstanceNames.h"
#include "engine/client/MessageWithdrawal.h"
#include "engine/client/SupervisorClient.h"
#include "model/common/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::readFile;
using test::writeFile;

const QUuid kMessage(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));

QString lower() { return json::uuidText(kMessage).toLower(); }

TEST(MessageWithdrawalLines, RemovesTheFirstMatchingLineOnly)
{
    const struct {
        QString text;
        std::optional<QString> result;
    } cases[] = {
        {QStringLiteral("{\"id\":\"A\"}\n\n{\"id\":\"%1\"}\n{\"id\":\"B\"}\n").arg(lower()), QStringLiteral("{\"id\":\"A\"}\n{\"id\":\"B\"}\n")},
        {QStringLiteral("{\"id\":\"%1\"}\n").arg(json::uuidText(kMessage)), QString()},
        {QStringLiteral("{\"id\":\"%1\",\"n\":1}\n{\"id\":\"%1\",\"n\":2}").arg(lower()), QStringLiteral("{\"id\":\"%1\",\"n\":2}\n").arg(lower())},
        {QStringLiteral("not json\n \t \n{\"id\":\"%1\"}\n  {\"id\":\"C\"}").arg(lower()), QStringLiteral("not json\n  {\"id\":\"C\"}\n")},
        {QStringLiteral("{\"id\":\"A\"}\n{\"id\":7}\n[\"%1\"]\n").arg(lower()), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageWithdrawal::removeUndeliveredLine(kMessage, c.text), c.result) << c.text.toStdString();
}

class MessageWithdrawalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_paths.stateDir = makeTempDir(QStringLiteral("engine-state"));
        m_project = makeTempDir(QStringLiteral("project"));
        const QString name = InstanceNames::instanceName(m_project);
        m_first = m_paths.stateDir + QStringLiteral("/undelivered/") + name + QStringLiteral("/undelivered.jsonl");
        m_second = m_paths.stateDir + QStringLiteral("/instances/") + name + QStringLiteral("/undelivered.jsonl");
    }

    MessageWithdrawal::Outcome withdraw(const std::optional<QString>& engine = std::nullopt)
    {
        return std::async(std::launch::async, [&] { return MessageWithdrawal::withdrawNow(kMessage, m_project, m_paths, engine); }).get();
    }

    static QString fakeEngine(const QByteArray& script)
    {
        const QString engine = makeTempDir(QStringLiteral("engine"));
        writeFile(engine + QStringLiteral("/bin/worker-withdraw.sh"), script);
        return engine;
    }

    SupervisorPaths m_paths;
    QString m_project;
    QString m_first;
    QString m_second;
};

TEST_F(MessageWithdrawalTest, WithoutScriptTheFilesAreEdited)
{
    EXPECT_EQ(withdraw(), MessageWithdrawal::Outcome(MessageWithdrawal::AlreadyDelivered{}));

    writeFile(m_first, QStringLiteral("{\"id\":\"A\"}\n{\"id\":\"%1\"}\n").arg(lower()).toUtf8());
    writeFile(m_second, QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8());
    EXPECT_EQ(withdraw(), MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
    EXPECT_EQ(readFile(m_first), "{\"id\":\"A\"}\n");
    EXPECT_EQ(readFile(m_second), QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8()) << "the second file is not read";

    EXPECT_EQ(withdraw(), MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
    EXPECT_FALSE(QFileInfo::exists(m_second)) << "a file left empty is deleted";
    EXPECT_EQ(withdraw(), MessageWithdrawal::Outcome(MessageWithdrawal::AlreadyDelivered{}));
}

TEST_F(MessageWithdrawalTest, AQueueThatCannotBeReadIsAFailureNotDelivered)
{
    // A folder in the file's place, and a link that leads nowhere: both are there, neither reads.
    QDir().mkpath(m_first);
    auto outcome = withdraw();
    ASSERT_TRUE(std::holds_alternative<MessageWithdrawal::Failed>(outcome));
    EXPECT_FALSE(std::get<MessageWithdrawal::Failed>(outcome).error.isEmpty());

    orvane::test::removeTree(m_first);
    ASSERT_TRUE(QFile::link(m_first + QStringLiteral(".gone"), m_first));
    outcome = withdraw();
    EXPECT_TRUE(std::holds_alternative<MessageWithdrawal::Failed>(outcome));
}

TEST_F(MessageWithdrawalTest, TheEngineScriptDecides)
{
    writeFile(m_first, QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8());
    const QString log = makeTempDir(QStringLiteral("log")) + QStringLiteral("/args");
    const QString engine = fakeEngine(QStringLiteral("printf '%s|%s' \"$1\" \"$2\" > '%1'\necho 'message withdrawn'\n").arg(log).toUtf8());
    EXPECT_EQ(withdraw(engine), MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
    EXPECT_EQ(readFile(log), (m_project + QLatin1Char('|') + json::uuidText(kMessage)).toUtf8());
    EXPECT_TRUE(QFileInfo::exists(m_first)) << "the files are the script's business";

    EXPECT_EQ(withdraw(fakeEngine("exit 0\n")), MessageWithdrawal::Outcome(MessageWithdrawal::AlreadyDelivered{}));
    EXPECT_EQ(withdraw(fakeEngine("echo Withdrawn\n")), MessageWithdrawal::Outcome(MessageWithdrawal::AlreadyDelivered{}));
}

TEST_F(MessageWithdrawalTest, AFailedScriptIsNotRacedByAnEdit)
{
    const QByteArray content = QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8();
    writeFile(m_first, content);
    const auto outcome = withdraw(fakeEngine("echo oops >&2; exit 1\n"));
    ASSERT_TRUE(std::holds_alternative<MessageWithdrawal::Failed>(outcome));
    EXPECT_FALSE(std::get<MessageWithdrawal::Failed>(outcome).error.isEmpty());
    EXPECT_EQ(readFile(m_first), content);
}

TEST_F(MessageWithdrawalTest, TheStandInScriptWithdraws)
{
    const QString engine = test::engineResource();
    qputenv("SUPERVISOR_STATE_DIR_SAVED", qgetenv("SUPERVISOR_STATE_DIR"));
    qputenv("SUPERVISOR_STATE_DIR", m_paths.stateDir.toUtf8());
    writeFile(m_second, QStringLiteral("{\"id\":\"X\"}\n{\"id\":\"%1\"}\n").arg(json::uuidText(kMessage)).toUtf8());
    const auto outcome = withdraw(engine);
    qputenv("SUPERVISOR_STATE_DIR", qgetenv("SUPERVISOR_STATE_DIR_SAVED"));
    EXPECT_EQ(outcome, MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
    EXPECT_EQ(readFile(m_second), "{\"id\":\"X\"}\n");
}

// A message the engine still queues for a busy worker comes back as withdrawn, not as read,
// so the chat drops it instead of letting the worker get it later.
TEST_F(MessageWithdrawalTest, TheStandInScriptWithdrawsAQueuedMessage)
{
    const QString engine = test::engineResource();
    qputenv("SUPERVISOR_STATE_DIR_SAVED", qgetenv("SUPERVISOR_STATE_DIR"));
    qputenv("SUPERVISOR_STATE_DIR", m_paths.stateDir.toUtf8());
    const QString queue = QFileInfo(m_second).absolutePath() + QStringLiteral("/pending/");
    const QString queued = queue + QStringLiteral("1700000000000000001-%1.json").arg(json::uuidText(kMessage));
    const QString other = queue + QStringLiteral("1700000000000000002-C0FFEE00-8B86-D011-B42D-00C04FC964FF.json");
    writeFile(queued, QStringLiteral("{\"text\":\"later\",\"queued_at\":1700000000,\"message_id\":\"%1\"}")
                          .arg(json::uuidText(kMessage))
                          .toUtf8());
    writeFile(other, "{\"text\":\"other\",\"queued_at\":1700000000,\"message_id\":\"C0FFEE00-8B86-D011-B42D-00C04FC964FF\"}");
    const auto outcome = withdraw(engine);
    qputenv("SUPERVISOR_STATE_DIR", qgetenv("SUPERVISOR_STATE_DIR_SAVED"));
    EXPECT_EQ(outcome, MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
    EXPECT_FALSE(QFileInfo::exists(queued));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// How many descriptors of this process are open on the file.
int openedHere(const QString& path)
{
    int n = 0;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == canonical)
            ++n;
    }
    return n;
}

TEST_F(MessageWithdrawalTest, TheEditWaitsForTheEnginesLock)
{
    writeFile(m_first, QStringLiteral("{\"id\":\"%1\"}\n{\"id\":\"A\"}\n").arg(lower()).toUtf8());
    const int fd = ::open(QFile::encodeName(m_first + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::atomic<int> editor{0};
    auto pending = std::async(std::launch::async, [&] {
        editor = test::currentThreadID();
        return MessageWithdrawal::withdrawNow(kMessage, m_project, m_paths, std::nullopt);
    });
    // The edit opened the lock file and sleeps between tries: it is queued behind the engine's
    // lock, not merely late.
    const QString lock = m_first + QStringLiteral(".lock");
    EXPECT_TRUE(test::waitFor("the edit to wait for the lock",
                              [&] { return openedHere(lock) >= 2 && editor != 0 && test::threadAsleep(editor); }));
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // The engine appends while it holds the lock; the line survives the edit.
    QFile file(m_first);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("{\"id\":\"B\"}\n");
    file.close();
    ::close(fd);
    EXPECT_EQ(pending.get(), MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
    EXPECT_EQ(readFile(m_first), "{\"id\":\"A\"}\n{\"id\":\"B\"}\n");
}

// Descriptors of this process open on `path`.
int openDescriptorsOn(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!target.isEmpty() && QFile::symLinkTarget(fds.filePath(fd)) == target)
            ++count;
    }
    return count;
}

TEST_F(MessageWithdrawalTest, APipePutInTheFilesPlaceDuringTheLockWaitFailsWithoutBlocking)
{
    writeFile(m_first, QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8());
    const QString lockPath = m_first + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto pending = std::async(std::launch::async, [&] { return MessageWithdrawal::withdrawNow(kMessage, m_project, m_paths, std::nullopt); });
    // The edit opens the lock file only after it has looked at the queue file.
    ASSERT_TRUE(test::waitFor("the edit to wait for the lock", [&] { return openDescriptorsOn(lockPath) >= 2; }));
    ASSERT_TRUE(QFile::remove(m_first));
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_first).constData(), 0600), 0);
    ::close(fd);

    const bool ended = test::waitFor("the edit to end", [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    if (!ended) {
        // A writer lets the blocked open go, so the test can end.
        ::close(::open(QFile::encodeName(m_first).constData(), O_WRONLY | O_NONBLOCK));
    }
    const MessageWithdrawal::Outcome outcome = pending.get();
    EXPECT_TRUE(ended) << "the open of the pipe blocked";
    EXPECT_TRUE(std::holds_alternative<MessageWithdrawal::Failed>(outcome));
    EXPECT_TRUE(QFileInfo(m_first).exists() && !QFileInfo(m_first).isFile()) << "the pipe is left where it is";
}

TEST_F(MessageWithdrawalTest, ALockThatCannotBeTakenFails)
{
    const QByteArray content = QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8();
    writeFile(m_first, content);
    QDir().mkpath(m_first + QStringLiteral(".lock")); // a folder in the lock file's place
    EXPECT_TRUE(std::holds_alternative<MessageWithdrawal::Failed>(withdraw()));
    EXPECT_EQ(readFile(m_first), content);
}

TEST_F(MessageWithdrawalTest, AsynchronousFormDeliversOnTheContext)
{
    writeFile(m_first, QStringLiteral("{\"id\":\"%1\"}\n").arg(lower()).toUtf8());
    SupervisorClient client(m_paths, std::nullopt);
    QObject context;
    std::optional<MessageWithdrawal::Outcome> outcome;
    MessageWithdrawal::withdraw(kMessage, m_project, client, &context, [&](const MessageWithdrawal::Outcome& o) { outcome = o; });
    ASSERT_TRUE(test::waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, MessageWithdrawal::Outcome(MessageWithdrawal::Withdrawn{}));
}

} // namespace
} // namespace orvane
