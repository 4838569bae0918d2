#include "browser/ChromePipe.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QString fakeChrome()
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/fake-chrome"_s;
}

// What a started pipe delivered, gathered from its reader thread.
struct Inbox {
    std::mutex mutex;
    std::vector<QByteArray> messages;
    std::atomic<int> exits{0};

    [[nodiscard]] std::vector<QByteArray> taken()
    {
        const std::lock_guard lock(mutex);
        return messages;
    }
    [[nodiscard]] bool has(const QByteArray& part)
    {
        const std::lock_guard lock(mutex);
        return std::any_of(messages.begin(), messages.end(), [&](const QByteArray& m) { return m.contains(part); });
    }
    [[nodiscard]] QJsonObject first()
    {
        const std::lock_guard lock(mutex);
        return messages.empty() ? QJsonObject{} : QJsonDocument::fromJson(messages.front()).object();
    }
};

std::shared_ptr<ChromePipe> started(const QStringList& arguments, const std::shared_ptr<Inbox>& inbox)
{
    auto pipe = ChromePipe::launch(fakeChrome(), arguments);
    if (!pipe)
        return nullptr;
    (*pipe)->start(
        [inbox](const QByteArray& message) {
            const std::lock_guard lock(inbox->mutex);
            inbox->messages.push_back(message);
        },
        [inbox] { ++inbox->exits; });
    return *pipe;
}

TEST(ChromePipe, SplitsTheStreamAtEachNul)
{
    struct Case {
        QByteArray stream;
        std::vector<QByteArray> messages;
        QByteArray left;
    };
    const std::vector<Case> cases{
        {"{\"a\":1}\0"_ba, {"{\"a\":1}"}, ""},
        {QByteArray("{\"a\":1}\0\0{\"b\":2}\0{\"c\"", 21), {"{\"a\":1}", "", "{\"b\":2}"}, "{\"c\""},
        {"{\"half\":"_ba, {}, "{\"half\":"},
        {QByteArray("\0", 1), {""}, ""},
    };
    for (const Case& c : cases) {
        QByteArray buffer = c.stream;
        EXPECT_EQ(ChromePipe::takeMessages(buffer), c.messages) << c.stream.toStdString();
        EXPECT_EQ(buffer, c.left) << c.stream.toStdString();
    }
}

TEST(ChromePipe, FindsTheFirstExecutableBrowserAndPreparesAPrivateProfile)
{
    const QString dir = makeTempDir(u"chrome-locate"_s);
    QFile plain(dir + u"/plain-chrome"_s);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile runnable(dir + u"/chrome"_s);
    ASSERT_TRUE(runnable.open(QIODevice::WriteOnly));
    runnable.close();
    runnable.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(dir + u"/a-folder"_s);
    EXPECT_EQ(ChromePipe::locateChrome({dir + u"/missing"_s, dir + u"/plain-chrome"_s, dir + u"/a-folder"_s, dir + u"/chrome"_s}),
              std::optional(dir + u"/chrome"_s));
    EXPECT_EQ(ChromePipe::locateChrome({dir + u"/missing"_s, u"no-such-browser-anywhere"_s}), std::nullopt);

    const QString profile = dir + u"/state/browser/profile"_s;
    ChromePipe::prepareProfile(profile);
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(profile) & ~userBits, owner);
    EXPECT_EQ(QFile::permissions(profile + u"/Default"_s) & ~userBits, owner);
}

TEST(ChromePipe, WithoutABrowserBothTransportsFailBeforeTouchingTheProfile)
{
    const QString profile = makeTempDir(u"chrome-none"_s) + u"/profile"_s;
    for (const QStringList& extra : {QStringList{u"--remote-debugging-pipe"_s},
                                     QStringList{u"--remote-debugging-pipe"_s, u"--headless=new"_s}}) {
        const auto transport = ChromePipe::openTransport(std::nullopt, profile, extra);
        ASSERT_FALSE(transport);
        EXPECT_EQ(transport.error(), (ChromePipe::LaunchError{ChromePipe::LaunchError::Kind::Spawn, ENOENT}));
    }
    EXPECT_FALSE(QFileInfo::exists(profile));
    const auto missing = ChromePipe::launch(profile + u"/no-chrome-here"_s, {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ChromePipe::LaunchError::Kind::Spawn);
    EXPECT_EQ(missing.error().number, ENOENT);
}

TEST(ChromePipe, ChromeGetsTheProfileTheSwitchesAndOnlyItsFiveDescriptors)
{
    const QString profile = makeTempDir(u"chrome-args"_s) + u"/profile"_s;
    const QString chrome = fakeChrome();
    for (const bool quiet : {false, true}) {
        QStringList extra{u"--remote-debugging-pipe"_s};
        if (quiet)
            extra.append(u"--headless=new"_s);
        auto transport = ChromePipe::openTransport(chrome, profile, extra);
        ASSERT_TRUE(transport) << quiet;
        auto inbox = std::make_shared<Inbox>();
        (*transport)->start(
            [inbox](const QByteArray& m) {
                const std::lock_guard lock(inbox->mutex);
                inbox->messages.push_back(m);
            },
            [inbox] { ++inbox->exits; });
        ASSERT_TRUE(waitFor("the report of the arguments", [&] { return !inbox->taken().empty(); }));
        QStringList wanted{u"--user-data-dir="_s + profile, u"--no-first-run"_s, u"--no-default-browser-check"_s,
                           u"--password-store=basic"_s, u"--remote-debugging-pipe"_s};
        if (quiet)
            wanted.append(u"--headless=new"_s);
        QStringList argv;
        for (const QJsonValue& a : inbox->first().value(u"argv"_s).toArray())
            argv.append(a.toString());
        // A driven browser does not bring back the tabs of its last session.
        EXPECT_EQ(argv, wanted);
        EXPECT_EQ(inbox->first().value(u"fds"_s).toArray(), (QJsonArray{0, 1, 2, 3, 4}));
        (*transport)->close();
        ASSERT_TRUE(waitFor("the fake to quit", [&] { return inbox->exits.load() == 1; }));
        EXPECT_FALSE((*transport)->isRunning());
    }
    EXPECT_EQ(ChromePipe::launchArguments(profile, ChromePipe::Restore::LastSession).last(), u"--restore-last-session"_s);
}

TEST(ChromePipe, OnlyRootRunsChromeWithoutItsSandbox)
{
    EXPECT_EQ(ChromePipe::sandboxArguments(0), QStringList{u"--no-sandbox"_s});
    EXPECT_TRUE(ChromePipe::sandboxArguments(1000).isEmpty());
    EXPECT_EQ(ChromePipe::runsWithoutSandbox(), ::geteuid() == 0);
}

TEST(ChromePipe, DeliversMessagesWholeAndInOrderAndDropsAnUnfinishedOne)
{
    auto inbox = std::make_shared<Inbox>();
    auto pipe = started({}, inbox);
    ASSERT_TRUE(pipe);
    pipe->send(R"({"id":1,"method":"Test.echo","params":{"x":"y"}})"_ba);
    pipe->send(R"({"id":2,"method":"Test.burst"})"_ba);
    ASSERT_TRUE(waitFor("the burst", [&] { return inbox->taken().size() >= 6; }));
    const std::vector<QByteArray> got = inbox->taken();
    const std::vector<QByteArray> wanted{R"({"id":1,"result":{"x":"y"}})"_ba, R"({"part":1})"_ba, QByteArray(),
                                         R"({"two":1})"_ba, R"({"two":2})"_ba};
    EXPECT_EQ(std::vector<QByteArray>(got.begin() + 1, got.end()), wanted);

    pipe->send(R"({"id":3,"method":"Test.partial"})"_ba);
    ASSERT_TRUE(waitFor("the fake to end", [&] { return inbox->exits.load() == 1; }));
    EXPECT_EQ(inbox->taken().size(), got.size());
    EXPECT_FALSE(inbox->has("unfinished"));
    EXPECT_FALSE(pipe->isRunning());
    // After the end nothing is written and nothing is signalled.
    pipe->send(R"({"id":4,"method":"Test.echo"})"_ba);
    pipe->close();
    EXPECT_EQ(inbox->exits.load(), 1);
}

TEST(ChromePipe, AChromeThatQuitsOnTheCloseCommandGetsNoSignal)
{
    auto inbox = std::make_shared<Inbox>();
    auto pipe = started({u"--fake=log-term"_s}, inbox);
    ASSERT_TRUE(pipe);
    pipe->setEscalation({30s, 30s});
    ASSERT_TRUE(waitFor("the fake to start", [&] { return !inbox->taken().empty(); }));
    pipe->close();
    ASSERT_TRUE(waitFor("the fake to quit", [&] { return inbox->exits.load() == 1; }));
    EXPECT_TRUE(inbox->has(R"({"id":2147483000,"result":{}})"));
    EXPECT_FALSE(inbox->has("TERM"));
}

TEST(ChromePipe, AChromeThatIgnoresTheCommandIsTerminatedThenKilled)
{
    auto inbox = std::make_shared<Inbox>();
    auto pipe = started({u"--fake=ignore-close"_s, u"--fake=log-term"_s}, inbox);
    ASSERT_TRUE(pipe);
    pipe->setEscalation({200ms, 200ms});
    ASSERT_TRUE(waitFor("the fake to start", [&] { return !inbox->taken().empty(); }));
    pipe->close();
    ASSERT_TRUE(waitFor("the fake to be killed", [&] { return inbox->exits.load() == 1; }));
    // It answered the command, was asked to stop, stayed, and was killed.
    EXPECT_TRUE(inbox->has(R"({"id":2147483000,"result":{}})"));
    EXPECT_TRUE(inbox->has(R"({"signal":"TERM"})"));
    EXPECT_FALSE(inbox->has("commands ended"));
}

TEST(ChromePipe, AChromeThatStopsReadingHoldsUpNoSenderAndStillEnds)
{
    auto inbox = std::make_shared<Inbox>();
    auto pipe = started({u"--fake=stop-reading"_s}, inbox);
    ASSERT_TRUE(pipe);
    pipe->setEscalation({200ms, 200ms});
    // Far more than a pipe holds: each send returns at once.
    const QByteArray big(1 << 20, 'x');
    for (int i = 0; i < 16; ++i)
        pipe->send(big);
    pipe->close();
    ASSERT_TRUE(waitFor("the fake to be ended by signal", [&] { return inbox->exits.load() == 1; }));
    EXPECT_FALSE(pipe->isRunning());
}

TEST(ChromePipe, ReleasedRightAfterClosingChromeGetsTheCommandThenTheEndAndNoSignal)
{
    auto inbox = std::make_shared<Inbox>();
    std::weak_ptr<ChromePipe> weak;
    {
        auto pipe = started({u"--fake=ignore-close"_s, u"--fake=log-term"_s}, inbox);
        ASSERT_TRUE(pipe);
        weak = pipe;
        pipe->setEscalation({200ms, 200ms});
        ASSERT_TRUE(waitFor("the fake to start", [&] { return !inbox->taken().empty(); }));
        pipe->close();
    }
    ASSERT_TRUE(weak.expired());
    ASSERT_TRUE(waitFor("the fake to see the end of its commands", [&] { return inbox->exits.load() == 1; }));
    EXPECT_TRUE(inbox->has(R"({"id":2147483000,"result":{}})"));
    EXPECT_TRUE(inbox->has("commands ended"));
    EXPECT_FALSE(inbox->has("TERM"));
}

// Debian's Chromium, for real, headless over the pipe.
TEST(ChromePipe, TheRealChromiumAnswersOverThePipeAndQuitsOnTheCloseCommand)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    const QString profile = makeTempDir(u"chromium-pipe"_s) + u"/profile"_s;
    QStringList extra{u"--remote-debugging-pipe"_s, u"--headless=new"_s};
    // Chromium refuses to run as root inside its sandbox.
    if (::geteuid() == 0)
        extra.append(u"--no-sandbox"_s);
    auto transport = ChromePipe::openTransport(chromium, profile, extra);
    ASSERT_TRUE(transport);
    auto inbox = std::make_shared<Inbox>();
    (*transport)->start(
        [inbox](const QByteArray& m) {
            const std::lock_guard lock(inbox->mutex);
            inbox->messages.push_back(m);
        },
        [inbox] { ++inbox->exits; });
    (*transport)->send(R"({"id":1,"method":"Browser.getVersion"})"_ba);
    ASSERT_TRUE(waitFor("chromium's version", [&] { return inbox->has(R"("id":1)"); }, 120s));
    EXPECT_TRUE(inbox->has("HeadlessChrome/"));
    (*transport)->close();
    ASSERT_TRUE(waitFor("chromium to quit", [&] { return inbox->exits.load() == 1; }, 120s));
    EXPECT_TRUE(QFileInfo(profile + u"/Default"_s).isDir());
}

} // namespace
} // namespace orvane::test
