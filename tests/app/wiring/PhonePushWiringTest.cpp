// Push watching in the running application: a phone that registers a token starts it, the
// relay's features are fetched, and work starting on the desktop starts the phone's Live
// Activity through the relay (its stand-in on loopback).
#include "app/wiring/PhoneLinkWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/push/PushWatch.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

struct PushWiringRelay {
    PushWiringRelay()
    {
        folder = makeTempDir(QStringLiteral("push-wiring-relay"));
        writeFile(QDir(folder).filePath(QStringLiteral("script.json")), "{}");
        // Only standard error goes to the test's own output, so a Python traceback shows up there;
        // standard output stays captured because the port is read from it.
        python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        python.start(QStringLiteral("python3"),
                     {qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/phonelink/fixtures/relay.py"),
                      QDir(folder).filePath(QStringLiteral("script.json")), QDir(folder).filePath(QStringLiteral("log.jsonl"))});
        QByteArray line;
        // Output can arrive in pieces, and each read drains what is buffered, so the pieces are
        // joined until a newline shows. A child that failed to start or has exited ends the wait
        // early.
        waitFor("the relay stand-in's port", [&] {
            line += python.readAllStandardOutput();
            return line.contains('\n') || python.state() == QProcess::NotRunning;
        });
        // Text that is no number gives 0: "49152\n" becomes 49152, an empty line becomes 0, which
        // the caller checks for.
        port = line.trimmed().toUInt();
    }
    ~PushWiringRelay()
    {
        python.kill();
        // Waits for the killed child to be gone before the QProcess member is destroyed.
        python.waitForFinished(30000);
    }
    // Reads the whole log afresh on each call, so it can be polled inside waitFor. A log that
    // can't be opened yet counts as no requests.
    [[nodiscard]] QList<QJsonObject> requestsTo(const QString& path) const
    {
        QList<QJsonObject> out;
        QFile file(QDir(folder).filePath(QStringLiteral("log.jsonl")));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // The empty piece after the last newline, or a line still being written, parses to an
            // empty object whose path is "", so it is passed over.
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (request.value(QStringLiteral("path")).toString() == path)
                out.append(request);
        }
        return out;
    }
    QString folder;
    QProcess python;
    uint port = 0;
};

TEST(PhonePushWiring, WithoutARelayNothingIsWatchedInATestRun)
{
    // The environment is shared by the whole process, so a value set elsewhere would carry into
    // this test.
    qunsetenv("ORVANE_PUSH_RELAY");
    ModelFixture base(QStringLiteral("push-wiring-none"));
    AppModel& model = base.open();
    app::PhoneLinkWiring wiring(model);
    auto* watch = wiring.link().findChild<PushWatch*>();
    ASSERT_NE(watch, nullptr);
    const QString device = wiring.link().devices().pair(QStringLiteral("Phone"), QStringLiteral("ios"), QStringLiteral("1"),
                                                        QDateTime::currentDateTimeUtc()).deviceID;
    wiring.link().devices().setPushToken(QString(64, QLatin1Char('a')), std::nullopt, device);
    EXPECT_FALSE(watch->watching());
    EXPECT_FALSE(QFile::exists(QDir(wiring.link().folder()).filePath(QStringLiteral("attention-seen.json"))));
}

TEST(PhonePushWiring, ARegisteredPhoneGetsItsLiveActivityStartedWhenWorkBegins)
{
    // Declared first and therefore destroyed last, so the child outlives the wiring and the model
    // that talk to it.
    PushWiringRelay relay;
    ASSERT_NE(relay.port, 0u);
    qputenv("ORVANE_PUSH_RELAY", QStringLiteral("http://127.0.0.1:%1").arg(relay.port).toUtf8());
    ModelFixture base(QStringLiteral("push-wiring"));
    AppModel& model = base.open();
    app::PhoneLinkWiring wiring(model);
    MobileLink& link = wiring.link();
    const QString device =
        link.devices().pair(QStringLiteral("Phone"), QStringLiteral("ios"), QStringLiteral("1"), QDateTime::currentDateTimeUtc()).deviceID;
    const QString startToken(64, QLatin1Char('c'));
    link.devices().setActivityToken(startToken, true, device);
    EXPECT_TRUE(waitFor("the relay's features asked for", [&] { return relay.requestsTo(QStringLiteral("/v1/features")).size() == 1; }));
    // The first step found nothing waiting: recorded, nothing pushed.
    EXPECT_TRUE(waitFor("the attention recorded", [&] {
        return QFile::exists(QDir(link.folder()).filePath(QStringLiteral("attention-seen.json")));
    }));
    // Means something only after the wait above: before the first step has run, an empty list
    // would prove nothing.
    EXPECT_TRUE(relay.requestsTo(QStringLiteral("/v1/activity")).isEmpty());

    // A Codex turn in flight keeps the desktop busy: the phone's activity starts.
    model.editCodexTurns([](auto& turns) { turns.insert(QUuid::createUuid(), nullptr); });
    // An assertion, because first() on the next line needs a list that isn't empty.
    ASSERT_TRUE(waitFor("the Live Activity start", [&] { return !relay.requestsTo(QStringLiteral("/v1/activity")).isEmpty(); }));
    const QJsonObject body = relay.requestsTo(QStringLiteral("/v1/activity")).first().value(QStringLiteral("body")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("event")).toString(), QStringLiteral("start"));
    EXPECT_EQ(body.value(QStringLiteral("token")).toString(), startToken);
    EXPECT_TRUE(relay.requestsTo(QStringLiteral("/v1/notify")).isEmpty());

    // The link stopping, as when the application quits, stops the pushes beside it.
    auto* watch = link.findChild<PushWatch*>();
    ASSERT_NE(watch, nullptr);
    // Checked before the stop, so that the false expected afterwards shows a change.
    EXPECT_TRUE(watch->activities().heartbeatRunning());
    link.stop();
    EXPECT_TRUE(watch->stopped());
    EXPECT_FALSE(watch->activities().heartbeatRunning());
    EXPECT_FALSE(watch->relay().baseURL()) << "nothing more goes to the relay";
    qunsetenv("ORVANE_PUSH_RELAY");
}

} // namespace
} // namespace orvane::test
