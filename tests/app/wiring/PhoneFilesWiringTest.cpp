// The phone's files, uploads, dictation, decisions, questions and reports on a real model over
// temporary state folders: each request answers once, and what a phone names cannot lead the
// computer to read outside what it was handed.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "app/wiring/phone/PhoneFileOperations.h"
#include "app/wiring/phone/PhoneQuestionOperations.h"

#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/services/AutomationDoor.h"
#include "decisions/DecisionCenter.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionNeighbours.h"
#include "media/SystemRecogniser.h"
#include "media/WhisperTranscriber.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArrivals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
// Failures name the code and the message, not the bytes.
inline void PrintTo(const LinkError& error, std::ostream* out)
{
    *out << error.code.toStdString() << " / " << error.message.toStdString();
}
} // namespace orvane

namespace orvane::test {
namespace {

// Gives the decision desk what it needs from its surroundings without a running engine. A message
// to a chat is written down instead of delivered; the toast, report viewer and turn lookups go to
// the model.
struct PhoneFilesDecisionSends final : DecisionNeighbours {
    explicit PhoneFilesDecisionSends(AppModel& model)
        : model(model)
    {
    }
    AppModel& model;
    // One text for each message the desk sent, so its size shows whether a repeated submission was
    // sent again.
    std::vector<QString> texts;
    Sent sendToChat(const QString& text, const QUuid&, const QUuid&, const QUuid&) override
    {
        // Reporting Sent lets the desk treat the submission as delivered and go on to record it.
        texts.push_back(text);
        return Sent::Sent;
    }
    // No chat's session has an engine here, whatever the binding says.
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding&) override { return std::nullopt; }
    void openReport(const QString&, const QString&) override {}
    void closeReport() override { model.setReportViewer(std::nullopt); }
    std::optional<QUuid> chatOfTurn(const QString& turn) const override { return model.automationDoor().chatOfToken(turn); }
    std::vector<SupervisorInstance> engineInstances() const override { return model.snapshot().instances; }
    void postToast(ToastMessage toast) override { model.postToast(std::move(toast)); }
};

// The application's model with its chats and decisions, its phone link, and one ready phone.
struct PhoneFilesScene {
    // The members are built in this order and destroyed in the reverse one, and later ones use
    // earlier ones: the model comes from the fixture, the desk and the wiring hold on to the
    // model, and the session refers to the link. Moving a member up can make it use something not
    // yet built.
    ModelFixture base{QStringLiteral("phone-files")};
    AppModel& model = base.open();
    ChatArea::Run run = ChatArea::createRun(model);
    // Handed to the desk's unique_ptr on the next line, which then owns it. The pointer stays here
    // so tests can read the texts, and must not be deleted.
    PhoneFilesDecisionSends* sends = new PhoneFilesDecisionSends(model);
    DecisionDesk desk{model.decisions(), model.conversations(), std::unique_ptr<DecisionNeighbours>(sends)};
    app::PhoneLinkWiring wiring{model};
    MobileLink& link = wiring.link();
    QString device;
    std::unique_ptr<LinkSession> session;

    PhoneFilesScene()
    {
        // Connects the wiring to the chats and the decision desk. This has to be done before the
        // first request that needs them.
        wiring.reach().chats = run.chats;
        wiring.reach().decisions = &desk;
        session = phone(u("Phone"));
        // The id is there because phone() has already marked the session ready with it.
        device = *session->deviceID();
    }

    // Pairs a new device and gives it a session that is marked ready by hand, so no connection or
    // handshake is involved. Two calls give two separate phones, which is how the tests check that
    // one cannot reach the other's things.
    std::unique_ptr<LinkSession> phone(const QString& name)
    {
        const QString id = link.devices().pair(name, u("ios"), u("1"), QDateTime::currentDateTimeUtc()).deviceID;
        auto made = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), &link);
        made->setReady(id, LinkClientApp{});
        return made;
    }

    // Performs one request and waits until its answer has come, on the scene's own phone unless
    // another session is given. It also checks that there was exactly one answer. On a time-out it
    // returns an error with the code "no answer", so the caller's comparison fails with the
    // operation's name.
    MobileLink::Outcome call(const QString& op, const QJsonValue& args, LinkSession* on = nullptr,
                             std::chrono::milliseconds wait = std::chrono::seconds(30))
    {
        std::optional<MobileLink::Outcome> got;
        int answers = 0;
        // Only an undefined value leaves the arguments out. A default QJsonValue() is null, not
        // undefined, and is sent as null.
        link.perform(LinkRequest{u("request"), u("1"), op, args.isUndefined() ? std::nullopt : std::optional(LinkJSON(args))},
                     on ? *on : *session, [&](MobileLink::Outcome o) {
                         ++answers;
                         got = std::move(o);
                     });
        EXPECT_TRUE(waitFor("the answer", [&] { return got.has_value(); }, wait)) << op.toStdString();
        EXPECT_EQ(answers, 1) << op.toStdString();
        return got.value_or(std::unexpected(LinkError{u("no answer"), op}));
    }

    // Uploads the bytes in chunks (of 4 bytes unless told) and gives the file record.
    QJsonObject upload(const QString& name, const QByteArray& bytes, const QString& kind = u("file"), qsizetype chunkBytes = 4)
    {
        const auto begun = call(u("upload.begin"), QJsonObject{{u("name"), name}, {u("size"), bytes.size()}, {u("kind"), kind}});
        EXPECT_TRUE(begun.has_value());
        const QString id = begun->toObject().value(u("uploadID")).toString();
        // 262144 is 256 x 1024 bytes. The phone is told this size, but smaller chunks are
        // accepted, as the loop below shows.
        EXPECT_EQ(begun->toObject().value(u("chunkSize")).toInteger(), 262144);
        // mid() stops at the end of the data, so the last chunk may be shorter. 25 bytes in chunks
        // of 4 go out at offsets 0, 4, ... 24, the last with a single byte.
        for (qsizetype at = 0; at < bytes.size(); at += chunkBytes) {
            const auto chunk = call(u("upload.chunk"), QJsonObject{{u("uploadID"), id}, {u("offset"), at},
                                                                   {u("data"), QString::fromLatin1(bytes.mid(at, chunkBytes).toBase64())}});
            EXPECT_TRUE(chunk.has_value());
        }
        const auto finished = call(u("upload.finish"), QJsonObject{{u("uploadID"), id}});
        EXPECT_TRUE(finished.has_value()) << (finished ? "" : finished.error().message.toStdString());
        // After a failure the record is empty, so a caller reads an empty "ref" and its own checks
        // fail too.
        return finished ? finished->toObject() : QJsonObject();
    }
};

// Makes the parent folders, replaces any earlier content and returns the path, so a call can stand
// where a path is needed. The file is closed on return, and the bytes are then there for the code
// under test.
QString phoneFilesWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Turns success into an error with the code "ok" and no message, so one comparison can state both
// a refusal and an acceptance.
LinkError errorOf(const MobileLink::Outcome& outcome)
{
    return outcome ? LinkError{u("ok"), QString()} : outcome.error();
}

void setDictationLanguage(AppModel& model, DictationLanguage language)
{
    // Changes one field of a copy and puts the whole back, which leaves the other settings as they
    // were.
    AppSettings settings = model.settings();
    settings.dictationLanguage = language;
    model.setSettings(settings);
}

bool toolRun(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // False for a program that cannot be started, runs longer than 120 s, crashes or exits with
    // anything but 0.
    return p.waitForFinished(120'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The phrase spoken by espeak-ng into an AAC ".m4a", as a phone records it; empty when the
// tools are missing.
QByteArray spokenRecording(const QString& phrase)
{
    const QString folder = makeTempDir(u("spoken"));
    const QString wav = QDir(folder).filePath(u("spoken.wav"));
    const QString m4a = QDir(folder).filePath(u("spoken.m4a"));
    // The second command needs the WAV of the first, so it runs only if that succeeded. It reads
    // the WAV, converts and resamples it, encodes it as AAC and packs it into an MP4 file.
    if (!toolRun(u("espeak-ng"), {u("-s"), u("130"), u("-w"), wav, phrase})
        || !toolRun(u("gst-launch-1.0"), {u("-q"), u("filesrc"), u("location=") + wav, u("!"), u("wavparse"), u("!"),
                                          u("audioconvert"), u("!"), u("audioresample"), u("!"), u("avenc_aac"), u("!"),
                                          u("mp4mux"), u("!"), u("filesink"), u("location=") + m4a}))
        return {};
    QFile file(m4a);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PhoneFilesWiring, AnUploadArrivesWholeAndIsReadBackInChunks)
{
    PhoneFilesScene scene;
    const QByteArray bytes = "The quick brown fox jumps";
    // The name carries folders and an upper-case ending on purpose. Only its last part may survive
    // as the file's name, and the folders must have no say in where the file is stored.
    const QJsonObject file = scene.upload(u("../../notes/fox.TXT"), bytes);
    const QString ref = file.value(u("ref")).toString();
    ASSERT_TRUE(ref.startsWith(u("att:")));
    EXPECT_EQ(file.value(u("name")).toString(), u("fox.TXT"));
    EXPECT_EQ(file.value(u("kind")).toString(), u("document"));
    EXPECT_EQ(file.value(u("size")).toInteger(), bytes.size());
    // Cuts off the four characters of "att:", which leaves the attachment's id.
    const QUuid id(ref.mid(4));
    ASSERT_TRUE(scene.link.arrived().value(id));
    const QString stored = QDir(Persistence::attachmentsFolder()).filePath(*scene.link.arrived().value(id)->relativePath);
    // The stored file lies directly in the attachments folder, neither above it nor in a subfolder
    // named by the phone.
    EXPECT_EQ(QFileInfo(stored).absolutePath(), QFileInfo(Persistence::attachmentsFolder()).absoluteFilePath());
    EXPECT_EQ(app::phone::resolveAttachment(scene.model, scene.link, ref)->id, id);

    // Without a length the rest of the file is read. A length of 0 or below is raised to one byte,
    // so a read before the end always moves on. Bytes 4 to 8 are "quick". An offset equal to the
    // size, 25, gives empty data and no error, which tells the phone it has everything.
    const struct {
        QJsonObject args;
        QByteArray data;
        qint64 offset;
    } reads[] = {
        {{{u("ref"), ref}}, bytes, 0},
        {{{u("ref"), ref}, {u("offset"), 4}, {u("length"), 5}}, "quick", 4},
        {{{u("ref"), ref}, {u("offset"), 4}, {u("length"), 0}}, "q", 4},
        {{{u("ref"), ref}, {u("offset"), 4}, {u("length"), -3}}, "q", 4},
        {{{u("ref"), ref}, {u("offset"), bytes.size()}}, "", bytes.size()},
    };
    for (const auto& r : reads) {
        const auto chunk = scene.call(u("file.read"), r.args);
        ASSERT_TRUE(chunk.has_value()) << chunk.error().message.toStdString();
        const QJsonObject o = chunk->toObject();
        EXPECT_EQ(QByteArray::fromBase64(o.value(u("data")).toString().toLatin1()), r.data);
        EXPECT_EQ(o.value(u("offset")).toInteger(), r.offset);
        EXPECT_EQ(o.value(u("total")).toInteger(), bytes.size());
        // The type follows the ending regardless of case: the name ends in "TXT".
        EXPECT_EQ(o.value(u("mime")).toString(), u("text/plain"));
        EXPECT_EQ(o.value(u("ref")).toString(), ref);
    }
    // 25 is the last offset accepted, so 26 is refused, and so is -1.
    EXPECT_EQ(errorOf(scene.call(u("file.read"), QJsonObject{{u("ref"), ref}, {u("offset"), bytes.size() + 1}})),
              (LinkError{u("bad_request"), u("offset")}));
    EXPECT_EQ(errorOf(scene.call(u("file.read"), QJsonObject{{u("ref"), ref}, {u("offset"), -1}})),
              (LinkError{u("bad_request"), u("offset")}));
    // A second phone with the right reference gets the answer for an unknown one, so it does not
    // learn that the file exists.
    const auto other = scene.phone(u("Other"));
    EXPECT_EQ(errorOf(scene.call(u("file.read"), QJsonObject{{u("ref"), ref}}, other.get())), (LinkError{u("not_found"), ref}))
        << "a reference is the session's own";
    // An uploaded file can be read back but not opened through a share link.
    EXPECT_EQ(errorOf(scene.call(u("file.open"), QJsonObject{{u("ref"), ref}})),
              (LinkError{u("bad_request"), u("This file cannot be opened from the phone.")}));
}

TEST(PhoneFilesWiring, UploadLimitsAndWhatIsLeftWhenAnUploadEnds)
{
    PhoneFilesScene scene;
    const QString folder = Persistence::attachmentsFolder();
    // Starts an upload that announces the given size and sends no bytes.
    const auto begin = [&](qint64 size, LinkSession* on = nullptr) {
        return scene.call(u("upload.begin"), QJsonObject{{u("name"), u("a.bin")}, {u("size"), size}}, on);
    };
    const LinkError tooLarge{u("too_large"), u("Files up to 50 MB can be sent from the phone.")};
    // 50 MB is counted as 50 x 1024 x 1024 = 52428800 bytes. One byte more is refused, and an
    // empty file gets the same error.
    EXPECT_EQ(errorOf(begin(0)), tooLarge);
    EXPECT_EQ(errorOf(begin(52428801)), tooLarge);
    // A missing size and a name that is no string are both refused by the same message.
    EXPECT_EQ(errorOf(scene.call(u("upload.begin"), QJsonObject{{u("name"), u("a")}})), (LinkError{u("bad_request"), u("name, size")}));
    EXPECT_EQ(errorOf(scene.call(u("upload.begin"), QJsonObject{{u("name"), 3}, {u("size"), 3}})),
              (LinkError{u("bad_request"), u("name, size")}));

    QStringList ids;
    for (int i = 0; i < 8; ++i) {
        // The first upload announces exactly the limit, which must pass; the other seven announce
        // 4 bytes and fill up the places a session has.
        const auto begun = begin(i == 0 ? 52428800 : 4);
        ASSERT_TRUE(begun.has_value()) << i;
        ids.append(begun->toObject().value(u("uploadID")).toString());
    }
    // The ninth is refused while eight are open.
    EXPECT_EQ(errorOf(begin(4)), (LinkError{u("bad_request"), u("Too many uploads at once.")}));
    const auto other = scene.phone(u("Other"));
    EXPECT_TRUE(begin(4, other.get()).has_value()) << "another session's uploads do not count";
    // For the other session this upload does not exist, so it is told "not_found" and cannot add
    // bytes to it.
    EXPECT_EQ(errorOf(scene.call(u("upload.chunk"), QJsonObject{{u("uploadID"), ids[1]}, {u("offset"), 0}, {u("data"), u("YWJj")}},
                                 other.get())),
              (LinkError{u("not_found"), u("upload")}));
    EXPECT_TRUE(scene.call(u("upload.cancel"), QJsonObject{{u("uploadID"), ids[7]}}).has_value());
    // Cancelling with null arguments still succeeds, so the phone can cancel without first
    // checking what is open.
    EXPECT_TRUE(scene.call(u("upload.cancel"), QJsonValue()).has_value());
    EXPECT_TRUE(begin(4).has_value()) << "a cancelled upload frees its place";

    // Sends to the second upload, which announced 4 bytes. The checks below depend on how many of
    // them have arrived so far.
    const auto chunk = [&](const QJsonValue& offset, const QJsonValue& data) {
        return errorOf(scene.call(u("upload.chunk"), QJsonObject{{u("uploadID"), ids[1]}, {u("offset"), offset}, {u("data"), data}}));
    };
    const LinkError badChunk{u("bad_request"), u("offset, data")};
    // A line break, missing padding, a character outside the alphabet and a value that is no
    // string: the base64 must be exact, and nothing is skipped or repaired.
    for (const QJsonValue& data : {QJsonValue(u("YW\nJj")), QJsonValue(u("YWJ")), QJsonValue(u("Y*Jj")), QJsonValue(3)})
        EXPECT_EQ(chunk(0, data), badChunk) << data.toString().toStdString();
    // An offset written as text is refused and not converted.
    EXPECT_EQ(chunk(u("0"), u("YWJj")), badChunk);
    // Four base64 characters carry 3 bytes, so the next offset is 3. Sending the same chunk again
    // at 0 is refused with the offset expected. Three more bytes at 3 would make 6, over the 4
    // announced.
    EXPECT_EQ(chunk(0, u("YWJj")), (LinkError{u("ok"), QString()}));
    EXPECT_EQ(chunk(0, u("YWJj")), (LinkError{u("bad_request"), u("Expected offset 3.")}));
    EXPECT_EQ(chunk(3, u("YWJj")), (LinkError{u("too_large"), u("More bytes than announced.")}));
    // Upload ids are compared letter for letter, so the lower-case form of one is unknown.
    EXPECT_EQ(errorOf(scene.call(u("upload.chunk"), QJsonObject{{u("uploadID"), ids[1].toLower()}, {u("offset"), 3}, {u("data"), u("")}})),
              (LinkError{u("not_found"), u("upload")}));

    // The refused chunks did not end the upload; it still holds 3 of its 4 bytes here. Finishing
    // fails and closes it, so a second finish no longer finds it.
    EXPECT_EQ(errorOf(scene.call(u("upload.finish"), QJsonObject{{u("uploadID"), ids[1]}})),
              (LinkError{u("failed"), u("The file did not arrive whole. Try again.")}));
    EXPECT_EQ(errorOf(scene.call(u("upload.finish"), QJsonObject{{u("uploadID"), ids[1]}})), (LinkError{u("not_found"), u("upload")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(ids[1]))) << "an incomplete file is removed";
    // While an upload is open, its file lies in the attachments folder under the upload's id with
    // the ending of the announced name.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(ids[2] + u(".bin"))));
    // Destroying the session is what closes it. From here on the scene has no session of its own,
    // and call() would need one passed in.
    scene.session.reset();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(ids[2] + u(".bin")))) << "a closed session leaves no partial file";
    // None of these uploads was finished, so none was ever counted as arrived.
    EXPECT_TRUE(scene.link.arrived().all().isEmpty());
}

TEST(PhoneFilesWiring, DictationIsTranscribedOnceAndKeptPerPhone)
{
    PhoneFilesScene scene;
    int calls = 0;
    QString heard;
    // Holds the callbacks back, so the test decides when a transcription ends. This is what lets a
    // second request arrive while the first is still running.
    std::vector<std::function<void(LinkTranscriptions::Outcome)>> waiting;
    // Reads the recording during the call, because the file is removed once the answer is given.
    scene.wiring.reach().transcriber = [&](const QString& file, const QString&, std::function<void(LinkTranscriptions::Outcome)> done) {
        ++calls;
        QFile recording(file);
        if (recording.open(QIODevice::ReadOnly))
            heard = QString::fromLatin1(recording.readAll());
        waiting.push_back(std::move(done));
    };
    const QString ref = scene.upload(u("memo.m4a"), "voice", u("audio")).value(u("ref")).toString();
    // The stored name is the id from the reference and the ending of the uploaded name.
    const QString stored = QDir(Persistence::attachmentsFolder()).filePath(ref.mid(4) + u(".m4a"));
    ASSERT_TRUE(QFileInfo::exists(stored));

    std::vector<MobileLink::Outcome> answers;
    // Unlike call(), this does not wait. Waiting would never end here, since the answer comes only
    // when the test runs the held callback.
    const auto ask = [&](const QJsonObject& args, LinkSession& on) {
        scene.link.perform(LinkRequest{u("request"), u("d"), u("audio.transcribe"), LinkJSON(args)}, on,
                           [&](MobileLink::Outcome o) { answers.push_back(std::move(o)); });
    };
    const QJsonObject request{{u("requestID"), u("r-1")}, {u("ref"), ref}, {u("chatID"), u("chat-7")}};
    // The same request twice before any answer: the second joins the transcription already
    // running. The transcriber is called once, and the one callback below answers both.
    ask(request, *scene.session);
    ask(request, *scene.session);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, u("voice"));
    // Already true while the transcription runs: asking for it takes the recording off the list of
    // arrived files.
    EXPECT_FALSE(scene.link.arrived().value(QUuid(ref.mid(4)))) << "a transcribed recording is not sent too";
    ASSERT_EQ(waiting.size(), 1u);
    waiting.front()(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Text, u("call mum")});
    ASSERT_EQ(answers.size(), 2u);
    // The chat id comes back as the phone sent it.
    const QJsonObject expected{{u("requestID"), u("r-1")}, {u("chatID"), u("chat-7")}, {u("text"), u("call mum")}};
    for (const auto& answer : answers)
        EXPECT_EQ(answer.value_or(QJsonValue()).toObject(), expected);
    EXPECT_FALSE(QFileInfo::exists(stored)) << "the recording goes once it was heard";

    // The recording is gone by now, so this can only come from the kept text. The request named no
    // chat, and the answer names none: the text is kept, the chat id belongs to the single
    // request.
    EXPECT_EQ(scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), u("r-1")}, {u("ref"), ref}}).value_or(QJsonValue()).toObject(),
              (QJsonObject{{u("requestID"), u("r-1")}, {u("text"), u("call mum")}}));
    const auto other = scene.phone(u("Other"));
    const LinkError missing{u("not_found"), u("The recording did not reach the Mac. Send it again.")};
    // The same request id from another phone finds no kept text, and as it names no recording
    // either, it is told to send one.
    EXPECT_EQ(errorOf(scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), u("r-1")}}, other.get())), missing)
        << "another phone cannot read this phone's dictation";
    EXPECT_EQ(errorOf(scene.call(u("audio.transcribe"),
                                 QJsonObject{{u("requestID"), u("r-2")}, {u("ref"), u("att:") + QUuid::createUuid().toString(QUuid::WithoutBraces)}})),
              missing);
    const LinkError badID{u("bad_request"), u("requestID")};
    // A request id must be a string of 1 to 100 characters: 101, none and a number are refused
    // before any recording is looked for.
    for (const QJsonValue& id : {QJsonValue(QString(101, u'x')), QJsonValue(u("")), QJsonValue(7)})
        EXPECT_EQ(errorOf(scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), id}})), badID);
    // Gets past the check of the id, which shows in the error being about the recording.
    EXPECT_EQ(errorOf(scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), QString(100, u'x')}, {u("ref"), ref}})), missing)
        << "100 characters are a request id; the recording was used already";

    // Each outcome needs a fresh upload and a fresh request id, since a recording is used up by
    // asking and the answer of r-1 is kept.
    const QString second = scene.upload(u("again.m4a"), "voice", u("audio")).value(u("ref")).toString();
    answers.clear();
    ask(QJsonObject{{u("requestID"), u("r-3")}, {u("ref"), second}}, *scene.session);
    // back() is the callback of the newest request. For this outcome the transcriber's own message
    // reaches the phone.
    waiting.back()(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::Unavailable, u("No model here.")});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(errorOf(answers.front()), (LinkError{u("dictation_unavailable"), u("No model here.")}));
    const QString third = scene.upload(u("mumble.m4a"), "voice", u("audio")).value(u("ref")).toString();
    answers.clear();
    ask(QJsonObject{{u("requestID"), u("r-4")}, {u("ref"), third}}, *scene.session);
    // Here the outcome carries no message, and the phone gets a fixed one.
    waiting.back()(LinkTranscriptions::Outcome{LinkTranscriptions::Outcome::Kind::NotTranscribed, {}});
    EXPECT_EQ(errorOf(answers.front()), (LinkError{u("not_transcribed"), u("Could not make out the dictation")}));
}

// This system packages no Whisper engine: the phone hears that, not that a download failed,
// and the recording is gone as after any failure.
TEST(PhoneFilesWiring, WithoutADictationEngineThePhoneIsToldSo)
{
    PhoneFilesScene scene;
    // The expectations below hold only without a Whisper engine, so the test stops at once if one
    // can be loaded.
    ASSERT_FALSE(media::WhisperTranscriber::shared().canLoad());
    // The system recogniser hears English only.
    setDictationLanguage(scene.model, DictationLanguage::Uk);
    // The wiring's transcriber is left as it is here, so the request goes through the real choice
    // of engines.
    const QString ref = scene.upload(u("memo.m4a"), "voice", u("audio")).value(u("ref")).toString();
    const QString stored = QDir(Persistence::attachmentsFolder()).filePath(ref.mid(4) + u(".m4a"));
    ASSERT_TRUE(QFileInfo::exists(stored));
    // The error says what the phone can do nothing about. "not_transcribed" would suggest speaking
    // again.
    EXPECT_EQ(errorOf(scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), u("r-1")}, {u("ref"), ref}})),
              (LinkError{u("dictation_unavailable"),
                         u("Your Mac has no dictation engine installed, so it cannot transcribe recordings.")}));
    EXPECT_FALSE(QFileInfo::exists(stored));
}

// The phone's dictation tries the engines the desktop composer tries: with no Whisper engine
// here, English is heard by the system recogniser, and what it cannot make out is said so.
TEST(PhoneFilesWiring, ThePhonesEnglishDictationIsHeardAsTheDesktopHearsIt)
{
    // The recogniser and the speech program are both looked for, since either one missing leaves
    // nothing to test.
    if (!media::PocketSphinxRecogniser().isAvailable() || QStandardPaths::findExecutable(u("espeak-ng")).isEmpty())
        GTEST_SKIP() << "pocketsphinx, pocketsphinx-en-us, espeak-ng and GStreamer are needed (scripts/install-deps.sh)";
    PhoneFilesScene scene;
    ASSERT_FALSE(media::WhisperTranscriber::shared().canLoad());
    setDictationLanguage(scene.model, DictationLanguage::En);
    // An empty recording means the speech or the encoding failed. Stopping here keeps that apart
    // from a failure to recognise.
    const QByteArray spoken = spokenRecording(u("the weather is nice today"));
    ASSERT_FALSE(spoken.isEmpty());
    // A real recording is sent in chunks of 65536 bytes, because the usual 4 would take a request
    // for every 4 bytes of sound.
    const QString ref = scene.upload(u("memo.m4a"), spoken, u("audio"), 65536).value(u("ref")).toString();
    // The recogniser's own time-out answers first on a slow machine.
    const auto heard = scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), u("r-1")}, {u("ref"), ref}}, nullptr,
                                  std::chrono::seconds(120));
    ASSERT_TRUE(heard.has_value()) << heard.error().code.toStdString() << ": " << heard.error().message.toStdString();
    // Looks for one word only, as a recogniser need not get the whole phrase right.
    EXPECT_TRUE(heard->toObject().value(u("text")).toString().contains(u("weather"))) << heard->toObject().value(u("text")).toString().toStdString();

    // The name and kind say audio but the bytes are not. The engine is there and fails on the
    // content, so the code is "not_transcribed", not "dictation_unavailable".
    const QString noise = scene.upload(u("noise.m4a"), "not audio at all", u("audio")).value(u("ref")).toString();
    EXPECT_EQ(errorOf(scene.call(u("audio.transcribe"), QJsonObject{{u("requestID"), u("r-2")}, {u("ref"), noise}}, nullptr,
                                 std::chrono::seconds(120))),
              (LinkError{u("not_transcribed"), u("Could not make out the dictation")}));
}

TEST(PhoneFilesWiring, ReadsRefuseWhatIsNoRegularFileAndWhatLeftItsFolder)
{
    PhoneFilesScene scene;
    // Both folders are resolved first, so a symbolic link in the path of the temporary folder
    // cannot be the reason for a refusal below.
    const QString folder = QDir(makeTempDir(u("phone-read-refs"))).canonicalPath();
    const QString elsewhere = QDir(makeTempDir(u("phone-read-elsewhere"))).canonicalPath();
    const Project project = scene.model.projects().addProject(folder);
    // Ties the project's folder to the product, and through it to the chat. That makes the folder
    // the place the chat's links may read from.
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("app");
    resource.projectID = project.id;
    const QUuid product = scene.model.products().createProduct(u("Lantern"), {resource}, QString()).id;
    const QString chat = scene.model.conversations().createChat(product).id.toString(QUuid::WithoutBraces).toUpper();
    // A well-formed id that belongs to no chat.
    const QString goneChat = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

    const QString plain = phoneFilesWrite(folder + u("/plain.txt"), "plain");
    const QString secret = phoneFilesWrite(elsewhere + u("/secret.txt"), "secret");
    const QString fifo = folder + u("/pipe");
    // Opening a named pipe for reading blocks until someone writes to it. The type has to be
    // checked without such an open, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder + u("/link.txt");
    // Points to a file inside the folder that may itself be read, yet the link is refused: the
    // last part of a path must be the file itself.
    ASSERT_EQ(::symlink(QFile::encodeName(plain).constData(), QFile::encodeName(link).constData()), 0);
    // Makes a path that looks as if it lay in the project but leads out of it through a linked
    // folder.
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(folder + u("/out")).constData()), 0);
    QDir().mkpath(folder + u("/dir"));
    const QString reports = QDir(scene.model.settings().stateDirPath).filePath(u("reports"));
    const QString artifact = phoneFilesWrite(reports + u("/run1/out/chart.png"), "PNG");
    // A second run in the same reports folder, for the check that an artifact stays within its own
    // run.
    const QString otherRun = phoneFilesWrite(reports + u("/run2/notes.txt"), "other run");

    // The number is padded with zeros to 20 digits: 1 becomes 00000000000000000001.
    const auto lnk = [&](const QString& id, int n) { return u("lnk:") + id + u(":") + QString::number(n).rightJustified(20, u'0'); };
    // Each reference is paired with the path the session will hold for it. The kind of reference
    // decides where that path may lie: a "lnk:" in the chat's project, an "art:" under the run it
    // names. So run1's reference to a file of run2 is refused. The "att:" one has a readable path
    // but no such attachment.
    const struct {
        QString ref;
        QString path;
        bool read;
    } cases[] = {
        {lnk(chat, 1), plain, true},
        {lnk(chat, 2), fifo, false},
        {lnk(chat, 3), link, false},
        {lnk(chat, 4), folder + u("/dir"), false},
        {lnk(chat, 5), secret, false},
        {lnk(chat, 6), folder + u("/out/secret.txt"), false},
        {lnk(goneChat, 7), plain, false},
        {u("art:run1/out/chart.png"), artifact, true},
        {u("art:run1/notes.txt"), otherRun, false},
        {u("att:") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), plain, false},
    };
    QHash<QString, QString> files;
    for (const auto& c : cases)
        files.insert(c.ref, c.path);
    // All the references are known to the session from here on, so the refusals come from the
    // checks made at reading time, not from an unknown reference.
    scene.session->rememberFiles(files);
    for (const auto& c : cases) {
        const auto read = scene.call(u("file.read"), QJsonObject{{u("ref"), c.ref}});
        if (c.read)
            EXPECT_TRUE(read.has_value()) << c.ref.toStdString();
        else
            EXPECT_EQ(errorOf(read), (LinkError{u("not_found"), c.ref})) << c.ref.toStdString();
    }
    // Arguments that are an array and not an object count as a missing "ref".
    EXPECT_EQ(errorOf(scene.call(u("file.read"), QJsonValue(QJsonArray{u("ref")}))), (LinkError{u("bad_request"), u("ref")}));

    // Opening: the chat of a chat link must still be there, and the link well formed.
    const LinkError stale{u("stale"), u("This was already handled on your Mac.")};
    scene.session->rememberFiles({{u("lnk:") + chat + u(":"), plain}, {u("art:../x"), plain}});
    // Four ways to be stale: the chat is gone, the link has no number, the reference was never
    // given to the session, and the artifact's path climbs out of the reports folder.
    for (const QString& ref : {lnk(goneChat, 7), u("lnk:") + chat + u(":"), u("never:handed"), u("art:../x")})
        EXPECT_EQ(errorOf(scene.call(u("file.open"), QJsonObject{{u("ref"), ref}})), stale) << ref.toStdString();
    EXPECT_EQ(errorOf(scene.call(u("file.open"), QJsonObject())), (LinkError{u("bad_request"), u("ref")}));
}

TEST(PhoneFilesWiring, AReportOpensWithItsDecisionsAndItsFilesStayInItsFolder)
{
    PhoneFilesScene scene;
    const QString folder = QDir(makeTempDir(u("phone-report"))).canonicalPath();
    const QString page = phoneFilesWrite(folder + u("/run/report.html"), "<html><img src=\"img/a b.png\"></html>");
    phoneFilesWrite(folder + u("/run/img/a b.png"), "PNG");
    phoneFilesWrite(folder + u("/outside.txt"), "secret");
    phoneFilesWrite(folder + u("/run/decisions.json"),
                    R"({"title":"Launch plan","items":[{"id":"a","title":"Ship the beta","options":["Yes","Wait"]}]})");
    // One byte more than 3 x 1024 x 1024 = 3145728, expected below to be too large.
    const QString huge = phoneFilesWrite(folder + u("/big/report.html"), QByteArray(3 * 1024 * 1024 + 1, 'x'));
    // The bytes FF and FE never occur in UTF-8, so this page cannot be read as text. It is
    // reported like a missing one.
    const QString broken = phoneFilesWrite(folder + u("/broken/report.html"), "\xff\xfe bad");
    const QUuid product = scene.model.products().createProduct(u("Lantern"), {}, QString()).id;
    const Chat chat = scene.model.conversations().createChat(product);
    ChatSessionBinding binding;
    binding.projectPath = folder;
    // Lists the page among the chat's reports, which ties the decisions beside the page to this
    // chat.
    binding.reportPaths = {page};
    scene.model.conversations().setSession(binding, chat.id);

    // Holds the report targets the phone was shown. A request names a target by its key here,
    // never by a path.
    LinkProjection projection;
    const auto target = [](const QString& path) {
        LinkReportTarget t;
        t.title = u("Chat report");
        t.chatReportPath = path;
        return t;
    };
    projection.reports.insert(u("r1"), target(page));
    projection.reports.insert(u("big"), target(huge));
    projection.reports.insert(u("broken"), target(broken));
    projection.reports.insert(u("gone"), target(folder + u("/none/report.html")));
    // A task's report is the page its run names in the engine's reports folder, under the
    // task's bound key, else the first 8 characters of its id.
    const QString engineReports = QDir(scene.model.settings().stateDirPath).filePath(u("reports"));
    BacklogTask bound;
    bound.id = QUuid::createUuid();
    bound.title = u("Fix the login");
    bound.boundReportKey = u("login-fix");
    BacklogTask unbound;
    unbound.id = QUuid::createUuid();
    unbound.title = u("Tidy");
    // Lower case and without braces, as the folder of such a run is named.
    const QString keyOfUnbound = unbound.id.toString(QUuid::WithoutBraces).left(8).toLower();
    for (const auto& [key, text] : {std::pair{u("login-fix"), QByteArray("<p>login</p>")}, std::pair{keyOfUnbound, QByteArray("<p>tidy</p>")}}) {
        // The page is not found by its name: the file "artifact-path" beside it holds its full
        // path as text.
        const QString pageOfTask = phoneFilesWrite(engineReports + u("/") + key + u("/index.html"), text);
        phoneFilesWrite(engineReports + u("/") + key + u("/artifact-path"), pageOfTask.toUtf8());
    }
    // Has no key and no folder, so opening it must say that there is no report.
    BacklogTask reportless;
    reportless.id = QUuid::createUuid();
    // Without a page of its own, the page is made from the run's manifest.
    BacklogTask manifested;
    manifested.id = QUuid::createUuid();
    manifested.title = u("Record the demo");
    manifested.boundReportKey = u("demo-run");
    phoneFilesWrite(engineReports + u("/demo-run/report.json"),
                    R"({"format":"photos","title":"Demo","summary":"Before and after the change"})");
    // These targets carry a task and no chat page, so the page can only come from the task's run.
    for (const auto& [id, task] : {std::pair{u("t1"), bound}, std::pair{u("t2"), unbound}, std::pair{u("t3"), reportless},
                                   std::pair{u("t4"), manifested}}) {
        LinkReportTarget t;
        t.task = task;
        t.title = task.title;
        projection.reports.insert(id, t);
    }
    // Work items and whole products: their reports are built as the computer builds them.
    const QString itemPage = phoneFilesWrite(folder + u("/item/report.html"), "<p>item</p>");
    const QString productPage = phoneFilesWrite(folder + u("/product/report.html"), "<p>product</p>");
    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = product;
    item.title = u("Spring clean");
    scene.model.workItems().add(item);
    std::vector<QUuid> builtFor;
    // Takes the place of the real building of a report. It notes for whom it was asked and gives
    // the finished page at once.
    scene.wiring.reach().workItemReport = [&](const WorkItem& of, QObject*, auto done) {
        builtFor.push_back(of.id);
        done(itemPage);
    };
    // For another product it gives no page, which is the answer expected for "p2" below.
    scene.wiring.reach().productReport = [&](const QUuid& of, QObject*, auto done) {
        builtFor.push_back(of);
        done(of == product ? std::optional(productPage) : std::nullopt);
    };
    LinkReportTarget ofItem;
    ofItem.title = u("Spring clean");
    ofItem.workItemID = item.id;
    projection.reports.insert(u("w1"), ofItem);
    // Copied from the first target, but the work item does not exist and a chat page is set as
    // well, to show which of the two is used.
    LinkReportTarget goneItem = ofItem;
    goneItem.workItemID = QUuid::createUuid();
    goneItem.chatReportPath = page;
    projection.reports.insert(u("w2"), goneItem);
    LinkReportTarget ofProduct;
    ofProduct.title = u("Lantern");
    ofProduct.productID = product;
    projection.reports.insert(u("p1"), ofProduct);
    LinkReportTarget ofOtherProduct = ofProduct;
    ofOtherProduct.productID = QUuid::createUuid();
    projection.reports.insert(u("p2"), ofOtherProduct);
    // Has to come before the requests, which look their targets up in the session's projection.
    scene.session->setProjection(projection);
    const struct {
        QString id;
        QString html;
    } builds[] = {{u("w1"), u("<p>item</p>")}, {u("w2"), u("<html><img src=\"img/a b.png\"></html>")}, {u("p1"), u("<p>product</p>")}};
    for (const auto& b : builds) {
        const auto built = scene.call(u("report.open"), QJsonObject{{u("target"), b.id}});
        ASSERT_TRUE(built.has_value()) << b.id.toStdString();
        EXPECT_EQ(built->toObject().value(u("html")).toString(), b.html) << b.id.toStdString();
    }
    // Two entries for three openings: the builder is not asked at all for the missing work item.
    // The check stands before "p2" is opened, because that adds a third entry.
    EXPECT_EQ(builtFor, (std::vector<QUuid>{item.id, product})) << "a work item that is gone falls back to the chat's page";
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject{{u("target"), u("p2")}})),
              (LinkError{u("not_found"), u("No report yet for this task")}));

    for (const auto& [id, text] : {std::pair{u("t1"), u("<p>login</p>")}, std::pair{u("t2"), u("<p>tidy</p>")}}) {
        const auto taskReport = scene.call(u("report.open"), QJsonObject{{u("target"), id}});
        ASSERT_TRUE(taskReport.has_value()) << id.toStdString() << " " << taskReport.error().message.toStdString();
        EXPECT_EQ(taskReport->toObject().value(u("html")).toString(), text);
    }
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject{{u("target"), u("t3")}})),
              (LinkError{u("not_found"), u("No report yet for this task")}));
    const auto fromManifest = scene.call(u("report.open"), QJsonObject{{u("target"), u("t4")}});
    ASSERT_TRUE(fromManifest.has_value());
    // The page has no file of its own; the summary from the manifest shows what it was made of.
    EXPECT_TRUE(fromManifest->toObject().value(u("html")).toString().contains(u("Before and after the change")));

    const auto opened = scene.call(u("report.open"), QJsonObject{{u("target"), u("r1")}});
    ASSERT_TRUE(opened.has_value()) << opened.error().message.toStdString();
    const QJsonObject report = opened->toObject();
    EXPECT_EQ(report.value(u("title")).toString(), u("Chat report"));
    EXPECT_TRUE(report.value(u("html")).toString().contains(u("img/a b.png")));
    EXPECT_TRUE(report.value(u("actions")).toArray().isEmpty());
    const QString root = report.value(u("root")).toString();
    ASSERT_TRUE(root.startsWith(u("rep:")));
    // "rep:" and 16 more characters.
    EXPECT_EQ(root.size(), 20);
    // The decisions come from the decisions.json next to the page. Their ref and revision are
    // needed to answer them further down.
    const QJsonObject decisions = report.value(u("decisions")).toObject();
    EXPECT_EQ(decisions.value(u("title")).toString(), u("Launch plan"));
    EXPECT_TRUE(decisions.value(u("ref")).toString().startsWith(u("dec:")));

    // The phone joins the root and the address it found in the page. There the space is written as
    // %20, so the reference has to be decoded before the file is looked up.
    const auto image = scene.call(u("file.read"), QJsonObject{{u("ref"), root + u("/img/a%20b.png")}});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->toObject().value(u("mime")).toString(), u("image/png"));
    EXPECT_EQ(QByteArray::fromBase64(image->toObject().value(u("data")).toString().toLatin1()), QByteArray("PNG"));
    // Up from the root, up through a subfolder that does exist, and an absolute path after a
    // double slash. All of them get the answer of a missing file.
    for (const QString& escape : {root + u("/../outside.txt"), root + u("/img/../../outside.txt"), root + u("//etc/hosts")})
        EXPECT_EQ(errorOf(scene.call(u("file.read"), QJsonObject{{u("ref"), escape}})), (LinkError{u("not_found"), escape}));
    const auto again = scene.call(u("report.open"), QJsonObject{{u("target"), u("r1")}});
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again->toObject().value(u("root")).toString(), root) << "every opening makes its own root";
    // The root of the first opening goes on working after the second, so a page still open on the
    // phone keeps its images.
    EXPECT_TRUE(scene.call(u("file.read"), QJsonObject{{u("ref"), root + u("/img/a%20b.png")}}).has_value());

    const LinkError none{u("not_found"), u("No report yet for this task")};
    // A page that does not exist and one that is not readable text look the same to the phone.
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject{{u("target"), u("gone")}})), none);
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject{{u("target"), u("broken")}})), none);
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject{{u("target"), u("big")}})),
              (LinkError{u("too_large"), u("This is too large to send to the phone.")}));
    // A target the session was never shown is "stale", while a known target without a page is
    // "not_found".
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject{{u("target"), u("unknown")}})),
              (LinkError{u("stale"), u("This was already handled on your Mac.")}));
    EXPECT_EQ(errorOf(scene.call(u("report.open"), QJsonObject())), (LinkError{u("bad_request"), u("target")}));

    // Answers from the phone go through the computer's own sending, once per submission id.
    const QString submission = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject decide{{u("ref"), decisions.value(u("ref"))}, {u("revision"), decisions.value(u("revision"))},
                             {u("submissionID"), submission}, {u("choices"), QJsonObject{{u("a"), u("Yes")}}}};
    const auto sent = scene.call(u("report.decide"), decide);
    ASSERT_TRUE(sent.has_value()) << sent.error().code.toStdString() << " " << sent.error().message.toStdString();
    EXPECT_EQ(sent->toObject().value(u("id")).toString(), submission.toUpper());
    // The record names the phone that decided.
    EXPECT_EQ(sent->toObject().value(u("device")).toString(), scene.device);
    EXPECT_EQ(sent->toObject().value(u("choices")).toObject(), (QJsonObject{{u("a"), u("Yes")}}));
    const auto repeat = scene.call(u("report.decide"), decide);
    ASSERT_TRUE(repeat.has_value());
    // The second answer is the stored record itself, and the count below shows that no second
    // message went to the chat.
    EXPECT_EQ(*repeat, *sent);
    EXPECT_EQ(scene.sends->texts.size(), 1u) << "one chat message for one submission";
    // Opening the report again shows the submission as the latest one, so another look at the page
    // knows what was chosen.
    const auto reopened = scene.call(u("report.open"), QJsonObject{{u("target"), u("r1")}});
    EXPECT_EQ(reopened->toObject().value(u("decisions")).toObject().value(u("latest")).toObject().value(u("id")).toString(),
              submission.toUpper());

    QJsonObject changed = decide;
    // A new id is needed here: with the old one the request would count as a repeat and the
    // revision would not be what is tested.
    changed.insert(u("submissionID"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    changed.insert(u("revision"), u("an older revision"));
    EXPECT_EQ(errorOf(scene.call(u("report.decide"), changed)).code, u("decisions_changed"));
    QJsonObject unknownLog = decide;
    unknownLog.insert(u("ref"), u("dec:000000000000000000000000"));
    EXPECT_EQ(errorOf(scene.call(u("report.decide"), unknownLog)), (LinkError{u("stale"), u("This was already handled on your Mac.")}));
    // Takes out one required field at a time. Both give the same message, which names all three
    // fields.
    for (const char* missing : {"revision", "submissionID"}) {
        QJsonObject without = decide;
        without.remove(QString::fromLatin1(missing));
        EXPECT_EQ(errorOf(scene.call(u("report.decide"), without)), (LinkError{u("bad_request"), u("ref, revision, submissionID")}))
            << missing;
    }
}

TEST(PhoneFilesWiring, AnswerTextNumbersOnlyWhenThereAreSeveralQuestions)
{
    using app::phone::answerText;
    // The numbers depend on how many questions there are, not on how many were answered: two
    // questions with only the second answered give "2: y", while a single one gives its choices
    // alone. A question without a choice is left out but keeps its number, as in "1: A", "3: B,
    // C". The free text follows on a line of its own, and without choices it is the whole answer.
    const struct {
        QList<QStringList> selections;
        QString text;
        QString answer;
    } cases[] = {
        {{{u("A")}, {}, {u("B"), u("C")}}, u("soon"), u("1: A\n3: B, C\nsoon")},
        {{{u("x")}}, u(""), u("x")},
        {{{}, {u("y")}}, u(""), u("2: y")},
        {{{u("a"), u("b")}}, u("and more"), u("a, b\nand more")},
        {{}, u("later, please"), u("later, please")},
        {{{}}, u(""), u("")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerText(c.selections, c.text), c.answer) << c.answer.toStdString();
}

TEST(PhoneFilesWiring, AQuestionIsAnsweredOnceAndOnlyWhileItWaits)
{
    PhoneFilesScene scene;
    const QUuid product = scene.model.products().createProduct(u("Lantern"), {}, QString()).id;
    const Chat chat = scene.model.conversations().createChat(product);
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Fix the login");
    task.productID = product;
    // The task must be in the backlog, because that decides which way an answer takes: a message
    // in the chat here, the asking worker further down.
    scene.model.backlog().add(task);
    // Adds a question to the chat. With an answer given, it is one that was already dealt with.
    const auto questionEntry = [&](std::optional<QUuid> taskID, std::optional<QString> answer) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = chat.id;
        entry.kind = ConversationEntry::Kind::Question;
        entry.text = u("Which database?");
        entry.taskID = taskID;
        entry.answer = answer;
        scene.model.conversations().append(entry);
        return entry.id;
    };
    const QUuid open = questionEntry(task.id, std::nullopt);
    const QUuid answered = questionEntry(task.id, u("Postgres"));
    // An entry that exists but is no question.
    ConversationEntry note;
    note.id = QUuid::createUuid();
    note.productID = product;
    note.chatID = chat.id;
    note.kind = ConversationEntry::Kind::Event;
    note.text = u("note");
    scene.model.conversations().append(note);

    const auto answer = [&](const QUuid& id, const QJsonObject& more) {
        QJsonObject args = more;
        // The id is put in last, so every request carries the entry it is meant for.
        args.insert(u("entryID"), id.toString(QUuid::WithoutBraces));
        return errorOf(scene.call(u("question.answer"), args));
    };
    // Counts only this chat's messages from the user, which is how an answered question shows up.
    const auto userMessages = [&] {
        int n = 0;
        for (const ConversationEntry& e : scene.model.conversations().entries())
            n += e.kind == ConversationEntry::Kind::User && e.chatID == chat.id ? 1 : 0;
        return n;
    };
    const LinkError stale{u("stale"), u("This was already handled on your Mac.")};
    // The 3 and the true are no strings and are dropped, and the text is blank after trimming.
    // What is left to send is "SQLite".
    const QJsonObject picked{{u("selections"), QJsonArray{QJsonArray{u("SQLite"), 3, true}}}, {u("text"), u("  ")}};
    EXPECT_EQ(answer(answered, picked), stale) << "a question answered on the computer";
    EXPECT_EQ(answer(note.id, picked), stale);
    EXPECT_EQ(answer(QUuid::createUuid(), picked), stale);
    EXPECT_EQ(errorOf(scene.call(u("question.answer"), QJsonObject{{u("entryID"), u("nope")}})), (LinkError{u("bad_request"), u("entryID")}));
    // The inner value is a string where a list of choices is expected, so nothing was picked, and
    // there is no text either. The question stays open after this refusal.
    EXPECT_EQ(answer(open, QJsonObject{{u("selections"), QJsonArray{u("x")}}}),
              (LinkError{u("bad_request"), u("Pick an answer or write one.")}));
    // None of the refused requests above may have left a message behind.
    EXPECT_EQ(userMessages(), 0);

    EXPECT_EQ(answer(open, picked), (LinkError{u("ok"), QString()}));
    ASSERT_EQ(userMessages(), 1);
    bool found = false;
    for (const ConversationEntry& e : scene.model.conversations().entries())
        found = found || (e.kind == ConversationEntry::Kind::User && e.text == u("SQLite"));
    EXPECT_TRUE(found) << "the task's question is answered as a message in its chat";
    // The repeat is "ok" and not "stale", unlike the question answered on the computer: the phone
    // sent this same answer itself.
    EXPECT_EQ(answer(open, picked), (LinkError{u("ok"), QString()}));
    EXPECT_EQ(userMessages(), 1) << "a repeat (a retry, a second phone) is the message already sent";

    // Without a task in the backlog the answer goes to the worker that asked; with none
    // waiting, the chat says so and the question is gone.
    const auto foremanNotes = [&] {
        int n = 0;
        for (const ConversationEntry& e : scene.model.conversations().entries())
            n += e.kind == ConversationEntry::Kind::Foreman && e.chatID == chat.id ? 1 : 0;
        return n;
    };
    // No task at all and a task id that the backlog does not know are treated alike.
    for (const std::optional<QUuid> taskID : {std::optional<QUuid>(), std::optional<QUuid>(QUuid::createUuid())}) {
        const QUuid workerQuestion = questionEntry(taskID, std::nullopt);
        // Counted afresh in each round, since the note of the first round is still in the chat in
        // the second.
        const int notesBefore = foremanNotes();
        EXPECT_EQ(answer(workerQuestion, QJsonObject{{u("text"), u("  later, please ")}}), (LinkError{u("ok"), QString()}));
        EXPECT_EQ(foremanNotes(), notesBefore + 1);
        EXPECT_FALSE(scene.model.conversations().entry(workerQuestion));
        // The question was removed from the store, so here a repeat finds nothing and is stale,
        // unlike the task's question above, which stays in the chat.
        EXPECT_EQ(answer(workerQuestion, QJsonObject{{u("text"), u("again")}}), stale);
    }
}

TEST(PhoneFilesWiring, AMessageTakenBackGivesItsStoredFilesBackAsReferences)
{
    const QString folder = Persistence::attachmentsFolder();
    // No model is opened in this test, so the folder has to be made by hand.
    QDir().mkpath(folder);
    Attachment stored;
    stored.id = QUuid::createUuid();
    stored.kind = AttachmentKind::Image;
    stored.filename = u("cat.png");
    // Stored files are named by their id in upper case with the ending of the file, the same form
    // the reference uses.
    stored.relativePath = stored.id.toString(QUuid::WithoutBraces).toUpper() + u(".png");
    phoneFilesWrite(QDir(folder).filePath(*stored.relativePath), "meow");
    Attachment site;
    site.id = QUuid::createUuid();
    site.kind = AttachmentKind::Link;
    site.filename = u("example.org");
    site.urlString = u("https://example.org");
    Attachment hostile;
    hostile.id = QUuid::createUuid();
    hostile.filename = u("passwd");
    // A path that climbs out of the attachments folder, set directly as if it had been read from a
    // stored message.
    hostile.relativePath = u("../../../etc/passwd");
    ConversationEntry entry;
    entry.attachments = std::vector<Attachment>{stored, site, hostile};

    // Filled by the call below: besides the returned list, it receives the paths that the new
    // references stand for.
    LinkProjection projection;
    const QList<FileDTO> files = app::phone::takenBackFiles(entry, projection);
    ASSERT_EQ(files.size(), 3);
    const QString ref = u("att:") + stored.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(files[0].ref, ref);
    // The four bytes of "meow", so the size is taken from the file on disk.
    EXPECT_EQ(files[0].size, 4);
    EXPECT_EQ(files[1].url, u("https://example.org"));
    // A web link keeps its address and gets no reference, as there is no stored file to read.
    EXPECT_FALSE(files[1].ref);
    EXPECT_FALSE(files[2].ref) << "a stored path that leaves the folder gives nothing to read";
    // Comparing the whole map shows that the stored file is the only one the phone may read, and
    // that its path is fully resolved.
    EXPECT_EQ(projection.files, (QHash<QString, QString>{{ref, QFileInfo(QDir(folder).filePath(*stored.relativePath)).canonicalFilePath()}}));
}

// A file of an earlier message, in whichever chat, is found again by its reference; a
// reference of no file, or not of an attachment, finds nothing.
TEST(PhoneFilesWiring, AFileOfAnEarlierMessageIsFoundInAnyChat)
{
    PhoneFilesScene scene;
    ConversationStore& store = scene.model.conversations();
    std::vector<Attachment> files;
    // Puts each file in a chat and a product of its own, so finding all three takes a search
    // beyond one chat.
    for (int n = 0; n < 3; ++n) {
        const QUuid product = QUuid::createUuid();
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = store.createChat(product).id;
        entry.kind = ConversationEntry::Kind::User;
        entry.text = u("Look at this");
        entry.at = scene.model.now();
        Attachment file;
        file.id = QUuid::createUuid();
        file.filename = u("notes-%1.txt").arg(n);
        file.relativePath = file.id.toString(QUuid::WithoutBraces).toUpper() + u(".txt");
        entry.attachments = {file};
        files.push_back(file);
        store.append(entry);
    }
    // The form in which references are handed out: the prefix and the id in upper case without
    // braces.
    const auto refOf = [](const QUuid& id) { return u("att:") + id.toString(QUuid::WithoutBraces).toUpper(); };
    // No file was written to disk, so the match is made on the messages alone and gives back the
    // attachment as it was stored.
    for (const Attachment& file : files)
        EXPECT_EQ(app::phone::resolveAttachment(scene.model, scene.link, refOf(file.id)), file);
    EXPECT_FALSE(app::phone::resolveAttachment(scene.model, scene.link, refOf(QUuid::createUuid())));
    // The id is right but the "att:" in front is missing, so it is not taken for a reference.
    EXPECT_FALSE(app::phone::resolveAttachment(scene.model, scene.link, files[0].id.toString(QUuid::WithoutBraces)));
}

} // namespace
} // namespace orvane::test
