#include "platform/InstanceChannel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace orvane;
using platform::InstanceChannel;

namespace {

TEST(InstanceChannel, NameFollowsTheResolvedFolder)
{
    const QString folder = test::makeTempDir(QStringLiteral("named"));
    const QString link = test::tempRoot() + QStringLiteral("/named-link");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(folder, link));
    EXPECT_EQ(InstanceChannel::serverName(folder), InstanceChannel::serverName(folder + QStringLiteral("/")));
    EXPECT_EQ(InstanceChannel::serverName(folder), InstanceChannel::serverName(link));
    EXPECT_NE(InstanceChannel::serverName(folder), InstanceChannel::serverName(test::makeTempDir(QStringLiteral("named-other"))));
    EXPECT_LE(InstanceChannel::serverName(folder).toUtf8().size(), 100);
}

TEST(InstanceChannel, OneOwnerPerFolder)
{
    const QString folder = test::makeTempDir(QStringLiteral("owner"));
    InstanceChannel first(folder, QStringLiteral("202501010000"));
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.owns());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("instance.lock"))));
    InstanceChannel second(folder, QStringLiteral("202501010000"));
    EXPECT_FALSE(second.claim());
    first.release();
    EXPECT_FALSE(first.owns());
    EXPECT_TRUE(second.claim());
}

TEST(InstanceChannel, PeerCredentialsOfThisUser)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(platform::peerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    // Not a socket: no credentials, no trust.
    EXPECT_FALSE(platform::peerIsSameUser(-1));
}

// The owner answers over a real socket; a raw client stands for another copy.
QByteArray exchange(const QString& name, const QByteArray& request)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(30'000))
        return "no connection";
    socket.write(request);
    socket.flush();
    QByteArray answer;
    test::waitFor([&] {
        answer += socket.readAll();
        return answer.endsWith('\n') || socket.state() == QLocalSocket::UnconnectedState;
    }, std::chrono::seconds(10));
    answer += socket.readAll();
    return answer;
}

TEST(InstanceChannel, OwnerAnswersTheFixedWordsOnly)
{
    const QString folder = test::makeTempDir(QStringLiteral("words"));
    InstanceChannel owner(folder, QStringLiteral("202501010000"));
    ASSERT_TRUE(owner.claim());
    QSignalSpy quit(&owner, &InstanceChannel::quitRequested);
    QSignalSpy activate(&owner, &InstanceChannel::activateRequested);
    QSignalSpy week(&owner, &InstanceChannel::weekRequested);
    const QString name = InstanceChannel::serverName(folder);

    EXPECT_EQ(exchange(name, "who\n"), QByteArray::number(QCoreApplication::applicationPid()) + " 202501010000\n");
    EXPECT_EQ(exchange(name, "activate\n"), QByteArray("ok\n"));
    EXPECT_EQ(exchange(name, "week\n"), QByteArray("ok\n"));
    EXPECT_EQ(exchange(name, "quit\n"), QByteArray("ok\n"));
    EXPECT_EQ(activate.count(), 1);
    EXPECT_EQ(week.count(), 1);
    EXPECT_EQ(quit.count(), 1);

    for (const QByteArray& hostile : {QByteArray("open file:///etc/passwd\n"), QByteArray("QUIT\n"),
                                      QByteArray(4096, 'a'), QByteArray("quit now\n")}) {
        EXPECT_EQ(exchange(name, hostile), QByteArray()) << hostile.left(30).constData();
    }
    EXPECT_EQ(activate.count(), 1);
    EXPECT_EQ(quit.count(), 1);
}

// Idle connections of this user's (an agent's, say) are held a few at a time: the oldest give
// way to new ones, another copy still gets its answer, and the rest end after the wait.
TEST(InstanceChannel, IdleConnectionsAreCappedAndEndAfterTheirWait)
{
    const QString folder = test::makeTempDir(QStringLiteral("idle"));
    InstanceChannel owner(folder, QStringLiteral("202501010000"));
    ASSERT_TRUE(owner.claim());
    // No wait ends within the test: only the cap can end one.
    owner.setWaitMs(600000);
    const QString name = InstanceChannel::serverName(folder);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    const auto open = [&] {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name);
        return idle.back()->waitForConnected(30'000);
    };
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(open());
    const auto ended = [&] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
    };
    EXPECT_TRUE(test::waitFor("all but the newest few to be ended",
                              [&] { return ended() >= qsizetype(idle.size()) - InstanceChannel::kMaxWaiting; }));
    EXPECT_EQ(exchange(name, "who\n"), QByteArray::number(QCoreApplication::applicationPid()) + " 202501010000\n");
    // New ones with a short wait push the last of those out, and end after their own wait.
    owner.setWaitMs(200);
    for (int i = 0; i < InstanceChannel::kMaxWaiting; ++i)
        ASSERT_TRUE(open());
    EXPECT_TRUE(test::waitFor("the rest to end after their wait", [&] { return ended() == qsizetype(idle.size()); },
                              std::chrono::seconds(60)));
}

// Restores a variable the test changes.
struct SavedVariable {
    const char* name;
    QByteArray value = qgetenv(name);
    ~SavedVariable() { qputenv(name, value); }
};

// Long runtime and temporary folders (a state kept deep in a checkout) leave no room for the
// socket there: the channel listens in a short folder of this user's alone in the home folder
// (never in /tmp, where another user could take the name first and a confined agent rename
// it away), and another copy reaches it.
TEST(InstanceChannel, ListensWhereTheSocketFitsWhenTheRuntimeAndTemporaryFoldersAreLong)
{
    const SavedVariable runtime{"XDG_RUNTIME_DIR"};
    const SavedVariable temporary{"TMPDIR"};
    const QString deep = test::makeTempDir(QStringLiteral("deep")) + u'/' + QString(120, u'd');
    QDir().mkpath(deep + QStringLiteral("/runtime"));
    QDir().mkpath(deep + QStringLiteral("/tmp"));
    QFile::setPermissions(deep + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (deep + QStringLiteral("/runtime")).toUtf8());
    qputenv("TMPDIR", (deep + QStringLiteral("/tmp")).toUtf8());

    const QString folder = test::makeTempDir(QStringLiteral("deep-state"));
    const QString name = InstanceChannel::serverName(folder);
    EXPECT_TRUE(name.startsWith(QDir::homePath() + QStringLiteral("/.orvane-instance-"))) << name.toStdString();
    const QFileInfo folderInfo(QFileInfo(name).path());
    EXPECT_NE(folderInfo.filePath(), QStringLiteral("/tmp")) << name.toStdString();
    EXPECT_TRUE(folderInfo.isDir() && !folderInfo.isSymLink());
    EXPECT_EQ(folderInfo.ownerId(), ::getuid());
    EXPECT_EQ(folderInfo.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    InstanceChannel owner(folder, QStringLiteral("202501010000"));
    ASSERT_TRUE(owner.claim());
    EXPECT_EQ(exchange(name, "who\n"), QByteArray::number(QCoreApplication::applicationPid()) + " 202501010000\n");
}

TEST(InstanceChannel, NobodyListeningIsNoOwner)
{
    const QString folder = test::makeTempDir(QStringLiteral("silent"));
    InstanceChannel asking(folder, QStringLiteral("1"));
    EXPECT_FALSE(asking.askOwner(200));
    EXPECT_FALSE(asking.tell(InstanceChannel::Message::Activate, 200));
}

} // namespace
