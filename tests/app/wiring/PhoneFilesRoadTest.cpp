// A phone nobody here wrote, over the real TLS link of the application's own wiring: it uploads
// a file in chunks, reads it back, has a recording transcribed (twice, answered once) and is
// told "stale" for a question that is not there, and opens a run's file through a share link
// that curl then fetches.
#include "PhoneSupport.h"

#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/ShareWiring.h"
#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "share/ShareCenter.h"
#include "phonelink/LinkSession.h"
#include "phonelink/projection/LinkProjection.h"
#include "share/ShareServer.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The phone is a separate node script that is given a list of steps and prints a record for what
// it receives. This test prepares the wiring, the share server and a paired device, runs the
// script to its end, and then judges the printed answers by step number.
TEST(PhoneFilesRoad, APhoneUploadsReadsBackAndHasItsDictationTranscribedOnce)
{
    QString why;
    // Without the node modules there is no phone to run, so the test is skipped with the reason
    // that was filled in.
    const std::optional<QString> modules = nodeWsModules(why);
    if (!modules)
        GTEST_SKIP() << why.toStdString();
    ModelFixture base(u("phone-files-road"));
    AppModel& model = base.open();
    app::PhoneLinkWiring wiring(model);
    MobileLink& link = wiring.link();
    int transcribed = 0;
    // Answers at once with "heard " and the bytes of the recording, which proves that the uploaded
    // file itself reached the transcriber. The counter shows how often it was asked.
    wiring.reach().transcriber = [&](const QString& file, const QString&, std::function<void(LinkTranscriptions::Outcome)> done) {
        ++transcribed;
        QFile recording(file);
        const QString heard = recording.open(QIODevice::ReadOnly) ? QString::fromLatin1(recording.readAll()) : QString();
        done(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Text, u("heard ") + heard});
    };
    // A run's artifact the phone was shown; its link is served by the application's share server.
    const QString reports = QDir(model.settings().stateDirPath).filePath(u("reports"));
    // The folder must exist before the projector runs: canonicalPath() gives an empty string for a
    // missing one.
    ASSERT_TRUE(QDir().mkpath(reports + u("/run1/out")));
    {
        QFile chart(reports + u("/run1/out/chart.png"));
        ASSERT_TRUE(chart.open(QIODevice::WriteOnly));
        chart.write("PNG bytes");
    }
    // Lists the chart as a file the phone was shown. The reference alone opens nothing unless the
    // session's projection names it.
    link.setProjector([&](const LinkSession&, const LinkDesktop&) {
        LinkProjection projection;
        projection.files.insert(u("art:run1/out/chart.png"), QDir(reports).canonicalPath() + u("/run1/out/chart.png"));
        return projection;
    });
    app::ShareWiring sharing(model);
    model.shares().setEnabled(true);
    // Port 0 lets the system choose a free port, so test runs do not collide. The real number is
    // read from the server's state once it listens; the link below does the same.
    sharing.server().start(0);
    ASSERT_TRUE(waitFor("the share server", [&] { return sharing.server().state().kind == ShareServer::State::Kind::Listening; }));
    link.setPreferredPort(0);
    // Gives the device id and the secret that the script presents when it connects.
    const auto paired = link.devices().pair(u("Road phone"), u("ios"), u("1"), QDateTime::currentDateTimeUtc());
    link.ensureListening();
    ASSERT_TRUE(waitFor("the listener", [&] { return link.serverState().kind == LinkServer::State::Kind::Listening; }));

    // "$0.uploadID" means the uploadID field in the result of step 0. Steps are known by their
    // position, so inserting one shifts these references and the result(n) checks below. The
    // offsets follow from the data: eight base64 characters carry 6 bytes, the next eight with one
    // padding sign carry 5, which makes the announced 11.
    const QJsonArray steps{
        QJsonObject{{u("op"), u("upload.begin")}, {u("args"), QJsonObject{{u("name"), u("hello.txt")}, {u("size"), 11}}}},
        QJsonObject{{u("op"), u("upload.chunk")},
                    {u("args"), QJsonObject{{u("uploadID"), u("$0.uploadID")}, {u("offset"), 0}, {u("data"), u("aGVsbG8g")}}}},
        QJsonObject{{u("op"), u("upload.chunk")},
                    {u("args"), QJsonObject{{u("uploadID"), u("$0.uploadID")}, {u("offset"), 6}, {u("data"), u("d29ybGQ=")}}}},
        QJsonObject{{u("op"), u("upload.finish")}, {u("args"), QJsonObject{{u("uploadID"), u("$0.uploadID")}}}},
        QJsonObject{{u("op"), u("file.read")}, {u("args"), QJsonObject{{u("ref"), u("$3.ref")}, {u("offset"), 6}}}},
        QJsonObject{{u("op"), u("upload.begin")},
                    {u("args"), QJsonObject{{u("name"), u("memo.m4a")}, {u("size"), 4}, {u("kind"), u("audio")}}}},
        QJsonObject{{u("op"), u("upload.chunk")},
                    {u("args"), QJsonObject{{u("uploadID"), u("$5.uploadID")}, {u("offset"), 0}, {u("data"), u("bWlsaw==")}}}},
        QJsonObject{{u("op"), u("upload.finish")}, {u("args"), QJsonObject{{u("uploadID"), u("$5.uploadID")}}}},
        QJsonObject{{u("op"), u("audio.transcribe")}, {u("args"), QJsonObject{{u("requestID"), u("d-1")}, {u("ref"), u("$7.ref")}}}},
        QJsonObject{{u("op"), u("audio.transcribe")}, {u("args"), QJsonObject{{u("requestID"), u("d-1")}, {u("ref"), u("$7.ref")}}}},
        QJsonObject{{u("op"), u("question.answer")},
                    {u("args"), QJsonObject{{u("entryID"), QUuid::createUuid().toString(QUuid::WithoutBraces)}}}},
        QJsonObject{{u("op"), u("home.subscribe")}},
        QJsonObject{{u("op"), u("file.open")}, {u("args"), QJsonObject{{u("ref"), u("art:run1/out/chart.png")}}}},
    };
    // The listener's real port comes first, then the device's credentials, and last the steps as
    // one compact JSON argument.
    const PhoneRun run = runPhone(*modules, {QString::number(link.serverState().port), u("credential"), u(""), paired.deviceID,
                                             paired.secret, u("script"),
                                             QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QHash<QString, QJsonObject> responses;
    // Records of other types are passed over. Keyed by request id, a missing answer makes the
    // count below too small.
    for (const QJsonObject& record : run.records()) {
        if (record.value(u("type")).toString() == u("response"))
            responses.insert(record.value(u("id")).toString(), record);
    }
    ASSERT_EQ(responses.size(), steps.size()) << "every request gets its one answer";
    // A step that failed or got no answer gives an empty object, so a check on it fails by its
    // value instead of crashing.
    const auto result = [&](int i) { return responses.value(u("step") + QString::number(i)).value(u("result")).toObject(); };
    EXPECT_EQ(result(2).value(u("received")).toInteger(), 11);
    EXPECT_TRUE(result(3).value(u("ref")).toString().startsWith(u("att:")));
    // Step 4 read from offset 6 and gets the second chunk only, while the total is still that of
    // the whole file, 11.
    EXPECT_EQ(QByteArray::fromBase64(result(4).value(u("data")).toString().toLatin1()), QByteArray("world"));
    EXPECT_EQ(result(4).value(u("total")).toInteger(), 11);
    EXPECT_EQ(result(8).value(u("text")).toString(), u("heard milk"));
    EXPECT_EQ(result(9), result(8)) << "the repeat gets the same text";
    // Steps 8 and 9 carry the same requestID, so the second is answered from the first one's
    // result.
    EXPECT_EQ(transcribed, 1);
    const QJsonObject stale = responses.value(u("step10"));
    // The default of true makes an answer without an "ok" field fail this check.
    EXPECT_FALSE(stale.value(u("ok")).toBool(true));
    EXPECT_EQ(stale.value(u("error")).toObject().value(u("code")).toString(), u("stale"));

    const QJsonObject opened = result(12);
    EXPECT_EQ(opened.value(u("scope")).toString(), u("file"));
    const QString url = opened.value(u("url")).toString();
    // The address must carry the port the share server really got. On a mismatch the step's own
    // error message is printed too.
    EXPECT_TRUE(url.startsWith(u("http://127.0.0.1:") + QString::number(sharing.server().state().port) + u("/s/")))
        << url.toStdString() << " " << responses.value(u("step12")).value(u("error")).toObject().value(u("message")).toString().toStdString();
    QProcess curl;
    // curl gives up after 20 s, before the 30 s of the wait below, so a stuck transfer ends with
    // curl's own error text.
    curl.start(u("curl"), {u("-sS"), u("--max-time"), u("20"), url});
    ASSERT_TRUE(waitFor("curl", [&] { return curl.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
    EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("PNG bytes")) << curl.readAllStandardError().toStdString();
}

} // namespace
} // namespace orvane::test
