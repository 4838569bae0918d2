// The voice recorder on a real (null) PulseAudio source: an AAC ".m4a" in the recordings
// folder, refused while busy, then handed to the transcription order.

#include "MediaFakes.h"
#include "PulseNullDevices.h"
#include "media/QtVoiceRecorder.h"
#include "support/TestSupport.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(QtVoiceRecorder, RecordsIntoTheRecordingsFolderAndTranscribesThroughTheOrder)
{
    PulseNullDevices pulse;
    if (!pulse.ready() || QMediaDevices::defaultAudioInput().isNull())
        GTEST_SKIP() << "no PulseAudio here for a null source (scripts/install-deps.sh)";
    const QString folder = QDir(makeTempDir(QStringLiteral("state"))).filePath(QStringLiteral("recordings"));
    auto recogniser = std::make_unique<FakeSystemRecogniser>();
    recogniser->text = QStringLiteral("said into the void");
    FakeSystemRecogniser* system = recogniser.get();
    media::WhisperTranscriber whisper(std::make_shared<FakeWhisperEngine>(), makeTempDir(QStringLiteral("repo")));
    QtVoiceRecorder recorder(folder, std::move(recogniser), &whisper);

    std::optional<VoiceRecorder::Start> started;
    recorder.start([&](VoiceRecorder::Start s) { started = s; });
    ASSERT_TRUE(started);
    ASSERT_EQ(started->kind, VoiceRecorder::Start::Kind::Started) << qPrintable(started->message);
    EXPECT_EQ(recorder.phase(), VoiceRecorder::Phase::Recording);
    std::optional<VoiceRecorder::Start> again;
    recorder.start([&](VoiceRecorder::Start s) { again = s; });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind, VoiceRecorder::Start::Kind::NotIdle);

    // On a heavily loaded machine the media back end's capture pipeline now and then never
    // gets its first data, though the sound server's stream runs; a fresh start recovers, so a
    // few starts are allowed before the test fails.
    const auto soundRecorded = [&] { return recorder.elapsed() > 0.3; };
    bool sounded = waitFor(soundRecorded, std::chrono::seconds(20));
    for (int attempt = 1; !sounded && attempt < 4; ++attempt) {
        recorder.stop();
        started.reset();
        recorder.start([&](VoiceRecorder::Start s) { started = s; });
        ASSERT_TRUE(started && started->kind == VoiceRecorder::Start::Kind::Started);
        sounded = attempt < 3 ? waitFor(soundRecorded, std::chrono::seconds(20)) : waitFor("some sound recorded", soundRecorded);
    }
    ASSERT_TRUE(sounded);
    const auto recording = recorder.stop();
    ASSERT_TRUE(recording);
    EXPECT_GE(recording->seconds, 0.1);
    const QFileInfo file(recording->file);
    EXPECT_EQ(file.absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(file.fileName().startsWith(QLatin1String("dictation-")) && file.fileName().endsWith(QLatin1String(".m4a")))
        << qPrintable(file.fileName());

    std::optional<std::optional<QString>> text;
    recorder.transcribe(recording->file, QStringLiteral("en"), 30, [&](std::optional<QString> t) { text = t; });
    EXPECT_EQ(recorder.phase(), VoiceRecorder::Phase::Transcribing);
    // Longer than the 30 s the recorder gives its back end to stop.
    ASSERT_TRUE(waitFor("the transcript", [&] { return text.has_value(); }, std::chrono::seconds(90)));
    EXPECT_EQ(*text, QStringLiteral("said into the void"));
    EXPECT_EQ(system->lastFile, recording->file);
    EXPECT_EQ(recorder.phase(), VoiceRecorder::Phase::Idle);
    ASSERT_TRUE(QFileInfo(recording->file).isFile()) << qPrintable(QDir(folder).entryList(QDir::Files).join(QLatin1Char(',')));
    EXPECT_GT(QFileInfo(recording->file).size(), 0);
    QFile head(recording->file);
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    EXPECT_EQ(head.read(12).mid(4, 4), QByteArray("ftyp")) << "an MPEG-4 file";
}

} // namespace
} // namespace orvane::test
